#include "geometry/primitives/Orientation.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ovl {

namespace {

// Error-free transformations (Dekker, Knuth): a result and its exact rounding
// error, each a double, sum to the exact value.

struct TTwo {
    double Hi, Lo;
};

TTwo TwoSum(double a, double b)
{
    const double s = a + b;
    const double bv = s - a;
    const double av = s - bv;
    return {s, (a - av) + (b - bv)};
}

TTwo Split(double a)
{
    constexpr double Splitter = 134217729.0; // 2^27 + 1
    const double c = Splitter * a;
    const double hi = c - (c - a);
    return {hi, a - hi};
}

TTwo TwoProduct(double a, double b)
{
    const double p = a * b;
    const TTwo sa = Split(a);
    const TTwo sb = Split(b);
    const double err = p - sa.Hi * sb.Hi - sa.Lo * sb.Hi - sa.Hi * sb.Lo;
    return {p, sa.Lo * sb.Lo - err};
}

// An exact sum of doubles held as an expansion: non-overlapping components
// in increasing magnitude, zeros dropped (Shewchuk's grow-expansion), so the
// sign of the sum is the sign of the last component.
class TExpansion {
public:
    void Add(double b)
    {
        double q = b;
        int m = 0;
        for (int i = 0; i < FCount; ++i) {
            const TTwo s = TwoSum(q, FItems[std::size_t(i)]);
            q = s.Hi;
            if (s.Lo != 0)
                FItems[std::size_t(m++)] = s.Lo;
        }
        if (q != 0)
            FItems[std::size_t(m++)] = q;
        FCount = m;
    }

    void AddProduct(double a, double b)
    {
        const TTwo p = TwoProduct(a, b);
        Add(p.Lo);
        Add(p.Hi);
    }

    /// The sum rounded: the components added from the smallest up, so
    /// that the result lies within two units in the last place of the sum.
    double Estimate() const
    {
        double sum = 0;
        for (int i = 0; i < FCount; ++i)
            sum += FItems[std::size_t(i)];
        return sum;
    }

    int Sign() const
    {
        if (FCount == 0)
            return 0;
        const double top = FItems[std::size_t(FCount - 1)];
        return (top > 0) - (top < 0);
    }

private:
    // Six products of two parts each: twelve components at most.
    std::array<double, 12> FItems{};
    int FCount = 0;
};

} // namespace

namespace {

// The determinant of six coordinates scaled by a power of two so that the
// largest magnitude lies in [1, 2), as an expansion; e receives the scale's
// exponent. False when a coordinate is not finite or all are zero.
bool ScaledDeterminant(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c,
                       TExpansion& sum, int& e)
{
    std::array<double, 6> v{a.X, a.Y, b.X, b.Y, c.X, c.Y};
    double top = 0;
    for (const double x : v) {
        if (!std::isfinite(x))
            return false;
        top = std::max(top, std::fabs(x));
    }
    if (top == 0)
        return false;
    // Scaling by a power of two is exact and keeps the products and their
    // splits clear of overflow and of the subnormal range.
    e = -std::ilogb(top);
    for (double& x : v)
        x = std::ldexp(x, e);
    const auto [ax, ay, bx, by, cx, cy] = v;
    // (bx - ax)(cy - ay) - (by - ay)(cx - ax), multiplied out (the ax*ay terms
    // cancel) so that no difference is rounded.
    sum.AddProduct(bx, cy);
    sum.AddProduct(-bx, ay);
    sum.AddProduct(-ax, cy);
    sum.AddProduct(-by, cx);
    sum.AddProduct(by, ax);
    sum.AddProduct(ay, cx);
    return true;
}

} // namespace

void RequireFinitePoints(const TModelPoint* points, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(points[i].X) || !std::isfinite(points[i].Y))
            throw Exception("Координата точки не является конечным числом");
}

void RequireFinitePoints(std::initializer_list<TModelPoint> points)
{
    RequireFinitePoints(points.begin(), int(points.size()));
}

int OrientationExact(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c)
{
    TExpansion sum;
    int e = 0;
    return ScaledDeterminant(a, b, c, sum, e) ? sum.Sign() : 0;
}

double OrientationDeterminant(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c)
{
    for (const double x : {a.X, a.Y, b.X, b.Y, c.X, c.Y})
        if (!std::isfinite(x))
            return std::numeric_limits<double>::quiet_NaN();
    TExpansion sum;
    int e = 0;
    if (!ScaledDeterminant(a, b, c, sum, e))
        return 0;
    return std::ldexp(sum.Estimate(), -2 * e);
}

} // namespace ovl
