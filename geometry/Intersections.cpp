#include "geometry/Intersections.h"

#include "geometry/Distances.h"
#include "geometry/PointMath.h"
#include "geometry/Polygons.h"
#include "geometry/RectMath.h"
#include "platform/rtl/Rounding.h"

#include <cmath>
#include <vector>

namespace ovl {

namespace {

constexpr double TouchTolerance = 1e-7;

// cross(q - o, s - o)
double Cross(const TModelPoint& o, const TModelPoint& q, const TModelPoint& s)
{
    return (q.X - o.X) * (s.Y - o.Y) - (q.Y - o.Y) * (s.X - o.X);
}

struct Sides {
    double v, r, u, w;
};

Sides Orientation(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                  const TModelPoint& b2)
{
    return {Cross(a1, a2, b1), Cross(a1, a2, b2), Cross(b1, b2, a1), Cross(b1, b2, a2)};
}

double ZeroWithin(double x, double tolerance)
{
    return std::fabs(x) <= tolerance ? 0 : x;
}

struct Edge {
    TModelPoint a, b;
};

// Calls f(a, b) for each edge of each part; stops and returns true as soon as
// f does.
template <class F>
bool AnyEdge(const TModelPoint* points, const int* partCounts, int partCount, bool closed, F f)
{
    const TModelPoint* part = points;
    for (int i = 0; i < partCount; ++i) {
        const int n = partCounts[i] > 0 ? partCounts[i] : 0;
        for (int k = 0; k + 1 < n; ++k) {
            if (f(part[k], part[k + 1]))
                return true;
        }
        if (closed && n > 0 && f(part[n - 1], part[0]))
            return true;
        part += n;
    }
    return false;
}

TModelPointDynArray RectRing(const TModelRect& r)
{
    const TModelQuadrangle q = ModelRectToQuadrangle(r);
    return {q.begin(), q.end()};
}

} // namespace

bool SegmentsCross(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                   const TModelPoint& b2)
{
    const Sides s = Orientation(a1, a2, b1, b2);
    return s.v * s.r < 0 && s.u * s.w < 0;
}

bool SegmentsMeet(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                  const TModelPoint& b2, bool touch)
{
    const Sides s = Orientation(a1, a2, b1, b2);
    if (!touch)
        return s.v * s.r < 0 && s.u * s.w < 0;
    if (std::fabs(s.u) <= TouchTolerance && std::fabs(s.w) <= TouchTolerance &&
        std::fabs(s.v) <= TouchTolerance && std::fabs(s.r) <= TouchTolerance) {
        // Collinear: they meet when an end of either lies on the other, which
        // also catches a segment lying wholly inside the other.
        auto on = [](const TModelPoint& p, const TModelPoint& a, const TModelPoint& b) {
            return ModelSegmentDistance(p, a, b, true) < TouchTolerance;
        };
        return on(a1, b1, b2) || on(a2, b1, b2) || on(b1, a1, a2) || on(b2, a1, a2);
    }
    if (s.v * s.r > 0)
        return false;
    return ZeroWithin(s.u, TouchTolerance) * ZeroWithin(s.w, TouchTolerance) <= 0;
}

bool LineMeetsSegment(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                      const TModelPoint& b2)
{
    const double v = Cross(a1, a2, b1), r = Cross(a1, a2, b2);
    return IsZeroDouble(v) || IsZeroDouble(r) || v * r < 0;
}

bool LineCrossesSegment(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                        const TModelPoint& b2)
{
    return Cross(a1, a2, b1) * Cross(a1, a2, b2) < 0;
}

double LineXAtY(const TModelPoint& a, const TModelPoint& b, double y)
{
    if (SameDouble(a.Y, b.Y))
        throw EParallelLines();
    return a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
}

TModelPoint LineIntersection(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                             const TModelPoint& b2)
{
    TModelPoint p;
    if (IsZeroDouble(a2.Y - a1.Y)) {
        p = {LineXAtY(b1, b2, a1.Y), a1.Y};
    } else if (IsZeroDouble(b2.Y - b1.Y)) {
        p = {LineXAtY(a1, a2, b1.Y), b1.Y};
    } else {
        const double kA = (a2.X - a1.X) / (a2.Y - a1.Y);
        const double kB = (b2.X - b1.X) / (b2.Y - b1.Y);
        // A failed slope is a failure, not a point: no answer is made up here.
        if (!std::isfinite(kA) || !std::isfinite(kB))
            throw EInvalidOp();
        if (SameDouble(kA, kB))
            throw EParallelLines();
        const double cA = a1.X - kA * a1.Y;
        p.Y = (b1.X - cA - kB * b1.Y) / (kA - kB);
        p.X = cA + kA * p.Y;
    }
    if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        throw EInvalidOp();
    return p;
}

bool TryLineIntersection(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                         const TModelPoint& b2, TModelPoint& p)
{
    try {
        p = LineIntersection(a1, a2, b1, b2);
        return true;
    } catch (const EParallelLines&) {
    } catch (const EInvalidOp&) {
    }
    return false;
}

bool LineIntersectionOrUndefined(const TModelPoint& a1, const TModelPoint& a2,
                                 const TModelPoint& b1, const TModelPoint& b2, TModelPoint& p)
{
    if (TryLineIntersection(a1, a2, b1, b2, p))
        return true;
    p = UndefinedModelPoint;
    return false;
}

bool SegmentIntersection(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                         const TModelPoint& b2, TModelPoint& p)
{
    return SegmentsCross(a1, a2, b1, b2) && TryLineIntersection(a1, a2, b1, b2, p);
}

bool LineSegmentIntersection(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                             const TModelPoint& b2, TModelPoint& p)
{
    return LineMeetsSegment(a1, a2, b1, b2) && TryLineIntersection(a1, a2, b1, b2, p);
}

bool SegmentCrossesParts(const TModelPoint& a, const TModelPoint& b, const TModelPoint* points,
                         const int* partCounts, int partCount, bool closed)
{
    return AnyEdge(
        points, partCounts, partCount, closed,
        [&](const TModelPoint& p, const TModelPoint& q) { return SegmentsCross(a, b, p, q); });
}

bool SegmentCrossesRings(const TModelPoint& a, const TModelPoint& b, const TModelPoint* points,
                         const int* partCounts, int partCount)
{
    return SegmentCrossesParts(a, b, points, partCounts, partCount, true);
}

bool SegmentCrossesPolygon(const TModelPoint& a, const TModelPoint& b, const TModelPoint* points,
                           int count)
{
    return SegmentCrossesParts(a, b, points, &count, 1, true);
}

bool SegmentCrossesMatrix(const TModelPoint& a, const TModelPoint& b,
                          const TModelPointDynMatrix& parts, bool closed)
{
    for (const auto& part : parts) {
        const int n = int(part.size());
        if (SegmentCrossesParts(a, b, part.data(), &n, 1, closed))
            return true;
    }
    return false;
}

bool SegmentCrossesRect(const TModelPoint& a, const TModelPoint& b, const TModelRect& r)
{
    const TModelPointDynArray ring = RectRing(r);
    return SegmentCrossesPolygon(a, b, ring.data(), 4);
}

bool PolyPolylinesIntersect(const TModelPoint* points1, const int* partCounts1, int partCount1,
                            bool closed1, const TModelPoint* points2, const int* partCounts2,
                            int partCount2, bool closed2)
{
    return AnyEdge(points1, partCounts1, partCount1, closed1,
                   [&](const TModelPoint& a, const TModelPoint& b) {
                       return SegmentCrossesParts(a, b, points2, partCounts2, partCount2, closed2);
                   });
}

bool PolylineCrossesRing(const TModelPoint* points, int count, bool closed, const TModelPoint* ring,
                         int ringCount, bool ringClosed)
{
    return PolyPolylinesIntersect(points, &count, 1, closed, ring, &ringCount, 1, ringClosed);
}

bool PolylineInPolygon(const TModelPoint* points, int count, bool closed, const TModelPoint* ring,
                       int ringCount)
{
    if (count < 1 || ringCount < 3)
        return false;
    if (!PointInPolygon(points[0], ring, ringCount))
        return false;
    return !PolylineCrossesRing(points, count, closed, ring, ringCount, true);
}

bool PolylineInPolygon(const TModelPoint* points, int count, const TModelPoint* ring, int ringCount)
{
    return PolylineInPolygon(points, count, false, ring, ringCount);
}

bool SelfIntersects(const TModelPointDynMatrix& parts, bool closed, bool touch)
{
    // Edges of all parts; within a part, edge k runs from point k to k + 1
    // and the closing edge (when there is one) is the last.
    struct PartEdges {
        std::vector<Edge> edges;
        bool ring = false;
    };
    std::vector<PartEdges> all;
    all.reserve(parts.size());
    for (const auto& part : parts) {
        PartEdges pe;
        for (std::size_t k = 0; k + 1 < part.size(); ++k)
            pe.edges.push_back({part[k], part[k + 1]});
        // The closing edge is tested like any other: a bow-tie ring crosses
        // only there.
        if (closed && part.size() > 2) {
            pe.edges.push_back({part.front(), part.back()});
            pe.ring = true;
        }
        all.push_back(std::move(pe));
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& own = all[i].edges;
        const std::size_t n = own.size();
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t k = j + 2; k < n; ++k) {
                // In a ring the first and the closing edge share the first point.
                if (all[i].ring && j == 0 && k == n - 1)
                    continue;
                if (SegmentsMeet(own[j].a, own[j].b, own[k].a, own[k].b, touch))
                    return true;
            }
            for (std::size_t other = i + 1; other < all.size(); ++other) {
                for (const Edge& e : all[other].edges) {
                    if (SegmentsMeet(own[j].a, own[j].b, e.a, e.b, touch))
                        return true;
                }
            }
        }
    }
    return false;
}

