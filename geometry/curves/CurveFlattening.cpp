/*
 * Turns chains of cubic curves into polylines within a given precision and uses them for polygon
 * tests. Each segment is seeded with its ends and a single inflection, and a piece is halved while
 * its middle lies too far from its chord. Without a point limit the halving is recursive and
 * yields points in curve order; with one, a queue splits the longest chord first and the points
 * are sorted afterwards. Bezier chains are converted to polynomials before this, and the
 * open-chain polygon tests try the curve's bounds first to avoid flattening.
 */
#include "geometry/curves/CurveFlattening.h"

#include "geometry/curves/Bezier.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/PointArrays.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"

#include <queue>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovl {
namespace {

constexpr const char* MsgPointAllocMissing = "Функция PointAlloc не задана";
constexpr const char* MsgPolynomCountsDiffer =
    "Число входных полиномов A и B должно быть одинаковым";

// The key orders points along the whole curve: 2.25 is segment 2 at parameter 0.25. The end of
// segment 1 and the start of segment 2 both have key 2.
struct CurvePoint {
    double key; // segment index plus parameter
    TDoublePoint3D pos;
};

struct Piece {
    double chord;
    TDoublePoint3DPolynomSegment segment;
};

// Longest chord first; of equal chords the one earlier on the curve.
struct ShorterChord {
    bool operator()(const Piece& a, const Piece& b) const
    {
        if (a.chord != b.chord)
            return a.chord < b.chord;
        // The queue keeps its greatest element on top, so the later piece has to compare as the
        // lesser one.
        return a.segment.i + a.segment.t1 > b.segment.i + b.segment.t1;
    }
};

// Holds the polynomial arrays by reference, so they must outlive the object. A null z means a plan
// curve. Points and pieces are not cleared by Run, so each object serves one run.
class Flattener {
public:
    Flattener(const TPolynom3DynArray& x, const TPolynom3DynArray& y, const TPolynom3DynArray* z)
        : FX(x), FY(y), FZ(z)
    {
    }

    void Run(double precision, int maxPoints)
    {
        FPrecision = precision > 0 ? precision : DefaultPrecision();
        // Has to be set before seeding, because Pending reads it to choose between recursion and
        // the queue.
        FInOrder = maxPoints <= 0;
        for (int i = 0; i < int(FX.size()); ++i)
            Seed(i);
        if (FInOrder)
            return;
        // The seeded points count towards the limit but are kept even if they exceed it. A piece
        // that Split refuses is dropped for good, since its chord already fits; otherwise its two
        // halves go back into the queue and compete with the rest.
        while (!FPieces.empty() && int(FPoints.size()) <= maxPoints) {
            const TDoublePoint3DPolynomSegment s = FPieces.top().segment;
            FPieces.pop();
            double tm = 0;
            TDoublePoint3D pm;
            if (!Split(s.i, s.t1, s.t2, s.P1, s.P2, tm, pm))
                continue;
            FPoints.push_back({s.i + tm, pm});
            AddPiece(s.i, s.t1, tm, s.P1, pm);
            AddPiece(s.i, tm, s.t2, pm, s.P2);
        }
        // Split points were appended in order of chord length, not position. Stability matters
        // where two segments meet with a gap: both points have the same key, and the end must stay
        // before the next start.
        std::stable_sort(FPoints.begin(), FPoints.end(),
                         [](const CurvePoint& a, const CurvePoint& b) { return a.key < b.key; });
    }

    const std::vector<CurvePoint>& Points() const { return FPoints; }

private:
    // The middle of the piece when it lies farther than the precision from
    // the piece's chord.
    bool Split(int i, double t1, double t2, const TDoublePoint3D& p1, const TDoublePoint3D& p2,
               double& tm, TDoublePoint3D& pm) const
    {
        tm = (t1 + t2) / 2;
        if (!(tm > t1 && tm < t2))
            return false; // the range cannot be halved any more
        pm = Eval(i, tm);
        // One sample at the middle decides for the whole piece. A distance that is not finite
        // stops the refinement instead of recursing on it.
        const double d = ChordDistance(pm, p1, p2);
        return std::isfinite(d) && d > FPrecision && !WithinRounding(d, pm);
    }

    // A distance that the rounding of the coordinates can produce counts as
    // zero, the way two coordinates are the same: otherwise a tiny precision
    // far from the origin would refine on rounding noise alone.
    static bool WithinRounding(double d, const TDoublePoint3D& p)
    {
        const double magnitude =
            std::fmax(std::fabs(p.X), std::fmax(std::fabs(p.Y), std::fabs(p.Z)));
        return d <= GeometryEpsilon * std::fmax(1.0, magnitude);
    }

    // Without a point limit the order of refinement does not matter, so each
    // piece is refined depth first and its points come out in order.
    void RefineInOrder(int i, double t1, double t2, const TDoublePoint3D& p1,
                       const TDoublePoint3D& p2)
    {
        double tm = 0;
        TDoublePoint3D pm;
        if (!Split(i, t1, t2, p1, p2, tm, pm))
            return;
        RefineInOrder(i, t1, tm, p1, pm);
        // Adding the middle between the two halves keeps the points in curve order. The ends of
        // the piece are added by Seed, not here.
        FPoints.push_back({i + tm, pm});
        RefineInOrder(i, tm, t2, pm, p2);
    }

