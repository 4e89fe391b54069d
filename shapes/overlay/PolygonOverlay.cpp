#include "shapes/overlay/PolygonOverlay.h"

#include "geometry/primitives/Orientation.h"
#include "geometry/primitives/RectMath.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/GeometricNet.h"
#include "shapes/overlay/OverlayAnswerCheck.h"
#include "shapes/overlay/OverlayFaceCheck.h"
#include "shapes/overlay/OverlayFrame.h"
#include "shapes/overlay/OverlayValidity.h"
#include "shapes/overlay/RingBandIndex.h"
#include "shapes/overlay/RingRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace ovl {
namespace {

/// The rings of a polygon with the values its class carries (empty matrices
/// for the values it does not).
struct TRings {
    TModelPointDynMatrix Points;
    TDoubleDynMatrix Ms;
    TDoubleDynMatrix Zs;

    void Append(const TRings& Other)
    {
        Points.insert(Points.end(), Other.Points.begin(), Other.Points.end());
        Ms.insert(Ms.end(), Other.Ms.begin(), Other.Ms.end());
        Zs.insert(Zs.end(), Other.Zs.begin(), Other.Zs.end());
    }
};

TRings RingsOf(const TShapeMultipart& Polygon)
{
    return {Polygon.GetAllPoints(), Polygon.GetAllMs(), Polygon.GetAllZs()};
}

/// Refuses a vertex that is not a finite position: the net could not order it
/// among the others and would lose the ribs that end there.
void CheckPositions(const TShapeMultipart& Figure)
{
    for (const TModelPointDynArray& Ring : Figure.GetAllPoints())
        for (const TModelPoint& P : Ring)
            if (!std::isfinite(P.X) || !std::isfinite(P.Y))
                throw EShapeError(SShapeNoPosition);
}

void CheckPolygon(const TShapeMultipart* Polygon)
{
    if (!Polygon)
        return;
    if (Polygon->GetBaseShapeType() != stPolygon)
        throw EShapeError(SShapeOnlyForPolygons);
    CheckPositions(*Polygon);
}

std::unique_ptr<TShapeMultipart> CloneOf(TShapeMultipart& Polygon)
{
    return std::unique_ptr<TShapeMultipart>(static_cast<TShapeMultipart*>(Polygon.Clone(false)));
}

/// A's type when both share it, else the plain polygon.
TShapeType ResultType(const TShapeMultipart& A, const TShapeMultipart& B)
{
    return A.GetShapeType() == B.GetShapeType() ? A.GetShapeType() : stPolygon;
}

/// A new polygon of Type holding Rings; values the class does not carry
/// are dropped.
std::unique_ptr<TShapeMultipart> MakePolygon(TShapeType Type, const TRings& Rings)
{
    std::unique_ptr<TShapeMultipart> Result = CreatePolygonByType(Type, nullptr);
    Result->SetAllPointsMZ(Rings.Points, Result->HasM() ? Rings.Ms : TDoubleDynMatrix{},
                           Result->HasZ() ? Rings.Zs : TDoubleDynMatrix{});
    return Result;
}

void InsertPolygon(TGeometricNet& Net, const TShapeMultipart& Polygon, int Index)
{
    const TDoubleDynMatrix* Ms = Polygon.MsRef();
    const TDoubleDynMatrix* Zs = Polygon.ZsRef();
    Net.InsertContours(Polygon.GetAllPoints(), Ms && !Ms->empty() ? Ms : nullptr,
                       Zs && !Zs->empty() ? Zs : nullptr, Index, true);
}

std::size_t PointCount(const TShapeMultipart& Polygon)
{
    std::size_t Count = 0;
    for (const TModelPointDynArray& Ring : Polygon.GetAllPoints())
        Count += Ring.size();
    return Count;
}

/// Whether M lies on the segment P-C within Precision, between its ends.
bool OnSegment(const TModelPoint& P, const TModelPoint& M, const TModelPoint& C, double Precision)
{
    const double DX = C.X - P.X, DY = C.Y - P.Y;
    const double Length2 = DX * DX + DY * DY;
    if (!(Length2 > 0))
        return false;
    // The side first: most vertices are plainly off the line, and that
    // spares them the division.
    const double Side = OrientationValue(P, C, M);
    if (!(Side * Side <= Precision * Precision * Length2))
        return false;
    const double T = ((M.X - P.X) * DX + (M.Y - P.Y) * DY) / Length2;
    return !(T <= 0 || T >= 1);
}

/// Removes the vertices that lie on the straight line between their
/// neighbours: where a kept piece of one boundary goes on in a kept piece
/// of the other, the net still has a node whose dropped ribs keep it.
/// Vertices are looked at in order, each against the last one kept before
/// it (round the end of the ring) and the one after it (the first kept
/// one for the last vertex), while more than three are left.
void DropStraightVertices(TRings& Rings, double Precision)
{
    std::vector<char> Keep;
    for (std::size_t r = 0; r < Rings.Points.size(); ++r) {
        TModelPointDynArray& Ring = Rings.Points[r];
        const std::size_t n = Ring.size();
        if (n <= 3)
            continue;
        Keep.assign(n, 1);
        std::size_t Kept = n;
        std::size_t Prev = n - 1;
        std::size_t FirstKept = n;
        for (std::size_t i = 0; i < n && Kept > 3; ++i) {
            const std::size_t Next = i + 1 < n ? i + 1 : FirstKept;
            if (OnSegment(Ring[Prev], Ring[i], Ring[Next], Precision)) {
                Keep[i] = 0;
                --Kept;
                continue;
            }
            Prev = i;
            FirstKept = std::min(FirstKept, i);
        }
        if (Kept == n)
            continue;
        auto Squeeze = [&Keep](auto& Row) {
            std::size_t j = 0;
            for (std::size_t i = 0; i < Row.size(); ++i)
                if (Keep[i])
                    Row[j++] = Row[i];
            Row.resize(j);
        };
        Squeeze(Ring);
        if (r < Rings.Ms.size())
            Squeeze(Rings.Ms[r]);
        if (r < Rings.Zs.size())
            Squeeze(Rings.Zs[r]);
    }
}

bool Odd(int Usage)
{
    return Usage % 2 != 0;
}

/// Where a rib lies against the other polygon, which decides what each
/// operation keeps of it (KeptUsages): a piece of one boundary by whether
/// its midpoint lies inside the other polygon, a shared piece by whether
/// the two interiors lie on the same side of it. The same for every
/// operation, so read once for the answer and its counterpart.
bool RibInside(const TGeomNetRib& Rib, TShapeMultipart& A, TShapeMultipart& B)
{
    const int U0 = Rib.GetUsage(0);
    const int U1 = Rib.GetUsage(1);
    if (Odd(U0) && Odd(U1))
        return (U0 > 0) == (U1 > 0);
    if (Odd(U0))
        return B.IsPointInsidePolygon(Rib.Center());
    return U1 != 0 && A.IsPointInsidePolygon(Rib.Center());
}

/// The use counts that Operation (and, or, dif) keeps of a rib of counts
/// U0, U1 lying Inside (RibInside): a shared piece becomes one use or none,
/// a piece of one boundary keeps its count or loses it.
std::pair<int, int> KeptUsages(int U0, int U1, bool Inside, TOverlayOperation Operation)
{
    if (Odd(U0) && Odd(U1))
        return {(Operation == oopDif ? !Inside : Inside) ? 1 : 0, 0};
    if (Odd(U0))
        return {(Operation == oopAnd ? !Inside : Inside) ? 0 : U0, U1};
    if (U1 == 0)
        return {U0, U1};
    return {U0, (Operation == oopOr ? Inside : !Inside) ? 0 : U1};
}

/// Sets the signs of the counts by which side of each rib the interiors
/// lie, where both boundaries share ribs: only shared ribs read the signs,
/// which the tracing sets.
void ReadSides(TGeometricNet& Net)
{
    const auto& Ribs = Net.Ribs();
    const bool Shared = std::any_of(Ribs.begin(), Ribs.end(), [](const auto& Rib) {
        return Rib->GetUsage(0) != 0 && Rib->GetUsage(1) != 0;
    });
    if (Shared)
        for (int Index = 0; Index < 2; ++Index) {
            Net.BuildTopology();
            Net.NormalizeRibs(Index, false);
        }
}

/// Keeps of every rib of Net (after ReadSides) what Kept keeps, and marks
/// it 1 where Marked keeps it, else 0; either may be absent. A rib's place
/// is read once for both.
void SelectRibs(TGeometricNet& Net, std::optional<TOverlayOperation> Kept,
                std::optional<TOverlayOperation> Marked, TShapeMultipart& A, TShapeMultipart& B)
{
    for (const auto& Each : Net.Ribs()) {
        TGeomNetRib& Rib = *Each;
        const int U0 = Rib.GetUsage(0);
        const int U1 = Rib.GetUsage(1);
        const bool Inside = RibInside(Rib, A, B);
        if (Marked) {
            const auto [M0, M1] = KeptUsages(U0, U1, Inside, *Marked);
            Rib.SetMark(Odd(M0 + M1) ? 1 : 0);
        }
        if (Kept) {
            const auto [K0, K1] = KeptUsages(U0, U1, Inside, *Kept);
            Rib.SetUsage(0, K0);
            Rib.SetUsage(1, K1);
        }
    }
}

/// The area of the rings that the ribs marked 1 bound (outer rings
/// clockwise positive), traced as an answer is.
double MarkedArea(TGeometricNet& Net)
{
    for (const auto& Rib : Net.Ribs()) {
        Rib->SetUsage(0, Rib->Mark());
        Rib->SetUsage(1, 0);
    }
    return Net.TopologyArea(-1);
}

/// Operation on the net. With CounterpartArea, also the area of the
/// answer of CounterpartOperation(Operation) from the same net: what both
/// keep is read from one arrangement of the boundaries, and ribs that the
/// two answers keep differently are not joined while the first is traced.
std::unique_ptr<TShapeMultipart> OverlayByNet(TShapeMultipart& A, TShapeMultipart& B,
                                              TOverlayOperation Operation, double Precision,
                                              double* CounterpartArea = nullptr)
{
    TGeometricNet Net(2);
    if (Precision > 0)
        Net.SetPrecision(Precision);
    else
        Net.SetPrecisionByBounds(UnionModelRect(A.Bounds(), B.Bounds()));
    Net.ExpectPoints(PointCount(A) + PointCount(B), UnionModelRect(A.Bounds(), B.Bounds()));
    InsertPolygon(Net, A, 0);
    InsertPolygon(Net, B, 1);
    Net.ProceedStack();

    const std::optional<TOverlayOperation> Counterpart =
        CounterpartArea ? std::optional(CounterpartOperation(Operation)) : std::nullopt;
    // The symmetric difference keeps the ribs of odd counts as they stand.
    if (Operation != oopXor) {
        ReadSides(Net);
        SelectRibs(Net, Operation, Counterpart, A, B);
    }

    Net.BuildTopology();
    Net.RemoveSuperfluousNodes();
    std::unique_ptr<TShapeMultipart> Result = CreatePolygonByType(ResultType(A, B), nullptr);
    TRings Rings;
    Net.ExtractPolygon(Rings.Points, Result->HasM() ? &Rings.Ms : nullptr,
                       Result->HasZ() ? &Rings.Zs : nullptr, -1, false);
    DropStraightVertices(Rings, Net.Precision());
    Result->SetAllPointsMZ(Rings.Points, Rings.Ms, Rings.Zs);
    if (Counterpart) {
        if (Operation == oopXor) {
            ReadSides(Net);
            SelectRibs(Net, std::nullopt, Counterpart, A, B);
        }
        *CounterpartArea = MarkedArea(Net);
    }
    return Result;
}

/// Both polygons present. CounterpartArea as for OverlayByNet, set where
/// the net runs.
std::unique_ptr<TShapeMultipart> OverlayBoth(TShapeMultipart& A, TShapeMultipart& B,
                                             TOverlayOperation Operation, double Precision,
                                             double* CounterpartArea = nullptr)
{
    const bool Touch = ModelRectsIntersect(A.Bounds(), B.Bounds(), true);
    switch (Operation) {
    case oopAnd:
    case oopXor:
        return OverlayByNet(A, B, Operation, Precision, CounterpartArea);
    case oopOr:
        if (Touch)
            return OverlayByNet(A, B, Operation, Precision, CounterpartArea);
        {
            // The class the net path would give, not a plain polygon: apart
            // or not, a union keeps the heights and measures of its operands.
            TRings Rings = RingsOf(A);
            Rings.Append(RingsOf(B));
            return MakePolygon(ResultType(A, B), Rings);
        }
    case oopDif:
        return Touch ? OverlayByNet(A, B, Operation, Precision, CounterpartArea) : CloneOf(A);
    case oopFragment: {
        std::unique_ptr<TShapeMultipart> X = OverlayByNet(A, B, oopXor, Precision);
        std::unique_ptr<TShapeMultipart> I = OverlayByNet(A, B, oopAnd, Precision);
        TRings Rings = RingsOf(*X);
        Rings.Append(RingsOf(*I));
        X->SetAllPointsMZ(Rings.Points, Rings.Ms, Rings.Zs);
        return X;
    }
    }
    return nullptr;
}

/// OverlayBoth of the four operations checked by the areas against the
/// counterpart operation's answer from the same net (see
/// TOverlayAreaCheck); EShapeError SOverlayAnswerUnsure when they
/// disagree. Precision is the one in use.
std::unique_ptr<TShapeMultipart> CheckedOverlay(TShapeMultipart& A, TShapeMultipart& B,
                                                TOverlayOperation Operation, double Precision)
{
    if (Operation == oopFragment || !ModelRectsIntersect(A.Bounds(), B.Bounds(), true))
        return OverlayBoth(A, B, Operation, Precision);
    const TModelRect Bounds = UnionModelRect(A.Bounds(), B.Bounds());
    const double Coarsest = 1e-6 * std::max(Bounds.Xmax - Bounds.Xmin, Bounds.Ymax - Bounds.Ymin);
    // An answer whose rings cross or nest the wrong way comes from nodes
    // nearly coincident but kept apart: the net merges at a coarser
    // precision, as long as that stays far below the figures' detail.
    for (double Merge = Precision;; Merge *= 16) {
        double CounterpartArea = 0;
        std::unique_ptr<TShapeMultipart> Result;
        try {
            Result = OverlayBoth(A, B, Operation, Merge, &CounterpartArea);
        } catch (const EGeomNetNoProgress&) {
            // Boundaries that run side by side closer than the precision
            // (a copy scaled by 1 + 1e-9) cross again at every split: their
            // nodes merge at a coarser precision as well.
            if (!(Merge > 0 && Merge * 16 <= Coarsest))
                throw;
            continue;
        }
        if (!TOverlayAreaCheck(A, B, Merge)
                 .Agrees(Operation, TOverlayAreaCheck::AnswerArea(Result->GetAllPoints()),
                         CounterpartArea))
            throw EShapeError(SOverlayAnswerUnsure);
        // Both checks find points among the answer's rings through one
        // index of them, and take the same point just inside each ring.
        const TModelPointDynMatrix& Rings = Result->GetAllPoints();
        const RingBandIndex Index(Rings, ValidRingSetQueries(Rings) +
                                             TOverlayFaceCheck::FaceCheckQueries(Rings));
        std::vector<std::optional<TModelPoint>> NearInside;
        NearInside.reserve(Rings.size());
        for (const TModelPointDynArray& Ring : Rings)
            NearInside.push_back(PointInsideRing(Ring, true));
        if (ValidRingSet(Rings, Index, NearInside)) {
            // A face traced on the wrong side of a boundary keeps the areas
            // right when another face makes up for it: each is placed again.
            if (!TOverlayFaceCheck(A, B, Merge).Agrees(Operation, Rings, Index, NearInside))
                throw EShapeError(SOverlayAnswerUnsure);
            return Result;
        }
        if (!(Merge > 0 && Merge * 16 <= Coarsest))
            throw EShapeError(SOverlayAnswerInvalid);
    }
}

/// The edges of rings filed by horizontal bands, for winding numbers.
class TWindingIndex {
public:
    explicit TWindingIndex(const TModelPointDynMatrix& Rings)
    {
        for (const TModelPointDynArray& Ring : Rings)
            for (std::size_t i = 0; Ring.size() >= 2 && i < Ring.size(); ++i)
                FEdges.push_back({Ring[i], Ring[(i + 1) % Ring.size()]});
        if (FEdges.empty())
            return;
        FYmin = FYmax = FEdges.front().A.Y;
        for (const TEdge& E : FEdges) {
            FYmin = std::min({FYmin, E.A.Y, E.B.Y});
            FYmax = std::max({FYmax, E.A.Y, E.B.Y});
        }
        FBands = static_cast<int>(std::min<std::size_t>(FEdges.size(), 1 << 16));
        FScale = FYmax > FYmin ? FBands / (FYmax - FYmin) : 0;
        std::vector<std::vector<int>> Bands(static_cast<std::size_t>(FBands));
        for (std::size_t e = 0; e < FEdges.size(); ++e) {
            const TEdge& E = FEdges[e];
            for (int b = BandOf(std::min(E.A.Y, E.B.Y)); b <= BandOf(std::max(E.A.Y, E.B.Y)); ++b)
                Bands[static_cast<std::size_t>(b)].push_back(static_cast<int>(e));
        }
        FStarts.push_back(0);
        for (const std::vector<int>& Band : Bands) {
            FIndexes.insert(FIndexes.end(), Band.begin(), Band.end());
            FStarts.push_back(static_cast<int>(FIndexes.size()));
        }
    }

