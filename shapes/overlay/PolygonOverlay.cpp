#include "shapes/overlay/PolygonOverlay.h"

#include "geometry/primitives/Orientation.h"
#include "geometry/primitives/RectMath.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/GeometricNet.h"
#include "shapes/overlay/OverlayAnswerCheck.h"
#include "shapes/overlay/OverlayFrame.h"
#include "shapes/overlay/OverlayValidator.h"
#include "shapes/overlay/OverlayValidity.h"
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
/// one for the last vertex), with the vertices dropped since that one,
/// while more than three are left.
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
        // The vertices dropped since the last one kept, [RunBegin, i): each
        // must stay within the precision of the chord that replaces them,
        // or a smooth curve of short edges would drift from its line by
        // many times the precision. A run stops at MostDropped vertices,
        // which bounds the work.
        constexpr std::size_t MostDropped = 64;
        std::size_t RunBegin = 0;
        const auto RunFits = [&](std::size_t i, std::size_t Next) {
            if (i - RunBegin >= MostDropped)
                return false;
            for (std::size_t j = RunBegin; j <= i; ++j)
                if (!OnSegment(Ring[Prev], Ring[j], Ring[Next], Precision))
                    return false;
            return true;
        };
        for (std::size_t i = 0; i < n && Kept > 3; ++i) {
            const std::size_t Next = i + 1 < n ? i + 1 : FirstKept;
            if (RunFits(i, Next)) {
                Keep[i] = 0;
                --Kept;
                continue;
            }
            Prev = i;
            RunBegin = i + 1;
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

/// Keeps of every rib of Net (after ReadSides) what Operation keeps.
void SelectRibs(TGeometricNet& Net, TOverlayOperation Operation, TShapeMultipart& A,
                TShapeMultipart& B)
{
    for (const auto& Each : Net.Ribs()) {
        TGeomNetRib& Rib = *Each;
        const auto [K0, K1] =
            KeptUsages(Rib.GetUsage(0), Rib.GetUsage(1), RibInside(Rib, A, B), Operation);
        Rib.SetUsage(0, K0);
        Rib.SetUsage(1, K1);
    }
}

/// Operation on the net at Precision (0 or less: the default over the
/// operands' bounds).
std::unique_ptr<TShapeMultipart> OverlayByNet(TShapeMultipart& A, TShapeMultipart& B,
                                              TOverlayOperation Operation, double Precision)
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
    // The symmetric difference keeps the ribs of odd counts as they stand.
    if (Operation != oopXor) {
        ReadSides(Net);
        SelectRibs(Net, Operation, A, B);
    }
    Net.BuildTopology();
    Net.RemoveSuperfluousNodes();
    std::unique_ptr<TShapeMultipart> Result = CreatePolygonByType(ResultType(A, B), nullptr);
    TRings Rings;
    Net.ExtractPolygon(Rings.Points, Result->HasM() ? &Rings.Ms : nullptr,
                       Result->HasZ() ? &Rings.Zs : nullptr, -1, false);
    DropStraightVertices(Rings, Net.Precision());
    Result->SetAllPointsMZ(Rings.Points, Rings.Ms, Rings.Zs);
    return Result;
}

/// Whether no ring of Polygon passes a point twice or encloses nothing:
/// SimpleLoops leaves them as they are.
bool SimpleRings(const TShapeMultipart& Polygon)
{
    const TModelPointDynMatrix& Rings = Polygon.GetAllPoints();
    const TModelPointDynMatrix Loops = SimpleLoops(Rings);
    if (Loops.size() != Rings.size())
        return false;
    for (std::size_t i = 0; i < Loops.size(); ++i)
        if (Loops[i].size() != Rings[i].size())
            return false;
    return true;
}

