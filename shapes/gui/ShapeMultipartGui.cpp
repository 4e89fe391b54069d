/*
 * Builds the inspector rows of a multipart polyline or polygon, applies edits of those rows to the
 * shape and runs their menu verbs. GetFigureProperties stores the map view and builds the page;
 * part and point rows get their children through expand handlers. An edited row is routed by its
 * ids: SetPageProperty picks the setter from Id, and the part and point from Id2 and Id3. Verbs
 * carry the same indexes and reach the shape through the shared FSelf link, which the destructor
 * clears. The unit added by AddShapePropertyPagesUnit has to be initialised before pages are
 * built, since it fills in the row ids.
 */
#include "shapes/gui/ShapeMultipartGui.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyIdTable.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "figures/FigureGui.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ProgramUnits.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/gui/ShapeMultipartRows.h"
#include "shapes/gui/ShapePropertyIds.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace ovl {

namespace {

/// Background of the point rows.
constexpr TColor PagePointRowColor = 0xC0FFC0;
/// Most parts and points the count rows offer.
constexpr int PageMaxCount = 1000;

// Images of the rows and verbs.
constexpr int GeometryImage = 3087;
constexpr int InfoImage = 135;
constexpr int LengthImage = 3190;
constexpr int AreaImage = 3192;
constexpr int ContourAreaImage = 3193;
constexpr int PartsImage = 3243;
constexpr int PartImage = 3246;
constexpr int PartCountImage = 3249;
constexpr int PointCountImage = 3252;
constexpr int PointImage = 3255;
constexpr int RibLengthImage = 3258;
constexpr int RibDirectionImage = 3260;
constexpr int RibTurnImage = 3262;
constexpr int HighlightPartImage = 390;
constexpr int HighlightPointImage = 389;
constexpr int PickPointImage = 1059;
constexpr int DeletePointImage = 3587;

/// Distance of a default part from the bounds, model units.
constexpr double DefaultPartDistance = 10;

/// Drops the last parts, or adds default parts beyond the bounds, in one
/// update.
void SetPartCount(TShapeMultipart& Shape, int Value)
{
    // An unchanged count returns before the update is opened, so no empty update is made.
    if (Value == Shape.PartNumber())
        return;
    InFigureUpdate(Shape, &SMultipartSetPartNumber, [&] {
        // Shrinking takes one call, and the loop below then has nothing to do. Growing adds a part
        // per pass: from 2 to 4 parts Bifurcate runs twice, PartNumber being read anew each time.
        if (Value < Shape.PartNumber())
            Shape.SetPartNumber(Value);
        while (Shape.PartNumber() < Value)
            Shape.Bifurcate(DefaultPartDistance);
    });
}

/// Brings a into [Low, Low + 2 pi).
double Wrap(double A, double Low)
{
    // fmod keeps the sign of its first argument, so a negative remainder is lifted by one full
    // turn. With Low = 0, -pi/2 stays -pi/2 and is lifted to 3 pi/2; with Low = -pi, 3 pi/2 leaves
    // a remainder of pi/2 and gives -pi/2.
    A = std::fmod(A - Low, 2 * std::numbers::pi);
    if (A < 0)
        A += 2 * std::numbers::pi;
    return A + Low;
}

/// The turn in (-pi, pi].
double WrapTurn(double A)
{
    // Wrap includes the low end of its interval and a turn excludes it, so the one value -pi is
    // moved to pi. A turn of pi leaves Wrap as -pi and is put back here.
    A = Wrap(A, -std::numbers::pi);
    return A == -std::numbers::pi ? std::numbers::pi : A;
}

/// The shape a verb acts on, freed afterwards when the support says so.
class TVerbShape {
public:
    explicit TVerbShape(TPropertyShapeVerb& Verb)
    {
        // With the support gone FShape stays nullptr and FMustFree false, so the destructor frees
        // nothing. Callers test the object before they use -> or *, which do not check.
        if (IShapeMultipartPropertiesSupport* S = Verb.Support())
            FShape = S->GetShape(Verb.FigureId4, FMustFree);
    }
    ~TVerbShape()
    {
        if (FMustFree)
            delete FShape;
    }
    // A copy would free the same shape a second time when FMustFree is set.
    TVerbShape(const TVerbShape&) = delete;
    TVerbShape& operator=(const TVerbShape&) = delete;
    TShapeMultipart* operator->() const { return FShape; }
    explicit operator bool() const { return FShape != nullptr; }
    TShapeMultipart& operator*() const { return *FShape; }

private:
    TShapeMultipart* FShape = nullptr;
    bool FMustFree = false;
};

TPropertyShapeVerb* AsShapeVerb(TPropertyVerbProc* Verb)
{
    // Gives nullptr for a verb of another class as well as for a null Verb, so callers need just
    // one test.
    return dynamic_cast<TPropertyShapeVerb*>(Verb);
}

void HighlightPart(TProperty*, TPropertyVerbProc* V)
{
    TPropertyShapeVerb* Verb = AsShapeVerb(V);
    IContainer* Container = Verb && Verb->Support() ? Verb->Support()->GetContainer() : nullptr;
    if (!Container)
        return;
    // Holds the shape to the end of the function, because Points may refer to storage inside it.
    // PrepareChange is not called, as highlighting only reads.
    TVerbShape Shape(*Verb);
    if (!Shape)
        return;
    const TModelPointDynArray& Points = Shape->GetPartPoints(Verb->PartIndex);
    Container->FlashModelPoints(Points, nullptr, false, nullptr, nullptr,
                                IsPolygon(&*Shape) ? fpmPolygon : fpmPolyline);
}

/// Runs Change on the verb's shape after telling the support.
void ChangeShape(TPropertyVerbProc* V,
                 const std::function<void(TShapeMultipart&, const TPropertyShapeVerb&)>& Change)
{
    TPropertyShapeVerb* Verb = AsShapeVerb(V);
    if (!Verb || !Verb->Support())
        return;
    // Goes before the lookup, so that Change gets the shape as it stands after this call.
    Verb->Support()->PrepareChange(Verb->FigureId4);
    TVerbShape Shape(*Verb);
    if (Shape)
        Change(*Shape, *Verb);
}

void DeletePoint(TProperty*, TPropertyVerbProc* V)
{
    // The indexes are those stored when the menu was built. The least number of points is kept by
    // AddPartChildren, which enables this verb only above it.
    ChangeShape(V, [](TShapeMultipart& Shape, const TPropertyShapeVerb& Verb) {
        Shape.DeletePoint(Verb.PartIndex, Verb.PointIndex);
    });
}

void DeletePart(TProperty*, TPropertyVerbProc* V)
{
    // AddPartMenu offers this verb only when there are several parts, which keeps a lone part from
    // being deleted this way.
    ChangeShape(V, [](TShapeMultipart& Shape, const TPropertyShapeVerb& Verb) {
        Shape.DeletePart(Verb.PartIndex);
    });
}

/// The frame of the interactive verbs: while Track runs, the view's tracking
/// handler is replaced by one that runs it and then Live, inside an update
/// that is rolled back, so that the live changes leave no trace. The saved
/// handler comes back in every case. False when the user cancelled.
template <class FTrack>
bool TrackLive(TPropertyShapeVerb& Verb, IContainer& Container, TShapeMultipart& Shape,
               const std::function<void(TFlatPoint&)>& Live, FTrack Track)
{
    // Precondition: the support exists. PickPoint and DrawPart test it when they fetch the
    // container.
    IShapeMultipartPropertiesSupport& Support = *Verb.Support();
    // Kept in the verb because the replacement handler calls it from there.
    Verb.OldTrackingPos = Container.OnTracking();
    struct TRestore {
        IContainer& C;
        TPropertyShapeVerb& V;
        // Runs on return and on a throw alike, after the update has been closed. The exchange also
        // empties the verb's copy, so that no old handler stays behind in it.
        ~TRestore() { C.SetOnTracking(std::exchange(V.OldTrackingPos, nullptr)); }
    } Restore{Container, Verb};
    // Without an undo manager the live changes could not be taken back.
    const bool LiveChanges = Shape.GetUndoManager() != nullptr;
    // Verb and Container are captured by reference, which holds because Restore takes this handler
    // out before TrackLive is left. Live is copied, but the variables it refers to belong to the
    // caller, whose frame outlasts the tracking.
    Container.SetOnTracking([&Verb, &Container, Live, LiveChanges](
                                void* Sender, const TFlatPoint& Previous, TFlatPoint& Current) {
        // The earlier handler goes first because it may alter Current, which is passed by
        // reference; Live then works from the altered position.
        if (Verb.OldTrackingPos)
            Verb.OldTrackingPos(Sender, Previous, Current);
        if (!LiveChanges)
            return;
        Live(Current);
        Container.RefreshContent();
    });
    Support.PrepareChange(Verb.FigureId4);
    // The hook and the update are opened in this order and closed in reverse, on the failing path
    // too.
    Support.InvokeFigureHook(true);
    Support.BeginUpdate(&SPageTrackCoordinates);
    bool Done = true;
    try {
        Track();
    } catch (const EAbort&) {
        // The user broke the tracking off: the edit is not done, and that is no failure.
        Done = false;
    } catch (...) {
        // An error other than EAbort gets the same closing steps as a normal end, then goes on to
        // the caller.
        Support.RollbackAfterUpdated();
        Support.EndUpdate();
        Support.InvokeFigureHook(false);
        throw;
    }
    // The rollback comes while the update is still open, and after a successful track as well. A
    // caller that gets true therefore has to apply the final result itself, to the shape as it was
    // before tracking.
    Support.RollbackAfterUpdated();
    Support.EndUpdate();
    Support.InvokeFigureHook(false);
    return Done;
}

void PickPoint(TProperty* Prop, TPropertyVerbProc* V)
{
    TPropertyShapeVerb* Verb = AsShapeVerb(V);
    auto* Row = dynamic_cast<TPropertyPoint*>(Prop);
    IContainer* Container = Verb && Verb->Support() ? Verb->Support()->GetContainer() : nullptr;
    if (!Container || !Row)
        return;
    TVerbShape Shape(*Verb);
    if (!Shape)
        return;
    // The row holds its point in view units, so its owner converts it before the map view gets it.
    const TModelPoint Start = Prop->Owner()->PointViewToModel(Row->Point());
    Container->HighlightModelPoint(Start, nullptr);
    Container->MoveCursorToModelPoint(Start, nullptr);
    // Without a transformator the shape just does not follow the cursor; the pick still works,
    // since TrackModelPoint returns a model point.
    TCoordinateTransformator* T = Container->CurrentTransformator(nullptr);
    const int Part = Verb->PartIndex, Point = Verb->PointIndex;
    TModelPoint Picked = Start;
    const bool Done = TrackLive(
        *Verb, *Container, *Shape,
        [&](TFlatPoint& Current) {
            if (T)
                Shape->SetPoint(Part, Point, T->PointFlatToModel(Current));
        },
        [&] { Picked = Container->TrackModelPoint(nullptr); });
    if (!Done)
        return;
    // The live moves have been rolled back by now, so this one call makes the whole edit, from the
    // old position to the picked one.
    Shape->SetPoint(Part, Point, Picked);
    Container->RefreshContent();
}

void DrawPart(TProperty*, TPropertyVerbProc* V)
{
    TPropertyShapeVerb* Verb = AsShapeVerb(V);
    IContainer* Container = Verb && Verb->Support() ? Verb->Support()->GetContainer() : nullptr;
    if (!Container)
        return;
    TVerbShape Shape(*Verb);
    if (!Shape)
        return;
    TCoordinateTransformator* T = Container->CurrentTransformator(nullptr);
    const bool Polygon = IsPolygon(&*Shape);
    // Marks that no live part has been added yet. It is set on each run because an earlier one may
    // have left 0 here.
    Verb->PointIndex = -1;
    TModelPointDynArray Drawn;
    const bool Done = TrackLive(
        *Verb, *Container, *Shape,
        [&](TFlatPoint& Current) {
            const int Count = Container->GetTrackedCount();
            // Until the view has tracked a point there is nothing to join to the cursor.
            if (Count == 0 || !T)
                return;
            // The live part is added once and later moves rewrite its points. Without this mark
            // each move would append another part.
            if (Verb->PointIndex < 0) {
                Shape->AddPart();
                Verb->PointIndex = 0;
            }
            // Relies on AddPart having put the live part at the end.
            const int Last = Shape->PartNumber() - 1;
            // The tracked points are followed by the cursor position as a provisional last one: 2
            // tracked points make a live part of 3.
            TModelPointDynArray Points;
            for (int I = 0; I < Count; ++I)
                Points.push_back(T->PointFlatToModel(Container->GetTrackedPoint(I)));
            Points.push_back(T->PointFlatToModel(Current));
            Shape->SetPartPoints(Last, Points);
        },
        [&] {
            Drawn = Polygon ? Container->TrackModelPolygon(stPolygon, nullptr)
                            : Container->TrackModelPolyline(stPolyline, nullptr);
        });
    // An empty result adds nothing, just like a cancel.
    if (!Done || Drawn.empty())
        return;
    // The rollback took the live part away, so the finished one does not end up beside it.
    Shape->AddPart(Drawn);
    Container->RefreshContent();
}

} // namespace