    /// How often the rings wind round P, counter-clockwise counted positive.
    int Winding(const TModelPoint& P) const
    {
        if (FEdges.empty() || P.Y < FYmin || P.Y > FYmax)
            return 0;
        const int Band = BandOf(P.Y);
        int W = 0;
        for (int k = FStarts[static_cast<std::size_t>(Band)];
             k < FStarts[static_cast<std::size_t>(Band) + 1]; ++k) {
            const TEdge& E =
                FEdges[static_cast<std::size_t>(FIndexes[static_cast<std::size_t>(k)])];
            if (E.A.Y <= P.Y && E.B.Y > P.Y && Orientation(E.A, E.B, P) > 0)
                ++W;
            else if (E.B.Y <= P.Y && E.A.Y > P.Y && Orientation(E.A, E.B, P) < 0)
                --W;
        }
        return W;
    }

private:
    struct TEdge {
        TModelPoint A, B;
    };
    int BandOf(double Y) const
    {
        return std::clamp(static_cast<int>((Y - FYmin) * FScale), 0, FBands - 1);
    }

    std::vector<TEdge> FEdges;
    std::vector<int> FIndexes;
    std::vector<int> FStarts;
    double FYmin = 0, FYmax = 0, FScale = 0;
    int FBands = 0;
};

} // namespace

