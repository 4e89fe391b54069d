#include "geometry/primitives/Polygons.h"

#include "geometry/primitives/Orientation.h"
#include "geometry/primitives/PointMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ovl {

namespace {

// Counts the crossings of the ray from p towards -X with one ring. Which
// side of an edge p lies on is decided exactly (Orientation), so that a
// point within an ulp of an edge is never counted on the wrong side.
void CountCrossings(const TModelPoint& p, const TModelPoint* ring, int n, int& crossings)
{
    if (n < 3)
        return;
    RequireFinitePoints(ring, n);
    for (int i = 0; i < n; ++i) {
        const TModelPoint& a = ring[i];
        const TModelPoint& b = ring[i + 1 < n ? i + 1 : 0];
        if ((a.Y < p.Y) == (b.Y < p.Y))
            continue;
        // The edge crosses the ray's line left of p exactly when p lies
        // right of the edge run upwards.
        if ((a.Y < b.Y ? Orientation(a, b, p) : Orientation(b, a, p)) < 0)
            ++crossings;
    }
}

// Device points are integers: the rounded products are exact.
void CountCrossings(const TPoint& p, const TPoint* ring, int n, int& crossings)
{
    if (n < 3)
        return;
    for (int i = 0; i < n; ++i) {
        const TPoint& a = ring[i];
        const TPoint& b = ring[i + 1 < n ? i + 1 : 0];
        if ((a.Y < p.Y) == (b.Y < p.Y))
            continue;
        const TPoint& low = a.Y < b.Y ? a : b;
        const TPoint& high = a.Y < b.Y ? b : a;
        const std::int64_t side = std::int64_t(high.X - low.X) * (p.Y - low.Y) -
                                  std::int64_t(high.Y - low.Y) * (p.X - low.X);
        if (side < 0)
            ++crossings;
    }
}

// Twice the signed area of the ring p[0..n), positive when clockwise, with
// the coordinates as Scale gives them: the sum of (x' - x) (y' + y) over the
// edges, the heights taken from the first point's (so that distance from
// the origin does not spoil them) and the steps in x rounded once each. Two
// sums of alternate edges halve the chain of dependent additions.
template <class Scale> double ContourSumAbout(const TModelPoint* p, int n, Scale scale)
{
    const double oy = scale(p[0].Y);
    double px = scale(p[n - 1].X), py = scale(p[n - 1].Y) - oy;
    double even = 0, odd = 0;
    int i = 0;
    for (; i + 1 < n; i += 2) {
        const double qx = scale(p[i].X), qy = scale(p[i].Y) - oy;
        const double rx = scale(p[i + 1].X), ry = scale(p[i + 1].Y) - oy;
        even += (qx - px) * (qy + py);
        odd += (rx - qx) * (ry + qy);
        px = rx;
        py = ry;
    }
    if (i < n)
        even += (scale(p[i].X) - px) * (scale(p[i].Y) - oy + py);
    return even + odd;
}

// Twice the signed area of a ring of model points, positive when
// clockwise, as Sum * 2^Exponent. Raises for coordinates that are not
// finite.
//
// The plain sum in the ring's own coordinates comes first. Scaling by a
// power of two is exact, so it rounds exactly as the scaled sum below
// wherever no step overflows or sinks below the normal doubles: an overflow
// leaves an infinity or NaN in the sum (neither ever turns finite again, and
// so does a coordinate that is not finite), and underflow loses at most
// 2^-1075 per edge, less than a 2^-80th part of any sum of at least
// PlainFloor. Only a sum that fails these bounds (a ring beyond 2^±480 or
// so, a ring whose area is near zero) is taken again scaled.
struct TScaledContourSum {
    static constexpr double PlainFloor = 0x1p-960;

    double Sum = 0;
    int Exponent = 0;

    TScaledContourSum(const TModelPoint* p, int n)
    {
        if (n <= 0)
            return;
        Sum = ContourSumAbout(p, n, [](double x) { return x; });
        if (std::fabs(Sum) >= PlainFloor && std::fabs(Sum) <= DBL_MAX)
            return;
        Scaled(p, n);
    }

    /// The signed area (half the sum), infinite where it exceeds the doubles.
    double Area() const { return Exponent == 0 ? Sum / 2 : std::ldexp(Sum, Exponent - 1); }

private:
    // The ring scaled by a power of two (exact) so that its largest
    // coordinate lies in [1, 2): neither overflow nor underflow spoils the
    // sum then.
    void Scaled(const TModelPoint* p, int n)
    {
        Sum = 0;
        RequireFinitePoints(p, n);
        double top = 0;
        for (int i = 0; i < n; ++i)
            top = std::max({top, std::fabs(p[i].X), std::fabs(p[i].Y)});
        if (top == 0)
            return;
        const int e = -std::ilogb(top);
        Sum = ContourSumAbout(p, n, [e](double x) { return std::ldexp(x, e); });
        Exponent = -2 * e;
    }
};

template <class Point> double RingContourSum(const Point* p, int n)
{
    if (n <= 0)
        return 0;
    double s = (double(p[0].X) - double(p[n - 1].X)) * (double(p[n - 1].Y) + double(p[0].Y));
    for (int i = 0; i + 1 < n; ++i)
        s += (double(p[i + 1].X) - double(p[i].X)) * (double(p[i + 1].Y) + double(p[i].Y));
    return s;
}

double Signed(double s, bool absolute)
{
    return absolute ? std::fabs(s) : s;
}

} // namespace

