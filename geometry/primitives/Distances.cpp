/*
 * Measures how far a point lies from lines, segments and point lists, and reports which vertex or
 * edge is nearest. The list routines wrap their input in a source whose ForEach hands out one part
 * at a time, and FindNearest scans those parts using unsigned distances. LineOrContour then adds a
 * sign from the side of the winning element, while Polygon skips the search when the point is
 * inside. The public list functions mostly choose the source, the open or closed walk and the
 * inside test. Nothing is kept between calls; pointers into the caller's points live only as long
 * as the call.
 */
#include "geometry/primitives/Distances.h"

#include "base/values/Angles.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/Polygons.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace ovl {

namespace {

// P lies left of U->W or on its line (Y up).
bool LeftOf(const TModelPoint& u, const TModelPoint& w, const TModelPoint& p)
{
    return IsNotLeftTurn(u, w, p);
}

// Side of P at the vertex cur of the path prev->cur->next.
bool LeftOfVertex(const TModelPoint& p, const TModelPoint& prev, const TModelPoint& cur,
                  const TModelPoint& next)
{
    // On a left or straight turn the left side is the overlap of both half-planes; on a right turn
    // it is their union. For the path (0,0), (1,0), (1,1), which turns left, the point (2,1) is
    // left of the first edge but right of the second, so it is not on the left.
    if (LeftOf(prev, cur, next))
        return LeftOf(prev, cur, p) && LeftOf(cur, next, p);
    return LeftOf(prev, cur, p) || LeftOf(cur, next, p);
}

// A part of a point list: its first point and its point count.
template <class Pt> struct PartView {
    const Pt* points;
    int count;
};

// The parts given by part counts, one after another in one array.
template <class Pt> struct CountedParts {
    const Pt* points;
    const int* counts;
    int partCount;
    template <class F> void ForEach(F f) const
    {
        const Pt* at = points;
        for (int i = 0; i < partCount; ++i) {
            // A zero or negative count is an empty part: it takes no points but still uses up its
            // number, so part indices match the counts array. Counts 3, 0, 2 start their parts at
            // points 0, 3 and 3.
            const int n = counts[i] > 0 ? counts[i] : 0;
            f(i, PartView<Pt>{at, n});
            at += n;
        }
    }
};

// Offers the same ForEach as CountedParts, so the search templates accept either. It holds a
// reference, so the matrix must outlive it.
struct MatrixParts {
    const TModelPointDynMatrix& parts;
    template <class F> void ForEach(F f) const
    {
        for (std::size_t i = 0; i < parts.size(); ++i)
            f(int(i), PartView<TModelPoint>{parts[i].data(), int(parts[i].size())});
    }
};

struct Search {
    // Serves both as the result when no point exists and as the bound that the first candidate
    // must beat.
    double distance = UndefinedValue;
    TNearestElement element;
    // Borrowed pointer to the part that holds the nearest element, kept so that the side can be
    // worked out after the search. It stays null in searches over device points.
    const TModelPoint* partPoints = nullptr;
    int partSize = 0;
};

// Walks the vertices and edges in the order that decides ties: for open parts
// all vertices, then all edges; for closed parts vertex k, then edge k.
template <class Pt, class Source, class VertexDistance, class EdgeDistance>
Search FindNearest(const Pt& p, const Source& source, bool closed, VertexDistance vertexDistance,
                   EdgeDistance edgeDistance)
{
    Search s;
    source.ForEach([&](int part, PartView<Pt> view) {
        const Pt* v = view.points;
        const int n = view.count;
        if (n <= 0)
            return;
        auto offer = [&](double d, bool isVertex, int index) {
            // The strict comparison lets the first of equal candidates win, across parts as well,
            // so the order of the offers matters. A NaN distance never wins.
            if (d < s.distance) {
                s.distance = d;
                s.element = {isVertex, part, index};
                // Only model points get a side later, and a pointer to another point type could
                // not be stored in these fields.
                if constexpr (std::is_same_v<Pt, TModelPoint>) {
                    s.partPoints = v;
                    s.partSize = n;
                }
            }
        };
        if (closed) {
            for (int k = 0; k < n; ++k) {
                // The vertex goes before its edge, so an edge that is nearest at its start point
                // ties and loses.
                offer(vertexDistance(p, v[k]), true, k);
                // An edge nearest at its end leaves the tie to that vertex, which
                // comes next (or came first, for the closing edge): the side of
                // a point off a corner is the vertex's, not the edge's.
                const Pt& end = v[(k + 1) % n];
                const double d = edgeDistance(p, v[k], end);
                if (d < vertexDistance(p, end))
                    offer(d, false, k);
            }
        } else {
            for (int k = 0; k < n; ++k)
                offer(vertexDistance(p, v[k]), true, k);
            // Open parts have no closing edge, so the last edge starts at n - 2. A single point
            // offers no edge.
            for (int k = 0; k + 1 < n; ++k)
                offer(edgeDistance(p, v[k], v[k + 1]), false, k);
        }
    });
    return s;
}

// Whether P lies on the left of the nearest element found.
bool NearestIsLeft(const TModelPoint& p, const Search& s, bool closed)
{
    // The caller must have checked that an element was found and that its part has at least two
    // points; the indexing below relies on it.
    const TModelPoint* v = s.partPoints;
    const int n = s.partSize;
    const int k = s.element.Index;
    // The remainder wraps only for the closing edge of a ring; in an open part the edge index is
    // at most n - 2.
    if (!s.element.IsVertex)
        return LeftOf(v[k], v[(k + 1) % n], p);
    // Neighbours wrap around the ring: with four points, vertex 0 has vertices 3 and 1 beside it.
    if (closed)
        return LeftOfVertex(p, v[(k + n - 1) % n], v[k], v[(k + 1) % n]);
    // An end of an open part has just one edge, whose extended line decides the side. Both ends
    // must be handled before the last return, which reads v[k - 1] and v[k + 1].
    if (k == 0)
        return LeftOf(v[0], v[1], p);
    if (k == n - 1)
        return LeftOf(v[n - 2], v[n - 1], p);
    return LeftOfVertex(p, v[k - 1], v[k], v[k + 1]);
}

// Fixes abs to true for the search. With signed values, a far edge on the left would beat a near
// one on the right.
double SegmentAbs(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b)
{
    return ModelSegmentDistance(p, a, b, true);
}

template <class Source>
double LineOrContour(const TModelPoint& p, const Source& source, bool closed, bool abs,
                     TNearestElement* nearest)
{
    // The search ranks unsigned distances and the sign is added last. For P (5,2) and the line
    // (0,0) to (10,0), both vertices are about 5.39 away and the edge is 2 away; P is on the left,
    // so the result is -2.
    const Search s = FindNearest(p, source, closed, ModelDistance, SegmentAbs);
    if (nearest)
        *nearest = s.element;
    // A single point has no side.
    if (abs || s.element.Index < 0 || s.partSize < 2)
        return s.distance;
    return NearestIsLeft(p, s, closed) ? -s.distance : s.distance;
}

template <class Source>
double Polygon(const TModelPoint& p, const Source& source, bool inside, double insideValue,
               TNearestElement* nearest)
{
    if (inside) {
        // Resets the caller's element, so an inside point reports index -1 rather than a leftover
        // from an earlier call.
        if (nearest)
            *nearest = TNearestElement{};
        return insideValue;
    }
    const Search s = FindNearest(p, source, true, ModelDistance, SegmentAbs);
    if (nearest)
        *nearest = s.element;
    return s.distance;
}

} // namespace

