#include "shapes/overlay/PolygonOperations.h"

#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "platform/rtl/ProgramUnits.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/BufferBandCheck.h"
#include "shapes/overlay/OverlayAnswerCheck.h"
#include "shapes/overlay/OverlayFrame.h"
#include "shapes/overlay/OverlayValidator.h"
#include "shapes/overlay/OverlayValidity.h"
#include "shapes/overlay/RingBandIndex.h"
#include "shapes/overlay/ShapeBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace ovl {
namespace {

constexpr const char* SOverlayTriangulationUnit = "OverlayTriangulation";

// The factory as the program keeps it (a type of its own, not the bare
// function type another hook may share).
struct TOverlayTriangulationSlot {
    TOverlayTriangulationFactory Factory;
};

/// The regions of Operation from Self (id 1) and Polygon (id 2).
void AddRegions(IOverlayTriangulation& Trn, TShapeMultipart& Self, TShapeMultipart& Polygon,
                TOverlayOperation Operation)
{
    const TOverlayAreaKind Kind = Operation == oopAnd ? oakBoundaryComZ : oakRegionZ;
    int Id = 1;
    for (TShapeMultipart* Figure : {&Self, &Polygon}) {
        const int Area = Trn.AddPolygonFigure(*Figure, Figure->HasZ());
        Trn.SetAreaKind(Area, Kind);
        if (Operation != oopAnd)
            Trn.SetAreaId(Area, Id);
        ++Id;
    }
}

/// Builds, retrying with coarser snapping while the segments do not
/// converge.
void BuildWithRetries(IOverlayTriangulation& Trn, TShapeMultipart& Self, TShapeMultipart& Polygon,
                      TOverlayOperation Operation, int NecessaryPrecision, int MinimalPrecision)
{
    int Digits = NecessaryPrecision;
    while (true) {
        Trn.Clear();
        AddRegions(Trn, Self, Polygon, Operation);
        Trn.SetUseProgress(false);
        try {
            Trn.Build();
        } catch (const EOverlaySegmentsLoop&) {
            if (Digits > MinimalPrecision)
                throw;
            Trn.SetRoundFlatDigits(++Digits);
            continue;
        }
        // A build that neither completes nor raises would loop for ever.
        if (!Trn.Built())
            throw EShapeError(SPolygonTriangulationFailed);
        return;
    }
}

/// Tag 1 on the triangles that belong to the union, the difference or the
/// symmetric difference.
void TagTriangles(IOverlayTriangulation& Trn, TOverlayOperation Operation)
{
    const int Count = Trn.TriangleCount();
    for (int i = 0; i < Count; ++i) {
        const int Areas = Trn.TriangleAreaCount(i);
        const bool Taken = Operation == oopOr    ? Areas >= 1
                           : Operation == oopXor ? Areas == 1
                                                 : Areas == 1 && Trn.TriangleAreaId(i, 0) == 1;
        Trn.SetTriangleTag(i, Taken ? 1 : 0);
    }
}

/// The net's answer (checked by PolygonOverlay) in the form of the
/// triangulation's: a plain polygon, nullptr when empty; nullopt when the
/// net refuses the pair.
std::optional<std::unique_ptr<TShapeMultipart>>
NetAnswer(TShapeMultipart& Self, TShapeMultipart& Polygon, TOverlayOperation Operation)
{
    std::unique_ptr<TShapeMultipart> Result;
    try {
        Result = PolygonOverlay(&Self, &Polygon, Operation);
    } catch (const EShapeError&) {
        // The refusal stands only where the triangulation cannot answer
        // either; its own error is raised then.
        return std::nullopt;
    }
    if (!Result || Result->PartNumber() == 0)
        return std::unique_ptr<TShapeMultipart>();
    if (Result->GetShapeType() == stPolygon)
        return Result;
    return std::unique_ptr<TShapeMultipart>(
        TShapeMultipart::CreateNew<TShapePolygon>(Result->GetAllPoints()));
}

/// Whether every vertex of Figure has finite coordinates.
bool Positioned(const TShapeMultipart& Figure)
{
    for (const TModelPointDynArray& Ring : Figure.GetAllPoints())
        for (const TModelPoint& P : Ring)
            if (!std::isfinite(P.X) || !std::isfinite(P.Y))
                return false;
    return true;
}

/// The triangulation's answer for Self and Polygon in Frame (given in it),
/// a valid ring set (else EShapeError SOverlayAnswerInvalid) that places
/// the points beside every edge as the operation does (TOverlayValidator;
/// else EShapeError SOverlayAnswerUnsure). Operands without a position
/// somewhere have no place to check points against: the triangulation
/// answers for them alone.
std::unique_ptr<TShapeMultipart>
CheckedTriangulation(TShapeMultipart& Self, TShapeMultipart& Polygon, TOverlayOperation Operation,
                     int NecessaryPrecision, int MinimalPrecision,
                     const TOverlayTriangulationFactory& Factory, const TOverlayFrame& Frame)
{
    std::unique_ptr<TShapeMultipart> Result = TriangulatedPolygonOverlay(
        &Self, &Polygon, Operation, NecessaryPrecision, MinimalPrecision, Factory);
    const TModelRect Bounds = UnionModelRect(Self.Bounds(), Polygon.Bounds());
    const double Extent = std::max(Bounds.Xmax - Bounds.Xmin, Bounds.Ymax - Bounds.Ymin);
    if (!std::isfinite(Extent) || !Positioned(Self) || !Positioned(Polygon))
        return Result;
    // The triangulation's boundaries move by no more than the coordinates'
    // rounding or the coincidence a billionth of the extent makes.
    const double Precision = std::max(1e-9 * Extent, 4 * Frame.LocalResolution());
    if (!Result)
        Result = TShapeMultipart::CreateNew<TShapePolygon>(TModelPointDynMatrix{});
    if (!ValidRingSet(Result->GetAllPoints()))
        throw EShapeError(SOverlayAnswerInvalid);
    if (!TOverlayValidator({Self.GetAllPoints()}, {Polygon.GetAllPoints()}, Precision)
             .Agrees(Operation, Result->GetAllPoints()))
        throw EShapeError(SOverlayAnswerUnsure);
    if (Result->PartNumber() == 0)
        return nullptr;
    return Result;
}

/// Figure united with the winding region of Outline, Figure's own buffer
/// outline at Distance. That region covers Figure's boundary with room to
/// spare, so each of its rings has on its outer side a face that Figure's
/// boundary does not enter: the face lies within Figure, and the ring is
/// gone from the union, exactly when a vertex of the ring does. Tracing the
/// outline alone spares the arrangement every crossing of Figure's edges
/// with their own offsets. nullptr where that room is not sure: a distance
/// near the coincidence tolerance, or a vertex of Figure without a position;
/// or where the region cannot be traced straight from the outline (Bounds
/// its bounds).
std::unique_ptr<TShapeMultipart> BufferUnion(const TShapeMultipart& Outline,
                                             const TModelRect& Bounds, TShapeMultipart& Figure,
                                             double Distance)
{
    const double Extent = std::max(Bounds.Xmax - Bounds.Xmin, Bounds.Ymax - Bounds.Ymin);
    if (!(Distance > 1e-6 * Extent) || !Positioned(Figure))
        return nullptr;
    std::optional<TModelPointDynMatrix> Region = TracedWindingRings(Outline.GetAllPoints(), Bounds);
    if (!Region)
        return nullptr;
    const TModelPointDynMatrix& Parts = Figure.GetAllPoints();
    // A few rings are placed by reading every edge of the figure, for less
    // than filing them in an index costs.
    constexpr std::size_t FewRings = 8;
    std::optional<RingBandIndex> Index;
    if (Region->size() > FewRings)
        Index.emplace(Parts, Region->size());
    std::erase_if(*Region, [&](const TModelPointDynArray& Ring) {
        return Ring.empty() ||
               (Index ? Index->Contains(Ring.front()) : PointInPolygonMatrix(Ring.front(), Parts));
    });
    return TShapeMultipart::CreateNew<TShapePolygon>(std::move(*Region));
}

/// BufferUnion where it answers, WindingUnion otherwise.
std::unique_ptr<TShapeMultipart> NetBufferUnion(const TShapeMultipart& Outline,
                                                const TModelRect& Bounds, TShapeMultipart& Figure,
                                                double Distance)
{
    if (std::unique_ptr<TShapeMultipart> United = BufferUnion(Outline, Bounds, Figure, Distance))
        return United;
    return WindingUnion(Outline, Figure);
}

} // namespace

