// Showing figures on the editing view: bringing them into view, flashing
// them by exclusive-or of an image on the window, flashing adjust points in
// self-cancelling not-xor passes, and drawing adjust points, block frames
// and the figure a context menu is about.

#include "base/gui/ImageList.h"
#include "base/values/Colors.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/editing/VectorContainer.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"
#include "figures/gui/AdjustPointDrawing.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace ovl {

namespace {

/// How long a flash stays, and the pause between two flashes (ms).
constexpr TTickCount FlashShowTime = 100;
constexpr TTickCount FlashPauseTime = 200;
/// Half the side of a flashed adjust point's square (pixels).
constexpr int AdjustPointHalf = 3;

// The argument is converted to TCompositionLayer* before it becomes untyped, so the handle is the
// address of that base whatever the layer's actual class.
const void* LayerHandleOf(const TCompositionLayer* layer)
{
    return layer;
}

/// The union of the flat bounds of figures of layer under the view's
/// transformator for that layer.
TFlatRect FiguresFlatExtent(TVectorContainer& view, TVectorLayer* layer,
                            const TLayerFigures& figures, TFlatRect extent)
{
    // A null layer, or below a layer without a transformator, adds nothing: the extent gathered so
    // far goes back unchanged, so callers can chain calls over several groups.
    if (layer == nullptr)
        return extent;
    TCoordinateTransformator* t = view.CurrentTransformator(LayerHandleOf(layer));
    if (t == nullptr)
        return extent;
    for (TFigure* figure : figures) {
        const TModelRect b = figure->Bounds();
        if (IsEmptyModelRect(b))
            continue;
        // All four corners are taken because the map to flat coordinates may turn or bend the box;
        // two opposite corners would then miss part of it.
        const TModelPoint corners[4] = {
            {b.Xmin, b.Ymin}, {b.Xmin, b.Ymax}, {b.Xmax, b.Ymax}, {b.Xmax, b.Ymin}};
        for (const TModelPoint& corner : corners) {
            const TFlatPoint p = t->PointModelToFlat(corner);
            // Unlike EditedFigureFlatBounds, which gives up on the whole figure, an undefined
            // corner is merely left out here and the remaining ones still count.
            if (!IsUndefinedPoint(p))
                extent = UnionFlatRect(extent, TFlatRect{p.X, p.Y, p.X, p.Y});
        }
    }
    return extent;
}

/// The layers' selections, saved to be put back.
class SavedSelections {
public:
    // Asks each layer for its present selection and ignores the figures listed in the group, so a
    // caller may pass a group with an empty list. The layers must not be null and must outlive
    // this object. It has to be built before the first SelectFigures call whose effect is to be
    // undone.
    explicit SavedSelections(const std::vector<TLayerFigureGroup>& groups)
    {
        for (const TLayerFigureGroup& group : groups) {
            TLayerFigures selected;
            group.Layer->GetSelectedFigures(selected);
            FSaved.push_back({group.Layer, std::move(selected)});
        }
    }
    ~SavedSelections()
    {
        for (TLayerFigureGroup& saved : FSaved) {
            // A destructor is noexcept by default, so an exception leaving it would end the
            // program. Catching inside the loop also lets the remaining layers get their
            // selections back.
            try {
                saved.Layer->SelectFigures(saved.Figures, nullptr);
            } catch (...) {
                // Swallowed: a selection that cannot be put back stays as the flash left it.
            }
        }
    }
    // A copy would put the same selections back a second time, possibly over a later change.
    SavedSelections(const SavedSelections&) = delete;
    SavedSelections& operator=(const SavedSelections&) = delete;

private:
    std::vector<TLayerFigureGroup> FSaved;
};

/// Combines image onto canvas by exclusive-or.
void XorImage(TCanvas& canvas, TBitmap& image)
{
    // Source and destination are the same rectangle, so pixels map one to one without scaling.
    const TRect all{0, 0, image.Width(), image.Height()};
    const std::uint32_t mode = canvas.CopyMode();
    // SRCINVERT stores source xor destination. A second call with the same image therefore
    // restores the canvas, provided nothing was painted there in between; black image pixels
    // change nothing.
    canvas.SetCopyMode(SRCINVERT);
    canvas.CopyRect(all, image.Canvas(), all);
    canvas.SetCopyMode(mode);
}

} // namespace

