/*
 * Measures polylines and polygons, in the plane or with heights, and finds the longest segment
 * among several parts. The public functions are thin wrappers that choose between open and closed
 * and pass the work to the shared helpers, so a change in a helper affects several of them.
 */
#include "geometry/curves/PolyLengths.h"

#include "geometry/primitives/PointMath.h"

namespace ovl {

namespace {

// A null z selects planar distances. Closing adds the segment from the last point to the first, so
// two points 5 apart give 5 open and 10 closed.
double Length(const TModelPoint* p, const double* z, int n, bool closed)
{
    if (n < 2)
        return 0;
    auto segment = [&](int i, int j) {
        if (!z)
            return ModelDistance(p[i], p[j]);
        return Distance3D({p[i].X, p[i].Y, z[i]}, {p[j].X, p[j].Y, z[j]});
    };
    double sum = 0;
    for (int i = 0; i + 1 < n; ++i)
        sum += segment(i, i + 1);
    if (closed)
        sum += segment(n - 1, 0);
    return sum;
}

double PartsLength(const TModelPointDynMatrix& parts, bool closed)
{
    double sum = 0;
    for (const auto& part : parts)
        sum += Length(part.data(), nullptr, int(part.size()), closed);
    return sum;
}

double PartsLength3D(const TModelPointDynMatrix& parts, const TDoubleDynMatrix& z, bool closed)
{
    if (parts.size() != z.size())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A part whose height count differs is left out while the others still count; a differing
        // number of parts gives 0 for the whole.
        if (parts[i].size() == z[i].size())
            sum += Length(parts[i].data(), z[i].data(), int(parts[i].size()), closed);
    }
    return sum;
}

// The strict comparison keeps the first of equally long segments, and starting from -1 lets one of
// zero length qualify. Index k names the segment from point k to the next; in a closed part of 4
// points, index 3 is the closing segment from point 3 to point 0. Without any segment both outputs
// stay -1.
bool Longest(const TModelPointDynMatrix& parts, bool closed, int& part, int& index)
{
    double best = -1;
    part = -1;
    index = -1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& p = parts[i];
        const int n = int(p.size());
        const int segments = n < 2 ? 0 : (closed ? n : n - 1);
        for (int k = 0; k < segments; ++k) {
            const double d = ModelDistance(p[std::size_t(k)], p[std::size_t((k + 1) % n)]);
            if (d > best) {
                best = d;
                part = int(i);
                index = k;
            }
        }
    }
    return part >= 0;
}

} // namespace

double PointsPolylineLength(const TModelPoint* points, int n)
{
    return Length(points, nullptr, n, false);
}

double ArrayPolylineLength(const TModelPointDynArray& points)
{
    return Length(points.data(), nullptr, int(points.size()), false);
}

double PartsPolylineLength(const TModelPointDynMatrix& parts)
{
    return PartsLength(parts, false);
}

double PointsPolylineLength3D(const TModelPoint* points, const double* z, int n)
{
    return Length(points, z, n, false);
}

double ArrayPolylineLength3D(const TModelPointDynArray& points, const TDoubleDynArray& z)
{
    // The heights are read by point index, so arrays of different length are refused with 0.
    if (points.size() != z.size())
        return 0;
    return Length(points.data(), z.data(), int(points.size()), false);
}

double PartsPolylineLength3D(const TModelPointDynMatrix& parts, const TDoubleDynMatrix& z)
{
    return PartsLength3D(parts, z, false);
}

double PointsPolygonPerimeter(const TModelPoint* points, int high)
{
    // high is the last index, not a count: 3 for four points, and -1 for none, which gives 0.
    return Length(points, nullptr, high + 1, true);
}

double PartsPolygonPerimeter(const TModelPointDynMatrix& parts)
{
    return PartsLength(parts, true);
}

double PartsPolygonPerimeter3D(const TModelPointDynMatrix& parts, const TDoubleDynMatrix& z)
{
    return PartsLength3D(parts, z, true);
}

bool LongestSegment(const TModelPointDynMatrix& parts, int& part, int& index)
{
    return Longest(parts, false, part, index);
}

bool LongestClosedSegment(const TModelPointDynMatrix& parts, int& part, int& index)
{
    return Longest(parts, true, part, index);
}

} // namespace ovl