namespace {

/// WindingPolygon on the geometric net, for arrangements too degenerate to
/// trace directly.
std::unique_ptr<TShapeMultipart> WindingPolygonByNet(const TModelPointDynMatrix& Rings,
                                                     double Precision)
{
    TGeometricNet Net(1);
    Net.SetPrecision(Precision);
    Net.InsertContours(Rings, 0, true);
    Net.ProceedStack();
    // A rib bounds the region when the rings wind round one side of it and
    // not round the other; the sides are read a little off its midpoint.
    const TWindingIndex Index(Rings);
    for (int i = 0; i < Net.GetRibCount(); ++i) {
        TGeomNetRib* Rib = Net.GetRib(i);
        const TModelPoint& A = Rib->FromNode()->P();
        const TModelPoint& B = Rib->ToNode()->P();
        const TModelPoint C = Rib->Center();
        const TModelPoint Off{-(B.Y - A.Y) * 1e-3, (B.X - A.X) * 1e-3};
        const bool Left = Index.Winding({C.X + Off.X, C.Y + Off.Y}) != 0;
        const bool Right = Index.Winding({C.X - Off.X, C.Y - Off.Y}) != 0;
        Rib->SetUsage(0, Left != Right ? 1 : 0);
    }
    Net.BuildTopology();
    Net.RemoveSuperfluousNodes();
    TRings Result;
    Net.ExtractPolygon(Result.Points, nullptr, nullptr, -1, false);
    DropStraightVertices(Result, Net.Precision());
    return TShapeMultipart::CreateNew<TShapePolygon>(std::move(Result.Points));
}

/// The precision of the overlay for rings within Bounds.
double PrecisionFor(const TModelRect& Bounds, double Precision)
{
    return Precision > 0 ? Precision : TGeometricNet::PrecisionByBounds(Bounds);
}

/// A plain polygon of traced rings, straightened as the net's are.
std::unique_ptr<TShapeMultipart> TracedPolygon(TModelPointDynMatrix Rings, double Precision)
{
    TRings Result{std::move(Rings), {}, {}};
    DropStraightVertices(Result, Precision);
    return TShapeMultipart::CreateNew<TShapePolygon>(std::move(Result.Points));
}

} // namespace