const TOverlayTriangulationFactory& OverlayTriangulationFactory()
{
    static const TOverlayTriangulationFactory none;
    const auto* Slot = TProgramUnits::FindRunning<TOverlayTriangulationSlot>();
    return Slot ? Slot->Factory : none;
}

void RegisterOverlayTriangulation(TOverlayTriangulationFactory Factory)
{
    TProgramUnits::Running<TOverlayTriangulationSlot>(SOverlayTriangulationUnit).Factory =
        std::move(Factory);
}

void AddOverlayTriangulationUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(SOverlayTriangulationUnit,
                           [&Program] { Program.Object<TOverlayTriangulationSlot>(); });
}

std::unique_ptr<TShapeMultipart>
TriangulatedPolygonOverlay(TShapeMultipart* Self, TShapeMultipart* Polygon,
                           TOverlayOperation Operation, int NecessaryPrecision,
                           int MinimalPrecision, const TOverlayTriangulationFactory& Factory)
{
    if (!Self || !Polygon || !Factory)
        return PolygonOverlay(Self, Polygon, Operation);
    std::unique_ptr<IOverlayTriangulation> Trn = Factory();
    try {
        BuildWithRetries(*Trn, *Self, *Polygon, Operation, NecessaryPrecision, MinimalPrecision);
        std::unique_ptr<TShapeMultipart> Result;
        if (Operation == oopAnd) {
            Result = Trn->ExtractBorder(true);
        } else {
            TagTriangles(*Trn, Operation);
            Result = Trn->ExtractPolygon(false);
        }
        if (!Result)
            return Result;
        TModelPointDynMatrix Loops = SimpleLoops(Result->GetAllPoints());
        if (Loops.empty())
            return nullptr;
        // Where the snapping of nearly coincident edges leaves rings that
        // cross or run along one another, there is no polygon to give.
        if (SelfIntersects(Loops, true, false))
            throw EShapeError(SPolygonTriangulationFailed);
        for (const TModelPointDynArray& Loop : Loops)
            if (SelfIntersects({Loop}, true, true))
                throw EShapeError(SPolygonTriangulationFailed);
        // Loops are pieces of the rings: as many of the same sizes are the
        // rings themselves.
        const TModelPointDynMatrix& Rings = Result->GetAllPoints();
        bool Same = Loops.size() == Rings.size();
        for (std::size_t i = 0; Same && i < Loops.size(); ++i)
            Same = Loops[i].size() == Rings[i].size();
        if (!Same)
            Result->SetAllPoints(Loops);
        return Result;
    } catch (const EShapeError&) {
        throw;
    } catch (const Exception& E) {
        // Failure must not read as an empty result.
        throw EShapeError(std::string(SPolygonTriangulationFailed) + ": " + E.Message());
    }
}

