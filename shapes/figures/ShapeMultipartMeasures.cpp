// Measures, ribs, distances, quality tests, crossings, vertex angles and
// snapping of the multipart shapes.

#include "base/values/Angles.h"
#include "geometry/AngleSnap.h"
#include "geometry/Snapping.h"
#include "geometry/curves/Bezier.h"
#include "geometry/curves/CurveFlattening.h"
#include "geometry/curves/PolyLengths.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/PointArrays.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeValueRows.h"
#include "shapes/overlay/RingBandIndex.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace ovl {

namespace {

using shape_detail::At;

/// Figures with at least this many points answer point tests from an index.
constexpr int IndexedPointTestMin = 64;
/// The step of flattened Bezier parts in distance tests.
constexpr double BezierDistancePrecision = 0.1;

/// Calls Visit(A, B) for every segment of Part: the open ones, and the
/// closing one of a closed part of more than 2 points.
template <class F> void ForEachSegment(const TModelPointDynArray& Part, bool Closed, F&& Visit)
{
    // The loop tests k + 1 < n because n - 1 would wrap around for an empty part, n being
    // unsigned.
    const std::size_t n = Part.size();
    for (std::size_t k = 0; k + 1 < n; ++k)
        Visit(Part[k], Part[k + 1]);
    // With 2 points the closing segment would be the first one walked back, so it is left out: a
    // closed part of 4 points gives 4 segments, one of 2 points gives 1.
    if (Closed && n > 2)
        Visit(Part[n - 1], Part[0]);
}

/// Rings by the even-odd rule: the sign of each ring's area in the region,
/// +1 for a ring inside an even number of others, -1 inside an odd number.
/// The rings must not cross; a vertex on another ring is passed over when
/// deciding whether it lies inside that ring.
std::vector<int> NestingSigns(const TModelPointDynMatrix& Rings)
{
    // Counts for each ring how many others hold it, and turns an even count into +1 and an odd one
    // into -1. The bounds serve twice: they rule out most pairs cheaply and give the scale of the
    // tolerance.
    const std::size_t Count = Rings.size();
    std::vector<TModelRect> Bounds(Count);
    TModelRect All = EmptyModelRect;
    for (std::size_t i = 0; i < Count; ++i) {
        Bounds[i] = ModelRectOfPoints(Rings[i].data(), static_cast<int>(Rings[i].size()));
        All = UnionModelRect(All, Bounds[i]);
    }
    const double Size = std::max(All.Xmax - All.Xmin, All.Ymax - All.Ymin);
    // The tolerance follows the extent of the figure, as coordinate rounding does: an extent of
    // 1000 gives 1e-9.
    const double OnRing = 1e-12 * Size;
    std::vector<int> Signs(Count, 1);
    for (std::size_t i = 0; i < Count; ++i) {
        // Fewer than 3 points enclose nothing, so such a ring keeps +1 and, by the test in the
        // inner loop, is not counted as a container either.
        if (Rings[i].size() < 3)
            continue;
        int Depth = 0;
        for (std::size_t j = 0; j < Count; ++j) {
            // A ring can lie inside another only if its bounds do, which saves the vertex tests
            // for the other pairs.
            if (j == i || Rings[j].size() < 3 || !RectInRectMode(Bounds[i], Bounds[j], rrmInside))
                continue;
            // As the rings do not cross, the first vertex clearly off ring j decides for the whole
            // of ring i, and the break stops there. A vertex on ring j proves nothing and the next
            // one is tried; if they all lie on it, the depth is unchanged.
            for (const TModelPoint& V : Rings[i]) {
                if (ContourDistance(V, Rings[j].data(), int(Rings[j].size()), true) <= OnRing)
                    continue;
                Depth += PointInPolygonArray(V, Rings[j]) ? 1 : 0;
                break;
            }
        }
        // Of three rings nested in each other the depths are 0, 1 and 2 and the signs +1, -1 and
        // +1: an island within a hole counts as area again.
        Signs[i] = Depth % 2 == 0 ? 1 : -1;
    }
    return Signs;
}

/// The area inside the rings by the even-odd rule. Rings that meet are
/// rebuilt first (crossings and overlaps resolved, outer rings clockwise and
/// holes the other way, so that their signed areas add up); rings that do
/// not are measured as they stand, which keeps their coordinates exact.
double EvenOddArea(const TModelPointDynMatrix& Rings)
{
    // Touching counts as crossing here, because NestingSigns relies on rings that do not meet. The
    // repair works on a temporary figure, so the caller's rings stay as they are.
    if (SelfIntersects(Rings, true, true)) {
        TShapeMultipart Simple(nullptr);
        Simple.SetAllPoints(Rings);
        Simple.SetPolyType(ptPolygon);
        Simple.PolygonSimplify(true, false);
        return PartsPolygonSignedArea(Simple.GetAllPoints(), true);
    }
    // An outer ring of 10 x 10 with a 4 x 4 hole gets the signs +1 and -1 and so contributes 100 -
    // 16 = 84.
    const std::vector<int> Signs = NestingSigns(Rings);
    double Area = 0;
    for (std::size_t i = 0; i < Rings.size(); ++i)
        Area += Signs[i] * ModelPolygonArea(Rings[i], true);
    return std::fabs(Area);
}

} // namespace