namespace {

std::unique_ptr<TShapeMultipart> WindingPolygonInFrame(const TShapeMultipart& Outline,
                                                       double Precision)
{
    const TModelPointDynMatrix& Rings = Outline.GetAllPoints();
    Precision = PrecisionFor(ModelRectOfParts(Rings), Precision);
    if (auto Traced = TraceRingRegion(Rings, {}, Precision))
        return TracedPolygon(std::move(*Traced), Precision);
    return WindingPolygonByNet(Rings, Precision);
}

std::unique_ptr<TShapeMultipart> WindingUnionInFrame(const TShapeMultipart& Outline,
                                                     TShapeMultipart& Polygon, double Precision)
{
    const TModelPointDynMatrix& Rings = Outline.GetAllPoints();
    const TModelPointDynMatrix& Parts = Polygon.GetAllPoints();
    Precision =
        PrecisionFor(UnionModelRect(ModelRectOfParts(Rings), ModelRectOfParts(Parts)), Precision);
    if (auto Traced = TraceRingRegion(Rings, Parts, Precision))
        return TracedPolygon(std::move(*Traced), Precision);
    std::unique_ptr<TShapeMultipart> Region = WindingPolygonInFrame(Outline, Precision);
    std::unique_ptr<TShapeMultipart> United = OverlayBoth(Polygon, *Region, oopOr, Precision);
    // The union keeps the polygon's class when the two share it.
    if (United->GetShapeType() == stPolygon)
        return United;
    return TShapeMultipart::CreateNew<TShapePolygon>(United->GetAllPoints());
}

/// A given precision in the frame; 0 or less takes the default over
/// LocalBounds (the operands in the frame), but not finer than a few steps
/// of the model's doubles: points apart by less than that are apart only
/// by the rounding of their coordinates (a copy of a polygon moved by an
/// ulp), and crossings placed finer than that move when they go back. Where
/// those steps are a visible share of the figures (a thousandth of their
/// extent), merging at them would deform the figures: the default stays.
double LocalPrecision(const TOverlayFrame& Frame, const TModelRect& LocalBounds, double Precision)
{
    if (Precision > 0)
        return Frame.ToLocalLength(Precision);
    const double Default = PrecisionFor(LocalBounds, 0);
    const double Floor = 4 * Frame.LocalResolution();
    const double Extent =
        std::max(LocalBounds.Xmax - LocalBounds.Xmin, LocalBounds.Ymax - LocalBounds.Ymin);
    return Floor <= 1e-3 * Extent ? std::max(Default, Floor) : Default;
}

} // namespace

