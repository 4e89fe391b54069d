#include "geometry/primitives/Intersections.h"

#include "geometry/primitives/Distances.h"
#include "geometry/primitives/Orientation.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace ovl {

namespace {

// Largest distance, relative to the size of the segments, at which an end
// still touches the other segment.
constexpr double TouchTolerance = 1e-9;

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
    double V() const { return CrossProduct(a2, b1); }
    double R() const { return CrossProduct(a2, b2); }
    double U() const { return OrientationValue(b1, b2, {0, 0}); }
    double W() const { return OrientationValue(b1, b2, a2); }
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
// edges are cut into chains that run monotonically in both x and y, so that
// the box of any run of a chain's edges is the box of the run's two end
// points. A sweep along x pairs the chains whose boxes overlap (widened by the
// touch margin), and both chains of a pair are halved until their boxes part:
// only edges whose boxes overlap are tested, about n log n for figures whose
// chains are long. Most such edges still lie clearly apart, which a side test
// with a bound on its rounding settles before SegmentsMeet is asked.
class TSelfIntersection {
public:
    TSelfIntersection(const TModelPointDynMatrix& parts, bool closed, bool touch)
        : FParts(parts), FClosed(closed), FTouch(touch)
    {
    }

    bool Find()
    {
        CollectChains();
        if (FEdgeTotal < 2)
            return false;
        const double extent = std::max(FXmax - FXmin, FYmax - FYmin);
        // Touching is relative to the size of the two segments, which never
        // exceeds the extent of the whole figure.
        FMargin = FTouch ? 4 * TouchTolerance * extent : 0;
        SetApartBounds(extent);
        std::vector<Key> order;
        order.reserve(FChains.size());
        for (const Chain& c : FChains)
            order.push_back({c.xmin, &c});
        SortByXmin(order);
        SetBands();
        // Every band gets its own slice of one array, as long as the chains
        // that ever enter it: the sweep then never allocates. A band is at
        // least as high as an average chain, so the slices hold fewer than
        // three entries (32 bytes each) per chain in all.
        std::vector<std::size_t> start(std::size_t(FBandCount) + 1, 0);
        for (const Chain& c : FChains) {
            for (int k = Band(c.ymin), last = Band(c.ymax + FMargin); k <= last; ++k)
                ++start[std::size_t(k) + 1];
        }
        for (std::size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        std::vector<Active> slots(start.back());
        std::vector<int> sizes(std::size_t(FBandCount), 0);
        for (const Key& key : order) {
            const Chain& c = *key.chain;
            if (ChainMeetsItself(c))
                return true;
            for (int k = Band(c.ymin), last = Band(c.ymax + FMargin); k <= last; ++k) {
                Active* band = slots.data() + start[std::size_t(k)];
                int& size = sizes[std::size_t(k)];
                if (SweepBand(band, size, k, c))
                    return true;
                band[size++] = {c.xmax, c.ymin, c.ymax, &c};
            }
        }
        return false;
    }

private:
    // Edges [0, count) of one part: edge j runs from points[j] to
    // points[j + 1] and is edge first + j of the part. Within a part edge k
    // runs from point k to k + 1; a ring's closing edge, from its first point
    // to its last, is a chain of its own over a copy of those two points.
    struct Chain {
        double xmin, xmax, ymin, ymax;
        const TModelPoint* points;
        int count, part, first;
    };
    // A chain that the sweep has reached and not yet passed.
    struct Active {
        double xmax, ymin, ymax;
        const Chain* chain;
    };

    // A chain in the order of the sweep; small, so that sorting moves little.
    struct Key {
        double xmin;
        const Chain* chain;
    };

    // The chains of a part come in runs ordered by xmin (rising where the
    // part heads right, falling where it heads left): when the runs are few
    // they are merged, else sorted.
    static void SortByXmin(std::vector<Key>& keys)
    {
        const auto before = [](const Key& a, const Key& b) { return a.xmin < b.xmin; };
        const auto begin = keys.begin();
        const std::size_t n = keys.size();
        const std::size_t maxRuns = n / 16 + 2;
        std::vector<std::size_t> bounds;
        bounds.reserve(maxRuns + 2);
        bounds.push_back(0);
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            if (j < n && before(keys[j], keys[i])) {
                while (j < n && before(keys[j], keys[j - 1]))
                    ++j;
                std::reverse(begin + std::ptrdiff_t(i), begin + std::ptrdiff_t(j));
            } else {
                while (j < n && !before(keys[j], keys[j - 1]))
                    ++j;
            }
            bounds.push_back(j);
            i = j;
            if (bounds.size() > maxRuns) {
                std::sort(begin, keys.end(), before);
                return;
            }
        }
        if (bounds.size() <= 2)
            return;
        // Each pass merges pairs of runs from one array into the other: two
        // arrays and two lists of bounds serve every pass, where a merge in
        // place would ask for a buffer of its own each time. Merging is
        // stable, as in place.
        std::vector<Key> other(n);
        std::vector<std::size_t> merged;
        merged.reserve(bounds.size());
        while (bounds.size() > 2) {
            const auto from = [&](std::size_t i) { return keys.begin() + std::ptrdiff_t(i); };
            const auto to = [&](std::size_t i) { return other.begin() + std::ptrdiff_t(i); };
            merged.assign(1, 0);
            std::size_t k = 0;
            for (; k + 2 < bounds.size(); k += 2) {
                std::merge(from(bounds[k]), from(bounds[k + 1]), from(bounds[k + 1]),
                           from(bounds[k + 2]), to(bounds[k]), before);
                merged.push_back(bounds[k + 2]);
            }
            if (k + 1 < bounds.size()) {
                // An odd run out moves across unchanged.
                std::copy(from(bounds[k]), keys.end(), to(bounds[k]));
                merged.push_back(bounds.back());
            }
            keys.swap(other);
            bounds.swap(merged);
        }
    }