// -- Measures -----------------------------------------------------------------------------

double TShapeMultipart::PolylineLength(bool AsBeziers) const
{
    // Measures the parts as open lines whatever the figure's type is, so a closed figure's closing
    // segments are not counted. Length makes the choice by type.
    return AsBeziers ? PartsBezierChainLength(GetAllPoints()) : PartsPolylineLength(GetAllPoints());
}

double TShapeMultipart::PolygonPerimeter(bool AsBeziers) const
{
    // The counterpart of PolylineLength: the parts are measured as closed, even in an open figure.
    return AsBeziers ? PartsClosedBezierChainLength(GetAllPoints())
                     : PartsPolygonPerimeter(GetAllPoints());
}

double TShapeMultipart::Length(bool AsBeziers) const
{
    return IsClosedPart() ? PolygonPerimeter(AsBeziers) : PolylineLength(AsBeziers);
}

double TShapeMultipart::Perimeter(bool AsBeziers) const
{
    // Unlike Length, gives 0 for open parts, which bound no area.
    return IsClosedPart() ? PolygonPerimeter(AsBeziers) : 0;
}

double TShapeMultipart::Square(bool AsBeziers)
{
    return IsClosedPart() ? PolygonSquare(AsBeziers) : 0;
}

double TShapeMultipart::PolygonSquare(bool AsBeziers)
{
    // Curved parts are measured anew on each call. The cached value belongs to straight edges
    // alone, so the two must not share FPolygonSquare.
    if (AsBeziers)
        return PartsClosedBezierChainArea(GetAllPoints(), true);
    if (!IsCached(FigureCachePolygonSquare)) {
        FPolygonSquare = EvenOddArea(GetAllPoints());
        // Marked only now: a failure above leaves no stale area behind.
        SetCached(FigureCachePolygonSquare);
    }
    return FPolygonSquare;
}

double TShapeMultipart::PartPolylineLength(int PartIndex, bool AsBeziers) const
{
    CheckPartIndex(PartIndex);
    const TModelPointDynArray& Part = GetAllPoints()[At(PartIndex)];
    return AsBeziers ? BezierChainLength(Part) : ArrayPolylineLength(Part);
}

double TShapeMultipart::PartPolygonPerimeter(int PartIndex, bool AsBeziers) const
{
    CheckPartIndex(PartIndex);
    const TModelPointDynArray& Part = GetAllPoints()[At(PartIndex)];
    return AsBeziers ? ClosedBezierChainLength(Part)
                     : PointsPolygonPerimeter(Part.data(), static_cast<int>(Part.size()) - 1);
}

double TShapeMultipart::PartLength(int PartIndex, bool AsBeziers) const
{
    return IsClosedPart() ? PartPolygonPerimeter(PartIndex, AsBeziers)
                          : PartPolylineLength(PartIndex, AsBeziers);
}

double TShapeMultipart::PartPerimeter(int PartIndex, bool AsBeziers) const
{
    // Checked here as well as in PartPolygonPerimeter, since an open figure returns 0 without
    // getting there and a bad index would go unnoticed.
    CheckPartIndex(PartIndex);
    return IsClosedPart() ? PartPolygonPerimeter(PartIndex, AsBeziers) : 0;
}

double TShapeMultipart::Diameter() const
{
    return MinPointDistanceOfParts(GetAllPoints());
}

double TShapeMultipart::AverageAngle() const
{
    return GetMainDirection(GetAllPoints(), IsClosedPart());
}

bool TShapeMultipart::LargestSegment(int& PartIndex, int& SegmentIndex) const
{
    // The choice of function decides whether the segments from last to first point take part in
    // the comparison.
    return IsClosedPart() ? LongestClosedSegment(GetAllPoints(), PartIndex, SegmentIndex)
                          : LongestSegment(GetAllPoints(), PartIndex, SegmentIndex);
}

// -- Ribs ---------------------------------------------------------------------------------

void TShapeMultipart::CheckRib(int PartIndex, int PointIndex) const
{
    // Rib i runs from point i to the next one, wrapping to point 0. A part of 0 or 1 point has
    // none and is refused with the bad point index error; the part is checked first, because its
    // point count is read next.
    CheckPartIndex(PartIndex);
    if (PartPointNumber(PartIndex) <= 1)
        throw EShapeError(SShapeBadPointIndex);
    CheckPointIndex(PartIndex, PointIndex);
}

std::pair<TModelPoint, TModelPoint> TShapeMultipart::Rib(int PartIndex, int PointIndex) const
{
    CheckRib(PartIndex, PointIndex);
    const TModelPointDynArray& P = GetAllPoints()[At(PartIndex)];
    // For the last point the end is point 0, in an open part too: there, index n - 1 gives the
    // line from the last point back to the first.
    return {P[At(PointIndex)], P[(At(PointIndex) + 1) % P.size()]};
}