// -- Into view ----------------------------------------------------------------------------

void TVectorContainer::CheckInView(TVectorLayer* Layer, const TLayerFigures& Figures,
                                   TAnimationSpeed Animate)
{
    CheckFiguresInView({TLayerFigureGroup{Layer, Figures}}, Animate);
}

// The extent is gathered over all groups first, so the view is adjusted once for everything
// instead of layer by layer. With no usable bounds at all the view stays where it is.
void TVectorContainer::CheckFiguresInView(const std::vector<TLayerFigureGroup>& LayersAndFigures,
                                          TAnimationSpeed Animate)
{
    TFlatRect extent = EmptyFlatRect;
    for (const TLayerFigureGroup& group : LayersAndFigures)
        extent = FiguresFlatExtent(*this, group.Layer, group.Figures, extent);
    if (!IsEmptyModelRect(extent))
        CheckBoundsInView(extent, Animate);
}

// -- Flashing figures -------------------------------------------------------------------

void TVectorContainer::FlashSelected(bool CheckInView, int FlashNumber,
                                     const TFlashCallback& FlashCallback)
{
    const TLayeredComposition* composition = GetLayeredComposition();
    const TCompositionPage* page = composition != nullptr ? composition->ActivePage() : nullptr;
    if (page == nullptr)
        return;
    std::vector<TCompositionLayer*> layers;
    page->GetLayersForDrawing(layers, nullptr, false);
    std::vector<TLayerFigureGroup> groups;
    // Only vector layers with a non-empty selection form groups; if there are none, nothing is
    // repainted or flashed.
    for (TCompositionLayer* layer : layers) {
        auto* vector = dynamic_cast<TVectorLayer*>(layer);
        if (vector == nullptr)
            continue;
        TLayerFigureGroup group{vector, {}};
        vector->GetSelectedFigures(group.Figures);
        if (!group.Figures.empty())
            groups.push_back(std::move(group));
    }
    if (!groups.empty())
        FlashFiguresCustom(groups, CheckInView, FlashNumber, FlashCallback);
}

void TVectorContainer::FlashLayerSelected(TVectorLayer* Layer, bool CheckInView, int FlashNumber,
                                          const TFlashCallback& FlashCallback)
{
    if (Layer == nullptr)
        return;
    TLayerFigures selected;
    Layer->GetSelectedFigures(selected);
    if (!selected.empty())
        FlashFigures(Layer, selected, CheckInView, FlashNumber, FlashCallback);
}

void TVectorContainer::FlashLayersFigures(const std::vector<TVectorLayer*>& Layers,
                                          const TLayerFigures& Figures, bool CheckInView,
                                          int FlashNumber, const TFlashCallback& FlashCallback)
{
    // The lists are parallel: Figures[i] belongs to Layers[i]. The length check comes before any
    // other work, so a mismatch changes nothing on the view.
    if (Layers.size() != Figures.size())
        throw Exception(SFlashListsDiffer);
    std::vector<TLayerFigureGroup> groups;
    for (size_t i = 0; i < Layers.size(); ++i) {
        if (Layers[i] == nullptr || Figures[i] == nullptr)
            continue;
        // Figures of one layer are merged into one group, because FlashFiguresCustom makes one
        // SelectFigures call per group. Layers {A, B, A} with figures {f1, f2, f3} give A: {f1,
        // f3} and B: {f2}.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const TLayerFigureGroup& g) { return g.Layer == Layers[i]; });
        if (it == groups.end())
            it = groups.insert(groups.end(), TLayerFigureGroup{Layers[i], {}});
        // After an insertion the iterator is the one insert returned, as growth of the vector
        // invalidates the older ones.
        it->Figures.push_back(Figures[i]);
    }
    if (!groups.empty())
        FlashFiguresCustom(groups, CheckInView, FlashNumber, FlashCallback);
}