// -- TPropertyShapeVerb -----------------------------------------------------------------

std::unique_ptr<TPropertyVerbProc> TPropertyShapeVerb::Create()
{
    return std::make_unique<TPropertyShapeVerb>();
}

void TPropertyShapeVerb::Assign(const TPropertyVerb& source)
{
    TPropertyVerbProc::Assign(source);
    // A source of another class gives only the base part; the fields below then keep their values.
    if (const auto* S = dynamic_cast<const TPropertyShapeVerb*>(&source)) {
        // Copies the link, not the support, so the copy too sees nullptr once the companion clears
        // it.
        ShapeSupport = S->ShapeSupport;
        FigureId4 = S->FigureId4;
        PartIndex = S->PartIndex;
        PointIndex = S->PointIndex;
        OldTrackingPos = S->OldTrackingPos;
    }
}

std::unique_ptr<TPropertyVerb> TPropertyShapeVerb::Clone() const
{
    auto Copy = std::make_unique<TPropertyShapeVerb>();
    // Goes through Assign, so a new field has to be added only there to be cloned as well.
    Copy->Assign(*this);
    return Copy;
}

// Pages are made long after start-up by code that cannot be handed the ids:
// they are found through the running program.
const TShapePageIds& ShapePageIds()
{
    // Has static lifetime, so the returned reference stays valid when no program runs.
    static const TShapePageIds none;
    // Looked up on each call and not cached, so ids filled in after a first call are still seen.
    const auto* found = TProgramUnits::FindRunning<TShapePageIds>();
    return found ? *found : none;
}

