/*
 * Provides the default behaviour of a layer renderer: per-figure data, plain drawing, legend rows,
 * label-box handles, hit testing and settings storage. Layer, DefId and shape type are looked up
 * through the owner, so a renderer without an owner answers with neutral values. NeedFigureData
 * prepares the figure data once; RenderStart then sets the pen and brush, and the Render methods
 * draw from the shared device point and part arrays. Handle code starts from the four-corner box
 * of GetTextVertices and turns it into numbered points used for drawing, hit testing and dragging.
 * Copying goes through SaveTo and LoadFrom on a memory stream.
 */
#include "documents/renderers/Renderer.h"

#include "base/Progress.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/StreamHelpers.h"
#include "base/values/Colors.h"
#include "base/values/ShiftState.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyLabelRows.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/FigureEditingView.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/RendererLegendRow.h"
#include "documents/renderers/RendererRegistry.h"
#include "documents/renderers/Renderers.h"
#include "figures/Figure.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/core/MapView.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Region.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/render/DrawingPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace ovl {

namespace {

// Written ahead of the per-figure bytes by SaveDataToStream and handed to ReadStreamVersion on
// load, so a change in that layout needs a new number.
constexpr std::int32_t RendererDataVersion = 1;
constexpr int LegendWidth = 100;
constexpr int LegendHeight = 15;

/// A shape of a layer's figure, freed afterwards when the layer made it.
class RendererShape {
public:
    RendererShape(TVectorLayer* layer, TFigure* figure)
    {
        if (layer == nullptr || figure == nullptr)
            return;
        // The layer reports through this flag whether it built the shape for this call. Only then
        // does FOwned take it; otherwise FShape is borrowed and must not be deleted here.
        bool copy = false;
        FShape = layer->GetFigureShape(figure, copy);
        if (copy)
            FOwned.reset(FShape);
    }
    // Null when the layer, the figure or its shape is missing. A shape the layer made dies with
    // this object, so the pointer must not be kept longer.
    TShapeFigure* Get() const { return FShape; }

private:
    TShapeFigure* FShape = nullptr;
    std::unique_ptr<TShapeFigure> FOwned;
};

TModelPoint Midpoint(const TModelPoint& a, const TModelPoint& b)
{
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

/// The colour of a default symbol: the flash colour while selected.
COLORREF SymbolColor(bool selected, TColor normal)
{
    return COLORREF(ColorToRGB(selected ? GetFlashColor() : normal));
}

/// Gives a canvas back the clip region it had (or none) when the scope ends.
class ClipKeeper {
public:
    // GetClipRgn answers 1 only when a clip region is set; any other answer counts as no region,
    // and the destructor then removes the clip altogether.
    explicit ClipKeeper(TCanvas* canvas)
        : FCanvas(canvas), FClipped(canvas != nullptr && canvas->Handle().GetClipRgn(FClip) == 1)
    {
    }
    ~ClipKeeper()
    {
        if (FCanvas != nullptr)
            FCanvas->Handle().SelectClipRgn(FClipped ? &FClip : nullptr);
    }
    ClipKeeper(const ClipKeeper&) = delete;
    ClipKeeper& operator=(const ClipKeeper&) = delete;

private:
    TCanvas* FCanvas;
    // Must stay declared before FClipped: members are initialised in declaration order, and the
    // initialiser of FClipped fills this region.
    TRegion FClip;
    bool FClipped;
};

} // namespace

TRenderer::TRenderer(TRenderers* AOwner)
    : TOwnedObject(AOwner), FOwner(AOwner), FCaption(SDefaultRendererDescription)
{
}

TRenderer::~TRenderer() = default;

TRendererClass TRenderer::StaticClass()
{
    // Built on the first call and kept until the program ends, so each call returns the same
    // address.
    static const TRendererClassInfo info("TRenderer", nullptr, RendererCreatorOf<TRenderer>(),
                                         SDefaultRendererDescription);
    return &info;
}

// --- Owner -----------------------------------------------------------------------------

TVectorLayer* TRenderer::GetLayer() const
{
    return FOwner != nullptr ? FOwner->Layer() : nullptr;
}

// Answers -1 without an owner, the same value SaveTo gives as the default for DefId.
int TRenderer::GetDefId() const
{
    return FOwner != nullptr ? FOwner->DefID() : -1;
}

std::uint8_t TRenderer::OwnerShapeType() const
{
    return FOwner != nullptr ? FOwner->ShapeType() : 0;
}

int TRenderer::GetIndex() const
{
    return FOwner != nullptr ? FOwner->IndexOf(this) : -1;
}

// Reorders within the owner's list by moving from the present index. Without an owner it does
// nothing.
void TRenderer::SetIndex(int Value)
{
    if (FOwner != nullptr)
        FOwner->Move(GetIndex(), Value);
}

TImageIndex TRenderer::GetImageIndex() const
{
    return ClassType()->GetNewImageIndex(OwnerShapeType());
}

void TRenderer::SetVisible(bool Value)
{
    FVisible = Value;
}

// --- Per-figure data ----------------------------------------------------------------------

void* TRenderer::GetFigureData(TFigure* Figure)
{
    TVectorLayer* layer = GetLayer();
    auto* block =
        static_cast<std::uint8_t*>(layer != nullptr ? layer->GetUserData(Figure) : nullptr);
    if (block != nullptr) {
        int offset = FDataOffset;
        if (!FTypedDataOffsets.empty()) {
            // An offset registered for the figure's own DefId overrides FDataOffset; a DefId not
            // in the map falls back to FDataOffset.
            const auto it = FTypedDataOffsets.find(layer->GetFigureDefId(Figure));
            if (it != FTypedDataOffsets.end())
                offset = it->second;
        }
        return block + offset;
    }
    // A block of the renderer's own size per figure: renderers never share
    // it, and no renderer writes past it.
    if (FDataSize <= 0)
        return nullptr;
    // The lookup creates an empty entry for a figure seen for the first time, and the size test
    // then fills it with zeros. A later change of FDataSize also resets the block to zeros,
    // dropping what it held.
    std::vector<std::uint8_t>& own = FOwnData[Figure];
    if (own.size() != size_t(FDataSize))
        own.assign(size_t(FDataSize), 0);
    return own.data();
}

// Prepares a single figure through the same InitFiguresData that NeedFigureData uses for the whole
// list, but with false as the second argument. It does not itself touch FValidFigureData.
bool TRenderer::InitFigureData(TFigure* Figure)
{
    return InitFiguresData({Figure}, false);
}

// Prepares the data of the layer's figures of this DefId unless they are already valid. After a
// failure the flag stays false, so the next call tries again.
void TRenderer::NeedFigureData()
{
    if (FValidFigureData)
        return;
    TVectorLayer* layer = GetLayer();
    if (layer == nullptr)
        return;
    TLayerFigureList figures = layer->GetDefIDFigures(GetDefId(), false);
    static const std::vector<TFigure*> none;
    // A preparation may clip the paint's canvas to measure or draw aside;
    // the paint goes on with the clip it had.
    ClipKeeper clip(FCanvas);
    try {
        // A preparation that answers false had nothing to prepare: the data
        // are as valid as they will be.
        InitFiguresData(figures.List() != nullptr ? *figures.List() : none, true);
        // Set only after InitFiguresData has returned, so an exception can't leave half-prepared
        // data marked as valid.
        FValidFigureData = true;
    } catch (const EProgressAbortAll&) {
        throw;
    } catch (const std::exception&) {
        // The data stay invalid and the figures are drawn by default.
        FValidFigureData = false;
    }
}

// Writes the version and then FDataSize raw bytes per figure, with no figure ids or counts.
// Loading therefore needs the same figures in the same order and the same FDataSize.
void TRenderer::SaveDataToStream(TStream& S, const std::vector<TFigure*>& Figures)
{
    WriteStreamVersion(S, RendererDataVersion);
    if (FDataSize <= 0) {
        // With no data to write, the progress still advances by the full number of figures.
        StepProgress(int(Figures.size()));
        return;
    }
    for (TFigure* figure : Figures) {
        // FDataSize is positive here, so GetFigureData always has a block to give, if need be a
        // new one filled with zeros.
        S.WriteBuffer(GetFigureData(figure), FDataSize);
        StepProgress(1);
    }
}

void TRenderer::LoadDataFromStream(TStream& S, const std::vector<TFigure*>& Figures)
{
    std::int32_t version = 0;
    ReadStreamVersion(S, version, RendererDataVersion, SRendererDataObject);
    if (FDataSize > 0)
        for (TFigure* figure : Figures) {
            S.ReadBuffer(GetFigureData(figure), FDataSize);
            StepProgress(1);
        }
    // Loaded data count as prepared, so NeedFigureData will not compute them again.
    FValidFigureData = true;
}

// --- Drawing ---------------------------------------------------------------------------------

void TRenderer::RenderStart()
{
    TVectorLayer* layer = GetLayer();
    if (FCanvas == nullptr || layer == nullptr)
        return;
    // Sets only what stays the same for the whole run. Base type 3 needs a pen and base type 5 a
    // black outline plus a solid brush; the colour that depends on selection is set per figure in
    // RenderPolyline and RenderPolygon. Other types are left alone.
    switch (ShapeBaseType(TShapeType(layer->GetDefIDShapeType(GetDefId())))) {
    case 3:
        FCanvas->Pen().SetStyle(psSolid);
        FCanvas->Pen().SetWidth(1);
        break;
    case 5:
        FCanvas->Pen().SetColor(RGB(0, 0, 0));
        FCanvas->Pen().SetStyle(psSolid);
        FCanvas->Pen().SetWidth(1);
        FCanvas->Brush().SetStyle(bsSolid);
        break;
    default:
        break;
    }
}

void TRenderer::RenderPoint(TFigure* /*Point*/)
{
    if (FCanvas == nullptr || FDevicePointNumber < 1)
        return;
    // A point is a single pixel at the first device point; further points are ignored.
    FCanvas->SetPixel(FDevicePoints[0].X, FDevicePoints[0].Y, SymbolColor(FSelected, clRed));
}

void TRenderer::RenderPolyline(TFigure* /*Polyline*/)
{
    if (FCanvas == nullptr || FDevicePartNumber < 1)
        return;
    FCanvas->Pen().SetColor(SymbolColor(FSelected, clBlue));
    // The part counts cut the one point array into separate lines: counts of 3 and 2 over five
    // points draw points 0 to 2 and 3 to 4, with no line between them. The counts must add up to
    // no more than FDevicePointNumber.
    FCanvas->PolyPolyline({FDevicePoints, size_t(FDevicePointNumber)},
                          {FDevicePartCounts, size_t(FDevicePartNumber)});
}

void TRenderer::RenderPolygon(TFigure* /*Polygon*/)
{
    if (FCanvas == nullptr || FDevicePartNumber < 1)
        return;
    // Only the fill shows the selection; the outline keeps the pen chosen in RenderStart.
    FCanvas->Brush().SetColor(SymbolColor(FSelected, clGray));
    FCanvas->PolyPolygon({FDevicePoints, size_t(FDevicePointNumber)},
                         {FDevicePartCounts, size_t(FDevicePartNumber)});
}

void TRenderer::RenderMultipoint(TFigure* /*Multipoint*/, const TModelRect* /*Bounds*/)
{
    if (FCanvas == nullptr)
        return;
    const COLORREF color = SymbolColor(FSelected, clGreen);
    for (int i = 0; i < FDevicePointNumber; ++i)
        FCanvas->SetPixel(FDevicePoints[i].X, FDevicePoints[i].Y, color);
}

// --- Legend and editing -----------------------------------------------------------------------

void TRenderer::LegendSize(TCanvas* /*ACanvas*/, int& Width, int& Height)
{
    Width = LegendWidth;
    Height = LegendHeight;
}

namespace {

/// The editing view of the renderer's composition; nullptr without one.
TMapView* RendererView(TRenderer& renderer)
{
    TVectorLayer* layer = renderer.GetLayer();
    auto* composition = layer != nullptr ? layer->Composition() : nullptr;
    TFigureEditingView* view =
        composition != nullptr ? TFigureEditingView::Of(composition->GetContainer()) : nullptr;
    return view != nullptr ? &view->MapView() : nullptr;
}

/// A left double click on a row's label or right part edits the renderer.
TPropertyMouseEvent EditGesture(TRenderer* renderer)
{
    // The handler keeps the bare renderer pointer, so a row must not call it after the renderer is
    // gone.
    return [renderer](TProperty*, TPropertyMouseHitTest hitTest, bool mouseDown,
                      TMouseButton button, TShiftState shift, int, int) {
        const bool onRow = hitTest == phtOnLabel || hitTest == phtOnRight;
        if (mouseDown && button == mbLeft && (shift & ssDouble) != 0 && onRow)
            renderer->EditProperties(0, RendererView(*renderer));
    };
}

/// The row id the legend rows of renderers take (index 1: the picture
/// rows, 2: the check boxes).
std::int32_t LegendRowId(TRenderer& renderer, int index)
{
    TVectorLayer* layer = renderer.GetLayer();
    return layer != nullptr && layer->Composition() != nullptr
               ? layer->Composition()->Unit().LegendPropertyId(index)
               : 0;
}

} // namespace

void TRenderer::GetLegendProperties(TCanvas* ACanvas, TProperties& Properties, TVectorLayer* Layer,
                                    bool RendererHidden)
{
    // The DefId and position tell the rows of renderers apart (rows of
    // equal ids are one).
    auto* row = static_cast<TRendererLegendRow*>(Properties.AddBoolean(
        FCaption, GetVisible(), {LegendRowId(*this, 2), GetDefId(), GetIndex()},
        &TRendererLegendRow::ClassInfo));
    row->SetRenderer(this);
    row->SetImageIndex(GetImageIndex());
    row->SetStateOnIcon(true);
    row->SetSmall(true);
    row->SetNoGridLines(true);
    // Only an outer reason disables this row. When just this renderer is hidden its check box
    // stays usable, so that it can be switched on again, while the picture row below is disabled
    // through LegendBuild.
    if (RendererHidden)
        row->SetDisabled(true);
    row->SetExpandedLocal(FWithLegend);
    // Both handlers write straight into the renderer, so expanding or renaming the row changes the
    // settings that SaveTo stores. They capture this, and the row must not use them after the
    // renderer is destroyed.
    row->SetOnExpanded([this](TProperty*, bool expanded) { FWithLegend = expanded; });
    row->SetOnNameEdited([this](TProperty*, std::string& name) { FCaption = name; });
    row->SetOnMouse(EditGesture(this));
    LegendBuild(ACanvas, *row->GetSubProperties(), Layer, RendererHidden || !GetVisible());
}

void TRenderer::LegendBuild(TCanvas* ACanvas, TProperties& Properties, TVectorLayer* /*Layer*/,
                            bool RendererHidden)
{
    int width = 0;
    int height = 0;
    LegendSize(ACanvas, width, height);
    // Turns the picture height into text lines of 16, held between 1 and 5: a height of 15 gives
    // 1, 40 gives 3, and 100 would give 7 but is cut to 5.
    const int lines = std::clamp(height / 16 + 1, 1, 5);
    TPropertyCustom* row =
        Properties.AddCustom("", lines, RowNumberRange(lines, lines), true,
                             [this](TProperty* prop, TCanvas& canvas, const TRect& rect, unsigned) {
                                 int w = 0;
                                 int h = 0;
                                 // The size is asked for again with the canvas actually painted
                                 // on, since it may differ from the one used to choose the line
                                 // count.
                                 LegendSize(&canvas, w, h);
                                 // Keeps the picture at the left edge and centres it vertically:
                                 // in a row from 0 to 20 a height of 15 runs from 2 to 17.
                                 TRect r{rect.Left, (rect.Top + rect.Bottom - h) / 2, rect.Left + w,
                                         (rect.Top + rect.Bottom + h) / 2};
                                 LegendPaint(canvas, r, !prop->Disabled());
                             },
                             {LegendRowId(*this, 1), GetDefId(), GetIndex()});
    row->SetImageIndex(-1);
    row->SetNoGridLines(true);
    if (RendererHidden)
        row->SetDisabled(true);
    row->SetOnMouse(EditGesture(this));
}

// Hands the editing to the function registered for this renderer's class. False means that there
// is no owner, registry or editor, or that the editor itself answered false.
bool TRenderer::EditProperties(int NodeTagEx, TMapView* AContainer)
{
    const TRendererRegistry* registry = FOwner != nullptr ? FOwner->Registry() : nullptr;
    const TRendererEditFunc* editor =
        registry != nullptr ? registry->FindEditor(ClassType()) : nullptr;
    return editor != nullptr && (*editor)(*this, NodeTagEx, AContainer);
}

// --- Label boxes and adjust points --------------------------------------------------------------

std::array<TModelPoint, 8> TRenderer::BoxAdjustPoints(const std::array<TModelPoint, 4>& Box)
{
    const auto& [p0, p1, p2, p3] = Box;
    return {p3, Midpoint(p3, p2), p2, Midpoint(p2, p1), p1, Midpoint(p1, p0), p0, Midpoint(p0, p3)};
}

TModelPoint TRenderer::GetAdjustPointPos(TFigure* Figure, int Number)
{
    std::array<TModelPoint, 4> box;
    if (Number < 0 || Number > 8 || !GetTextVertices(Figure, box))
        return UndefinedModelPoint;
    // Number 8 is the centre, which comes from the shape and not from the box, so it need not lie
    // in the middle of the label.
    if (Number == 8)
        return GetCenterPos(Figure, false);
    return BoxAdjustPoints(box)[size_t(Number)];
}

// Gives the anchor that handles scale and turn about. Points use their position, base type 5 the
// middle of its bounds, and the remaining types the middle of their largest segment. Missing
// shapes or segments give UndefinedModelPoint, which callers must test for.
TModelPoint TRenderer::GetCenterPos(TFigure* AFigure, bool /*Moving*/)
{
    RendererShape shape(GetLayer(), AFigure);
    TShapeFigure* s = shape.Get();
    if (s == nullptr)
        return UndefinedModelPoint;
    const TShapeType type = s->GetBaseShapeType();
    if (type == 1 || type == 8) {
        TModelPointDynArray points;
        s->GetTotalPoints(points, nullptr, nullptr);
        // For type 8 the point is the one last chosen by FindCurrentFigureNumber, so that must
        // have run for this figure. An index beyond the figure's points ends in
        // UndefinedModelPoint.
        const size_t at = type == 1 ? 0 : size_t(FCurrentFigureNumber);
        return at < points.size() ? points[at] : UndefinedModelPoint;
    }
    if (type == 5) {
        const TModelRect b = s->Bounds();
        return {(b.Xmin + b.Xmax) / 2, (b.Ymin + b.Ymax) / 2};
    }
    auto* multipart = dynamic_cast<TShapeMultipart*>(s);
    int part = 0;
    int segment = 0;
    if (multipart == nullptr || !multipart->LargestSegment(part, segment))
        return UndefinedModelPoint;
    const int count = multipart->PartPointNumber(part);
    const TModelPoint& a = multipart->GetPoint(part, segment);
    // The remainder wraps the closing segment: with 4 points, segment 3 joins point 3 to point 0.
    const TModelPoint& b = multipart->GetPoint(part, (segment + 1) % count);
    return Midpoint(a, b);
}

// Corners both size and rotate, 1 and 5 only rotate, and the rest only size. Base type 3 loses
// rotation, so its handle 1 is left with no kind at all. The figure's own permitted kinds then
// narrow the result further.
TRendererAdjustPointTypes TRenderer::GetAdjustPointKind(TFigure* Figure, int Number)
{
    TRendererAdjustPointTypes kind = raSize;
    if (Number == 0 || Number == 2 || Number == 4 || Number == 6)
        kind = raSize | raRotate;
    else if (Number == 1 || Number == 5)
        kind = raRotate;
    if (ShapeBaseType(TShapeType(OwnerShapeType())) == 3)
        kind &= TRendererAdjustPointTypes(~raRotate);
    return kind & GetFigureAdjustPointKinds(Figure);
}

void TRenderer::DrawAdjustPoint(int Number, TCanvas& ACanvas, const TPoint& Pos,
                                TRendererAdjustPointTypes Kind, int BrushStyle)
{
    ACanvas.Pen().SetColor(RGB(0, 0, 0));
    ACanvas.Pen().SetStyle(psSolid);
    ACanvas.Pen().SetWidth(1);
    ACanvas.Brush().SetColor(Number == GetCenterPointNumder() ? RGB(0, 0, 0) : RGB(255, 255, 255));
    ACanvas.Brush().SetStyle(TBrushStyle(BrushStyle));
    const int x = Pos.X;
    const int y = Pos.Y;
    // The three marks are independent and can overlap: a corner that sizes and rotates gets a
    // circle inside its square.
    if ((Kind & raMove) != 0) {
        DrawLineWithArrows(ACanvas, {x - 9, y}, {x + 9, y}, true, 0.8, false);
        DrawLineWithArrows(ACanvas, {x, y - 9}, {x, y + 9}, true, 0.8, false);
    }
    if ((Kind & raSize) != 0)
        ACanvas.Rectangle(x - 4, y - 4, x + 4, y + 4);
    if ((Kind & raRotate) != 0)
        ACanvas.Ellipse(x - 3, y - 3, x + 3, y + 3);
}

void TRenderer::DrawAdjustPoints(TCanvas& ACanvas, TFigure* Figure, int BrushStyle)
{
    std::array<TModelPoint, 4> box;
    if (FTransformator == nullptr || !GetTextVertices(Figure, box))
        return;
    ACanvas.Pen().SetColor(RGB(0, 0, 0));
    ACanvas.Pen().SetStyle(psSolid);
    ACanvas.Pen().SetWidth(1);
    ACanvas.Brush().SetColor(RGB(255, 255, 255));
    // A clear brush keeps the outline from painting over the label inside it. The handles come
    // afterwards and so lie on top of the outline.
    ACanvas.Brush().SetStyle(bsClear);
    std::array<TPoint, 4> corners;
    for (size_t i = 0; i < 4; ++i)
        corners[i] = FTransformator->PointModelToDevice(box[i]);
    ACanvas.Polygon(corners);
    for (int n = 0; n < GetAdjustPointCount(); ++n) {
        const TPoint pos = FTransformator->PointModelToDevice(GetAdjustPointPos(Figure, n));
        DrawAdjustPoint(n, ACanvas, pos, GetAdjustPointKind(Figure, n), BrushStyle);
    }
}

double TRenderer::GetDistanceToRend(TFigure* Figure, const TModelPoint& Pos)
{
    std::array<TModelPoint, 4> box;
    // Without a box the answer is UndefinedValue, which callers compare as a distance too large to
    // match.
    if (!GetTextVertices(Figure, box))
        return UndefinedValue;
    return PolygonDistance(Pos, box.data(), 4, 0);
}

// Answers a handle number, -1 for dragging the whole box, or -2 for nothing. A position further
// from the box than the tolerance is rejected before any handle is tried.
int TRenderer::HotAdjustPoint(TFigure* Figure, const TModelPoint& Pos, double DeltaModelPixels)
{
    if (GetDistanceToRend(Figure, Pos) > DeltaModelPixels)
        return -2;
    int result = (FPossibleAdjustPointKinds & raMove) != 0 ? -1 : -2;
    const bool size = (FPossibleAdjustPointKinds & raSize) != 0;
    const bool rotate = (FPossibleAdjustPointKinds & raRotate) != 0;
    for (int n = 0; n < GetAdjustPointCount(); ++n) {
        const TModelPoint p = GetAdjustPointPos(Figure, n);
        if (std::hypot(p.X - Pos.X, p.Y - Pos.Y) > DeltaModelPixels)
            continue;
        // Matches the division in GetAdjustPointKind for the eight box points. The centre, 8, is
        // in neither list and so is never returned.
        const bool sizes = n == 0 || n == 2 || n == 3 || n == 4 || n == 6 || n == 7;
        const bool rotates = n == 0 || n == 1 || n == 2 || n == 4 || n == 5 || n == 6;
        if ((size && sizes) || (rotate && rotates)) {
            result = n;
            // The first handle in reach wins, so on a small box where several overlap the lowest
            // number is taken.
            break;
        }
    }
    return result;
}

// Draws the box as it would look after a drag by dx, dy, without changing the figure or its stored
// data. Number -1 shifts the box; a handle turns or scales it about the centre. It throws EAbort
// when the handle allows neither, which callers must expect.
void TRenderer::MovingAdjustPointBy(TMapView& Container, TFigure* Figure, int Number, double dx,
                                    double dy)
{
    std::array<TModelPoint, 4> box;
    if (!GetTextVertices(Figure, box))
        return;
    std::array<TModelPoint, 8> points = BoxAdjustPoints(box);
    if (Number == -1) {
        const double sx = (FPossibleAdjustPointKinds & raDx) != 0 ? dx : 0;
        const double sy = (FPossibleAdjustPointKinds & raDy) != 0 ? dy : 0;
        for (TModelPoint& p : points)
            p = {p.X + sx, p.Y + sy};
    } else {
        // A handle on the centre (or an undefined one) gives no scale and
        // no turn: the silent abort tells the drag that there is nothing
        // to show.
        if (Number < 0 || Number > 8)
            throw EAbort();
        const TModelPoint c = GetCenterPos(Figure, true);
        const TModelPoint h = GetAdjustPointPos(Figure, Number);
        const TModelPoint h2{h.X + dx, h.Y + dy};
        const double r = std::hypot(h.X - c.X, h.Y - c.Y);
        // Written as a negated test so that a NaN distance is refused as well. All these aborts
        // happen before the canvas is touched, so no pen mode is left changed.
        if (!(r > 0) || !std::isfinite(r) || IsUndefinedPoint(c) || IsUndefinedPoint(h))
            throw EAbort();
        // Compares the handle's new and old positions as seen from the centre. With centre (0,0),
        // handle (10,0) and a drag of (0,10), the handle goes to (10,10): scale is about 1.41 and
        // turn is 45 degrees.
        const double scale = std::hypot(h2.X - c.X, h2.Y - c.Y) / r;
        double turn = std::atan2(h2.Y - c.Y, h2.X - c.X) - std::atan2(h.Y - c.Y, h.X - c.X);
        while (turn < 0)
            turn += 2 * std::numbers::pi;
        // The kind of the dragged handle decides for all eight points, so the box keeps its form:
        // handle 1 only turns it, handle 3 only scales it.
        const TRendererAdjustPointTypes kind = GetAdjustPointKind(Figure, Number);
        const double cs = std::cos(turn);
        const double sn = std::sin(turn);
        for (TModelPoint& p : points) {
            double vx = p.X - c.X;
            double vy = p.Y - c.Y;
            if ((kind & raRotate) != 0) {
                // Kept in a temporary because the next line still needs the old vx.
                const double rx = vx * cs - vy * sn;
                vy = vx * sn + vy * cs;
                vx = rx;
            }
            if ((kind & raSize) != 0) {
                vx *= scale;
                vy *= scale;
            }
            p = {c.X + vx, c.Y + vy};
        }
    }
    TCoordinateTransformator* transformator = Container.CurrentTransformator(nullptr);
    if (transformator == nullptr)
        return;
    TCanvas& canvas = Container.Canvas();
    // With this mode and the black pen the lines invert what lies under them, so repeating the
    // call with the same values erases the drawing.
    canvas.Pen().SetMode(pmNotXor);
    std::array<TPoint, 4> corners;
    for (int n = 0; n < 8; ++n) {
        const TPoint pos = transformator->PointModelToDevice(points[size_t(n)]);
        DrawAdjustPoint(n, canvas, pos, GetAdjustPointKind(Figure, n), bsClear);
        canvas.Pen().SetMode(pmNotXor);
        // Even handles 0, 2, 4, 6 become corners 0 to 3, which run round the box in order.
        if (n % 2 == 0)
            corners[size_t(n / 2)] = pos;
    }
    canvas.Brush().SetStyle(bsClear);
    canvas.Polygon(corners);
    // Puts back the normal pen mode, or later drawing on this canvas would go on inverting.
    canvas.Pen().SetMode(pmCopy);
}

// Chooses which point of a base type 8 figure GetCenterPos will use: the one nearest to Pos, the
// lower index on a tie. Other types, and figures without a shape, get 0.
void TRenderer::FindCurrentFigureNumber(TFigure* Figure, const TModelPoint& Pos)
{
    FCurrentFigureNumber = 0;
    if (ShapeBaseType(TShapeType(OwnerShapeType())) != 8)
        return;
    RendererShape shape(GetLayer(), Figure);
    if (shape.Get() == nullptr)
        return;
    TModelPointDynArray points;
    shape.Get()->GetTotalPoints(points, nullptr, nullptr);
    double best = UndefinedValue;
    for (size_t i = 0; i < points.size(); ++i) {
        const double d = std::hypot(points[i].X - Pos.X, points[i].Y - Pos.Y);
        if (d < best) {
            best = d;
            FCurrentFigureNumber = int(i);
        }
    }
}

TFigure* TRenderer::GetFigureAtRendPos(const TModelPoint& Pos, double MaxShift)
{
    TVectorLayer* layer = GetLayer();
    if (layer == nullptr)
        return nullptr;
    const double viewScale = FTransformator != nullptr ? FTransformator->ViewScale() : 1;
    // Converts the drawing slack from device to model units, since a label may lie away from its
    // figure: a slack of 20 at a view scale of 2 widens the search by 10 on each side.
    const double slack = viewScale != 0 ? GetDrawSlack() / viewScale : 0;
    TLayerFigures figures;
    // The rectangle takes its larger Y second and its smaller Y last.
    layer->GetFiguresAtRect({Pos.X - slack, Pos.Y + slack, Pos.X + slack, Pos.Y - slack}, figures);
    TFigure* result = nullptr;
    double best = UndefinedValue;
    for (TFigure* figure : figures) {
        // Must come before the distance, so that anything taken from FCurrentFigureNumber belongs
        // to this candidate and not to the one before.
        FindCurrentFigureNumber(figure, Pos);
        const double d = GetDistanceToRend(figure, Pos);
        // The strict comparison keeps the earlier figure when two are equally near.
        if (d <= MaxShift && d < best) {
            best = d;
            result = figure;
        }
    }
    return result;
}

// --- Settings storage --------------------------------------------------------------------------

void TRenderer::SaveTo(TPropertyStream& Stream)
{
    Stream.WriteString("Description", FCaption, "");
    Stream.WriteBoolean("Visible", GetVisible(), true);
    Stream.WriteBoolean("WithLegend", FWithLegend, true);
    Stream.WriteInteger("DefId", GetDefId(), -1);
    Stream.WriteBoolean("ScaleCheck", FScaleCheck, false);
    Stream.WriteDouble("MinDrawScale", FMinDrawScale, 1e-6);
    Stream.WriteDouble("MaxDrawScale", FMaxDrawScale, 1e6);
    Stream.WriteDouble("ScaleFactor", FScaleFactor, 1.0);
    Stream.WriteByte("PossibleAdjustPointKinds", FPossibleAdjustPointKinds, 0);
}

void TRenderer::LoadFrom(TPropertyStream& Stream)
{
    FCaption = Stream.ReadString("Description", "");
    SetVisible(Stream.ReadBoolean("Visible", true));
    FWithLegend = Stream.ReadBoolean("WithLegend", true);
    FScaleCheck = Stream.ReadBoolean("ScaleCheck", false);
    FMinDrawScale = Stream.ReadDouble("MinDrawScale", 1e-6);
    FMaxDrawScale = Stream.ReadDouble("MaxDrawScale", 1e6);
    FScaleFactor = Stream.ReadDouble("ScaleFactor", 1.0);
    FPossibleAdjustPointKinds = Stream.ReadByte("PossibleAdjustPointKinds", 0);
}

namespace {

/// A memory property stream of the formats of the renderer's composition.
std::unique_ptr<TPropertyStream> SettingsStream(const TRenderer& renderer)
{
    TVectorLayer* layer = renderer.GetLayer();
    if (layer == nullptr || layer->Composition() == nullptr)
        throw Exception(SRendererWithoutLayer);
    return layer->Composition()->Unit().Formats().CreateMemoryPropertyStream("", nullptr);
}

} // namespace

TRenderer* TRenderer::CreateCopy(TRenderers* AOwner)
{
    std::unique_ptr<TPropertyStream> stream = SettingsStream(*this);
    SaveTo(*stream);
    // Creates the same class as this renderer. The smart pointer frees the copy if loading throws;
    // on success the caller receives the bare pointer.
    std::unique_ptr<TRenderer> copy(ClassType()->Create(AOwner));
    // The stream has just been written, so it must be opened at its root before LoadFrom can read
    // the settings.
    stream->OpenRoot();
    copy->LoadFrom(*stream);
    // These three are not part of the stream and have to be carried over by hand.
    copy->FDataOffset = FDataOffset;
    copy->FModified = FModified;
    copy->FValidFigureData = FValidFigureData;
    return copy.release();
}

// Takes over only what SaveTo writes; unlike CreateCopy it leaves the data offset, the modified
// flag and the validity of the figure data as they were.
void TRenderer::Assign(TRenderer& Renderer)
{
    std::unique_ptr<TPropertyStream> stream = SettingsStream(Renderer);
    Renderer.SaveTo(*stream);
    stream->OpenRoot();
    LoadFrom(*stream);
}

} // namespace ovl