void TVectorContainer::FlashFigures(TVectorLayer* Layer, const TLayerFigures& Figures,
                                    bool CheckInView, int FlashNumber,
                                    const TFlashCallback& FlashCallback)
{
    if (Layer == nullptr)
        return;
    FlashFiguresCustom({TLayerFigureGroup{Layer, Figures}}, CheckInView, FlashNumber,
                       FlashCallback);
}

void TVectorContainer::FlashFigure(TVectorLayer* Layer, TFigure* Figure, bool CheckInView,
                                   int FlashNumber, const TFlashCallback& FlashCallback)
{
    if (Layer == nullptr || Figure == nullptr)
        return;
    FlashFigures(Layer, {Figure}, CheckInView, FlashNumber, FlashCallback);
}

// Builds the image that XorImage puts on the window. The layers must already have the figures to
// flash selected. The bitmap belongs to FFlashImage and is reused while the client size stays the
// same, so the returned reference holds only until a later call replaces or redraws it.
TBitmap& TVectorContainer::MakeFlashImage(const std::vector<TLayerFigureGroup>& Groups,
                                          const TFlashCallback& FlashCallback)
{
    // A window without client area still gets a bitmap of at least one pixel each way.
    const int width = std::max(ClientWidth(), 1);
    const int height = std::max(ClientHeight(), 1);
    // 32-bit pixels: the format the raster engine fills and strokes fastest.
    if (!FFlashImage || FFlashImage->Width() != width || FFlashImage->Height() != height)
        FFlashImage = std::make_unique<TBitmap>(width, height, pf32bit);
    TCanvas& canvas = FFlashImage->Canvas();
    const TColor flashColor = ColorToRGB(Unit().FlashColor());
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(flashColor);
    // The background takes the flash colour so that the closing PATINVERT turns it to zero, which
    // leaves the window untouched under exclusive-or.
    canvas.FillRect({0, 0, width, height});
    TLayeredComposition* composition = GetLayeredComposition();
    for (const TLayerFigureGroup& group : Groups) {
        TCoordinateTransformator* t = CurrentTransformator(LayerHandleOf(group.Layer));
        if (t == nullptr)
            continue;
        // Drawn directly, the layer shows whether or not it is switched on.
        bool handled = false;
        if (composition != nullptr)
            composition->DoBeforeLayerDraw(*group.Layer, canvas, handled, *t);
        group.Layer->DrawContent(canvas, nullptr, *t, true, false);
        if (composition != nullptr)
            composition->DoAfterLayerDraw(*group.Layer, canvas, handled, *t);
    }
    // Layer drawing may have left other pens and brushes, so the callback starts from known ones.
    // Black is the useful default: 0 xor the flash colour gives the flash colour itself.
    if (FlashCallback) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(0);
        canvas.Pen().SetStyle(psSolid);
        canvas.Pen().SetColor(0);
        canvas.Pen().SetMode(pmCopy);
        FlashCallback(*CurrentTransformator(nullptr), canvas);
    }
    // The brush is set again because the layers or the callback may have changed it, and PATINVERT
    // combines the pixels with the current brush. With flash colour (255, 0, 0), background
    // becomes (0, 0, 0) and a black figure pixel becomes (255, 0, 0); on a white window that pixel
    // then shows as (0, 255, 255) until the second pass.
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(flashColor);
    canvas.SelectedHandle().PatBlt(0, 0, width, height, PATINVERT);
    return *FFlashImage;
}