// -- TShapeMultipartGui -----------------------------------------------------------------

TShapeMultipartGui::TShapeMultipartGui(TFigure& AFigure)
    : TShapeFigureGui(AFigure), FSelf(std::make_shared<IShapeMultipartPropertiesSupport*>(this))
{
}

// Expand handlers and verbs hold copies of FSelf. Clearing the pointer inside it, rather than just
// dropping this copy, is what tells them that the companion is gone.
TShapeMultipartGui::~TShapeMultipartGui()
{
    *FSelf = nullptr;
}

const TFigureGuiClassInfo& TShapeMultipartGui::StaticClass()
{
    static const TFigureGuiClassInfo Info(
        "TShapeMultipartGui",
        [](TFigure& AFigure) { return std::make_unique<TShapeMultipartGui>(AFigure); },
        sizeof(TShapeMultipartGui));
    return Info;
}

TShapeMultipart& TShapeMultipartGui::Multipart() const
{
    return static_cast<TShapeMultipart&>(FFigure);
}

TShapeMultipart* TShapeMultipartGui::GetShape(std::int32_t, bool& MustFree)
{
    // The id is ignored, since the companion serves just its own figure. That figure is not handed
    // over, so the caller must not free it.
    MustFree = false;
    return &Multipart();
}

void TShapeMultipartGui::GetFigureProperties(IContainer* Container, TProperties& Properties,
                                             TGetPropertiesOptions Options)
{
    if (Options & gpoNewObject)
        return;
    // Stored before the build, because GetProperties reads it to decide which verbs the rows get.
    // A nullptr is stored too, and the part and point menus then leave out the verbs that need a
    // view.
    FContainer = Container;
    GetProperties(Properties, Options & gpoMultiSelection);
}

