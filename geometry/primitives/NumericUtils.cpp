/*
 * Rounds with a tolerance, takes floating remainders, measures the longest segment and clamps
 * values. The functions keep no state and do not depend on each other. Both public clamps go
 * through one template.
 */
#include "geometry/primitives/NumericUtils.h"

#include "geometry/curves/PolyLengths.h"

#include <algorithm>
#include <cmath>

namespace ovl {

double FloorTolerant(double x)
{
    if (x > 0)
        return std::floor(x * 1.00000000000001);
    // A factor below 1 moves a negative x up, so both branches nudge upwards: -3.000000000000001
    // floors to -3, not -4.
    if (x < 0)
        return std::floor(x * 0.99999999999999);
    return 0;
}

double CeilTolerant(double x)
{
    if (x > 0)
        return std::ceil(x * 0.99999999999999);
    if (x < 0)
        return std::ceil(x * 1.00000000000001);
    return 0;
}

double FloatModulo(double value, double divisor)
{
    return value - divisor * std::floor(value / divisor);
}

double MaxSegmentLength(const TModelPointDynMatrix& parts, bool closed)
{
    int part = -1, index = -1;
    const bool found =
        closed ? LongestClosedSegment(parts, part, index) : LongestSegment(parts, part, index);
    if (!found)
        return 0;
    const auto& p = parts[std::size_t(part)];
    const TModelPoint& a = p[std::size_t(index)];
    // The modulo joins the last point to the first when the closing segment is the longest.
    const TModelPoint& b = p[(std::size_t(index) + 1) % p.size()];
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

namespace {

template <class T> bool Clamp(T& v, T a, T b)
{
    const T lo = std::min(a, b), hi = std::max(a, b);
    if (v < lo) {
        v = lo;
        return false;
    }
    if (v > hi) {
        v = hi;
        return false;
    }
    return true;
}

} // namespace

bool ForceDoubleInRange(double& v, double a, double b)
{
    return Clamp(v, a, b);
}

bool ForceIntegerInRange(int& v, int a, int b)
{
    return Clamp(v, a, b);
}

bool IsUndefinedExtended(long double x)
{
    if (std::isnan(x))
        return true;
    // The cap keeps the tolerance finite for an infinite x, which is therefore not taken as
    // undefined.
    const long double tolerance =
        std::max(std::min(std::fabs(x), UndefinedExtended) * 1e-16L, 1e-16L);
    return std::fabs(x - UndefinedExtended) <= tolerance;
}

} // namespace ovl