// Moves the rib's end and leaves its start in place, so the following rib changes its length and
// direction as well. The rib must have been checked already, as the modulo would divide by zero
// for an empty part; the setters below do that by reading the rib's length or direction first.
void TShapeMultipart::SetRibEnd(int PartIndex, int PointIndex, double Direction, double Length)
{
    SetPoint(PartIndex, (PointIndex + 1) % PartPointNumber(PartIndex),
             PolarPoint(GetPoint(PartIndex, PointIndex), Direction, Length));
}

double TShapeMultipart::GetRibLength(int PartIndex, int PointIndex) const
{
    const auto [A, B] = Rib(PartIndex, PointIndex);
    return ModelDistance(A, B);
}

void TShapeMultipart::SetRibLength(int PartIndex, int PointIndex, double Length)
{
    // The direction is read, and the rib checked with it, before SetRibEnd is entered. A new
    // length slides the end point along the rib's present line.
    SetRibEnd(PartIndex, PointIndex, GetRibDirection(PartIndex, PointIndex), Length);
}

double TShapeMultipart::GetRibDirection(int PartIndex, int PointIndex) const
{
    const auto [A, B] = Rib(PartIndex, PointIndex);
    return GetSegmentAngle(A, B);
}

void TShapeMultipart::SetRibDirection(int PartIndex, int PointIndex, double Direction)
{
    // Swings the end point around the rib's start at the present length.
    SetRibEnd(PartIndex, PointIndex, Direction, GetRibLength(PartIndex, PointIndex));
}

// The turn is the change of direction from the previous rib, brought into the signed half-turn
// range. After a rib at 3 rad, one at -3 rad differs by -6, which becomes about 0.28 rad.
double TShapeMultipart::GetRibTurn(int PartIndex, int PointIndex) const
{
    const double Direction = GetRibDirection(PartIndex, PointIndex);
    // The first rib of an open part has no rib before it, so its absolute direction stands in for
    // the turn; SetRibTurn reads its argument the same way.
    if (!IsClosedPart() && PointIndex == 0)
        return Direction;
    const int n = PartPointNumber(PartIndex);
    return NormalizeRadiansSigned(Direction - GetRibDirection(PartIndex, (PointIndex + n - 1) % n));
}

void TShapeMultipart::SetRibTurn(int PartIndex, int PointIndex, double Turn)
{
    // Has to precede the modulo by n below, and covers the branch for the first open rib too.
    CheckRib(PartIndex, PointIndex);
    if (!IsClosedPart() && PointIndex == 0) {
        SetRibDirection(PartIndex, 0, Turn);
        return;
    }
    const int n = PartPointNumber(PartIndex);
    // With two points, the end of a rib is the start of the rib before it. Moving it would change
    // the very direction that the turn is measured from.
    if (n <= 2)
        throw EShapeError(SShapeBadPointIndex);
    // The sum may go beyond a full half-turn; that does no harm, since it serves only as the angle
    // of a polar point.
    SetRibDirection(PartIndex, PointIndex,
                    GetRibDirection(PartIndex, (PointIndex + n - 1) % n) + Turn);
}

// -- Positions along a polyline ----------------------------------------------------------

bool TShapeMultipart::RatioByPosition(const TModelPoint& Position, double& Ratio) const
{
    // Works on open parts only. On false Ratio is left as it was.
    if (IsClosedPart())
        return false;
    const TNearestPolyPoint Nearest =
        NearestPolyMatrixPoint(Position, GetAllPoints(), false, UndefinedValue);
    if (Nearest.Part < 0)
        return false;
    // Parts are laid end to end, so the gaps between them add no length.
    double Before = 0;
    for (int i = 0; i < Nearest.Part; ++i)
        Before += ArrayPolylineLength(GetAllPoints()[At(i)]);
    const TModelPointDynArray& Part = GetAllPoints()[At(Nearest.Part)];
    // Index + 1 points reach the start of the nearest segment, and the next line adds the way from
    // there to the nearest point. On (0, 0), (10, 0), (10, 10) the position (12, 5) is nearest to
    // (10, 5) in segment 1: 10 + 5 out of 20 gives 0.75.
    Before += PointsPolylineLength(Part.data(), Nearest.Index + 1);
    Before += ModelDistance(Nearest.Point, Part[At(Nearest.Index)]);
    const double Total = PolylineLength();
    // Adding up in pieces can exceed the total by rounding, hence the cap at 1; a line without
    // length gives 0 instead of a division by zero.
    Ratio = Total > 0 ? std::min(Before / Total, 1.0) : 0;
    return true;
}