/// Both polygons present. Polygons whose boxes do not meet are handed back
/// as drawn where ShortCut allows it and their rings are simple loops (the
/// caller checks the answer: rings that cross or run the wrong way go
/// through the net).
std::unique_ptr<TShapeMultipart> OverlayBoth(TShapeMultipart& A, TShapeMultipart& B,
                                             TOverlayOperation Operation, double Precision,
                                             bool ShortCut = false)
{
    const bool Apart = ShortCut && (Operation == oopOr || Operation == oopDif) &&
                       !ModelRectsIntersect(A.Bounds(), B.Bounds(), true) && SimpleRings(A) &&
                       (Operation == oopDif || SimpleRings(B));
    switch (Operation) {
    case oopAnd:
    case oopXor:
        return OverlayByNet(A, B, Operation, Precision);
    case oopOr:
        if (!Apart)
            return OverlayByNet(A, B, Operation, Precision);
        {
            // The class the net path would give, not a plain polygon: apart
            // or not, a union keeps the heights and measures of its operands.
            TRings Rings = RingsOf(A);
            Rings.Append(RingsOf(B));
            return MakePolygon(ResultType(A, B), Rings);
        }
    case oopDif:
        return Apart ? CloneOf(A) : OverlayByNet(A, B, Operation, Precision);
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

/// The precisions the net tries for an answer first asked at Precision:
/// that one, then finer ones down to Finest (crossings placed as they
/// fall, as floating noding does), then coarser ones up to a millionth of
/// Bounds' extent (nearly coincident nodes merged, as snapping does).
std::vector<double> PrecisionsToTry(double Precision, double Finest, const TModelRect& Bounds)
{
    std::vector<double> Precisions{Precision};
    if (!(Precision > 0))
        return Precisions;
    for (double Finer = Precision / 16; Finer >= Finest; Finer /= 16)
        Precisions.push_back(Finer);
    if (Finest < Precision && Precisions.back() > Finest)
        Precisions.push_back(Finest);
    const double Coarsest = 1e-6 * std::max(Bounds.Xmax - Bounds.Xmin, Bounds.Ymax - Bounds.Ymin);
    for (double Coarser = Precision * 16; Coarser <= Coarsest; Coarser *= 16)
        Precisions.push_back(Coarser);
    return Precisions;
}

/// OverlayBoth of the four operations, every answer judged at Precision
/// (the first precision asked for): a valid ring set (ValidRingSet) that
/// places the points beside every edge as the operation does
/// (TOverlayValidator). An answer that fails, or a net that makes no
/// progress, is made again at the other precisions of PrecisionsToTry;
/// EShapeError SOverlayAnswerUnsure (SOverlayAnswerInvalid where no answer
/// was a valid ring set) when none passes.
std::unique_ptr<TShapeMultipart> CheckedOverlay(TShapeMultipart& A, TShapeMultipart& B,
                                                TOverlayOperation Operation, double Precision,
                                                double Finest)
{
    if (Operation == oopFragment)
        return OverlayBoth(A, B, Operation, Precision);
    const TModelRect Bounds = UnionModelRect(A.Bounds(), B.Bounds());
    const TOverlayValidator Validator({A.GetAllPoints()}, {B.GetAllPoints()}, Precision);
    bool AnyValid = false;
    std::optional<EGeomNetNoProgress> Stuck;
    for (const double Merge : PrecisionsToTry(Precision, Finest, Bounds)) {
        std::unique_ptr<TShapeMultipart> Result;
        try {
            Result = OverlayBoth(A, B, Operation, Merge, Merge == Precision);
        } catch (const EGeomNetNoProgress& Error) {
            // Boundaries that run side by side closer than the precision
            // (a copy scaled by 1 + 1e-9) cross again at every split: the
            // net tries the next precision, and the error stands when none
            // answers.
            Stuck = Error;
            continue;
        }
        if (!ValidRingSet(Result->GetAllPoints()))
            continue;
        AnyValid = true;
        if (Validator.Agrees(Operation, Result->GetAllPoints()))
            return Result;
    }
    if (Stuck && !AnyValid)
        throw *Stuck;
    throw EShapeError(AnyValid ? SOverlayAnswerUnsure : SOverlayAnswerInvalid);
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
    // not round the other; the sides are read a little off its midpoint: a
    // thousandth of its length, but no more than half the precision, so
    // that beside a long rib the point stays nearer to it than to any other
    // (a band far thinner than its length lies within it).
    const TWindingIndex Index(Rings);
    for (int i = 0; i < Net.GetRibCount(); ++i) {
        TGeomNetRib* Rib = Net.GetRib(i);
        const TModelPoint& A = Rib->FromNode()->P();
        const TModelPoint& B = Rib->ToNode()->P();
        const TModelPoint C = Rib->Center();
        const double Length = std::hypot(B.X - A.X, B.Y - A.Y);
        const double Scale = Length > 0 ? std::min(1e-3, 0.5 * Precision / Length) : 0;
        const TModelPoint Off{-(B.Y - A.Y) * Scale, (B.X - A.X) * Scale};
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

/// Whether Answer is a valid ring set holding Polygon (nullptr: nothing)
/// united with the winding region of Outline, judged at Precision.
bool WindingAnswerAgrees(const TShapeMultipart& Answer, const TModelPointDynMatrix& Outline,
                         const TShapeMultipart* Polygon, double Precision)
{
    const TModelPointDynMatrix None;
    const TModelPointDynMatrix& Rings = Answer.GetAllPoints();
    return ValidRingSet(Rings) && TOverlayValidator({Polygon ? Polygon->GetAllPoints() : None},
                                                    {Outline, TRingRule::NonZero}, Precision)
                                      .Agrees(oopOr, Rings);
}

/// The winding region of Outline (Rings) united with Polygon (nullptr:
/// nothing), the net's answer at the first of Precisions that passes
/// WindingAnswerAgrees at Precisions' first; EShapeError
/// SOverlayAnswerUnsure when none does.
std::unique_ptr<TShapeMultipart> CheckedWindingByNet(const TShapeMultipart& Outline,
                                                     TShapeMultipart* Polygon,
                                                     const std::vector<double>& Precisions)
{
    const TModelPointDynMatrix& Rings = Outline.GetAllPoints();
    for (const double Merge : Precisions) {
        std::unique_ptr<TShapeMultipart> Result;
        try {
            Result = WindingPolygonByNet(Rings, Merge);
            if (Polygon)
                Result = OverlayBoth(*Polygon, *Result, oopOr, Merge);
        } catch (const EGeomNetNoProgress&) {
            // The next precision may place the crossings; none answering
            // is refused below.
            continue;
        }
        if (WindingAnswerAgrees(*Result, Rings, Polygon, Precisions.front()))
            return Result;
    }
    throw EShapeError(SOverlayAnswerUnsure);
}

std::unique_ptr<TShapeMultipart> WindingPolygonInFrame(const TShapeMultipart& Outline,
                                                       double Precision, double Finest)
{
    const TModelPointDynMatrix& Rings = Outline.GetAllPoints();
    const TModelRect Bounds = ModelRectOfParts(Rings);
    Precision = PrecisionFor(Bounds, Precision);
    if (auto Traced = TraceRingRegion(Rings, {}, Precision)) {
        std::unique_ptr<TShapeMultipart> Result = TracedPolygon(std::move(*Traced), Precision);
        if (WindingAnswerAgrees(*Result, Rings, nullptr, Precision))
            return Result;
    }
    return CheckedWindingByNet(Outline, nullptr, PrecisionsToTry(Precision, Finest, Bounds));
}

std::unique_ptr<TShapeMultipart> WindingUnionInFrame(const TShapeMultipart& Outline,
                                                     TShapeMultipart& Polygon, double Precision,
                                                     double Finest)
{
    const TModelPointDynMatrix& Rings = Outline.GetAllPoints();
    const TModelPointDynMatrix& Parts = Polygon.GetAllPoints();
    const TModelRect Bounds = UnionModelRect(ModelRectOfParts(Rings), ModelRectOfParts(Parts));
    Precision = PrecisionFor(Bounds, Precision);
    if (auto Traced = TraceRingRegion(Rings, Parts, Precision)) {
        std::unique_ptr<TShapeMultipart> Result = TracedPolygon(std::move(*Traced), Precision);
        if (WindingAnswerAgrees(*Result, Rings, &Polygon, Precision))
            return Result;
    }
    std::unique_ptr<TShapeMultipart> United =
        CheckedWindingByNet(Outline, &Polygon, PrecisionsToTry(Precision, Finest, Bounds));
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

/// The finest precision a retry after First takes in Frame: a few steps
/// of the model's doubles, and no finer than a ten-thousandth of First.
double FinestPrecision(const TOverlayFrame& Frame, double First)
{
    return std::max(4 * Frame.LocalResolution(), 1e-4 * First);
}

} // namespace

std::unique_ptr<TShapeMultipart> WindingPolygon(const TShapeMultipart& Outline, double Precision)
{
    CheckPositions(Outline);
    const TOverlayFrame Frame(ModelRectOfParts(Outline.GetAllPoints()));
    if (Frame.Identity()) {
        const double First =
            LocalPrecision(Frame, ModelRectOfParts(Outline.GetAllPoints()), Precision);
        return WindingPolygonInFrame(Outline, First, FinestPrecision(Frame, First));
    }
    const std::unique_ptr<TShapeMultipart> Local = Frame.ToLocal(Outline);
    const double First = LocalPrecision(Frame, ModelRectOfParts(Local->GetAllPoints()), Precision);
    std::unique_ptr<TShapeMultipart> Result =
        WindingPolygonInFrame(*Local, First, FinestPrecision(Frame, First));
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
    if (Frame.Identity()) {
        const double First = LocalPrecision(
            Frame, UnionModelRect(ModelRectOfParts(Outline.GetAllPoints()), Polygon.Bounds()),
            Precision);
        return WindingUnionInFrame(Outline, Polygon, First, FinestPrecision(Frame, First));
    }
    const std::unique_ptr<TShapeMultipart> LocalOutline = Frame.ToLocal(Outline);
    const std::unique_ptr<TShapeMultipart> LocalPolygon = Frame.ToLocal(Polygon);
    const double First = LocalPrecision(
        Frame,
        UnionModelRect(ModelRectOfParts(LocalOutline->GetAllPoints()), LocalPolygon->Bounds()),
        Precision);
    std::unique_ptr<TShapeMultipart> Result =
        WindingUnionInFrame(*LocalOutline, *LocalPolygon, First, FinestPrecision(Frame, First));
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
        const auto Finest = [&Frame](double First) { return FinestPrecision(Frame, First); };
        if (Frame.Identity()) {
            const double First =
                LocalPrecision(Frame, UnionModelRect(A->Bounds(), B->Bounds()), Precision);
            return CheckedOverlay(*A, *B, Operation, First, Finest(First));
        }
        const std::unique_ptr<TShapeMultipart> LocalA = Frame.ToLocal(*A);
        const std::unique_ptr<TShapeMultipart> LocalB = Frame.ToLocal(*B);
        const double First =
            LocalPrecision(Frame, UnionModelRect(LocalA->Bounds(), LocalB->Bounds()), Precision);
        std::unique_ptr<TShapeMultipart> Result =
            CheckedOverlay(*LocalA, *LocalB, Operation, First, Finest(First));
        Frame.FromLocal(Result.get());
        return Result;
    }
    if (Operation == oopAnd || (Operation == oopDif && !A))
        return nullptr;
    return CloneOf(A ? *A : *B);
}

} // namespace ovl