std::unique_ptr<TShapeMultipart> ChosenPolygonOverlay(TShapeMultipart* Self,
                                                      TShapeMultipart* Polygon,
                                                      TOverlayOperation Operation,
                                                      int NecessaryPrecision, int MinimalPrecision,
                                                      const TOverlayTriangulationFactory& Factory)
{
    if (!Self || !Polygon || !Factory || Self->GetBaseShapeType() != stPolygon ||
        Polygon->GetBaseShapeType() != stPolygon)
        return TriangulatedPolygonOverlay(Self, Polygon, Operation, NecessaryPrecision,
                                          MinimalPrecision, Factory);
    // The net works in a frame of its own, with a precision no finer than
    // the model's coordinates carry.
    if (auto Answer = NetAnswer(*Self, *Polygon, Operation))
        return std::move(*Answer);
    const TOverlayFrame Frame(UnionModelRect(Self->Bounds(), Polygon->Bounds()));
    if (Frame.Identity())
        return CheckedTriangulation(*Self, *Polygon, Operation, NecessaryPrecision,
                                    MinimalPrecision, Factory, Frame);
    std::unique_ptr<TShapeMultipart> Result =
        CheckedTriangulation(*Frame.ToLocal(*Self), *Frame.ToLocal(*Polygon), Operation,
                             NecessaryPrecision, MinimalPrecision, Factory, Frame);
    Frame.FromLocal(Result.get());
    return Result;
}