std::unique_ptr<TShapeMultipart> WindingPolygon(const TShapeMultipart& Outline, double Precision)
{
    CheckPositions(Outline);
    const TOverlayFrame Frame(ModelRectOfParts(Outline.GetAllPoints()));
    if (Frame.Identity())
        return WindingPolygonInFrame(
            Outline, LocalPrecision(Frame, ModelRectOfParts(Outline.GetAllPoints()), Precision));
    const std::unique_ptr<TShapeMultipart> Local = Frame.ToLocal(Outline);
    std::unique_ptr<TShapeMultipart> Result = WindingPolygonInFrame(
        *Local, LocalPrecision(Frame, ModelRectOfParts(Local->GetAllPoints()), Precision));
    Frame.FromLocal(Result.get());
    return Result;
}

std::optional<TModelPointDynMatrix> TracedWindingRings(const TModelPointDynMatrix& Rings,
                                                       const TModelRect& Bounds)
{
    if (Rings.empty())
        return TModelPointDynMatrix{};
    const TOverlayFrame Frame(Bounds);
    if (!Frame.Identity())
        return std::nullopt;
    const double Precision = LocalPrecision(Frame, Bounds, 0);
    std::optional<TModelPointDynMatrix> Traced = TraceRingRegion(Rings, {}, Precision);
    if (!Traced)
        return std::nullopt;
    TRings Result{std::move(*Traced), {}, {}};
    DropStraightVertices(Result, Precision);
    return std::move(Result.Points);
}

