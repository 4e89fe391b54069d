#pragma once
// The orientation of three points, the one sign every engine that decides
// topology (crossings, sides, turns) rests on. Rounded cross products give
// the wrong sign, or zero, for points close to a line; Orientation is exact.

#include "records/PointRecords.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace ovl {

/// cross(u, v) = u.X * v.Y - u.Y * v.X of two vectors, rounded: for sizes
/// (areas, distances to a line) only, never for a sign that decides topology.
inline double CrossProduct(const TModelPoint& u, const TModelPoint& v)
{
    return u.X * v.Y - u.Y * v.X;
}

/// cross(B - A, C - A), rounded: twice the signed area of the triangle ABC,
/// positive when C lies left of the directed line A->B (Y up). For sizes only;
/// its sign may be wrong or zero near the line, where Orientation is not.
inline double OrientationValue(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c)
{
    return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

/// Raises Exception when a coordinate of the points is not finite: the one
/// refusal of the primitives that answer about points (sides, crossings,
/// areas, containment, hulls), for which such a point has no right answer.
void RequireFinitePoints(const TModelPoint* points, int count);
/// RequireFinitePoints of a few points.
void RequireFinitePoints(std::initializer_list<TModelPoint> points);

/// The exact sign of cross(B - A, C - A), however the products round; the
/// slow part of Orientation.
int OrientationExact(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c);

/// cross(B - A, C - A) worked out exactly and rounded once at the end
/// (within two units in the last place): unlike OrientationValue it keeps
/// its sign and its relative accuracy however the products round or cancel.
/// Overflows to an infinity and underflows towards 0 only where the exact
/// value lies beyond the doubles; NaN when a coordinate is not finite.
double OrientationDeterminant(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c);

/// Side of C relative to the directed line A->B (Y up): 1 left (A, B, C run
/// counter-clockwise), -1 right, 0 exactly on the line. Exact for finite
/// coordinates whose non-zero magnitudes lie within 2^400 of the largest;
/// 0 when a coordinate is not finite. Decided in floating point when the
/// rounding cannot change the sign, exactly otherwise.
inline int Orientation(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c)
{
    // The bound on the rounding of det (three roundings of terms whose size is
    // at most l and r) and a floor for results in the subnormal range.
    constexpr double Eps = 1.1102230246251565e-16; // 2^-53
    constexpr double ErrorBound = (3 + 16 * Eps) * Eps;
    constexpr double Floor = 1e-290;
    const double l = (b.X - a.X) * (c.Y - a.Y);
    const double r = (b.Y - a.Y) * (c.X - a.X);
    const double det = l - r;
    const double bound = ErrorBound * (std::fabs(l) + std::fabs(r)) + Floor;
    // NaN and infinities fail both tests and go the exact way.
    if (det > bound)
        return 1;
    if (det < -bound)
        return -1;
    // Shared points and axis-parallel sides, common where segments meet,
    // make both products exact zeros: no need to go the exact way.
    if (((b.X == a.X) | (c.Y == a.Y)) & ((b.Y == a.Y) | (c.X == a.X)))
        return 0;
    if ((b.X == c.X) & (b.Y == c.Y))
        return 0;
    return OrientationExact(a, b, c);
}

/// Where a segment whose ends lie on opposite sides of a line (by
/// Orientation) crosses it, from the rounded sides of its ends (values of
/// OrientationValue): 0 at the first end, 1 at the second. Rounded sides may
/// not differ in sign; the fraction stays within [0, 1] then.
inline double CrossingFraction(double firstSide, double secondSide)
{
    const double t = firstSide / (firstSide - secondSide);
    return std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.5;
}

} // namespace ovl