std::unique_ptr<TShapeMultipart> PolygonAnd(TShapeMultipart* Self, TShapeMultipart* Polygon,
                                            int NecessaryPrecision, int MinimalPrecision)
{
    return ChosenPolygonOverlay(Self, Polygon, oopAnd, NecessaryPrecision, MinimalPrecision,
                                OverlayTriangulationFactory());
}

std::unique_ptr<TShapeMultipart> PolygonOr(TShapeMultipart* Self, TShapeMultipart* Polygon,
                                           int NecessaryPrecision, int MinimalPrecision)
{
    return ChosenPolygonOverlay(Self, Polygon, oopOr, NecessaryPrecision, MinimalPrecision,
                                OverlayTriangulationFactory());
}

std::unique_ptr<TShapeMultipart> PolygonDif(TShapeMultipart* Self, TShapeMultipart* Polygon,
                                            int NecessaryPrecision, int MinimalPrecision)
{
    return ChosenPolygonOverlay(Self, Polygon, oopDif, NecessaryPrecision, MinimalPrecision,
                                OverlayTriangulationFactory());
}

namespace {

/// MakeWindingBuffer of a figure its engines can take as it stands.
std::unique_ptr<TShapeMultipart> WindingBufferInFrame(TShapeMultipart& Figure, double Distance,
                                                      int SegmentCount)
{
    const bool Polygon = Figure.GetBaseShapeType() == stPolygon;
    // A polyline's outline is the answer as written; a polygon's is only
    // united with it.
    if (!Polygon)
        return CreateContoursBuffer(Figure.GetAllPoints(), false, SegmentCount, Distance);
    // A vertex without a position has no place among the others, nor a
    // side of the polygon to offset to.
    if (!Positioned(Figure))
        throw EShapeError(SShapeNoPosition);
    std::unique_ptr<TShapeMultipart> Buffer =
        CreateBufferOutline(Figure.GetAllPoints(), SegmentCount, Distance);
    // The outline's winding region is the buffer; both engines read rings
    // even-odd, so the net traces that region in one pass, united with the
    // figure where the figure's own rings might cancel the winding (rings
    // that cross); the triangulation only answers when the net cannot.
    if (!Buffer)
        return PolygonOr(&Figure, nullptr);
    const TOverlayTriangulationFactory& Factory = OverlayTriangulationFactory();
    // Worked out once: the union and the checks ask for it again.
    const TModelRect Bounds = Buffer->Bounds();
    const double Precision = 1e-9 * std::max(Bounds.Xmax - Bounds.Xmin, Bounds.Ymax - Bounds.Ymin);
    // The validator sees a piece of the union lost or added beside any edge
    // of the figure, of the outline or of the answer; the band check a hole
    // or a piece of boundary where the distance puts none, whatever the
    // outline says.
    const TModelPointDynMatrix Outline = Buffer->GetAllPoints();
    const TOverlayValidator Validator({Figure.GetAllPoints()}, {Outline, TRingRule::NonZero},
                                      Precision);
    const TBufferBandCheck Band(Figure.GetAllPoints(), Distance, SegmentCount, Precision);
    const auto Agrees = [&](const std::unique_ptr<TShapeMultipart>& United) {
        return United && United->PartNumber() > 0 && ValidRingSet(United->GetAllPoints()) &&
               Band.Agrees(United->GetAllPoints()) &&
               Validator.Agrees(oopOr, United->GetAllPoints());
    };
    if (!Factory) {
        std::unique_ptr<TShapeMultipart> United = NetBufferUnion(*Buffer, Bounds, Figure, Distance);
        if (!Agrees(United))
            throw EShapeError(SOverlayAnswerUnsure);
        return United;
    }
    try {
        std::unique_ptr<TShapeMultipart> United = NetBufferUnion(*Buffer, Bounds, Figure, Distance);
        if (Agrees(United))
            return United;
    } catch (const Exception&) {
        // Swallowed: the triangulation below answers or raises its own error.
    }
    Buffer = WindingPolygon(*Buffer);
    std::unique_ptr<TShapeMultipart> United = TriangulatedPolygonOverlay(
        &Figure, Buffer.get(), oopOr, DefaultNecessaryPrecision, DefaultMinimalPrecision, Factory);
    if (!Agrees(United))
        throw EShapeError(SOverlayAnswerUnsure);
    return United;
}

/// The rings of Parts in groups whose boxes, each widened by Reach on every
/// side, meet directly or through other rings of the group; one group for
/// more rings than a pairwise sweep is worth.
std::vector<TModelPointDynMatrix> RingGroups(const TModelPointDynMatrix& Parts, double Reach)
{
    constexpr std::size_t MostRings = 4096;
    if (Parts.size() < 2 || Parts.size() > MostRings)
        return {Parts};
    std::vector<TModelRect> Boxes;
    Boxes.reserve(Parts.size());
    for (const TModelPointDynArray& Ring : Parts) {
        TModelRect Box;
        Box.Xmin = Box.Ymin = HUGE_VAL;
        Box.Xmax = Box.Ymax = -HUGE_VAL;
        for (const TModelPoint& P : Ring) {
            Box.Xmin = std::min(Box.Xmin, P.X - Reach);
            Box.Ymin = std::min(Box.Ymin, P.Y - Reach);
            Box.Xmax = std::max(Box.Xmax, P.X + Reach);
            Box.Ymax = std::max(Box.Ymax, P.Y + Reach);
        }
        Boxes.push_back(Box);
    }
    std::vector<std::size_t> Order(Parts.size()), Group(Parts.size());
    for (std::size_t i = 0; i < Parts.size(); ++i)
        Order[i] = Group[i] = i;
    const auto Root = [&Group](std::size_t i) {
        while (Group[i] != i)
            i = Group[i] = Group[Group[i]];
        return i;
    };
    std::sort(Order.begin(), Order.end(),
              [&](std::size_t a, std::size_t b) { return Boxes[a].Xmin < Boxes[b].Xmin; });
    // A sweep along X: a ring meets only those still open where it starts.
    std::vector<std::size_t> Open;
    for (const std::size_t i : Order) {
        std::erase_if(Open, [&](std::size_t j) { return Boxes[j].Xmax < Boxes[i].Xmin; });
        for (const std::size_t j : Open)
            if (Boxes[j].Ymin <= Boxes[i].Ymax && Boxes[i].Ymin <= Boxes[j].Ymax)
                Group[Root(i)] = Root(j);
        Open.push_back(i);
    }
    std::vector<TModelPointDynMatrix> Groups;
    std::vector<std::size_t> GroupOf(Parts.size(), Parts.size());
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        std::size_t& Slot = GroupOf[Root(i)];
        if (Slot == Parts.size()) {
            Slot = Groups.size();
            Groups.emplace_back();
        }
        Groups[Slot].push_back(Parts[i]);
    }
    return Groups;
}

} // namespace