    // The sweep keeps the chains it has reached and not yet passed in bands
    // of y, each chain in every band that its y range (widened upwards by the
    // margin) covers, about as high as an average chain.
    void SetBands()
    {
        double heights = 0;
        for (const Chain& c : FChains)
            heights += c.ymax - c.ymin;
        const double height = FYmax - FYmin + FMargin;
        const double chainHeight = heights / double(FChains.size()) + FMargin;
        const double count = std::min({height / chainHeight, 4096.0, double(FChains.size())});
        FBandCount = std::isfinite(height) && count >= 2 ? int(count) : 1;
        FBandScale = FBandCount / height;
    }

    int Band(double y) const
    {
        const double t = (y - FYmin) * FBandScale;
        return t < FBandCount - 1 ? int(t) : FBandCount - 1;
    }

    // Drops the chains of band k (its first `size` entries at `band`; size
    // is updated) that c has passed and tests c against the others that
    // overlap it. A pair that shares several bands is tested in the band of
    // the higher of their lower ends only.
    bool SweepBand(Active* band, int& size, int k, const Chain& c) const
    {
        int kept = 0;
        bool met = false;
        for (int i = 0; i < size && !met; ++i) {
            const Active a = band[i];
            if (c.xmin > a.xmax + FMargin)
                continue; // passed: no later chain reaches it either
            band[kept++] = a;
            met = c.ymin <= a.ymax + FMargin && a.ymin <= c.ymax + FMargin &&
                  Band(std::max(a.ymin, c.ymin)) == k &&
                  RunsMeet(*a.chain, 0, a.chain->count, c, 0, c.count);
        }
        size = kept;
        return met;
    }