    TDoublePoint3D Eval(int i, double t) const
    {
        return FZ ? EvalPolynomPoint3D(FX[i], FY[i], (*FZ)[i], t)
                  : EvalPolynomPoint(FX[i], FY[i], t);
    }

    double ChordDistance(const TDoublePoint3D& p, const TDoublePoint3D& a,
                         const TDoublePoint3D& b) const
    {
        // With heights the deviation is measured in space, so a curve that is straight in plan can
        // still be refined for its profile.
        if (FZ)
            return PointLineDistance3D(p, a, b);
        return ModelSegmentDistance({p.X, p.Y}, {a.X, a.Y}, {b.X, b.Y}, true);
    }

    // A thousandth of the larger side of the plan bounds of all segments together: a curve 200
    // wide and 50 high gets 0.2. Heights do not count, and no segments give 0.
    double DefaultPrecision() const
    {
        TModelRect bounds = EmptyModelRect;
        for (std::size_t i = 0; i < FX.size(); ++i) {
            TModelRect r;
            CubicRange(FX[i], r.Xmin, r.Xmax);
            CubicRange(FY[i], r.Ymin, r.Ymax);
            bounds = UnionModelRect(bounds, r);
        }
        if (IsEmptyModelRect(bounds))
            return 0;
        return std::max(bounds.Xmax - bounds.Xmin, bounds.Ymax - bounds.Ymin) / 1000;
    }

    // The start, the single inflection inside (if any) and the end of
    // segment i, with the pieces between them.
    void Seed(int i)
    {
        const TPolynom3& x = FX[i];
        const TPolynom3& y = FY[i];
        TDoubleDynArray roots;
        // The roots are where x'y'' - y'x'' = 0, the plan inflections. A symmetric S curve has its
        // middle on its chord and would pass Split as straight. For control points (0, 0), (1, 1),
        // (2, -1), (3, 0) the equation is 54t - 27 = 0, so the seed at 0.5 leaves two halves that
        // each bulge.
        SolveQuadratic(3 * (x.a2 * y.a3 - y.a2 * x.a3), 3 * (x.a1 * y.a3 - y.a1 * x.a3),
                       x.a1 * y.a2 - y.a1 * x.a2, roots);
        std::vector<double> inside;
        for (double t : roots) {
            // Roots within rounding of an end are moved onto it. They then add nothing: the piece
            // of zero range cannot be halved, and AddPoint drops the repeated point.
            if (IsZeroDouble(t))
                t = 0;
            else if (SameDouble(t, 1))
                t = 1;
            if (t >= 0 && t <= 1)
                inside.push_back(t);
        }
        const TDoublePoint3D p0 = Eval(i, 0);
        const TDoublePoint3D p1 = Eval(i, 1);
        AddPoint(i, 0, p0);
        if (inside.size() == 1) {
            const double tm = inside.front();
            const TDoublePoint3D pm = Eval(i, tm);
            Pending(i, 0, tm, p0, pm);
            AddPoint(i, tm, pm);
            Pending(i, tm, 1, pm, p1);
        } else {
            Pending(i, 0, 1, p0, p1);
        }
        AddPoint(i, 1, p1);
    }

    // A piece still to be refined: at once when refining in order, else
    // queued by its chord.
    void Pending(int i, double t1, double t2, const TDoublePoint3D& p1, const TDoublePoint3D& p2)
    {
        if (FInOrder)
            RefineInOrder(i, t1, t2, p1, p2);
        else
            AddPiece(i, t1, t2, p1, p2);
    }

    // Skips a point that repeats the last one in both key and position. Where adjoining segments
    // do not meet, the positions differ and both points are kept.
    void AddPoint(int i, double t, const TDoublePoint3D& p)
    {
        const double key = i + t;
        // The end of one segment and the start of the next share their key.
        if (!FPoints.empty() && FPoints.back().key == key &&
            SameDoublePoint3D(FPoints.back().pos, p))
            return;
        FPoints.push_back({key, p});
    }

    void AddPiece(int i, double t1, double t2, const TDoublePoint3D& p1, const TDoublePoint3D& p2)
    {
        // The chord is the piece's priority in the queue, measured in space or in plan to match
        // the curve.
        const double chord = FZ ? Distance3D(p1, p2) : PlanDistance3D(p1, p2);
        FPieces.push({chord, TDoublePoint3DPolynomSegment(i, t1, t2, p1, p2)});
    }

    const TPolynom3DynArray& FX;
    const TPolynom3DynArray& FY;
    const TPolynom3DynArray* FZ;
    double FPrecision = 0;
    bool FInOrder = false;
    std::vector<CurvePoint> FPoints;
    std::priority_queue<Piece, std::vector<Piece>, ShorterChord> FPieces;
};

} // namespace