bool TShapeMultipartGui::SetFigureProperty(IContainer* Container, TProperty& Prop)
{
    // Unlike in GetFigureProperties, a nullptr leaves the remembered view in place.
    if (Container)
        FContainer = Container;
    return SetPageProperty(Prop);
}

void TShapeMultipartGui::FlashFigureProperty(IContainer* Container, TProperty& Prop)
{
    const int Id = Prop.Id();
    if (Id == ShapePropertyId(spiPoint) || Id == ShapePropertyId(spiPoint2) ||
        Id == ShapePropertyId(spiHeight) || Id == ShapePropertyId(spiMeasure)) {
        FlashRowAdjustPoint(Container, Prop);
        return;
    }
    if (Id != ShapePropertyId(spiPartLabel) && Id != ShapePropertyId(spiPointCount))
        return;
    TShapeMultipart& Shape = Multipart();
    // The row may have been built for a part that is gone by now, so Id2 is checked against the
    // present count before it serves as an index.
    if (!Container || Shape.PartNumber() == 0 || Prop.AdjustPoint() < 0 || Prop.Id2() < 0 ||
        Prop.Id2() >= Shape.PartNumber())
        return;
    // The handles form one run, two per point, that starts at the row's own handle: with 4 points
    // and AdjustPoint 10 they are 10 to 17.
    std::vector<int> Handles(2 * Shape.PartPointNumber(Prop.Id2()));
    for (std::size_t I = 0; I < Handles.size(); ++I)
        Handles[I] = Prop.AdjustPoint() + int(I);
    Container->FlashAdjustPoints(FFigure, Handles);
}

