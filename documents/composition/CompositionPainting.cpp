// The document drawn: the content protocol, the one-shot painter, the
// preview and the refresh of the views that show it.

#include "documents/composition/Composition.h"
#include "documents/composition/SmoothAverage.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/core/MapView.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

namespace ovl {

namespace {

// No deadline: a drawing step runs to its end.
constexpr TTickCount NoDeadline = ~TTickCount(0);

} // namespace

// Starts from the empty rectangle and lets the handler fill it in. Without a handler the extent
// stays empty, and callers such as PaintAll, Print and UpdateContentSmooth then draw nothing.
TFlatRect TComposition::FullFlatExtent()
{
    TFlatRect extent = EmptyFlatRect;
    if (OnGetFullExtent)
        OnGetFullExtent(*this, extent);
    return extent;
}

void TComposition::DoBeforeContentDraw(TCanvas& canvas, TCoordinateTransformator& transformator)
{
    if (OnBeforeContentDraw)
        OnBeforeContentDraw(*this, canvas, transformator);
}

void TComposition::DoAfterContentDraw(TCanvas& canvas, TCoordinateTransformator& transformator)
{
    if (OnAfterContentDraw)
        OnAfterContentDraw(*this, canvas, transformator);
}

// Runs one phase of a paint. In the starting and finishing phases the before and after handlers
// come first, and OnUpdateContent follows in every phase, so it still gets a call after
// DoAfterContentDraw.
void TComposition::UpdateContent(TCanvas& canvas, TCompositionCache* /*cache*/,
                                 TCoordinateTransformator& flatTransformator, TDrawPhase drawPhase,
                                 TTickCount timeOverTick, std::unique_ptr<TObject>& updateData,
                                 bool& updateFinished)
{
    // Preset so that a handler that leaves the flag alone, a missing handler or a nested call ends
    // the drawing loop in Paint.
    updateFinished = true;
    if (FInUpdate)
        return; // a paint started from a handler of this update draws nothing
    // Clears the flag on every exit, also when a handler throws; otherwise each later paint would
    // return at the check above. It stands after that check so that a nested call cannot clear the
    // flag of the outer one.
    struct TLeave {
        bool& InUpdate;
        ~TLeave() { InUpdate = false; }
    } leave{FInUpdate};
    FInUpdate = true;
    if (drawPhase == dpStarting)
        DoBeforeContentDraw(canvas, flatTransformator);
    else if (drawPhase == dpFinishing)
        DoAfterContentDraw(canvas, flatTransformator);
    if (OnUpdateContent)
        OnUpdateContent(*this, canvas, flatTransformator, drawPhase, timeOverTick, updateData,
                        updateFinished);
}

// Runs a whole paint in one call: the starting phase once, the drawing phase until it reports its
// end, the finishing phase once. UpdateContentSmooth calls this for each tile, so handlers see the
// full sequence per tile.
void TComposition::Paint(TCanvas& canvas, TCoordinateTransformator& transformator)
{
    TCompositionCache cache;
    // Gone after this call: no layer's picture is worth keeping in it.
    cache.SetTransient(true);
    // Handlers keep their state between phases here; it is freed when the paint ends, also by an
    // exception.
    std::unique_ptr<TObject> updateData;
    bool finished = true;
    UpdateContent(canvas, &cache, transformator, dpStarting, NoDeadline, updateData, finished);
    // A do loop, because the starting phase has already left finished true: the drawing phase must
    // run at least once.
    do {
        UpdateContent(canvas, &cache, transformator, dpDrawing, NoDeadline, updateData, finished);
    } while (!finished);
    UpdateContent(canvas, &cache, transformator, dpFinishing, NoDeadline, updateData, finished);
}

void TComposition::Paint(TCanvas& canvas, TCoordinateTransformator& transformator, bool smooth,
                         std::uint8_t smoothFactor)
{
    if (smooth)
        PaintSmooth(canvas, transformator, smoothFactor);
    else
        Paint(canvas, transformator);
}

void TComposition::Paint(TCanvas& canvas, const TRect& deviceRect, const TFlatPoint& viewOrigin,
                         double viewScale, double scaleXY, double sizeFactor, TModelUnit flatUnit,
                         bool smooth, std::uint8_t smoothFactor)
{
    TPaintFlatTransformator transformator(deviceRect, viewOrigin, viewScale, scaleXY, sizeFactor,
                                          flatUnit);
    Paint(canvas, transformator, smooth, smoothFactor);
}

void TComposition::PaintSmooth(TCanvas& canvas, const TRect& deviceRect,
                               const TFlatPoint& viewOrigin, double viewScale, double scaleXY,
                               double sizeFactor, TModelUnit flatUnit, std::uint8_t smoothFactor)
{
    TPaintFlatTransformator transformator(deviceRect, viewOrigin, viewScale, scaleXY, sizeFactor,
                                          flatUnit);
    PaintSmooth(canvas, transformator, smoothFactor);
}

// Only schedules a window update for each view; RefreshContainers also recomputes the extents and
// refreshes the content.
void TComposition::InvalidateContainers()
{
    for (int i = 0; i < ContainerCount(); ++i)
        Containers(i)->ScheduleWindowUpdate();
}

void TComposition::RefreshContainers()
{
    for (int i = 0; i < ContainerCount(); ++i) {
        Containers(i)->UpdateBlockExtent();
        Containers(i)->RefreshContent(true, true);
    }
}

// Fits the document to the width of deviceRect. The scale comes from the widths alone: 800 pixels
// for an extent 400 units wide give 2 pixels per unit, whatever the height.
void TComposition::PaintAll(TCanvas& canvas, const TRect& deviceRect, double scaleXY,
                            double sizeFactor, TModelUnit flatUnit, bool smooth,
                            std::uint8_t smoothFactor)
{
    // Read outside the try block, so an exception from the extent handler does reach the caller.
    const TFlatRect extent = FullFlatExtent();
    if (IsEmptyModelRect(extent))
        return;
    try {
        // The origin is the top left corner, Xmin and Ymax, because flat Y grows upwards while
        // device Y grows downwards.
        TPaintFlatTransformator transformator(deviceRect, {extent.Xmin, extent.Ymax},
                                              (deviceRect.Right - deviceRect.Left) /
                                                  (extent.Xmax - extent.Xmin),
                                              scaleXY, sizeFactor, flatUnit);
        if (smooth)
            PaintSmooth(canvas, transformator, smoothFactor);
        else
            Paint(canvas, transformator);
    } catch (const std::exception&) {
        // Swallowed: a picture of the whole document is a convenience: a failing layer
        // leaves it incomplete rather than failing its caller.
    }
}

// Takes origin and scale from FitFlatExtent, so both width and height count here. Unlike PaintAll
// it lets exceptions through.
void TComposition::PaintAllSmooth(TCanvas& canvas, int width, int height)
{
    const TFlatRect extent = FullFlatExtent();
    if (IsEmptyModelRect(extent))
        return;
    TFlatPoint origin;
    double scale = 0;
    FitFlatExtent(extent, width, height, origin, scale);
    TPaintFlatTransformator transformator({0, 0, width, height}, origin, scale, 1, 0.2, muUnknown);
    PaintSmooth(canvas, transformator, 4);
}

// Draws what the first view shows, or the whole document when no view is attached. The result is
// null for an empty area or a failed drawing, and callers have to expect that.
std::unique_ptr<TBitmap> TComposition::CreatePreviewPicture()
{
    const TFlatRect area =
        ContainerCount() > 0 ? Containers(0)->VisibleFlatExtent() : FullFlatExtent();
    if (IsEmptyModelRect(area))
        return nullptr;
    try {
        auto bitmap = std::make_unique<TBitmap>(PreviewSize, PreviewSize, pf32bit);
        auto& canvas = bitmap->Canvas();
        // This fill is what remains when PaintSmooth draws nothing, as with a view that shows some
        // area while the full extent is empty.
        canvas.Brush().SetColor(COLORREF(FBackColor));
        canvas.FillRect({0, 0, PreviewSize, PreviewSize});
        TFlatPoint origin;
        double scale = 0;
        FitFlatExtent(area, PreviewSize, PreviewSize, origin, scale);
        TPaintFlatTransformator transformator({0, 0, PreviewSize, PreviewSize}, origin, scale, 1,
                                              0.2, muUnknown);
        PaintSmooth(canvas, transformator, 4);
        return bitmap;
    } catch (const std::exception&) {
        return nullptr; // a document without a preview is still a document
    }
}

// Replaces the stored preview even when the new one is null, so an outdated picture is not saved
// with the document.
void TComposition::MakePreview()
{
    FPreview = CreatePreviewPicture();
}

} // namespace ovl