double PointLineDistance(const TPoint& p, const TPoint& a, const TPoint& b, bool abs)
{
    const double length = PointDistance(a, b);
    if (length == 0)
        return PointDistance(p, a);
    // Coordinates become double before the subtraction, so large integer differences cannot
    // overflow. With A (0,0), B (10,0) and P (5,3) the result is 3, positive because P is below
    // the line on screen, to the right of travel.
    const double d =
        ((double(b.X) - a.X) * (double(p.Y) - a.Y) - (double(b.Y) - a.Y) * (double(p.X) - a.X)) /
        length;
    return abs ? std::fabs(d) : d;
}

double ModelLineDistance(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b, bool abs)
{
    const double length = ModelDistance(a, b);
    if (IsZeroDouble(length))
        return ModelDistance(p, a);
    // The cross product has the opposite sign to the one in PointLineDistance, because Y points up
    // here: A (0,0), B (10,0) and P (5,2) give -20 / 10 = -2, on the left.
    const double d = ((p.X - a.X) * (b.Y - a.Y) - (p.Y - a.Y) * (b.X - a.X)) / length;
    // Overflowing products can leave infinity or NaN here; the fallback distance carries no sign,
    // even when abs is false.
    if (!std::isfinite(d))
        return ModelDistance(p, MiddlePoint(a, b));
    return abs ? std::fabs(d) : d;
}

