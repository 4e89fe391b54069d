// The document drawn: the content protocol, the one-shot painter, the
// preview and the refresh of the views that show it.

#include "documents/Composition.h"
#include "geometry/PaintTransformators.h"
#include "mapview/CustomContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

namespace ovl {

namespace {

// No deadline: a drawing step runs to its end.
constexpr TTickCount NoDeadline = ~TTickCount(0);

} // namespace

TFlatRect TComposition::FullFlatExtent()
{
    // Without a handler the extent stays empty, and a document with no containers then gets no
    // preview.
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

void TComposition::UpdateContent(TCanvas& canvas, TCompositionCache* /*cache*/,
                                 TCoordinateTransformator& flatTransformator,
                                 TDrawPhase drawPhase, TTickCount timeOverTick,
                                 std::unique_ptr<TObject>& updateData, bool& updateFinished)
{
    // Set before anything else, so a nested call or a missing handler ends the loop in Paint; a
    // handler with work left must set it to false.
    updateFinished = true;
    if (FInUpdate)
        return; // a paint started from a handler of this update draws nothing
    // Clears the flag on leaving, also when a handler throws. It is created after the nested-call
    // check, so a nested call cannot clear the outer call's flag.
    struct TLeave {
        bool& InUpdate;
        ~TLeave() { InUpdate = false; }
    } leave{FInUpdate};
    FInUpdate = true;
    // Both handlers run ahead of OnUpdateContent, so the after-draw handler comes before the
    // content's own finishing step.
    if (drawPhase == dpStarting)
        DoBeforeContentDraw(canvas, flatTransformator);
    else if (drawPhase == dpFinishing)
        DoAfterContentDraw(canvas, flatTransformator);
    if (OnUpdateContent)
        OnUpdateContent(*this, canvas, flatTransformator, drawPhase, timeOverTick, updateData,
                        updateFinished);
}

void TComposition::Paint(TCanvas& canvas, TCoordinateTransformator& transformator)
{
    TCompositionCache cache;
    // Lives across all the steps, so the content handler can keep its progress here between calls.
    std::unique_ptr<TObject> updateData;
    bool finished = true;
    UpdateContent(canvas, &cache, transformator, dpStarting, NoDeadline, updateData, finished);
    // At least one drawing step runs, whatever the starting step left in finished.
    do {
        UpdateContent(canvas, &cache, transformator, dpDrawing, NoDeadline, updateData, finished);
    } while (!finished);
    UpdateContent(canvas, &cache, transformator, dpFinishing, NoDeadline, updateData, finished);
}

void TComposition::RefreshContainers()
{
    for (int i = 0; i < ContainerCount(); ++i) {
        Containers(i)->UpdateBlockExtent();
        Containers(i)->RefreshContent(true, true);
    }
}

std::unique_ptr<TBitmap> TComposition::CreatePreviewPicture()
{
    // The preview shows what the first container shows; the full extent serves only a document
    // without containers.
    const TFlatRect area =
        ContainerCount() > 0 ? Containers(0)->VisibleFlatExtent() : FullFlatExtent();
    if (IsEmptyModelRect(area))
        return nullptr;
    try {
        auto bitmap = std::make_unique<TBitmap>(PreviewSize, PreviewSize, pf32bit);
        auto& canvas = bitmap->Canvas();
        canvas.Brush().SetColor(COLORREF(FBackColor));
        canvas.FillRect({0, 0, PreviewSize, PreviewSize});
        TPaintFlatTransformator transformator;
        const double width = area.Xmax - area.Xmin;
        const double height = area.Ymax - area.Ymin;
        const double size = PreviewSize;
        // The longer side fills the picture; the other is centred.
        if (width * size > height * size) {
            const double scale = size / width;
            transformator.Setup({0, 0, PreviewSize, PreviewSize},
                                {area.Xmin, (area.Ymax + area.Ymin) / 2 + size / scale / 2}, scale,
                                1, 0.2, muUnknown);
        } else {
            const double scale = size / height;
            transformator.Setup({0, 0, PreviewSize, PreviewSize},
                                {(area.Xmin + area.Xmax) / 2 - size / scale / 2, area.Ymax}, scale,
                                1, 0.2, muUnknown);
        }
        Paint(canvas, transformator);
        return bitmap;
    } catch (const std::exception&) {
        return nullptr; // a document without a preview is still a document
    }
}

void TComposition::MakePreview()
{
    // Replaces the old preview even when the new one is null, so no outdated picture remains.
    FPreview = CreatePreviewPicture();
}

} // namespace ovl