TPropertyShapeVerb* TShapeMultipartGui::AddShapeVerb(TPropertyMenu& Menu, const char* Caption,
                                                     int ImageIndex, TVerbClickProc OnClick,
                                                     bool Enabled, int PartIndex, int PointIndex)
{
    // The cast relies on the Create passed to AddVerb, which makes a TPropertyShapeVerb; a factory
    // of another class would make it invalid.
    auto* Verb = static_cast<TPropertyShapeVerb*>(
        Menu.AddVerb(Caption, ImageIndex, OnClick, Enabled, &TPropertyShapeVerb::Create));
    // The link instead of this, since the menu can outlive the companion.
    Verb->ShapeSupport = FSelf;
    Verb->FigureId4 = 0;
    Verb->PartIndex = PartIndex;
    Verb->PointIndex = PointIndex;
    return Verb;
}

void TShapeMultipartGui::GetProperties(TProperties& Properties, bool)
{
    const TShapePageIds& Ids = ShapePageIds();
    TShapeMultipart& Shape = Multipart();
    const bool Polygon = IsPolygon(&Shape);
    // Added to the base image indexes below, so the images of the poly types have to follow each
    // other in the order of the enum values.
    const int Pt = int(Shape.PolyType());
    TProperty* Geometry = Properties.AddMain(SShapeGeometry, {Ids.GeometryId});
    Geometry->SetImageIndex(GeometryImage);
    TProperties& Main = *Geometry->GetSubProperties();

    TProperty* Info = Main.AddLabel(SPageInfo, {Ids.InfoId});
    Info->SetImageIndex(InfoImage);
    Info->SetNameStyle(fsBold);
    TProperties& Facts = *Info->GetSubProperties();
    const double Length = Shape.Length(false);
    Facts
        .AddLabel(Format(Polygon ? SPagePerimeter : SPageLength,
                         Main.DistanceModelToViewStr(Length), Main.DistanceUnit()),
                  {Ids.LengthId})
        ->SetImageIndex(LengthImage + (Polygon ? 1 : 0));
    if (Polygon)
        Facts
            .AddLabel(Format(SPageArea, Main.SquareModelToViewStr(Shape.Square(false)),
                             Main.SquareUnit()),
                      {Ids.AreaId})
            ->SetImageIndex(Shape.PolyType() == ptContour ? ContourAreaImage : AreaImage);

    TProperty* Parts = Main.AddLabel(SPageParts, {Ids.PartsId});
    Parts->SetImageIndex(PartsImage + Pt);
    Parts->SetNameStyle(fsBold);
    // A row that already has actions is not given the verb again. Drawing needs a view, so without
    // one the verb is left out. DrawPart uses neither index passed here: it sets PointIndex
    // itself.
    if (FContainer && Parts->ActionCount() == 0)
        AddShapeVerb(*Parts->AddMenu(), SPageNewPart, Polygon ? 1399 : 1415, &DrawPart, true, 0,
                     -1);
    TProperties& PartRows = *Parts->GetSubProperties();
    // The range starts at 1, so the row does not offer a shape without parts.
    PartRows
        .AddInteger(SPagePartCount, Shape.PartNumber(), IntegerRange(1, PageMaxCount, 1),
                    {Ids.PartCountId})
        ->SetImageIndex(PartCountImage + Pt);
    // Captures the link and not this, because the row may be expanded after the companion is gone:
    // *Link is then nullptr, the cast gives nullptr and nothing is added. Id2 is the part index
    // stored in the row's ids.
    const TPropertyExpandEvent Expand = [Link = FSelf](TProperty* Row, IContainer*) {
        if (auto* Gui = dynamic_cast<TShapeMultipartGui*>(*Link))
            Gui->AddPartChildren(Row, Row->Id2());
    };
    if (Shape.PartNumber() == 1) {
        // The one part hangs its rows under "Контуры" itself.
        Parts->SetImageIndex(PartImage + Pt);
        AddPartMenu(Parts, 0);
        AddPartChildren(Parts, 0);
        return;
    }
    for (int I = 0; I < Shape.PartNumber(); ++I) {
        // Captions count from 1 and ids from 0: the first part is shown as number 1 and has Id2 =
        // 0.
        TProperty* Part = PartRows.AddLabel(Format(SPagePart, I + 1), {Ids.PartId, I});
        Part->SetNameStyle(fsBold);
        Part->SetImageIndex(PartImage + Pt);
        AddPartMenu(Part, I);
        // Only the first part starts expanded; the point rows of the others are left to Expand.
        Part->SetExpandedDefault(I == 0, Expand, FContainer);
    }
}