std::unique_ptr<TShapeMultipart> MakeWindingBuffer(TShapeMultipart& Figure, double Distance,
                                                   int SegmentCount)
{
    // Outlines whose buffers cannot meet are buffered apart, each at the
    // precision of its own coordinates and size: a small island far from
    // the others keeps its detail, which a precision from the extent of the
    // whole group would merge away. Their buffers' boxes do not meet, so
    // their rings together are a valid ring set.
    if (Distance > 0 && Figure.GetBaseShapeType() == stPolygon && Positioned(Figure)) {
        const std::vector<TModelPointDynMatrix> Groups =
            RingGroups(Figure.GetAllPoints(), 1.01 * Distance);
        if (Groups.size() > 1) {
            TModelPointDynMatrix Rings;
            for (const TModelPointDynMatrix& Group : Groups) {
                const auto Part = TShapeMultipart::CreateNew<TShapePolygon>(Group);
                const std::unique_ptr<TShapeMultipart> Buffer =
                    MakeWindingBuffer(*Part, Distance, SegmentCount);
                if (Buffer)
                    for (const TModelPointDynArray& Ring : Buffer->GetAllPoints())
                        Rings.push_back(Ring);
            }
            return TShapeMultipart::CreateNew<TShapePolygon>(std::move(Rings));
        }
    }
    // The frame holds the buffer as well as the figure.
    TModelRect Bounds = Figure.Bounds();
    if (Distance > 0) {
        Bounds.Xmin -= Distance;
        Bounds.Ymin -= Distance;
        Bounds.Xmax += Distance;
        Bounds.Ymax += Distance;
    }
    const TOverlayFrame Frame(Bounds);
    // The outline of a figure other than a polygon crosses itself by design:
    // it is given as built, where no union is traced.
    if (Frame.Identity() || Figure.PartNumber() == 0 || Figure.GetBaseShapeType() != stPolygon)
        return WindingBufferInFrame(Figure, Distance, SegmentCount);
    std::unique_ptr<TShapeMultipart> Local = Frame.ToLocal(Figure);
    std::unique_ptr<TShapeMultipart> Result =
        WindingBufferInFrame(*Local, Frame.ToLocalLength(Distance), SegmentCount);
    Frame.FromLocal(Result.get());
    return Result;
}

} // namespace ovl

