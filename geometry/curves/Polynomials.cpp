/*
 * Evaluates cubic polynomials, finds their range on [0, 1] and solves equations up to the fourth
 * degree. The solvers hand work down by degree: a cubic or quadratic whose leading coefficient
 * vanishes goes to the next lower solver, and a quartic is split into two quadratics with the help
 * of a cubic. No state is kept between calls; results go into the caller's array, which each
 * public solver replaces.
 */
#include "geometry/curves/Polynomials.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

double EvalPolynom3(const TPolynom3& p, double t)
{
    // For 1 + 2t + 3t^2 + 4t^3 at t = 2 the steps are 4, 11, 24 and 49.
    return ((p.a3 * t + p.a2) * t + p.a1) * t + p.a0;
}

TDoublePoint3D EvalPolynomPoint(const TPolynom3& x, const TPolynom3& y, double t)
{
    return {EvalPolynom3(x, t), EvalPolynom3(y, t), 0};
}

TDoublePoint3D EvalPolynomPoint3D(const TPolynom3& x, const TPolynom3& y, const TPolynom3& z,
                                  double t)
{
    return {EvalPolynom3(x, t), EvalPolynom3(y, t), EvalPolynom3(z, t)};
}

void CubicRange(const TPolynom3& p, double& min, double& max)
{
    // The value at 0 seeds both ends. If it is not finite, the first finite value included later
    // replaces it; if there is none, the results stay not finite.
    min = EvalPolynom3(p, 0);
    max = min;
    auto include = [&](double v) {
        // A value that overflowed says nothing about the range.
        if (!std::isfinite(v))
            return;
        if (!std::isfinite(min) || v < min)
            min = v;
        if (!std::isfinite(max) || v > max)
            max = v;
    };
    include(EvalPolynom3(p, 1));
    TDoubleDynArray roots;
    // The derivative is 3*a3*t^2 + 2*a2*t + a1. For t - t^2 it is linear with root 0.5, so the
    // range is 0 to 0.25, although both ends give 0.
    SolveQuadratic(3 * p.a3, 2 * p.a2, p.a1, roots);
    for (double t : roots) {
        if (t > 0 && t < 1)
            include(EvalPolynom3(p, t));
    }
}

int SolveLinear(double a1, double a0, TDoubleDynArray& roots)
{
    roots.clear();
    if (IsZeroDouble(a1))
        return 0;
    const double x = -a0 / a1;
    if (std::isfinite(x))
        roots.push_back(x);
    return int(roots.size());
}

int SolveQuadratic(double a2, double a1, double a0, TDoubleDynArray& roots)
{
    if (IsZeroDouble(a2))
        return SolveLinear(a1, a0, roots);
    roots.clear();
    const double d = a1 * a1 - 4 * a2 * a0;
    if (!std::isfinite(d))
        return SolveLinear(a1, a0, roots);
    // The test has a tolerance, so a slightly negative discriminant also gives the one double root
    // instead of none.
    if (IsZeroDouble(d)) {
        const double x = -a1 / (2 * a2);
        if (!std::isfinite(x))
            return SolveLinear(a1, a0, roots);
        roots.push_back(x);
    } else if (d > 0) {
        // The order depends on the sign of a2: x^2 - 5x + 6 gives 2, 3, while -x^2 + 5x - 6 gives
        // 3, 2.
        const double s = std::sqrt(d);
        const double x1 = (-a1 - s) / (2 * a2);
        const double x2 = (-a1 + s) / (2 * a2);
        if (!std::isfinite(x1) || !std::isfinite(x2))
            return SolveLinear(a1, a0, roots);
        roots.push_back(x1);
        roots.push_back(x2);
    }
    return int(roots.size());
}

int SolveMonicQuadratic(double a1, double a0, TDoubleDynArray& roots)
{
    return SolveQuadratic(1, a1, a0, roots);
}

int SolveCubic(double a3, double a2, double a1, double a0, TDoubleDynArray& roots)
{
    if (IsZeroDouble(a3))
        return SolveQuadratic(a2, a1, a0, roots);
    const double a = a2 / a3;
    const double b = a1 / a3;
    const double c = a0 / a3;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
        return SolveQuadratic(a2, a1, a0, roots);
    return SolveMonicCubic(a, b, c, roots);
}

