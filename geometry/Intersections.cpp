#include "geometry/Intersections.h"

#include "geometry/Distances.h"
#include "geometry/PointMath.h"
#include "geometry/Polygons.h"
#include "geometry/RectMath.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ovl {

namespace {

// Largest distance, relative to the size of the segments, at which an end
// still touches the other segment.
constexpr double TouchTolerance = 1e-9;

// cross(q, s) of two vectors
double Cross(double qx, double qy, double sx, double sy)
{
    return qx * sy - qy * sx;
}

bool OppositeSigns(double a, double b)
{
    return (a < 0 && b > 0) || (a > 0 && b < 0);
}

// Not both strictly on one side (NaN never straddles).
bool Straddle(double a, double b)
{
    return (a <= 0 && b >= 0) || (a >= 0 && b <= 0);
}

// Two segments moved so that a1 is the origin and scaled by a power of two
// (exact) so that the largest coordinate lies in [0.5, 1): products stay in
// range whatever the magnitude of the input, and a tolerance on them is
// relative to its size.
struct ScaledPair {
    TModelPoint a2, b1, b2;

    ScaledPair(const TModelPoint& a1, const TModelPoint& a2Point, const TModelPoint& b1Point,
               const TModelPoint& b2Point)
        : a2{a2Point.X - a1.X, a2Point.Y - a1.Y}, b1{b1Point.X - a1.X, b1Point.Y - a1.Y},
          b2{b2Point.X - a1.X, b2Point.Y - a1.Y}
    {
        const double m = std::fmax(std::fmax(std::fmax(std::fabs(a2.X), std::fabs(a2.Y)),
                                             std::fmax(std::fabs(b1.X), std::fabs(b1.Y))),
                                   std::fmax(std::fabs(b2.X), std::fabs(b2.Y)));
        if (m > 0 && std::isfinite(m)) {
            const int e = -std::ilogb(m) - 1;
            for (TModelPoint* p : {&a2, &b1, &b2}) {
                p->X = std::ldexp(p->X, e);
                p->Y = std::ldexp(p->Y, e);
            }
        }
    }

    // Sides of B1 and B2 relative to the line A1A2, of A1 and A2 relative to B1B2.
    double V() const { return Cross(a2.X, a2.Y, b1.X, b1.Y); }
    double R() const { return Cross(a2.X, a2.Y, b2.X, b2.Y); }
    double U() const { return Cross(b2.X - b1.X, b2.Y - b1.Y, -b1.X, -b1.Y); }
    double W() const { return Cross(b2.X - b1.X, b2.Y - b1.Y, a2.X - b1.X, a2.Y - b1.Y); }
};

// x, or 0 when the point whose side it gives lies within `distance` of the
// line, whose direction has the length `baseLength`.
double ZeroWithin(double x, double baseLength, double distance = TouchTolerance)
{
    return std::fabs(x) <= distance * baseLength ? 0 : x;
}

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

// Finds two non-adjacent edges that meet (SegmentsMeet) among the parts. The
// edges are cut into chains that run monotonically in x; a sweep along x
// pairs the chains whose boxes overlap (widened by the touch tolerance), and
// two chains are walked together in x, so that only edges whose boxes
// overlap are tested: about n log n for figures whose chains are long.
class TSelfIntersection {
public:
    TSelfIntersection(const TModelPointDynMatrix& parts, bool closed, bool touch)
        : FParts(parts), FClosed(closed), FTouch(touch)
    {
    }

    bool Find()
    {
        CollectEdges();
        if (FEdges.size() < 2)
            return false;
        // Touching is relative to the size of the two segments, which never
        // exceeds the extent of the whole figure.
        FMargin = FTouch ? 4 * TouchTolerance * std::max(FXmax - FXmin, FYmax - FYmin) : 0;
        CollectChains();
        std::sort(FChains.begin(), FChains.end(),
                  [](const Chain& a, const Chain& b) { return a.xmin < b.xmin; });
        std::vector<const Chain*> active;
        for (const Chain& c : FChains) {
            if (ChainMeetsItself(c))
                return true;
            std::size_t kept = 0;
            for (std::size_t i = 0; i < active.size(); ++i) {
                const Chain& other = *active[i];
                if (other.xmax < c.xmin - FMargin)
                    continue; // passed: no later chain reaches it either
                active[kept++] = &other;
                if (other.ymin <= c.ymax + FMargin && c.ymin <= other.ymax + FMargin &&
                    ChainsMeet(other, c))
                    return true;
            }
            active.resize(kept);
            active.push_back(&c);
        }
        return false;
    }

private:
    // Within a part, edge k runs from point k to k + 1 and the closing edge
    // (when there is one) from the first point to the last.
    struct Edge {
        double xmin, xmax, ymin, ymax;
        int part, index;
    };
    // Edges [first, last) of FEdges, one part, x ascending when `ascending`,
    // else descending along the part.
    struct Chain {
        double xmin, xmax, ymin, ymax;
        int first, last;
        bool ascending;
    };