double ModelSegmentDistance(const TModelPoint& p, const TModelPoint& a, const TModelPoint& b,
                            bool abs)
{
    const double length = ModelDistance(a, b);
    double d;
    if (IsZeroDouble(length)) {
        d = ModelDistance(p, a);
    } else {
        // This is the length of AP projected on AB, not a fraction, which is why it is compared
        // with length. For A (0,0), B (10,0) and P (13,4) it is 13, past B, so the distance is
        // |PB| = 5.
        const double t = ((p.X - a.X) * (b.X - a.X) + (p.Y - a.Y) * (b.Y - a.Y)) / length;
        if (t < 0)
            d = ModelDistance(p, a);
        else if (t > length)
            d = ModelDistance(p, b);
        else
            d = std::fabs((p.X - a.X) * (b.Y - a.Y) - (p.Y - a.Y) * (b.X - a.X)) / length;
    }
    // A NaN projection fails both comparisons above and reaches the perpendicular formula, so it
    // is caught here too. This must come before the sign, which then applies to the fallback as
    // well.
    if (!std::isfinite(d))
        d = ModelDistance(p, MiddlePoint(a, b));
    if (!abs && !IsClockwiseTriangle(a, b, p))
        d = -d;
    return d;
}

double PointSegmentDistance(const TPoint& p, const TPoint& a, const TPoint& b, bool abs)
{
    const double length = PointDistance(a, b);
    double d;
    // Device coordinates allow an exact test for zero, where the model version uses IsZeroDouble.
    if (length == 0) {
        d = PointDistance(p, a);
    } else {
        const double ax = a.X, ay = a.Y, bx = b.X, by = b.Y, px = p.X, py = p.Y;
        const double t = ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / length;
        if (t < 0)
            d = PointDistance(p, a);
        else if (t > length)
            d = PointDistance(p, b);
        else
            d = std::fabs((px - ax) * (by - ay) - (py - ay) * (bx - ax)) / length;
    }
    // The condition is the reverse of the one in ModelSegmentDistance: here a clockwise triangle
    // makes the result negative.
    if (!abs && IsClockwiseIntTriangle(a, b, p))
        d = -d;
    return d;
}

double FlatPointSegmentDistance(const TFlatPoint& p, const TFlatPoint& a, const TFlatPoint& b)
{
    return ModelSegmentDistance({p.X, p.Y}, {a.X, a.Y}, {b.X, b.Y}, true);
}

double Point3DSegmentDistance(const TDoublePoint3D& p, const TModelPoint& a, const TModelPoint& b,
                              bool abs)
{
    // Z is dropped, so height has no effect on the result.
    return ModelSegmentDistance({p.X, p.Y}, a, b, abs);
}

double PolylineDistance(const TModelPoint& p, const TModelPoint* points, int count, bool abs,
                        TNearestElement* nearest)
{
    // The single list is passed as one part; the source keeps the address of this local, which
    // lives until the call returns.
    const int one = count;
    return LineOrContour(p, CountedParts<TModelPoint>{points, &one, 1}, false, abs, nearest);
}

double PolylineDistanceHigh(const TModelPoint& p, const TModelPoint* points, int high, bool abs,
                            TNearestElement* nearest)
{
    // High is the last index, so -1 means an empty list and gives UndefinedValue.
    return PolylineDistance(p, points, high + 1, abs, nearest);
}

double PolylinePartsDistance(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                             int partCount, bool abs, TNearestElement* nearest)
{
    return LineOrContour(p, CountedParts<TModelPoint>{points, partCounts, partCount}, false, abs,
                         nearest);
}

double PolylineMatrixDistance(const TModelPoint& p, const TModelPointDynMatrix& parts, bool abs,
                              TNearestElement* nearest)
{
    return LineOrContour(p, MatrixParts{parts}, false, abs, nearest);
}

double PolygonDistance(const TModelPoint& p, const TModelPoint* points, int count,
                       double insideValue, TNearestElement* nearest)
{
    const int one = count;
    // The inside test is an argument, so it is complete before Polygon decides whether to search
    // at all.
    return Polygon(p, CountedParts<TModelPoint>{points, &one, 1}, PointInPolygon(p, points, count),
                   insideValue, nearest);
}

double PolygonDistanceHigh(const TModelPoint& p, const TModelPoint* points, int high,
                           double insideValue, TNearestElement* nearest)
{
    return PolygonDistance(p, points, high + 1, insideValue, nearest);
}

double PolygonPartsDistance(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                            int partCount, double insideValue, TNearestElement* nearest)
{
    return Polygon(p, CountedParts<TModelPoint>{points, partCounts, partCount},
                   PointInPolygonParts(p, points, partCounts, partCount), insideValue, nearest);
}

double PolygonMatrixDistance(const TModelPoint& p, const TModelPointDynMatrix& parts,
                             double insideValue, TNearestElement* nearest)
{
    return Polygon(p, MatrixParts{parts}, PointInPolygonMatrix(p, parts), insideValue, nearest);
}