bool TShapeMultipart::PositionByRatio(double Ratio, TModelPoint& Position,
                                      TModelPoint& LookAt) const
{
    // Negated so that NaN is turned away along with values outside 0 to 1.
    if (!(Ratio >= 0 && Ratio <= 1))
        return false;
    // Walks the same end-to-end length that RatioByPosition measures, so the two undo each other
    // for points on the line. Closing segments are not counted, even in a closed figure.
    const double Target = Ratio * PolylineLength();
    // The last segment with a length takes what rounding leaves past the end.
    const TModelPoint* LastA = nullptr;
    for (const TModelPointDynArray& Part : GetAllPoints())
        for (std::size_t k = 0; k + 1 < Part.size(); ++k)
            if (ModelDistance(Part[k], Part[k + 1]) > 0)
                LastA = &Part[k];
    double Walked = 0;
    for (const TModelPointDynArray& Part : GetAllPoints()) {
        for (std::size_t k = 0; k + 1 < Part.size(); ++k) {
            const TModelPoint& A = Part[k];
            const TModelPoint& B = Part[k + 1];
            const double e = ModelDistance(A, B);
            // Repeated points would divide by zero below, and they have no direction for LookAt.
            if (!(e > 0))
                continue;
            // LastA is compared by address, not by coordinates, because several segments may start
            // at equal points. A target exactly on a joint is given to the segment that ends
            // there.
            if (Walked + e >= Target || &A == LastA) {
                // On (0, 0), (10, 0), (10, 10) the ratio 0.75 asks for 15: the first segment
                // leaves 5 of the second one's 10, t is 0.5 and Position is (10, 5).
                const double t = (Target - Walked) / e;
                Position = {A.X + t * (B.X - A.X), A.Y + t * (B.Y - A.Y)};
                // B mirrored A-wise, that is B + (B - A): one segment length past the end, so
                // LookAt differs from Position even when Position is B itself. For (10, 0) to (10,
                // 10) it is (10, 20).
                LookAt = {2 * B.X - A.X, 2 * B.Y - A.Y};
                return true;
            }
            Walked += e;
        }
    }
    return true;
}

// -- Distances and containment ----------------------------------------------------------

double TShapeMultipart::CustomDistanceTo(const TModelPoint& Point,
                                         TMultipartDistanceMode DistanceMode, int* NearestPart,
                                         int* NearestRib, bool* NearestIsVertex,
                                         double InsideDistance) const
{
    // Resolves the default from the figure's own type; a caller that names a mode can measure to
    // points, lines or area regardless of that type.
    if (DistanceMode == mdmDefault)
        DistanceMode = FPolyType == ptPolygon   ? mdmPolygon
                       : FPolyType == ptContour ? mdmContour
                                                : mdmPolyline;
    TNearestElement Nearest;
    double d = UndefinedValue;
    switch (DistanceMode) {
    case mdmPoints:
        d = NearestMatrixPointIndex(Point, GetAllPoints(), Nearest.Part, Nearest.Index);
        // In this mode the nearest element is a vertex by definition, and Index is a point number.
        // In the segment modes it is the number of the rib's first point.
        Nearest.IsVertex = true;
        break;
    case mdmPolyline:
        d = PolylineMatrixDistance(Point, GetAllPoints(), true, &Nearest);
        break;
    case mdmContour:
        d = ContourMatrixDistance(Point, GetAllPoints(), true, &Nearest);
        break;
    case mdmPolygon:
        // InsideDistance matters in this mode alone; lines and contours have no inside.
        d = PolygonMatrixDistance(Point, GetAllPoints(), InsideDistance, &Nearest);
        break;
    default:
        break;
    }
    // The three outputs are optional and are written whatever the distance is, so callers look at
    // a negative part number to see that nothing was found.
    if (NearestPart)
        *NearestPart = Nearest.Part;
    if (NearestRib)
        *NearestRib = Nearest.Index;
    if (NearestIsVertex)
        *NearestIsVertex = Nearest.IsVertex;
    return d;
}

double TShapeMultipart::DistanceToPoly(const TModelPoint& Point, TPolyType PolyType,
                                       double InsideDistance, bool AsBeziers, bool AbsValue) const
{
    // The way the parts are read comes from the PolyType argument, not from FPolyType.
    if (!AsBeziers)
        return PolyMatrixDistance(Point, GetAllPoints(), PolyType, AbsValue, InsideDistance);
    TIntegerDynArray Counts;
    const TModelPointDynArray Flat = GetAllPointsFlat(&Counts);
    TModelPointDynArray Points;
    TIntegerDynArray PointCounts;
    // Curves are replaced by short straight segments and measured like ordinary parts. They are
    // flattened as closed chains unless a polyline is asked for, so that the closing curve is
    // present in the outline.
    FlattenBezierParts(Flat.data(), Counts.data(), static_cast<int>(Counts.size()), Points,
                       PointCounts, BezierDistancePrecision, MaxFlattenPoints,
                       PolyType != ptPolyline);
    return PolyPartsDistance(Point, Points.data(), PointCounts.data(),
                             static_cast<int>(PointCounts.size()), PolyType, AbsValue,
                             InsideDistance);
}

bool TShapeMultipart::IsPointInsidePolygon(const TModelPoint& Point, bool AsBeziers)
{
    if (AsBeziers)
        return PointInPolygonMatrixExt(Point, GetAllPoints());
    // Below the threshold building an index costs more than it saves, so the edges are tested
    // directly.
    if (PointNumber() < IndexedPointTestMin)
        return PointInPolygonMatrix(Point, GetAllPoints());
    // Built on the first query and then reused without comparing it with the points, so whatever
    // changes the points has to drop it.
    if (!FInsideIndex)
        FInsideIndex.reset(new RingBandIndex(GetAllPoints()));
    // An index that reports itself unusable is kept, which avoids building it again on each call,
    // and the direct test answers instead.
    return FInsideIndex->Usable() ? FInsideIndex->Contains(Point)
                                  : PointInPolygonMatrix(Point, GetAllPoints());
}