void TShapeMultipartGui::AddPartMenu(TProperty* Row, int PartIndex)
{
    if (Row->ActionCount() > 0)
        return;
    TShapeMultipart& Shape = Multipart();
    const bool Several = Shape.PartNumber() > 1;
    // Tested before AddMenu, so that a row with nothing to offer does not get an empty menu.
    if (!FContainer && !Several)
        return;
    TPropertyMenu& Menu = *Row->AddMenu();
    if (FContainer) {
        AddShapeVerb(Menu, SPageHighlightPart, HighlightPartImage, &HighlightPart, true, PartIndex,
                     0);
        // Added only when the delete verb is going to follow.
        if (Several)
            Menu.AddSeparator();
    }
    // A lone part cannot go: the verb is not offered for it.
    if (Several)
        AddShapeVerb(Menu, SPageDeletePart, IsPolygon(&Shape) ? 1398 : 1414, &DeletePart, true,
                     PartIndex, 0);
}

void TShapeMultipartGui::AddPartChildren(TProperty* Row, int PartIndex)
{
    const TShapePageIds& Ids = ShapePageIds();
    TShapeMultipart& Shape = Multipart();
    // This can run long after the row was made, when it is expanded, so the index is checked
    // against the shape as it is now.
    if (PartIndex < 0 || PartIndex >= Shape.PartNumber())
        return;
    const bool Polygon = IsPolygon(&Shape);
    const int Pt = int(Shape.PolyType());
    // The fewest points that still make a polygon or a polyline. It bounds the count row and
    // disables deletion at the limit: for a triangle N = 3, and 3 > 3 is false.
    const int MinPoints = Polygon ? 3 : 2;
    const int N = Shape.PartPointNumber(PartIndex);
    TProperties& Rows = *Row->GetSubProperties();
    Rows.AddInteger(SPagePointCount, N, IntegerRange(MinPoints, PageMaxCount, 1),
                    {Ids.PointCountId, PartIndex})
        ->SetImageIndex(PointCountImage + Pt);
    // Uses the link for the same reason as in GetProperties; here Id2 is the part and Id3 the
    // point.
    const TPropertyExpandEvent Expand = [Link = FSelf](TProperty* Point, IContainer*) {
        if (auto* Gui = dynamic_cast<TShapeMultipartGui*>(*Link))
            Gui->AddPointChildren(Point, Point->Id2(), Point->Id3());
    };
    for (int J = 0; J < N; ++J) {
        TPropertyPoint* Point = Rows.AddPoint(
            Format(SPagePoint, J + 1, Rows.AxisX(), Rows.AxisY(), Rows.CoordinateUnit()),
            Rows.PointModelToView(Shape.GetPoint(PartIndex, J)), Rows.DistanceModelToView(1),
            {Ids.PointId, PartIndex, J});
        // Turns the pair of part and point into the shape's single handle number, the form
        // FlashAdjustPoints takes.
        Point->SetAdjustPoint(Shape.IndicesToAdjustIndex(PartIndex, J));
        Point->SetBackColor(PagePointRowColor);
        Point->SetImageIndex(PointImage + Pt);
        if (Point->ActionCount() == 0) {
            TPropertyMenu& Menu = *Point->AddMenu();
            if (FContainer) {
                Menu.AddVerbPointFlash(SHighlightPoint, HighlightPointImage, FContainer);
                Menu.AddSeparator();
                AddShapeVerb(Menu, SPagePickPoint, PickPointImage, &PickPoint, true, PartIndex, J);
                Menu.AddSeparator();
            }
            // Stands outside the view test, because deleting a point works without a map view.
            AddShapeVerb(Menu, SPageDeletePoint, DeletePointImage, &DeletePoint, N > MinPoints,
                         PartIndex, J);
        }
        // The child rows describe the segment to the next point. The last point of an open line
        // has none: with N = 3 and J = 2, 3 < 3 is false and the row gets no expansion.
        if (Polygon || J + 1 < N)
            Point->SetExpandedDefault(false, Expand, FContainer);
    }
}