void TVectorContainer::FlashFiguresCustom(const std::vector<TLayerFigureGroup>& Groups,
                                          bool CheckInView, int FlashNumber,
                                          const TFlashCallback& FlashCallback)
{
    // The view must move before the image is made, since the image is drawn with the current
    // transformators and laid over the window pixel for pixel.
    if (CheckInView)
        CheckFiguresInView(Groups, asNormal);
    // The window is brought up to date before the first exclusive-or; a repaint between the two
    // passes of a flash would leave the second one drawing the image instead of removing it.
    UpdateContentAll();
    Repaint();
    // Every way out from here on, including an exception from the callback, puts the selections
    // back.
    SavedSelections saved(Groups);
    for (const TLayerFigureGroup& group : Groups) {
        try {
            group.Layer->SelectFigures(group.Figures, nullptr);
        } catch (...) {
            // Swallowed: the layer flashes what it has selected.
        }
    }
    if (FlashNumber <= 0)
        return;
    TBitmap& image = MakeFlashImage(Groups, FlashCallback);
    for (int n = 0; n < FlashNumber; ++n) {
        XorImage(Canvas(), image);
        FlushWindow();
        const bool waited = SleepWhileFlash(FlashShowTime);
        // The image is removed before the result of the wait is looked at, so an interrupted flash
        // never stays on the window.
        XorImage(Canvas(), image);
        FlushWindow();
        // The pause is skipped after the last flash: three uninterrupted flashes take 100 + 200 +
        // 100 + 200 + 100 = 700 ms.
        if (!waited || (n + 1 < FlashNumber && !SleepWhileFlash(FlashPauseTime)))
            break;
    }
}

// -- Adjust points ----------------------------------------------------------------------

void TVectorContainer::AdjustPointsPass(TCanvas& Canvas, TVectorLayer& Layer, TFigure* Figure,
                                        std::span<const int> Indexes, bool ShowHidden)
{
    // The points are fetched anew in each pass. Two passes cancel only if figure, transformator,
    // indexes and ShowHidden are the same in both.
    TCoordinateTransformator* t = CurrentTransformator(LayerHandleOf(&Layer));
    TAdjustPointDynArray points;
    Layer.GetAdjustPoints(Figure, points, t);
    // Not-xor stores the complement of pen xor screen, for the outline and the brush fill alike,
    // and is its own inverse. A screen byte 0x30 under black becomes 0xCF, and the next pass makes
    // it 0x30 again.
    Canvas.Pen().SetMode(pmNotXor);
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetColor(0);
    Canvas.Pen().SetWidth(1);
    Canvas.Brush().SetStyle(bsSolid);
    for (int index : Indexes) {
        // Indexes that do not fit the figure's current points are passed over.
        if (index < 0 || index >= int(points.size()))
            continue;
        const TAdjustPoint& point = points[size_t(index)];
        if ((point.PointType == atHidden && !ShowHidden) || IsUndefinedPoint(point.Position))
            continue;
        const TPoint p = t->PointModelToDevice(point.Position);
        Canvas.Brush().SetColor(ColorToRGB(AdjustPointColor(point.PointType)));
        // GDI leaves out the right and bottom edges, hence the + 1. For p.X = 100 the square
        // covers pixels 97 to 103, seven wide with the point in the middle.
        Canvas.Rectangle(p.X - AdjustPointHalf, p.Y - AdjustPointHalf, p.X + AdjustPointHalf + 1,
                         p.Y + AdjustPointHalf + 1);
        if (point.PointType == atNew) {
            // LineTo does not draw its end pixel, so each arm of the cross is three pixels long,
            // from p - 1 to p + 1.
            Canvas.MoveTo(p.X - 1, p.Y);
            Canvas.LineTo(p.X + 2, p.Y);
            Canvas.MoveTo(p.X, p.Y - 1);
            Canvas.LineTo(p.X, p.Y + 2);
        }
    }
    // The canvas is the window's own when flashing; later drawing must not inherit the not-xor
    // mode.
    Canvas.Pen().SetMode(pmCopy);
}

void TVectorContainer::FlashAdjustPointsLayer(TVectorLayer* Layer, TFigure* Figure,
                                              std::span<const int> Indexes, bool ShowHidden)
{
    if (Layer == nullptr || Figure == nullptr || Indexes.empty())
        return;
    // Every pass is drawn, so that the window ends as it was; input only
    // cuts the waits short.
    bool waiting = true;
    // Each entry stands for one pass and the wait after it, so the table needs an even number of
    // entries for the passes to cancel out.
    for (const TTickCount wait : TMapViewUnit::AdjustPointFlashTimes) {
        AdjustPointsPass(Canvas(), *Layer, Figure, Indexes, ShowHidden);
        FlushWindow();
        // Once a wait is cut short, the remaining passes follow without delay. A zero wait does
        // not sleep and leaves the flag alone.
        if (waiting && wait > 0)
            waiting = SleepWhileFlash(wait);
    }
}