void FlattenPolynoms(const TPolynom3DynArray& x, const TPolynom3DynArray& y,
                     const TPolynom3DynArray* z, TModelPointDynArray* points,
                     TDoubleDynArray* heights, double precision, int maxPoints)
{
    // Both checks come before any output is touched, so a throw leaves the caller's arrays as they
    // were. Without z, heights may be null and is ignored.
    if (!points || (z && !heights))
        throw ECurveFlattenError(MsgPointAllocMissing);
    if (x.size() != y.size() || (z && z->size() != x.size()))
        throw ECurveFlattenError(MsgPolynomCountsDiffer);
    // Caps large limits; zero and negative values pass through unchanged and still mean no limit.
    maxPoints = std::min(maxPoints, MaxFlattenPoints);
    Flattener flattener(x, y, z);
    flattener.Run(precision, maxPoints);
    const std::vector<CurvePoint>& found = flattener.Points();
    points->resize(found.size());
    for (std::size_t k = 0; k < found.size(); ++k)
        (*points)[k] = {found[k].pos.X, found[k].pos.Y};
    if (z) {
        heights->resize(found.size());
        for (std::size_t k = 0; k < found.size(); ++k)
            (*heights)[k] = found[k].pos.Z;
    }
}

TModelPointDynArray FlattenBezierChain(const TModelPoint* points, int n, double precision,
                                       int maxPoints, bool closed)
{
    if (n <= 0)
        return {};
    TPolynom3DynArray x, y;
    BezierChainToPolynoms(points, n, closed, x, y);
    // A chain without pieces, such as a single open point, is returned as it stands.
    if (x.empty())
        return {points, points + n};
    TModelPointDynArray result;
    FlattenPolynoms(x, y, nullptr, &result, nullptr, precision, maxPoints);
    return result;
}

void FlattenBezierParts(const TModelPoint* points, const int* partCounts, int partCount,
                        TModelPointDynArray& out, TIntegerDynArray& outCounts, double precision,
                        int maxPoints, bool closed)
{
    out.clear();
    outCounts.clear();
    const TModelPoint* part = points;
    for (int k = 0; k < partCount; ++k) {
        const TModelPointDynArray flat =
            FlattenBezierChain(part, partCounts[k], precision, maxPoints, closed);
        out.insert(out.end(), flat.begin(), flat.end());
        outCounts.push_back(int(flat.size()));
        // A negative count is treated as an empty part: it does not move the pointer, and it still
        // gets an entry in outCounts, so the counts stay aligned with the input.
        part += std::max(partCounts[k], 0);
    }
}

bool BezierChainMeetsPolygon(const TModelPoint* points, int n, const TModelPoint* ring,
                             int ringCount, double precision, int maxPoints)
{
    const TModelRect bounds = BezierChainBounds(points, n);
    // The curve lies within its bounds, so bounds that miss the ring settle the answer without
    // flattening.
    if (IsEmptyModelRect(bounds) || !RectMeetsPolygon(bounds, ring, ringCount, true))
        return false;
    const TModelPointDynArray flat = FlattenBezierChain(points, n, precision, maxPoints, false);
    const int count = int(flat.size());
    return PolylineCrossesRing(flat.data(), count, false, ring, ringCount, true) ||
           PolylineInPolygon(flat.data(), count, ring, ringCount);
}

bool BezierChainInPolygon(const TModelPoint* points, int n, const TModelPoint* ring, int ringCount,
                          double precision, int maxPoints)
{
    const TModelRect bounds = BezierChainBounds(points, n);
    if (IsEmptyModelRect(bounds))
        return false;
    // Bounds wholly inside the ring prove the curve is inside, and bounds clear of it prove the
    // opposite. Flattening is left for the cases in between.
    if (RectInPolygon(bounds, ring, ringCount))
        return true;
    if (!RectMeetsPolygon(bounds, ring, ringCount, true))
        return false;
    const TModelPointDynArray flat = FlattenBezierChain(points, n, precision, maxPoints, false);
    return PolylineInPolygon(flat.data(), int(flat.size()), ring, ringCount);
}

bool PointInBezierPolygon(const TModelPoint& p, const TModelPoint* points, const int* partCounts,
                          int partCount)
{
    TModelPointDynArray flat;
    TIntegerDynArray counts;
    // Zero precision and limit select the default precision and unlimited points. Since each part
    // is flattened by itself, the precision follows that part's own size: 0.2 for one 200 wide,
    // 0.002 for one 2 wide.
    FlattenBezierParts(points, partCounts, partCount, flat, counts, 0, 0, true);
    return PointInPolygonParts(p, flat.data(), counts.data(), int(counts.size()));
}

bool PointInPolygonMatrixExt(const TModelPoint& p, const TModelPointDynMatrix& parts)
{
    TModelPointDynArray points;
    TIntegerDynArray counts;
    // The points of each part are read as a closed Bezier chain, so those between segment ends act
    // as control points rather than polygon corners.
    FlattenModelPointDynMatrix(parts, points, counts);
    return PointInBezierPolygon(p, points.data(), counts.data(), int(counts.size()));
}

} // namespace ovl