void TShapeMultipartGui::AddPointChildren(TProperty* Row, int PartIndex, int PointIndex)
{
    const TShapePageIds& Ids = ShapePageIds();
    TShapeMultipart& Shape = Multipart();
    if (PartIndex < 0 || PartIndex >= Shape.PartNumber())
        return;
    const int N = Shape.PartPointNumber(PartIndex);
    // The indexes come from a row that may be older than the shape's present state. A part with
    // fewer than two points has no segment to measure.
    if (PointIndex < 0 || PointIndex >= N || N < 2)
        return;
    const bool Polygon = IsPolygon(&Shape);
    // Neighbours wrap around the ends: with N = 4, point 3 has Next 0 and point 0 has Previous 3.
    // Adding N first matters for point 0, as -1 % 4 is -1 in C++.
    const int Next = (PointIndex + 1) % N;
    const int Previous = (N + PointIndex - 1) % N;
    const TModelPoint P = Shape.GetPoint(PartIndex, PointIndex);
    const TModelPoint PNext = Shape.GetPoint(PartIndex, Next);
    // Brought into [0, 2 pi), so the row does not show a negative direction.
    const double Direction = Wrap(Shape.GetRibDirection(PartIndex, PointIndex), 0);
    TProperties& Rows = *Row->GetSubProperties();
    // Gives each child row its polygon or polyline image and the state of its parent, and returns
    // the new menu so that the caller can hang the row's verb on it.
    auto Finish = [&](TProperty* Child, int Image) {
        Child->SetImageIndex(Image + (Polygon ? 1 : 0));
        Child->SetState(Row->State());
        TPropertyMenu* Menu = Child->AddMenu();
        Menu->SetNarrow(true);
        return Menu;
    };
    const TModelPoint Segment[] = {P, PNext};
    Finish(Rows.AddDouble(Format(SPageRibLength, Next + 1, Rows.DistanceUnit()),
                          Rows.DistanceModelToView(Shape.GetRibLength(PartIndex, PointIndex)),
                          {Ids.RibLengthId, PartIndex, PointIndex}),
           RibLengthImage)
        ->AddVerbFlash(SPageHighlightSegment, UndefinedModelPoint, Segment, FContainer,
                       fpmPolyline);
    Finish(Rows.AddAngle(Format(SPageRibDirection, Next + 1), Direction,
                         {Ids.RibDirectionId, PartIndex, PointIndex}),
           RibDirectionImage)
        ->AddVerbDirectionFlash(P, Direction, FContainer);
    // A turn needs a segment before the point as well as after it. The first point of a polyline
    // has none before; in a polygon the closing segment serves.
    if (Polygon || PointIndex > 0) {
        const TModelPoint Angle[] = {Shape.GetPoint(PartIndex, Previous), P, PNext};
        Finish(Rows.AddAngle(Format(SPageRibTurn, Previous + 1, PointIndex + 1, Next + 1),
                             WrapTurn(Shape.GetRibTurn(PartIndex, PointIndex)),
                             {Ids.RibTurnId, PartIndex, PointIndex}),
               RibTurnImage)
            ->AddVerbFlash(SPageHighlightAngle, UndefinedModelPoint, Angle, FContainer,
                           fpmPolyline);
    }
    // A bearing and a direction start from different axes and run in opposite senses, hence the
    // subtraction. Direction pi gives -pi/2, which Wrap turns into 3 pi/2. The flash verb still
    // takes the direction itself.
    Finish(Rows.AddAngle(Format(SPageRibBearing, Next + 1),
                         Wrap(std::numbers::pi / 2 - Direction, 0),
                         {Ids.RibBearingId, PartIndex, PointIndex}),
           RibDirectionImage)
        ->AddVerbDirectionFlash(P, Direction, FContainer);
}