// -- Quality tests -------------------------------------------------------------------------

bool TShapeMultipart::HasPartCountLess(int ThresholdNumber) const
{
    // The comparison is strict and empty parts count as 0 points. A figure without parts answers
    // false here and in HasPartCountMore.
    return std::any_of(GetAllPoints().begin(), GetAllPoints().end(),
                       [&](const TModelPointDynArray& Part) {
                           return static_cast<int>(Part.size()) < ThresholdNumber;
                       });
}

bool TShapeMultipart::HasPartCountMore(int ThresholdNumber) const
{
    return std::any_of(GetAllPoints().begin(), GetAllPoints().end(),
                       [&](const TModelPointDynArray& Part) {
                           return static_cast<int>(Part.size()) > ThresholdNumber;
                       });
}

bool TShapeMultipart::HasRibShorter(double ThresholdLength) const
{
    bool Found = false;
    for (const TModelPointDynArray& Part : GetAllPoints())
        ForEachSegment(Part, IsClosedPart(), [&](const TModelPoint& A, const TModelPoint& B) {
            // ForEachSegment cannot be stopped early; once a short rib is found, the left operand
            // spares the remaining distance calculations. The length must be strictly below the
            // threshold.
            Found = Found || ModelDistance(A, B) < ThresholdLength;
        });
    return Found;
}

bool TShapeMultipart::HasAngleLess(double ThresholdAngle) const
{
    // Refuses NaN as well as negative thresholds.
    if (!(ThresholdAngle >= 0))
        return false;
    const auto Sharp = [&](const TModelPoint& Prev, const TModelPoint& V, const TModelPoint& Next) {
        // Folds the vertex angle to its smaller side, so a corner seen as 350 degrees becomes -10
        // and then 10, and is as sharp as one of 10. The threshold is in radians.
        return std::fabs(NormalizeRadiansSigned(GetVertexAngle(Prev, V, Next))) < ThresholdAngle;
    };
    for (const TModelPointDynArray& P : GetAllPoints()) {
        const std::size_t n = P.size();
        for (std::size_t k = 1; k + 1 < n; ++k)
            if (Sharp(P[k - 1], P[k], P[k + 1]))
                return true;
        // The loop above covers inner vertices; the first and last have both neighbours only
        // across the closing segment. At least 3 points are needed for these to differ.
        if (IsClosedPart() && n > 2 &&
            (Sharp(P[n - 1], P[0], P[1]) || Sharp(P[n - 2], P[n - 1], P[0])))
            return true;
    }
    return false;
}

bool TShapeMultipart::IsSelfCross(bool TouchAsCross) const
{
    return SelfIntersects(GetAllPoints(), IsClosedPart(), TouchAsCross);
}

bool TShapeMultipart::HasCoincidentPoints(double Precision) const
{
    if (!(Precision >= 0))
        return false;
    // Points of all parts go into one list, so equal points in different parts are found, as is a
    // ring that repeats its first point at the end. Non-finite points are left out: NaN compares
    // false with everything and would break the ordering that std::sort requires.
    TModelPointDynArray Points;
    for (const TModelPointDynArray& Part : GetAllPoints())
        for (const TModelPoint& P : Part)
            if (std::isfinite(P.X) && std::isfinite(P.Y))
                Points.push_back(P);
    // A sweep along X compares only the points within Precision in X.
    std::sort(Points.begin(), Points.end(),
              [](const TModelPoint& A, const TModelPoint& B) { return A.X < B.X; });
    // The inner loop may stop at the first point too far away in X, because the later ones are
    // farther still. A Precision of 0 finds exactly equal points.
    for (std::size_t i = 0; i < Points.size(); ++i)
        for (std::size_t j = i + 1; j < Points.size() && Points[j].X - Points[i].X <= Precision;
             ++j)
            if (ModelDistance(Points[i], Points[j]) <= Precision)
                return true;
    return false;
}

bool TShapeMultipart::CrossesMultipart(const TShapeMultipart* Figure) const
{
    if (!Figure)
        return false;
    // The crossing test takes flat arrays with a count for each part. Each figure passes its own
    // closed flag, so a polyline can be tested against a polygon.
    TIntegerDynArray Counts1, Counts2;
    const TModelPointDynArray Points1 = GetAllPointsFlat(&Counts1);
    const TModelPointDynArray Points2 = Figure->GetAllPointsFlat(&Counts2);
    return PolyPolylinesIntersect(Points1.data(), Counts1.data(), static_cast<int>(Counts1.size()),
                                  IsClosedPart(), Points2.data(), Counts2.data(),
                                  static_cast<int>(Counts2.size()), Figure->IsClosedPart());
}

// -- Crossings -----------------------------------------------------------------------------