    std::pair<TModelPoint, TModelPoint> Ends(const Edge& e) const
    {
        const auto& part = FParts[std::size_t(e.part)];
        const std::size_t k = std::size_t(e.index);
        return k + 1 < part.size() ? std::pair{part[k], part[k + 1]}
                                   : std::pair{part.front(), part.back()};
    }

    bool IsRing(const Edge& e) const { return FClosed && FParts[std::size_t(e.part)].size() > 2; }

    void CollectEdges()
    {
        std::size_t points = 0;
        for (const auto& part : FParts)
            points += part.size();
        FEdges.reserve(points);
        FEdgeCounts.reserve(FParts.size());
        for (std::size_t i = 0; i < FParts.size(); ++i) {
            const auto& part = FParts[i];
            // The closing edge is tested like any other: a bow-tie ring
            // crosses only there.
            const std::size_t count =
                part.size() < 2 ? 0 : part.size() - 1 + (FClosed && part.size() > 2 ? 1 : 0);
            FEdgeCounts.push_back(int(count));
            for (std::size_t k = 0; k < count; ++k) {
                Edge e{0, 0, 0, 0, int(i), int(k)};
                const auto [a, b] = Ends(e);
                // An edge with an undefined coordinate meets nothing.
                if (!std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(b.X) ||
                    !std::isfinite(b.Y))
                    continue;
                e.xmin = std::min(a.X, b.X);
                e.xmax = std::max(a.X, b.X);
                e.ymin = std::min(a.Y, b.Y);
                e.ymax = std::max(a.Y, b.Y);
                FXmin = std::min(FXmin, e.xmin);
                FXmax = std::max(FXmax, e.xmax);
                FYmin = std::min(FYmin, e.ymin);
                FYmax = std::max(FYmax, e.ymax);
                FEdges.push_back(e);
            }
        }
    }

    // Direction of an edge along its part: +1, -1, or 0 when vertical.
    int Direction(const Edge& e) const
    {
        auto [a, b] = Ends(e);
        if (e.index + 1 == FEdgeCounts[std::size_t(e.part)] && IsRing(e))
            std::swap(a, b); // the closing edge is walked from the last point
        return (b.X > a.X) - (b.X < a.X);
    }

    void CollectChains()
    {
        int direction = 0;
        for (int i = 0; i < int(FEdges.size()); ++i) {
            const Edge& e = FEdges[std::size_t(i)];
            const int d = Direction(e);
            const bool follows = !FChains.empty() && d != 0 && d == direction &&
                                 FEdges[std::size_t(i - 1)].part == e.part &&
                                 FEdges[std::size_t(i - 1)].index + 1 == e.index;
            if (follows) {
                Chain& c = FChains.back();
                c.last = i + 1;
                c.xmin = std::min(c.xmin, e.xmin);
                c.xmax = std::max(c.xmax, e.xmax);
                c.ymin = std::min(c.ymin, e.ymin);
                c.ymax = std::max(c.ymax, e.ymax);
            } else {
                FChains.push_back({e.xmin, e.xmax, e.ymin, e.ymax, i, i + 1, d >= 0});
            }
            direction = d;
        }
    }

    // The t-th edge of a chain in ascending x.
    const Edge& At(const Chain& c, int t) const
    {
        return FEdges[std::size_t(c.ascending ? c.first + t : c.last - 1 - t)];
    }

    bool Adjacent(const Edge& a, const Edge& b) const
    {
        if (a.part != b.part)
            return false;
        const int lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
        // In a ring the first and the closing edge share the first point.
        return hi - lo < 2 || (IsRing(a) && lo == 0 && hi == FEdgeCounts[std::size_t(a.part)] - 1);
    }