std::unique_ptr<TShapeMultipart> WindingUnion(const TShapeMultipart& Outline,
                                              TShapeMultipart& Polygon, double Precision)
{
    CheckPolygon(&Polygon);
    CheckPositions(Outline);
    const TOverlayFrame Frame(
        UnionModelRect(ModelRectOfParts(Outline.GetAllPoints()), Polygon.Bounds()));
    if (Frame.Identity())
        return WindingUnionInFrame(
            Outline, Polygon,
            LocalPrecision(
                Frame, UnionModelRect(ModelRectOfParts(Outline.GetAllPoints()), Polygon.Bounds()),
                Precision));
    const std::unique_ptr<TShapeMultipart> LocalOutline = Frame.ToLocal(Outline);
    const std::unique_ptr<TShapeMultipart> LocalPolygon = Frame.ToLocal(Polygon);
    std::unique_ptr<TShapeMultipart> Result = WindingUnionInFrame(
        *LocalOutline, *LocalPolygon,
        LocalPrecision(
            Frame,
            UnionModelRect(ModelRectOfParts(LocalOutline->GetAllPoints()), LocalPolygon->Bounds()),
            Precision));
    Frame.FromLocal(Result.get());
    return Result;
}

std::unique_ptr<TShapeMultipart> PolygonOverlay(TShapeMultipart* A, TShapeMultipart* B,
                                                TOverlayOperation Operation, double Precision)
{
    CheckPolygon(A);
    CheckPolygon(B);
    const bool Known = Operation >= oopAnd && Operation <= oopFragment;
    if (!Known || (!A && !B))
        return nullptr;
    if (A && B) {
        const TOverlayFrame Frame(UnionModelRect(A->Bounds(), B->Bounds()));
        if (Frame.Identity())
            return CheckedOverlay(
                *A, *B, Operation,
                LocalPrecision(Frame, UnionModelRect(A->Bounds(), B->Bounds()), Precision));
        const std::unique_ptr<TShapeMultipart> LocalA = Frame.ToLocal(*A);
        const std::unique_ptr<TShapeMultipart> LocalB = Frame.ToLocal(*B);
        std::unique_ptr<TShapeMultipart> Result = CheckedOverlay(
            *LocalA, *LocalB, Operation,
            LocalPrecision(Frame, UnionModelRect(LocalA->Bounds(), LocalB->Bounds()), Precision));
        Frame.FromLocal(Result.get());
        return Result;
    }
    if (Operation == oopAnd || (Operation == oopDif && !A))
        return nullptr;
    return CloneOf(A ? *A : *B);
}

} // namespace ovl