void TShapeMultipartGui::SetProperty(TProperty& Prop, bool)
{
    // Takes the same path as SetFigureProperty, but drops the answer and leaves FContainer as it
    // is.
    SetPageProperty(Prop);
}

bool TShapeMultipartGui::SetPageProperty(TProperty& Prop)
{
    const TShapePageIds& Ids = ShapePageIds();
    const int Id = Prop.Id();
    // Labels and rows of other kinds are turned away before PrepareChange, so that they do not
    // announce a change.
    if (Id != Ids.PartCountId && Id != Ids.PointCountId && Id != Ids.PointId &&
        Id != Ids.RibLengthId && Id != Ids.RibDirectionId && Id != Ids.RibBearingId &&
        Id != Ids.RibTurnId)
        return false;
    PrepareChange(Prop.Id4());
    bool MustFree = false;
    TShapeMultipart* Found = GetShape(Prop.Id4(), MustFree);
    if (!Found)
        return false;
    // Frees a shape handed over with MustFree on every way out, also when a setter throws.
    std::unique_ptr<TShapeMultipart> Owned(MustFree ? Found : nullptr);
    TShapeMultipart& Shape = *Found;
    const int Part = Prop.Id2(), Point = Prop.Id3();
    // The list the row sits in converts between view and model units, so edited coordinates and
    // lengths go back through it.
    const TProperties& Rows = *Prop.Owner();
    if (Id == Ids.PartCountId) {
        SetPartCount(Shape, Prop.AsInteger());
    } else if (Id == Ids.PointCountId) {
        SetMultipartPartPointCount(Shape, FContainer, Part, Prop.AsInteger());
    } else if (Id == Ids.PointId) {
        auto* Row = dynamic_cast<TPropertyPoint*>(&Prop);
        if (!Row)
            return false;
        // The edit is made in view units: the old point is converted for SetupPoint, and its
        // answer is converted back for SetPoint.
        const TViewPoint Old = Rows.PointModelToView(Shape.GetPoint(Part, Point));
        Shape.SetPoint(Part, Point, Rows.PointViewToModel(Row->SetupPoint(Old)));
    } else if (Id == Ids.RibLengthId) {
        Shape.SetRibLength(Part, Point, Rows.DistanceViewToModel(Prop.AsDouble()));
    } else if (Id == Ids.RibDirectionId) {
        Shape.SetRibDirection(Part, Point, Prop.AsDouble());
    } else if (Id == Ids.RibBearingId) {
        // Undoes the conversion made in AddPointChildren. A bearing of 3 pi/2 gives -pi, which is
        // the same direction as pi.
        Shape.SetRibDirection(Part, Point, std::numbers::pi / 2 - Prop.AsDouble());
    } else {
        // Only RibTurnId is left at this point, thanks to the test at the top. An id added to that
        // test needs a branch of its own, or its value would be applied as a turn.
        Shape.SetRibTurn(Part, Point, Prop.AsDouble());
    }
    return true;
}

void AddShapePropertyPagesUnit(TProgramUnits& Program, const TPropertyIdTable& Ids)
{
    Program.List().AddUnit("ShapePropertyPages", [&Program, &Ids] {
        TShapePageIds& P = Program.Object<TShapePageIds>();
        // The place in this array is the number passed to Ids.Id: 0 fills GeometryId, 8 PointId
        // and 12 RibBearingId. Its order therefore has to match that of the table.
        std::int32_t* Fields[] = {
            &P.GeometryId,     &P.InfoId,    &P.LengthId,     &P.AreaId,  &P.PartsId,
            &P.PartCountId,    &P.PartId,    &P.PointCountId, &P.PointId, &P.RibLengthId,
            &P.RibDirectionId, &P.RibTurnId, &P.RibBearingId};
        // The bound has to equal the length of Fields: a larger one would read past the array, a
        // smaller one would leave ids at 0.
        for (int I = 0; I < 13; ++I)
            *Fields[I] = Ids.Id(I);
        RegisterFigureGui(&TShapeMultipart::StaticClass(), &TShapeMultipartGui::StaticClass());
    });
}

} // namespace ovl