double PointPolygonDistance(const TPoint& p, const TPoint* points, const int* partCounts,
                            int partCount, double insideValue, TNearestElement* nearest)
{
    if (PointInIntPolygon(p, points, partCounts, partCount)) {
        if (nearest)
            *nearest = TNearestElement{};
        return insideValue;
    }
    auto edge = [](const TPoint& q, const TPoint& a, const TPoint& b) {
        return PointSegmentDistance(q, a, b, true);
    };
    // The result of this search has no part pointer, so it could not be passed to NearestIsLeft;
    // only the distance and the element are used.
    const Search s = FindNearest(
        p, CountedParts<TPoint>{points, partCounts, partCount}, true,
        [](const TPoint& q, const TPoint& v) { return PointDistance(q, v); }, edge);
    if (nearest)
        *nearest = s.element;
    return s.distance;
}

double ContourDistance(const TModelPoint& p, const TModelPoint* points, int count, bool abs,
                       TNearestElement* nearest)
{
    const int one = count;
    // Unlike a polygon, a contour measures inside points too. For the ring (0,0), (10,0), (10,10),
    // (0,10) and P (5,2) this gives -2, where PolygonDistance returns insideValue.
    return LineOrContour(p, CountedParts<TModelPoint>{points, &one, 1}, true, abs, nearest);
}

double ContourPartsDistance(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                            int partCount, bool abs, TNearestElement* nearest)
{
    return LineOrContour(p, CountedParts<TModelPoint>{points, partCounts, partCount}, true, abs,
                         nearest);
}

double ContourMatrixDistance(const TModelPoint& p, const TModelPointDynMatrix& parts, bool abs,
                             TNearestElement* nearest)
{
    return LineOrContour(p, MatrixParts{parts}, true, abs, nearest);
}

double PolyDistanceOfType(const TModelPoint& p, const TModelPoint* points, int count,
                          TPolyType type, bool abs, double insideValue, TNearestElement* nearest)
{
    // The argument that does not suit the type is dropped: abs has no effect on polygons, nor
    // insideValue on the others. Any other type value is treated as a polyline.
    switch (type) {
    case ptPolygon:
        return PolygonDistance(p, points, count, insideValue, nearest);
    case ptContour:
        return ContourDistance(p, points, count, abs, nearest);
    default:
        return PolylineDistance(p, points, count, abs, nearest);
    }
}

double PolyDistanceHighOfType(const TModelPoint& p, const TModelPoint* points, int high,
                              TPolyType type, bool abs, double insideValue,
                              TNearestElement* nearest)
{
    return PolyDistanceOfType(p, points, high + 1, type, abs, insideValue, nearest);
}

double PolyPartsDistance(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                         int partCount, TPolyType type, bool abs, double insideValue,
                         TNearestElement* nearest)
{
    switch (type) {
    case ptPolygon:
        return PolygonPartsDistance(p, points, partCounts, partCount, insideValue, nearest);
    case ptContour:
        return ContourPartsDistance(p, points, partCounts, partCount, abs, nearest);
    default:
        return PolylinePartsDistance(p, points, partCounts, partCount, abs, nearest);
    }
}

double PolyMatrixDistance(const TModelPoint& p, const TModelPointDynMatrix& parts, TPolyType type,
                          bool abs, double insideValue, TNearestElement* nearest)
{
    switch (type) {
    case ptPolygon:
        return PolygonMatrixDistance(p, parts, insideValue, nearest);
    case ptContour:
        return ContourMatrixDistance(p, parts, abs, nearest);
    default:
        return PolylineMatrixDistance(p, parts, abs, nearest);
    }
}

double NearestPointIndex(const TModelPoint& p, const TModelPoint* points, int high, int& index)
{
    double best = UndefinedValue;
    // Set before the loop, so an empty list or one with only NaN distances leaves -1.
    index = -1;
    for (int i = 0; i <= high; ++i) {
        const double d = ModelDistance(p, points[i]);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return best;
}

double NearestMatrixPointIndex(const TModelPoint& p, const TModelPointDynMatrix& parts, int& part,
                               int& index)
{
    double best = UndefinedValue;
    part = -1;
    index = -1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        int k = -1;
        // The size is cast to int before 1 is subtracted, so an empty part passes -1 and the inner
        // loop does not run.
        const double d = NearestPointIndex(p, parts[i].data(), int(parts[i].size()) - 1, k);
        // An empty part returns UndefinedValue, which is not below the starting value, so it
        // cannot set part or index. Among equal distances the earliest part wins.
        if (d < best) {
            best = d;
            part = int(i);
            index = k;
        }
    }
    return best;
}

} // namespace ovl