    bool Meet(const Edge& a, const Edge& b) const
    {
        if (a.ymin > b.ymax + FMargin || b.ymin > a.ymax + FMargin || a.xmin > b.xmax + FMargin ||
            b.xmin > a.xmax + FMargin || Adjacent(a, b))
            return false;
        // The earlier edge of the figure goes first, as a pairwise scan has it.
        const bool aFirst = std::pair{a.part, a.index} < std::pair{b.part, b.index};
        const auto [a1, a2] = Ends(aFirst ? a : b);
        const auto [b1, b2] = Ends(aFirst ? b : a);
        return SegmentsMeet(a1, a2, b1, b2, FTouch);
    }

    // Within a chain, edges further apart in x than the margin cannot meet.
    bool ChainMeetsItself(const Chain& c) const
    {
        const int n = c.last - c.first;
        for (int t = 0; t < n; ++t) {
            const Edge& e = At(c, t);
            for (int u = t + 2; u < n && At(c, u).xmin <= e.xmax + FMargin; ++u) {
                if (Meet(e, At(c, u)))
                    return true;
            }
        }
        return false;
    }

    // The first edge of the chain, in ascending x, that reaches x.
    int FirstReaching(const Chain& c, double x) const
    {
        int lo = 0, hi = c.last - c.first;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (At(c, mid).xmax < x)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    // Walks both chains in x: each edge of a against the run of edges of b
    // whose x ranges overlap its own.
    bool ChainsMeet(const Chain& a, const Chain& b) const
    {
        const int na = a.last - a.first, nb = b.last - b.first;
        int start = 0;
        for (int t = FirstReaching(a, b.xmin - FMargin); t < na; ++t) {
            const Edge& e = At(a, t);
            if (e.xmin > b.xmax + FMargin)
                break; // the rest of a lies beyond b
            while (start < nb && At(b, start).xmax < e.xmin - FMargin)
                ++start;
            for (int u = start; u < nb && At(b, u).xmin <= e.xmax + FMargin; ++u) {
                if (Meet(e, At(b, u)))
                    return true;
            }
        }
        return false;
    }

    const TModelPointDynMatrix& FParts;
    bool FClosed, FTouch;
    std::vector<Edge> FEdges;
    std::vector<int> FEdgeCounts; ///< edges of each part, undefined ones included
    std::vector<Chain> FChains;
    double FXmin = HUGE_VAL, FXmax = -HUGE_VAL, FYmin = HUGE_VAL, FYmax = -HUGE_VAL;
    double FMargin = 0;
};

} // namespace

bool SegmentsCross(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                   const TModelPoint& b2)
{
    const ScaledPair s(a1, a2, b1, b2);
    return OppositeSigns(s.V(), s.R()) && OppositeSigns(s.U(), s.W());
}

bool SegmentsMeet(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                  const TModelPoint& b2, bool touch)
{
    if (!touch)
        return SegmentsCross(a1, a2, b1, b2);
    const ScaledPair s(a1, a2, b1, b2);
    const double lengthA = std::hypot(s.a2.X, s.a2.Y);
    const double lengthB = std::hypot(s.b2.X - s.b1.X, s.b2.Y - s.b1.Y);
    const double v = ZeroWithin(s.V(), lengthA), r = ZeroWithin(s.R(), lengthA);
    const double u = ZeroWithin(s.U(), lengthB), w = ZeroWithin(s.W(), lengthB);
    if (u == 0 && w == 0 && v == 0 && r == 0) {
        // Collinear: they meet when an end of either lies on the other, which
        // also catches a segment lying wholly inside the other.
        auto on = [](const TModelPoint& p, const TModelPoint& a, const TModelPoint& b) {
            return ModelSegmentDistance(p, a, b, true) <= TouchTolerance;
        };
        const TModelPoint origin{0, 0};
        return on(origin, s.b1, s.b2) || on(s.a2, s.b1, s.b2) || on(s.b1, origin, s.a2) ||
               on(s.b2, origin, s.a2);
    }
    // An end within the tolerance of the other line counts as on it.
    return Straddle(v, r) && Straddle(u, w);
}

bool LineMeetsSegment(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                      const TModelPoint& b2)
{
    const ScaledPair s(a1, a2, b1, b2);
    const double lengthA = std::hypot(s.a2.X, s.a2.Y);
    const double v = ZeroWithin(s.V(), lengthA, GeometryEpsilon);
    const double r = ZeroWithin(s.R(), lengthA, GeometryEpsilon);
    return v == 0 || r == 0 || OppositeSigns(v, r);
}

bool LineCrossesSegment(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                        const TModelPoint& b2)
{
    const ScaledPair s(a1, a2, b1, b2);
    return OppositeSigns(s.V(), s.R());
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
    return TSelfIntersection(parts, closed, touch).Find();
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