void TShapeMultipart::FindIntersections(const TShapeMultipart* Poly,
                                        const TPolyCrossFoundProc& CrossFoundProc, bool ReversePoly)
{
    if (!Poly || !CrossFoundProc)
        return;
    // Disjoint bounds rule out a crossing and spare the comparison of each segment with each other
    // one.
    if (!ModelRectsIntersect(ModelRectOfParts(GetAllPoints()),
                             ModelRectOfParts(Poly->GetAllPoints()), true))
        return;
    // The reported angle is the direction of Poly's segment turned by a quarter, or by three
    // quarters with ReversePoly, which points to its other side. A segment at angle 0 gives pi / 2
    // or 3 * pi / 2; the sum is not normalized.
    const double Turn = std::numbers::pi / 2 + (ReversePoly ? std::numbers::pi : 0);
    for (const TModelPointDynArray& Own : GetAllPoints())
        for (const TModelPointDynArray& Other : Poly->GetAllPoints())
            ForEachSegment(Own, IsClosedPart(), [&](const TModelPoint& A1, const TModelPoint& A2) {
                // CrossFoundProc runs while the points of both figures are being walked, so it
                // must not add or remove any. Crossings come in the order of the segments, not
                // sorted along either line.
                ForEachSegment(Other, Poly->IsClosedPart(),
                               [&](const TModelPoint& B1, const TModelPoint& B2) {
                                   TModelPoint P;
                                   if (SegmentIntersection(A1, A2, B1, B2, P))
                                       CrossFoundProc(P, GetSegmentAngle(B1, B2) + Turn);
                               });
            });
}

void TShapeMultipart::FindLineIntersections(const TModelPoint& LineA, const TModelPoint& LineB,
                                            const TSegmentCrossFoundProc& CrossFoundProc,
                                            bool LineIsSegment)
{
    if (!CrossFoundProc)
        return;
    // Only a segment can be ruled out by bounds: an infinite line may cross the figure far from
    // the two points that define it.
    if (LineIsSegment && !ModelRectsIntersect(ModelRectOfTwoPoints(LineA, LineB),
                                              ModelRectOfParts(GetAllPoints()), true))
        return;
    for (const TModelPointDynArray& Part : GetAllPoints())
        ForEachSegment(Part, IsClosedPart(), [&](const TModelPoint& S1, const TModelPoint& S2) {
            TModelPoint P;
            // The two functions take their arguments in different order: the unbounded one wants
            // the line first and the figure's segment second.
            if (LineIsSegment ? SegmentIntersection(S1, S2, LineA, LineB, P)
                              : LineSegmentIntersection(LineA, LineB, S1, S2, P))
                CrossFoundProc(P);
        });
}

bool TShapeMultipart::FindNearestLineIntersection(const TModelPoint& Source,
                                                  const TModelPoint& LineA,
                                                  const TModelPoint& LineB,
                                                  TModelPoint& Intersection, bool LineIsSegment)
{
    // Filters the crossings of FindLineIntersections down to the nearest. Intersection is written
    // only when one is found.
    bool Found = false;
    double Best = 0;
    FindLineIntersections(
        LineA, LineB,
        [&](const TModelPoint& P) {
            const double d = ModelDistance(Source, P);
            // Found admits the first crossing whatever its distance. Among equally distant ones
            // the last reported wins.
            if (!Found || d <= Best) {
                Found = true;
                Best = d;
                Intersection = P;
            }
        },
        LineIsSegment);
    return Found;
}

void TShapeMultipart::FindMinAnglePoint(const TModelPoint& Source, double BaseDirection,
                                        int& PartIndex, int& PointIndex, bool& BackDirection,
                                        bool SearchBackDirection) const
{
    // Looks for the vertex whose direction from Source deviates least from BaseDirection. With no
    // points both indexes stay -1.
    PartIndex = -1;
    PointIndex = -1;
    BackDirection = false;
    double Best = 0;
    for (int i = 0; i < PartNumber(); ++i) {
        const TModelPointDynArray& P = GetAllPoints()[At(i)];
        for (int k = 0; k < static_cast<int>(P.size()); ++k) {
            const double a = std::fabs(
                NormalizeRadiansSigned(GetSegmentAngle(Source, P[At(k)]) - BaseDirection));
            // The deviation a lies between 0 and pi, so against the reverse direction it is pi -
            // a. A vertex at 170 degrees is 10 degrees off backwards and is rated 10 with Back
            // set; at exactly 90 the forward direction is kept.
            const bool Back = SearchBackDirection && std::numbers::pi - a < a;
            const double Value = Back ? std::numbers::pi - a : a;
            // The strict comparison leaves the earliest vertex in place on a tie.
            if (PartIndex < 0 || Value < Best) {
                Best = Value;
                PartIndex = i;
                PointIndex = k;
                BackDirection = Back;
            }
        }
    }
}

// -- Vertex angles and snapping ------------------------------------------------------------

void TShapeMultipart::GetPointAngles(TPointAnglesDynMatrix& PointAngles) const
{
    // Discards earlier contents and makes one row for each part, so the result has the shape of
    // the point matrix.
    PointAngles.assign(GetAllPoints().size(), {});
    for (int i = 0; i < PartNumber(); ++i)
        GetPartPointAngles(i, PointAngles[At(i)]);
}