bool SegmentInPolygon(const TModelPoint& a, const TModelPoint& b, const TModelPoint* ring,
                      int count)
{
    return PointInPolygon(a, ring, count) && PointInPolygon(b, ring, count) &&
           !SegmentCrossesPolygon(a, b, ring, count);
}

bool SegmentInPolygonArray(const TModelPoint& a, const TModelPoint& b,
                           const TModelPointDynArray& ring)
{
    return SegmentInPolygon(a, b, ring.data(), int(ring.size()));
}

bool SegmentMeetsPolygon(const TModelPoint& a, const TModelPoint& b, const TModelPoint* ring,
                         int count)
{
    return PointInPolygon(a, ring, count) || PointInPolygon(b, ring, count) ||
           SegmentCrossesPolygon(a, b, ring, count);
}

bool SegmentMeetsPolygonArray(const TModelPoint& a, const TModelPoint& b,
                              const TModelPointDynArray& ring)
{
    return SegmentMeetsPolygon(a, b, ring.data(), int(ring.size()));
}

bool RectInPolygon(const TModelRect& r, const TModelPoint* ring, int count)
{
    if (!ModelRectInRect(r, ModelRectOfPoints(ring, count)))
        return false;
    const TModelQuadrangle q = ModelRectToQuadrangle(r);
    for (int i = 0; i < 4; ++i) {
        if (!PointInPolygon(q[i], ring, count))
            return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (SegmentCrossesPolygon(q[i], q[(i + 1) % 4], ring, count))
            return false;
    }
    return true;
}

bool RectMeetsPolygon(const TModelRect& r, const TModelPoint* ring, int count, bool touch)
{
    const TModelQuadrangle q = ModelRectToQuadrangle(r); // TL, TR, BR, BL
    if (ModelRectsIntersect(r, ModelRectOfPoints(ring, count), touch) &&
        PointInPolygon(q[3], ring, count))
        return true;
    for (int i = 0; i < 3; ++i) {
        if (PointInPolygon(q[i], ring, count))
            return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (SegmentCrossesPolygon(q[i], q[(i + 1) % 4], ring, count))
            return true;
    }
    // A ring wholly inside the rectangle meets it too.
    return count > 0 && PointInModelRect(ring[0], r);
}

} // namespace ovl
