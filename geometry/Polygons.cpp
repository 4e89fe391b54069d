/*
 * Tests points against polygons and computes the area and direction of rings. The point tests add
 * up ray crossings in CountCrossings, with one counter for all rings of a figure, and an odd total
 * means inside. Areas and directions come from RingContourSum, which is twice the signed area and
 * positive for a ring that runs clockwise with Y pointing up. Rings are closed implicitly, from
 * the last point to the first, and the parts of a flat point array lie one after another.
 */
#include "geometry/Polygons.h"

#include "geometry/PointMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

// Counts the crossings of the ray from p towards -X with one ring. Returns
// false when the computation failed, which makes the whole test "outside".
template <class Point>
bool CountCrossings(double px, double py, const Point* ring, int n, int& crossings)
{
    // Too short a ring is no failure: it adds no crossings and the other rings still count.
    if (n < 3)
        return true;
    for (int i = 0; i < n; ++i) {
        const Point& a = ring[i];
        const Point& b = ring[i + 1 < n ? i + 1 : 0];
        const double ay = a.Y, by = b.Y, ax = a.X, bx = b.X;
        // An end exactly at py counts as above. A vertex on the ray is therefore not counted
        // twice: with py = 5 the edge from 0 to 5 crosses and the next one from 5 to 9 does not.
        // Horizontal edges drop out here.
        if ((ay < py) == (by < py))
            continue;
        // The ends lie on both sides of the ray, so dy is never 0; the share of
        // the edge below the ray lies in [0, 1], which keeps the product in
        // range at any magnitude and any height of the ring.
        const double dy = ay - by;
        const double x = ax + (bx - ax) * ((ay - py) / dy);
        if (!std::isfinite(x))
            return false;
        // The strict comparison settles points on the border: for the square from (0, 0) to (1,
        // 1), (1, 0.5) is inside and (0, 0.5) outside.
        if (x < px)
            ++crossings;
    }
    return true;
}

// Starts with the closing edge, hence the check for an empty ring. Coordinates become double
// before they are subtracted, so integer points cannot overflow. One or two points give 0.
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

// For a convex ring with a convex hole, a point in the hole crosses each once; the total of 2 is
// even, so it is outside whichever way the rings run.
bool PointInPolygonParts(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                         int partCount)
{
    int crossings = 0;
    const TModelPoint* ring = points;
    for (int i = 0; i < partCount; ++i) {
        if (!CountCrossings(p.X, p.Y, ring, partCounts[i], crossings))
            return false;
        // A negative count is skipped like an empty part and must not move the pointer back.
        ring += std::max(partCounts[i], 0);
    }
    return crossings % 2 == 1;
}

bool PointInPolygon(const TModelPoint& p, const TModelPoint* points, int count)
{
    int crossings = 0;
    return CountCrossings(p.X, p.Y, points, count, crossings) && crossings % 2 == 1;
}

bool PointInPolygonArray(const TModelPoint& p, const TModelPointDynArray& ring)
{
    return PointInPolygon(p, ring.data(), int(ring.size()));
}

bool PointInPolygonMatrix(const TModelPoint& p, const TModelPointDynMatrix& parts)
{
    int crossings = 0;
    for (const auto& ring : parts) {
        if (!CountCrossings(p.X, p.Y, ring.data(), int(ring.size()), crossings))
            return false;
    }
    return crossings % 2 == 1;
}

bool PointInIntPolygon(const TPoint& p, const TPoint* points, const int* partCounts, int partCount)
{
    int crossings = 0;
    const TPoint* ring = points;
    for (int i = 0; i < partCount; ++i) {
        if (!CountCrossings(double(p.X), double(p.Y), ring, partCounts[i], crossings))
            return false;
        ring += std::max(partCounts[i], 0);
    }
    return crossings % 2 == 1;
}

// Gives the raw sum, not halved: 2 for a clockwise unit square.
double ContourSum(const TModelPoint* points, int count)
{
    return RingContourSum(points, count);
}

// The sign is dropped only after adding, so a ring of opposite direction is subtracted: areas 100
// and -4 give 96, while two rings of the same direction give 104.
double PartsPolygonSignedArea(const TModelPointDynMatrix& parts, bool absolute)
{
    double s = 0;
    for (const auto& ring : parts) {
        if (ring.size() >= 3)
            s += RingContourSum(ring.data(), int(ring.size())) / 2;
    }
    return Signed(s, absolute);
}

double PointsPolygonArea(const TModelPoint* points, int count, bool absolute)
{
    return Signed(RingContourSum(points, count) / 2, absolute);
}

double ModelPolygonArea(const TModelPointDynArray& ring, bool absolute)
{
    return PointsPolygonArea(ring.data(), int(ring.size()), absolute);
}

// Only X and Y enter the sum, so this is the area of the ring projected onto the XY plane.
double Point3DPolygonArea(const TDoublePoint3D* points, int count, bool absolute)
{
    return Signed(RingContourSum(points, count) / 2, absolute);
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

// A sum of 0 counts as clockwise, so an empty ring or one without area gives true.
bool IsClockwisePoints(const TModelPoint* points, int count)
{
    return RingContourSum(points, count) >= 0;
}

// Takes the index of the last point instead of a count; -1 stands for an empty ring.
bool IsClockwisePointArray(const TModelPoint* points, int high)
{
    return IsClockwisePoints(points, high + 1);
}

bool IsClockwiseTriangle(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c)
{
    const TModelPoint ring[3] = {a, b, c};
    return RingContourSum(ring, 3) >= 0;
}

// The total area decides, not the first ring: 100 and -4 together are clockwise.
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

// Checking the largest angle is enough for a convex quadrangle: its angles add up to 360 degrees,
// so with a largest of 91 none is below 87. maxAngle is set even when the result is false.
bool IsNearlyRectangular(const TModelQuadrangle& p, double& maxAngle, double tol)
{
    maxAngle = std::max({AngleBetweenRays(p[0], p[1], p[2]), AngleBetweenRays(p[1], p[2], p[3]),
                         AngleBetweenRays(p[2], p[3], p[0]), AngleBetweenRays(p[3], p[0], p[1])});
    const double halfPi = std::numbers::pi / 2;
    // The cap on tol together with the strict comparison rejects a largest angle of 0 or pi,
    // however large tol is.
    return std::fabs(maxAngle - halfPi) < std::min(tol, halfPi);
}

} // namespace ovl