void TShapeMultipart::GetPartPointAngles(int PartIndex, TPointAnglesDynArray& PartPointAngles) const
{
    CheckPartIndex(PartIndex);
    const TModelPointDynArray& P = GetAllPoints()[At(PartIndex)];
    const int n = static_cast<int>(P.size());
    PartPointAngles.assign(At(n), {});
    // A single point has no direction; it gets the bisector that an end with direction 0 would
    // have, 0 - pi / 2.
    if (n == 1) {
        PartPointAngles[0].BisectorDirection = -std::numbers::pi / 2;
        return;
    }
    const auto Inner = [&](int Prev, int k, int Next) {
        TPointAngles& a = PartPointAngles[At(k)];
        a.InputSegmentDirection = GetSegmentAngle(P[At(Prev)], P[At(k)], true);
        a.OutputSegmentDirection = GetSegmentAngle(P[At(k)], P[At(Next)], true);
        // Input minus output, so the sign is the opposite of the change of direction: going from 0
        // to pi / 2 gives -pi / 2.
        a.Rotation = NormalizeRadiansSigned(a.InputSegmentDirection - a.OutputSegmentDirection);
        a.BisectorDirection = GetBisectorAngle(P[At(Prev)], P[At(k)], P[At(Next)], 2);
    };
    // In a closed part each vertex has two neighbours by wrapping around. With 2 points both would
    // be the same one, so such a part is treated as an open line.
    if (IsClosedPart() && n != 2) {
        for (int k = 0; k < n; ++k)
            Inner((k + n - 1) % n, k, (k + 1) % n);
        return;
    }
    // An end has one segment, which serves as both input and output; its bisector is the
    // perpendicular a quarter turn below that direction. Rotation keeps its initial value.
    const auto End = [&](int k, double Direction) {
        TPointAngles& a = PartPointAngles[At(k)];
        a.InputSegmentDirection = a.OutputSegmentDirection = Direction;
        a.BisectorDirection = Direction - std::numbers::pi / 2;
    };
    End(0, GetSegmentAngle(P[0], P[1], true));
    End(n - 1, GetSegmentAngle(P[At(n - 2)], P[At(n - 1)], true));
    for (int k = 1; k + 1 < n; ++k)
        Inner(k - 1, k, k + 1);
}

void TShapeMultipart::SnapToAngle(int PointPlainIndex, int SnapDegrees, bool AllowBack)
{
    int Part = -1, Point = -1;
    // The plain index runs over the points of all parts; the overload with part and point checks
    // the indexes found here.
    PlainIndexToIndices(PointPlainIndex, Part, Point);
    SnapToAngle(Part, Point, SnapDegrees, AllowBack);
}

void TShapeMultipart::SnapToAngle(int PartIndex, int PointIndex, int SnapDegrees, bool AllowBack)
{
    CheckPointIndex(PartIndex, PointIndex);
    // Snapping works on a copy of the part, and only the one point is written back through
    // SetPoint, so the figure's other points cannot change.
    TModelPointDynArray Part = GetAllPoints()[At(PartIndex)];
    SnapPolylinePointArray(Part, PointIndex, SnapDegrees, AllowBack, true);
    SetPoint(PartIndex, PointIndex, Part[At(PointIndex)]);
}

bool TShapeMultipart::SnapPointTo(TModelPoint& P, double Delta, double* M, double* Z,
                                  bool Closed) const
{
    TIntegerDynArray Counts;
    const TModelPointDynArray Points = GetAllPointsFlat(&Counts);
    // Each column is flattened in the same order as the points, so that one index fits all three
    // arrays.
    const TDoubleDynArray Ms = MsRef() ? GetAllMsFlat() : TDoubleDynArray{};
    const TDoubleDynArray Zs = ZsRef() ? GetAllZsFlat() : TDoubleDynArray{};
    // A column that does not match the points one to one cannot be indexed along with them and is
    // passed as null.
    const double* Ms1 = Ms.size() == Points.size() && !Ms.empty() ? Ms.data() : nullptr;
    const double* Zs1 = Zs.size() == Points.size() && !Zs.empty() ? Zs.data() : nullptr;
    const int Parts = static_cast<int>(Counts.size());
    const TNearestPolyPoint Nearest =
        Closed ? NearestContourPointExt(P, Points.data(), Counts.data(), Parts, Delta, Ms1, Zs1)
               : NearestPolylinePointExt(P, Points.data(), Counts.data(), Parts, Delta, Ms1, Zs1);
    if (Nearest.Part < 0)
        return false;
    // P changes only on success. M and Z are written only where the figure has the matching
    // values, so the caller should set them beforehand.
    P = Nearest.Point;
    if (M && Ms1)
        *M = Nearest.Value1;
    if (Z && Zs1)
        *Z = Nearest.Value2;
    return true;
}