int SolveMonicCubic(double a, double b, double c, TDoubleDynArray& roots)
{
    roots.clear();
    // With x = y - a/3 the square term drops out; q and r describe the remaining cubic in y, and
    // shift brings its roots back. For x^3 - 6x^2 + 11x - 6, q = 1/3, r = 0 and shift = -2.
    const double q = (a * a - 3 * b) / 9;
    const double r = (2 * a * a * a - 9 * a * b + 27 * c) / 54;
    const double r2 = r * r;
    const double q3 = q * q * q;
    if (!std::isfinite(r2) || !std::isfinite(q3))
        return 0;
    const double shift = a / 3;
    // Three distinct real roots. As r2 is not negative, q is positive here, so the square roots
    // and the division are defined.
    if (r2 < q3) {
        // Rounding may push the cosine a hair outside [-1, 1].
        const double theta = std::acos(std::clamp(r / std::sqrt(q3), -1.0, 1.0));
        const double m = -2 * std::sqrt(q);
        constexpr double third = 2 * std::numbers::pi / 3;
        roots.push_back(m * std::cos(theta / 3) - shift);
        roots.push_back(m * std::cos(theta / 3 + third) - shift);
        roots.push_back(m * std::cos(theta / 3 - third) - shift);
    } else {
        // Here r2 >= q3, so the square root is real. Adding it to |r| and setting the sign
        // afterwards avoids the cancellation of two nearly equal numbers.
        double big = std::cbrt(std::fabs(r) + std::sqrt(r2 - q3));
        if (r >= 0)
            big = -big;
        const double small = big == 0 ? 0 : q / big;
        roots.push_back(big + small - shift);
        // Equal terms mean a double root: x^3 - 3x + 2 has q = 1 and r = 1, so both terms are -1
        // and the roots are -2 and 1.
        if (SameDouble(small, big))
            roots.push_back(-big - shift);
    }
    // One root that is not finite discards them all, so the caller gets a full set or none.
    for (double x : roots) {
        if (!std::isfinite(x)) {
            roots.clear();
            break;
        }
    }
    return int(roots.size());
}

namespace {

// Appends the real roots of x^2 + a1*x + a0 = 0.
void AppendMonicQuadraticRoots(double a1, double a0, TDoubleDynArray& roots)
{
    // The solver clears the array it is given, so it works on a temporary one to keep the roots
    // already collected.
    TDoubleDynArray found;
    SolveMonicQuadratic(a1, a0, found);
    roots.insert(roots.end(), found.begin(), found.end());
}

} // namespace

int SolveDepressedQuartic(double p, double q, double r, TDoubleDynArray& roots)
{
    roots.clear();
    // Without the linear term this is a quadratic in y = x^2: x^4 - 5x^2 + 4 gives y = 1, 4 and
    // the roots 1, -1, 2, -2. Negative y has no real root.
    if (IsZeroDouble(q)) {
        TDoubleDynArray ys;
        SolveMonicQuadratic(p, r, ys);
        for (double y : ys) {
            if (IsZeroDouble(y)) {
                roots.push_back(0);
            } else if (y > 0) {
                roots.push_back(std::sqrt(y));
                roots.push_back(-std::sqrt(y));
            }
        }
        return int(roots.size());
    }
    // x^4 + p x^2 + q x + r = (x^2 + m)^2 - ((2m - p) x^2 - q x + m^2 - r); the
    // bracket is a square when m solves the resolvent cubic, and 2m - p > 0
    // holds for its largest root.
    TDoubleDynArray ms;
    if (SolveMonicCubic(-p / 2, -r, p * r / 2 - q * q / 8, ms) == 0)
        return 0;
    const double m = *std::max_element(ms.begin(), ms.end());
    const double s2 = 2 * m - p;
    if (!(s2 > 0))
        return 0;
    const double s = std::sqrt(s2);
    const double k = q / (2 * s);
    if (!std::isfinite(k))
        return 0;
    // The difference of squares splits into x^2 - s*x + m + k and x^2 + s*x + m - k. For x^4 -
    // 7x^2 + 6x, m = 1, s = 3 and k = 1, so the factors give 1, 2 and -3, 0.
    AppendMonicQuadraticRoots(-s, m + k, roots);
    AppendMonicQuadraticRoots(s, m - k, roots);
    std::sort(roots.begin(), roots.end());
    // Both factors may share a root. The removal compares neighbours only, so it needs the sort
    // before it.
    roots.erase(std::unique(roots.begin(), roots.end(),
                            [](double x, double y) { return SameDouble(x, y); }),
                roots.end());
    return int(roots.size());
}

} // namespace ovl