    static bool Finite(const TModelPoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

    static int Sign(double from, double to) { return (to > from) - (to < from); }

    // Cuts the edges into chains monotone in x and in y; an edge with an
    // undefined coordinate meets nothing and belongs to none.
    void CollectChains()
    {
        FEdgeCounts.reserve(FParts.size());
        FClosing.reserve(2 * FParts.size()); // chains point into it
        // Chains span two edges or more but where a figure zigzags: room for
        // half as many chains as points, 28 bytes a point, rarely regrows.
        std::size_t points = 0;
        for (const auto& part : FParts)
            points += part.size();
        FChains.reserve(points / 2 + 2 * FParts.size());
        for (std::size_t i = 0; i < FParts.size(); ++i) {
            const auto& part = FParts[i];
            const int n = int(part.size());
            const bool ring = FClosed && n > 2;
            // The closing edge is tested like any other: a bow-tie ring
            // crosses only there.
            FEdgeCounts.push_back(n < 2 ? 0 : n - 1 + (ring ? 1 : 0));
            if (n < 2)
                continue;
            const TModelPoint* p = part.data();
            for (int k = 0; k + 1 < n;) {
                if (!Finite(p[k])) {
                    ++k;
                    continue;
                }
                if (!Finite(p[k + 1])) {
                    k += 2; // both edges at the point are out
                    continue;
                }
                const int start = k++;
                int sx = Sign(p[start].X, p[k].X), sy = Sign(p[start].Y, p[k].Y);
                for (; k + 1 < n; ++k) {
                    const int ex = Sign(p[k].X, p[k + 1].X), ey = Sign(p[k].Y, p[k + 1].Y);
                    // A product of signs is negative only where the chain turns.
                    if (((ex * sx) | (ey * sy)) < 0 || !Finite(p[k + 1]))
                        break;
                    sx |= ex; // the chain's direction, once it has one, or 0
                    sy |= ey;
                }
                AddChain(p + start, k - start, int(i), start);
            }
            if (ring && Finite(p[0]) && Finite(p[n - 1])) {
                FClosing.push_back(p[0]);
                FClosing.push_back(p[n - 1]);
                AddChain(&FClosing[FClosing.size() - 2], 1, int(i), n - 1);
            }
        }
    }

    void AddChain(const TModelPoint* points, int count, int part, int first)
    {
        const TModelPoint &a = points[0], &b = points[count];
        Chain c{std::min(a.X, b.X),
                std::max(a.X, b.X),
                std::min(a.Y, b.Y),
                std::max(a.Y, b.Y),
                points,
                count,
                part,
                first};
        FXmin = std::min(FXmin, c.xmin);
        FXmax = std::max(FXmax, c.xmax);
        FYmin = std::min(FYmin, c.ymin);
        FYmax = std::max(FYmax, c.ymax);
        FEdgeTotal += count;
        FChains.push_back(c);
    }

    // Bounds for Apart. A side computed here and the one SegmentsMeet
    // computes after moving and scaling the pair each lie within a few
    // roundings of the exact side, at most ~10 eps extent^2 apart; the touch
    // tolerance, relative to the scale of the pair, is at most
    // 2e-9 extent times the length of the edge. Outside the range where
    // extent^2 neither overflows nor underflows no pair is found apart.
    void SetApartBounds(double extent)
    {
        const bool usable = extent > 1e-140 && extent < 1e140;
        FApartPerLength = usable ? 2.5e-9 * extent : HUGE_VAL;
        FApartFloor =
            usable ? 32 * std::numeric_limits<double>::epsilon() * extent * extent : HUGE_VAL;
    }

    // Both ends of rs lie clearly on one side of the line through pq.
    bool OneSide(const TModelPoint& p, const TModelPoint& q, const TModelPoint& r,
                 const TModelPoint& s) const
    {
        const double dx = q.X - p.X, dy = q.Y - p.Y;
        const double bound = (std::fabs(dx) + std::fabs(dy)) * FApartPerLength + FApartFloor;
        const double v = CrossProduct({dx, dy}, {r.X - p.X, r.Y - p.Y});
        const double w = CrossProduct({dx, dy}, {s.X - p.X, s.Y - p.Y});
        // Bitwise: the outcome varies from pair to pair and would defeat the
        // branch predictor; the caller's branch on the result is steady.
        return ((v > bound) & (w > bound)) | ((v < -bound) & (w < -bound));
    }

    // The edges lie clearly apart, one wholly on one side of the other's
    // line: SegmentsMeet, with or without touch and in either order, would
    // find them apart too.
    bool Apart(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
               const TModelPoint& b2) const
    {
        return (int(OneSide(a1, a2, b1, b2)) | int(OneSide(b1, b2, a1, a2))) != 0;
    }

    // The boxes of PQ and RS overlap, widened by the margin.
    bool BoxesMeet(const TModelPoint& p, const TModelPoint& q, const TModelPoint& r,
                   const TModelPoint& s) const
    {
        return !(std::min(p.Y, q.Y) > std::max(r.Y, s.Y) + FMargin ||
                 std::min(r.Y, s.Y) > std::max(p.Y, q.Y) + FMargin ||
                 std::min(p.X, q.X) > std::max(r.X, s.X) + FMargin ||
                 std::min(r.X, s.X) > std::max(p.X, q.X) + FMargin);
    }

    bool Adjacent(int part, int i, int otherPart, int j) const
    {
        if (part != otherPart)
            return false;
        const int lo = std::min(i, j), hi = std::max(i, j);
        // In a ring the first and the closing edge share the first point.
        return hi - lo < 2 || (lo == 0 && FClosed && FParts[std::size_t(part)].size() > 2 &&
                               hi == FEdgeCounts[std::size_t(part)] - 1);
    }

    // Edge i of a against edge j of b. The boxes come first, the cheaper
    // test; Apart then settles nearly every pair left.
    bool EdgesMeet(const Chain& a, int i, const Chain& b, int j) const
    {
        const int ia = a.first + i, jb = b.first + j;
        const TModelPoint *p = a.points + i, *q = b.points + j;
        if (!BoxesMeet(p[0], p[1], q[0], q[1]) || Apart(p[0], p[1], q[0], q[1]) ||
            Adjacent(a.part, ia, b.part, jb))
            return false;
        // The earlier edge of the figure goes first, as a pairwise scan has it.
        if (std::pair{b.part, jb} < std::pair{a.part, ia})
            std::swap(p, q);
        return SegmentsMeet(p[0], p[1], q[0], q[1], FTouch);
    }

    // Two chains whose boxes overlap: edges [i0, i1) of a against edges
    // [j0, j1) of b, halving the longer run while the boxes overlap.
    bool RunsMeet(const Chain& a, int i0, int i1, const Chain& b, int j0, int j1) const
    {
        constexpr int Leaf = 4;
        if (i1 - i0 <= Leaf && j1 - j0 <= Leaf) {
            for (int i = i0; i < i1; ++i) {
                // An edge clear of the other run's box is clear of its edges:
                // where two chains only share an end, most are.
                if (!BoxesMeet(a.points[i], a.points[i + 1], b.points[j0], b.points[j1]))
                    continue;
                for (int j = j0; j < j1; ++j) {
                    if (EdgesMeet(a, i, b, j))
                        return true;
                }
            }
            return false;
        }
        auto halfMeets = [&](int h0, int h1, int k0, int k1) {
            return BoxesMeet(a.points[h0], a.points[h1], b.points[k0], b.points[k1]) &&
                   RunsMeet(a, h0, h1, b, k0, k1);
        };
        if (i1 - i0 >= j1 - j0) {
            const int mid = (i0 + i1) / 2;
            return halfMeets(i0, mid, j0, j1) || halfMeets(mid, i1, j0, j1);
        }
        const int mid = (j0 + j1) / 2;
        return halfMeets(i0, i1, j0, mid) || halfMeets(i0, i1, mid, j1);
    }

    // Along a monotone chain the boxes of later edges lie ever further from
    // an edge's box: the first that misses it ends its run. Edges t and t + 2
    // miss each other as soon as edge t + 1 spans more than the margin.
    bool ChainMeetsItself(const Chain& c) const
    {
        const TModelPoint* p = c.points;
        for (int t = 0; t + 2 < c.count; ++t) {
            const TModelPoint &q = p[t + 1], &r = p[t + 2];
            if (std::max(q.X, r.X) > std::min(q.X, r.X) + FMargin ||
                std::max(q.Y, r.Y) > std::min(q.Y, r.Y) + FMargin)
                continue;
            for (int u = t + 2; u < c.count && BoxesMeet(p[t], p[t + 1], p[u], p[u + 1]); ++u) {
                if (EdgesMeet(c, t, c, u))
                    return true;
            }
        }
        return false;
    }

    const TModelPointDynMatrix& FParts;
    bool FClosed, FTouch;
    std::vector<int> FEdgeCounts;      ///< edges of each part, undefined ones included
    std::vector<TModelPoint> FClosing; ///< first and last point of each ring
    std::vector<Chain> FChains;
    int FEdgeTotal = 0; ///< edges in chains
    double FXmin = HUGE_VAL, FXmax = -HUGE_VAL, FYmin = HUGE_VAL, FYmax = -HUGE_VAL;
    double FMargin = 0;
    int FBandCount = 1;
    double FBandScale = 0;
    double FApartPerLength = 0, FApartFloor = 0;
};

} // namespace

bool SegmentsCross(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                   const TModelPoint& b2)
{
    if (Orientation(a1, a2, b1) * Orientation(a1, a2, b2) < 0 &&
        Orientation(b1, b2, a1) * Orientation(b1, b2, a2) < 0)
        return true;
    // Orientation gives 0 for a point that is not finite: the "no" is only
    // an answer when every point is.
    RequireFinitePoints({a1, a2, b1, b2});
    return false;
}

bool SegmentsMeet(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                  const TModelPoint& b2, bool touch)
{
    if (!touch)
        return SegmentsCross(a1, a2, b1, b2);
    RequireFinitePoints({a1, a2, b1, b2});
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
    RequireFinitePoints({a1, a2, b1, b2});
    const ScaledPair s(a1, a2, b1, b2);
    const double lengthA = std::hypot(s.a2.X, s.a2.Y);
    const double v = ZeroWithin(s.V(), lengthA, GeometryEpsilon);
    const double r = ZeroWithin(s.R(), lengthA, GeometryEpsilon);
    return v == 0 || r == 0 || OppositeSigns(v, r);
}

bool LineCrossesSegment(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                        const TModelPoint& b2)
{
    if (Orientation(a1, a2, b1) * Orientation(a1, a2, b2) < 0)
        return true;
    RequireFinitePoints({a1, a2, b1, b2});
    return false;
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
        // Swallowed: lines without an intersection: the answer is false.
    } catch (const EInvalidOp&) {
        // Swallowed: lines without an intersection: the answer is false.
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

namespace {

// The point where the segment Q1Q2 meets a line, from the sides of its ends
// relative to that line (values of OrientationDeterminant, not both of one
// sign, not both zero), in coordinates scaled as by ScaledFrame. Measured
// from the nearer end, so that the step along the segment is at most half of
// it, and kept within the segment's box.
TModelPoint PointAlong(const TModelPoint& q1, const TModelPoint& q2, double side1, double side2)
{
    TModelPoint p;
    const double fromFirst = side1 / (side1 - side2);
    if (fromFirst <= 0.5)
        p = {q1.X + fromFirst * (q2.X - q1.X), q1.Y + fromFirst * (q2.Y - q1.Y)};
    else {
        const double fromSecond = side2 / (side2 - side1);
        p = {q2.X + fromSecond * (q1.X - q2.X), q2.Y + fromSecond * (q1.Y - q2.Y)};
    }
    p.X = std::clamp(p.X, std::min(q1.X, q2.X), std::max(q1.X, q2.X));
    p.Y = std::clamp(p.Y, std::min(q1.Y, q2.Y), std::max(q1.Y, q2.Y));
    return p;
}

// Four points scaled by one power of two (exact) so that the largest
// coordinate lies in [1, 2): the crossing's arithmetic then neither
// overflows nor sinks into the subnormal range, whatever the magnitude of
// the input. Raises for a coordinate that is not finite.
struct ScaledFrame {
    std::array<TModelPoint, 4> p{};
    int e = 0;

    ScaledFrame(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                const TModelPoint& b2)
    {
        RequireFinitePoints({a1, a2, b1, b2});
        double top = 0;
        for (const TModelPoint* q : {&a1, &a2, &b1, &b2})
            top = std::max({top, std::fabs(q->X), std::fabs(q->Y)});
        e = top > 0 ? -std::ilogb(top) : 0;
        p = {a1, a2, b1, b2};
        for (TModelPoint& q : p)
            q = {std::ldexp(q.X, e), std::ldexp(q.Y, e)};
    }

    TModelPoint Unscaled(const TModelPoint& q) const
    {
        return {std::ldexp(q.X, -e), std::ldexp(q.Y, -e)};
    }
};

} // namespace

bool SegmentIntersection(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                         const TModelPoint& b2, TModelPoint& p)
{
    // The crossing is decided exactly; its point is then found from the
    // exact sides of A's ends, rounded once each: no tolerance calls a
    // short steep segment horizontal, and no product overflows or
    // underflows.
    const ScaledFrame f(a1, a2, b1, b2);
    if (!SegmentsCross(a1, a2, b1, b2))
        return false;
    const auto& [sa1, sa2, sb1, sb2] = f.p;
    const TModelPoint q = PointAlong(sa1, sa2, OrientationDeterminant(sb1, sb2, sa1),
                                     OrientationDeterminant(sb1, sb2, sa2));
    // The point lies on both segments: within B's box as well as A's.
    p = f.Unscaled({std::clamp(q.X, std::min(sb1.X, sb2.X), std::max(sb1.X, sb2.X)),
                    std::clamp(q.Y, std::min(sb1.Y, sb2.Y), std::max(sb1.Y, sb2.Y))});
    return true;
}

bool LineSegmentIntersection(const TModelPoint& a1, const TModelPoint& a2, const TModelPoint& b1,
                             const TModelPoint& b2, TModelPoint& p)
{
    const ScaledFrame f(a1, a2, b1, b2);
    if (!LineMeetsSegment(a1, a2, b1, b2))
        return false;
    const auto& [sa1, sa2, sb1, sb2] = f.p;
    const double side1 = OrientationDeterminant(sa1, sa2, sb1);
    const double side2 = OrientationDeterminant(sa1, sa2, sb2);
    // A segment on the line, or a line of one point, meets it nowhere in
    // particular.
    if (side1 == side2 || (sa1.X == sa2.X && sa1.Y == sa2.Y))
        return false;
    // An end within the tolerance of the line but exactly beside it counts
    // as on it: the point is then that end.
    if ((side1 > 0) == (side2 > 0) && side1 != 0 && side2 != 0) {
        p = std::fabs(side1) <= std::fabs(side2) ? b1 : b2;
        return true;
    }
    p = f.Unscaled(PointAlong(sb1, sb2, side1, side2));
    return true;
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