bool TShapeMultipart::SnapPointToPolyline(TModelPoint& P, double Delta, double* M, double* Z) const
{
    // Here and in SnapPointToPolygon the closing segments are decided by the method called, not by
    // the figure's own type.
    return SnapPointTo(P, Delta, M, Z, false);
}

bool TShapeMultipart::SnapPointToPolygon(TModelPoint& P, double Delta, double* M, double* Z) const
{
    return SnapPointTo(P, Delta, M, Z, true);
}

// -- Containment and intersection with other shapes ------------------------------------------

bool TShapeMultipart::IsPointInside(TShapeFigure* Figure, const TModelPoint& Point,
                                    double Precision)
{
    if (!Figure)
        return false;
    // A closed multipart is asked for containment, where Precision plays no part; an open one has
    // no inside, so lying within Precision of its line counts instead.
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(Figure)) {
        if (Multipart->IsClosedPart())
            return Multipart->IsPointInsidePolygon(Point);
        return Multipart->CustomDistanceTo(Point, mdmPolyline) <= Precision;
    }
    return Figure->DistanceTo(Point, 0) <= Precision;
}

bool TShapeMultipart::IsInsideFigure(TShapeFigure* Figure, double Precision)
{
    // The first vertex is needed later to test containment, and a leading part may be empty. A
    // figure without any vertex is inside nothing.
    const auto First = std::find_if(GetAllPoints().begin(), GetAllPoints().end(),
                                    [](const TModelPointDynArray& Part) { return !Part.empty(); });
    if (!Figure || First == GetAllPoints().end())
        return false;
    // Applies Near to the vertices and stops at the first failure. SkipLast leaves out the final
    // vertex of each part; the sum on the left of the comparison keeps empty parts from wrapping
    // around.
    const auto EveryVertex = [&](const TModelPointDynMatrix& Parts, bool SkipLast, auto&& Near) {
        for (const TModelPointDynArray& Part : Parts)
            for (std::size_t k = 0; k + (SkipLast ? 1 : 0) < Part.size(); ++k)
                if (!Near(Part[k]))
                    return false;
        return true;
    };
    auto* Multipart = dynamic_cast<TShapeMultipart*>(Figure);
    if (!Multipart)
        // A container of another kind: every vertex near it.
        return EveryVertex(GetAllPoints(), false, [&](const TModelPoint& P) {
            return Figure->DistanceTo(P, 0) <= Precision;
        });
    // Needed before the vertex tests, because an empty container has no nearest element.
    if (Multipart->PointNumber() == 0)
        return false;
    // An open container is compared both ways: this figure's vertices must be near its line, and
    // its vertices near this figure.
    if (!Multipart->IsClosedPart())
        return EveryVertex(GetAllPoints(), false,
                           [&](const TModelPoint& P) {
                               return Multipart->CustomDistanceTo(P, mdmPolyline) <= Precision;
                           }) &&
               EveryVertex(Multipart->GetAllPoints(), true, [&](const TModelPoint& P) {
                   return CustomDistanceTo(P, mdmDefault, nullptr, nullptr, nullptr, 0) <=
                          Precision;
               });
    // Without a crossing a part cannot pass from inside to outside, so one vertex answers for the
    // part it belongs to. Precision does not enter the test against a closed container.
    if (!Multipart->IsPointInsidePolygon(First->front()) || CrossesMultipart(Multipart))
        return false;
    if (!IsClosedPart())
        return true;
    // A closing edge may leave the container where no open edge does.
    if (std::any_of(GetAllPoints().begin(), GetAllPoints().end(),
                    [&](const TModelPointDynArray& Part) {
                        // A part of one point has no closing edge to test.
                        return Part.size() > 1 &&
                               Multipart->IsIntersectedWith(Part.back(), Part.front(), 0);
                    }))
        return false;
    // Nor is a polygon inside that holds a hole of the container.
    return std::none_of(Multipart->GetAllPoints().begin(), Multipart->GetAllPoints().end(),
                        [&](const TModelPointDynArray& Ring) {
                            // One vertex of the ring is enough, as crossings were ruled out above.
                            // Take a container with a hole and a polygon drawn around that hole:
                            // no edges cross, yet the hole's first vertex lies inside the polygon
                            // and the answer is false.
                            return Ring.size() > 2 && IsPointInsidePolygon(Ring.front());
                        });
}

bool TShapeMultipart::IsIntersectedWithFigure(TShapeFigure* Figure, double Precision)
{
    // Points have no segments to cross, so for them intersecting means lying inside this figure,
    // and the question is handed over with the roles exchanged.
    if (IsPoint(Figure) || IsMultipoint(Figure))
        return Figure->IsInside(this, Precision);
    // Between multiparts the outlines have to meet: one lying wholly within the other is not
    // reported, and Precision is not used.
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(Figure))
        return CrossesMultipart(Multipart);
    return false;
}

bool TShapeMultipart::IsIntersectedWith(const TModelPoint& Segment1, const TModelPoint& Segment2,
                                        double)
{
    // The unnamed tolerance is ignored. Closing segments are included for closed parts.
    return SegmentCrossesMatrix(Segment1, Segment2, GetAllPoints(), IsClosedPart());
}

} // namespace ovl