bool PointInPolygonParts(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                         int partCount)
{
    RequireFinitePoints({p});
    int crossings = 0;
    const TModelPoint* ring = points;
    for (int i = 0; i < partCount; ++i) {
        CountCrossings(p, ring, partCounts[i], crossings);
        ring += std::max(partCounts[i], 0);
    }
    return crossings % 2 == 1;
}

bool PointInPolygon(const TModelPoint& p, const TModelPoint* points, int count)
{
    RequireFinitePoints({p});
    int crossings = 0;
    CountCrossings(p, points, count, crossings);
    return crossings % 2 == 1;
}

bool PointInPolygonArray(const TModelPoint& p, const TModelPointDynArray& ring)
{
    return PointInPolygon(p, ring.data(), int(ring.size()));
}

bool PointInPolygonMatrix(const TModelPoint& p, const TModelPointDynMatrix& parts)
{
    RequireFinitePoints({p});
    int crossings = 0;
    for (const auto& ring : parts)
        CountCrossings(p, ring.data(), int(ring.size()), crossings);
    return crossings % 2 == 1;
}

bool PointInIntPolygon(const TPoint& p, const TPoint* points, const int* partCounts, int partCount)
{
    int crossings = 0;
    const TPoint* ring = points;
    for (int i = 0; i < partCount; ++i) {
        CountCrossings(p, ring, partCounts[i], crossings);
        ring += std::max(partCounts[i], 0);
    }
    return crossings % 2 == 1;
}

double ContourSum(const TModelPoint* points, int count)
{
    const TScaledContourSum s(points, count);
    return s.Exponent == 0 ? s.Sum : std::ldexp(s.Sum, s.Exponent);
}

double PartsPolygonSignedArea(const TModelPointDynMatrix& parts, bool absolute)
{
    double s = 0;
    for (const auto& ring : parts) {
        if (ring.size() >= 3)
            s += TScaledContourSum(ring.data(), int(ring.size())).Area();
    }
    return Signed(s, absolute);
}

double PointsPolygonArea(const TModelPoint* points, int count, bool absolute)
{
    return Signed(TScaledContourSum(points, count).Area(), absolute);
}

double ModelPolygonArea(const TModelPointDynArray& ring, bool absolute)
{
    return PointsPolygonArea(ring.data(), int(ring.size()), absolute);
}

double Point3DPolygonArea(const TDoublePoint3D* points, int count, bool absolute)
{
    TModelPointDynArray plan(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        plan[std::size_t(i)] = {points[i].X, points[i].Y};
    return PointsPolygonArea(plan.data(), count, absolute);
}

double Point3DPolygonArea(const TDoublePoint3DDynArray& ring, bool absolute)
{
    return Point3DPolygonArea(ring.data(), int(ring.size()), absolute);
}

double IntPolygonArea(const TPoint* points, const int* partCounts, int partCount, bool absolute)
{
    double s = 0;
    const TPoint* ring = points;
    for (int i = 0; i < partCount; ++i) {
        if (partCounts[i] >= 3)
            s += RingContourSum(ring, partCounts[i]) / 2;
        ring += std::max(partCounts[i], 0);
    }
    return Signed(s, absolute);
}

bool IsClockwisePoints(const TModelPoint* points, int count)
{
    return TScaledContourSum(points, count).Sum >= 0;
}

bool IsClockwisePointArray(const TModelPoint* points, int high)
{
    return IsClockwisePoints(points, high + 1);
}

bool IsClockwiseTriangle(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c)
{
    const TModelPoint ring[3] = {a, b, c};
    RequireFinitePoints(ring, 3);
    return Orientation(a, b, c) <= 0;
}

bool IsClockwiseParts(const TModelPointDynMatrix& parts)
{
    return PartsPolygonSignedArea(parts, false) >= 0;
}

bool IsClockwiseIntPoints(const TPoint* points, int count)
{
    return RingContourSum(points, count) >= 0;
}

bool IsClockwiseIntTriangle(const TPoint& a, const TPoint& b, const TPoint& c)
{
    const TPoint ring[3] = {a, b, c};
    return RingContourSum(ring, 3) >= 0;
}

bool IsNearlyRectangular(const TModelQuadrangle& p, double& maxAngle, double tol)
{
    maxAngle = std::max({AngleBetweenRays(p[0], p[1], p[2]), AngleBetweenRays(p[1], p[2], p[3]),
                         AngleBetweenRays(p[2], p[3], p[0]), AngleBetweenRays(p[3], p[0], p[1])});
    const double halfPi = std::numbers::pi / 2;
    return std::fabs(maxAngle - halfPi) < std::min(tol, halfPi);
}

} // namespace ovl