void TVectorContainer::FlashAdjustPoints(TFigure* Figure, std::span<const int> Indexes,
                                         bool ShowHidden)
{
    // There may be no edited layer; the null is turned away by the called method.
    FlashAdjustPointsLayer(EditedLayer(), Figure, Indexes, ShowHidden);
}

void TVectorContainer::FlashAdjustPoints(TFigure& figure, std::span<const int> indices)
{
    // Passing a pointer and three arguments selects the other overload, so this does not call
    // itself.
    FlashAdjustPoints(&figure, indices, false);
}

// -- Drawing ----------------------------------------------------------------------------

void TVectorContainer::DrawAdjustPoints(TCanvas& Canvas, bool DrawBounds)
{
    // The frame of the block replaces the points here, whereas DrawSelectedAdjustPoints draws it
    // in addition to them.
    if (DrawBounds) {
        DrawFigureAdjustPoints(Canvas, &FLastBlockExtent, nullptr);
        return;
    }
    TVectorLayer* layer = EditedLayer();
    TFigure* figure = GetEditedFigure();
    if (layer == nullptr || figure == nullptr)
        return;
    TCoordinateTransformator* t = CurrentTransformator(LayerHandleOf(layer));
    TAdjustPointDynArray points;
    layer->GetAdjustPoints(figure, points, t);
    // The ovl:: qualifier is needed because the member of the same name hides the free function.
    ovl::DrawFigureAdjustPoints(&Canvas, t, false, false, false, nullptr, nullptr, &points);
}

void TVectorContainer::DrawSelectedAdjustPoints(TCanvas& Canvas, bool OnlySelected, bool DrawBounds)
{
    TVectorLayer* layer = EditedLayer();
    TFigure* figure = GetEditedFigure();
    if (layer == nullptr || figure == nullptr)
        return;
    TCoordinateTransformator* t = CurrentTransformator(LayerHandleOf(layer));
    TAdjustPointDynArray points;
    layer->GetAdjustPoints(figure, points, t);
    // Flags run parallel to points. With four points and FEditedPoints {1, 7}, index 7 is ignored
    // and only flag 1 is set; OnlySelected then hides points 0, 2 and 3.
    TBooleanDynArray selection(points.size(), false);
    for (int index : FEditedPoints)
        if (index >= 0 && index < int(points.size()))
            selection[size_t(index)] = true;
    for (size_t i = 0; i < points.size(); ++i)
        if (!points[i].Selectable || (OnlySelected && !selection[i]))
            points[i].PointType = atHidden;
    ovl::DrawFigureAdjustPoints(&Canvas, t, false, false, false, nullptr, &selection, &points);
    // A single selected point gets no frame.
    if (DrawBounds && FEditedPoints.size() > 1 && !IsEmptyModelRect(FLastBlockExtent))
        DrawFigureAdjustPoints(Canvas, &FLastBlockExtent, nullptr);
}

void TVectorContainer::DrawCurrentFigure(int AX, int AY, TVectorLayer* Layer, TFigure* Figure)
{
    if (Layer == nullptr || Figure == nullptr)
        return;
    TCanvas& canvas = Memory().Canvas();
    if (!IsFigureVerbMenuOnBlock(Figure)) {
        // The empty figure list is enough, as SavedSelections reads the selection from the layer.
        SavedSelections saved({TLayerFigureGroup{Layer, {}}});
        TCoordinateTransformator* t = CurrentTransformator(LayerHandleOf(Layer));
        SwitchFlashColor();
        // Declared after saved, so the flash colour is switched back first and the selection
        // restored next, also when drawing throws.
        const TScopeExit switchBack([] { SwitchFlashColor(); });
        Layer->SelectFigures({Figure}, nullptr);
        if (t != nullptr)
            Layer->DrawContent(canvas, nullptr, *t, true, false);
    }
    // The image is drawn in either case, also when the figure itself is not. The offset puts (AX,
    // AY) at the centre of a 16-pixel image: (100, 50) gives a corner at (92, 42).
    GetSmallImages().Draw(canvas, AX - 8, AY - 8, PopupFigureImage);
}

} // namespace ovl