namespace ovl {

std::unique_ptr<TShapeMultipart> TShapeMultipart::PolygonOverlay(TShapeMultipart* Polygon,
                                                                 TOverlayOperation Operation)
{
    return ovl::PolygonOverlay(this, Polygon, Operation);
}

std::unique_ptr<TShapeMultipart>
TShapeMultipart::PolygonAnd(TShapeMultipart* Polygon, int NecessaryPrecision, int MinimalPrecision)
{
    return ovl::PolygonAnd(this, Polygon, NecessaryPrecision, MinimalPrecision);
}

std::unique_ptr<TShapeMultipart>
TShapeMultipart::PolygonOr(TShapeMultipart* Polygon, int NecessaryPrecision, int MinimalPrecision)
{
    return ovl::PolygonOr(this, Polygon, NecessaryPrecision, MinimalPrecision);
}

std::unique_ptr<TShapeMultipart>
TShapeMultipart::PolygonDif(TShapeMultipart* Polygon, int NecessaryPrecision, int MinimalPrecision)
{
    return ovl::PolygonDif(this, Polygon, NecessaryPrecision, MinimalPrecision);
}

std::unique_ptr<TShapeMultipart> TShapeMultipart::PolygonXor(TShapeMultipart* Polygon)
{
    return ovl::ChosenPolygonOverlay(this, Polygon, oopXor, DefaultNecessaryPrecision,
                                     DefaultMinimalPrecision, OverlayTriangulationFactory());
}

std::unique_ptr<TShapeMultipart> TShapeMultipart::PolygonFragment(TShapeMultipart* Polygon)
{
    return ovl::PolygonOverlay(this, Polygon, oopFragment);
}

std::unique_ptr<TShapeMultipart> TShapeMultipart::MakeWindingBuffer(double Distance,
                                                                    int SegmentCount)
{
    return ovl::MakeWindingBuffer(*this, Distance, SegmentCount);
}

} // namespace ovl
