#include "documents/composition/LayerDrawJob.h"

#include "documents/composition/LayerCompositor.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/CompositionLayer.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"

#include <optional>

namespace ovl {

namespace {

// Narrows a kept picture's canvas to the part drawn again, for a scope,
// its hatches aligned as the target's.
class TPictureClipScope {
public:
    TPictureClipScope(TCanvas& canvas, const TRect& rect, TCanvas& target) : FDC(canvas.Handle())
    {
        FDC.SelectClipRgn(nullptr);
        FDC.IntersectClipRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
        const TPoint origin = target.Handle().GetBrushOrgEx();
        FDC.SetBrushOrgEx(origin.X, origin.Y);
    }
    ~TPictureClipScope() { FDC.SelectClipRgn(nullptr); }
    TPictureClipScope(const TPictureClipScope&) = delete;
    TPictureClipScope& operator=(const TPictureClipScope&) = delete;

private:
    TDeviceContext& FDC;
};

// Narrows the drawing canvas by a layer's clip regions for a scope.
class TLayerClipScope {
public:
    TLayerClipScope(TCompositionLayer& layer, TCanvas& canvas,
                    TCoordinateTransformator& transformator)
        : FDC(canvas.Handle()), FOld(layer.IntersectClipRegion(FDC, transformator))
    {
    }
    ~TLayerClipScope() { TCompositionLayer::RestoreClipRegion(FDC, std::move(FOld)); }
    TLayerClipScope(const TLayerClipScope&) = delete;
    TLayerClipScope& operator=(const TLayerClipScope&) = delete;

private:
    TDeviceContext& FDC;
    std::unique_ptr<TCompositionLayer::TClipRestoreList> FOld;
};

} // namespace

TLayerDrawJob::TLayerDrawJob(TCompositionLayer& Layer, TLayerDrawContext& Context,
                             const TRect& Rect)
    : FLayer(Layer), FPaint(Context.Composition, &Layer, *Context.Output), FRect(Rect)
{
    TCoordinateTransformator& output = *Context.Output;
    FPaint.Setup(Rect, output.ViewOrigin(), output.ViewScale(), output.ScaleXY(),
                 output.SizeFactor());
}

bool TLayerDrawJob::RunOnto(TLayerDrawContext& Context, TCanvas& Target)
{
    const std::uint8_t transparency = FLayer.UsedTransparency();
    if (!FStarted && transparency != 0) {
        // The transform moves onto the picture once, before the layer
        // starts: the picture's (0, 0) is the rectangle's top left.
        TLayerCompositor::PreparePicture(FPicture, FRect.Width(), FRect.Height());
        TCoordinateTransformator& output = *Context.Output;
        const double scale = output.ViewScale();
        const TFlatPoint origin = output.ViewOrigin();
        FPaint.Setup({0, 0, FPicture->Width(), FPicture->Height()},
                     {origin.X + FRect.Left / scale, origin.Y - FRect.Top / scale}, scale,
                     output.ScaleXY(), output.SizeFactor());
    }
    const bool hooks = Context.Composition != nullptr;
    if (!Run(Context, FPicture ? FPicture->Canvas() : Target, nullptr, nullptr, hooks))
        return false;
    if (FPicture) {
        TLayerCompositor::BlendOnto(*FPicture, Target, FRect.TopLeft(),
                                    std::uint8_t(255 - transparency));
        FPicture.reset();
    }
    return true;
}

bool TLayerDrawJob::RunInto(TLayerDrawContext& Context, TBitmap& Picture, const TRect& Within,
                            TCanvas& AlignedTo)
{
    return Run(Context, Picture.Canvas(), &Within, &AlignedTo, false);
}

void TLayerDrawJob::RunToEnd(TLayerDrawContext& Context, TCanvas& Target)
{
    Context.TimeOverTick = NoTimeLimit;
    while (!RunOnto(Context, Target)) {
    }
    if (FError)
        std::rethrow_exception(FError);
}

void TLayerDrawJob::RunHooks(TLayerDrawContext& Context, TCompositionLayer& Layer, TCanvas& Target,
                             TCoordinateTransformator& Transform)
{
    if (Context.Composition == nullptr)
        return;
    const TLayerClipScope clip(Layer, Target, Transform);
    Context.Composition->DoBeforeLayerDraw(Layer, Target, Context.Handled, Transform);
    Context.Composition->DoAfterLayerDraw(Layer, Target, Context.Handled, Transform);
}

void TLayerDrawJob::BeforeLayer(TLayerDrawContext& Context, TCanvas& Target)
{
    const TLayerClipScope clip(FLayer, Target, FPaint);
    Context.Composition->DoBeforeLayerDraw(FLayer, Target, Context.Handled, FPaint);
}

void TLayerDrawJob::AfterLayer(TLayerDrawContext& Context, TCanvas& Target)
{
    const TLayerClipScope clip(FLayer, Target, FPaint);
    Context.Composition->DoAfterLayerDraw(FLayer, Target, Context.Handled, FPaint);
}

void TLayerDrawJob::Phase(TLayerDrawContext& Context, TCanvas& Target, TDrawPhase DrawPhase,
                          bool& Finished)
{
    try {
        FLayer.UpdateContent(Target, Context.Cache, FPaint, DrawPhase, Context.TimeOverTick,
                             Context.SelectedOnly, Context.PaintDeselected, FData, Finished);
    } catch (const std::exception&) {
        // Kept for whoever asked for the drawing: a page logs it and goes
        // on with its other layers, the flash raises it.
        if (!FError)
            FError = std::current_exception();
        Finished = true;
    }
}

bool TLayerDrawJob::Run(TLayerDrawContext& Context, TCanvas& Target, const TRect* Within,
                        TCanvas* AlignedTo, bool Hooks)
{
    // A view may hand each slice an output of its own.
    FPaint.SetOutputTransformator(Context.Output);
    if (!FStarted && Hooks)
        BeforeLayer(Context, Target);
    bool finished = true;
    {
        // The clips go on once for the phases of the slice: a page of
        // hundreds of layers sets them for each.
        std::optional<TPictureClipScope> picture;
        if (Within != nullptr)
            picture.emplace(Target, *Within, *AlignedTo);
        const TLayerClipScope clip(FLayer, Target, FPaint);
        if (!FStarted) {
            FStarted = true;
            // A layer that cannot start counts as drawn: the rest of the
            // page still shows.
            Phase(Context, Target, dpStarting, finished);
            if (Failed())
                FData.reset();
        }
        // A layer that fails is done with, also after it said work
        // remained: retrying it would fail again, and without a deadline
        // for ever.
        finished = true;
        Phase(Context, Target, dpDrawing, finished);
        if (!finished)
            return false;
        // A failure here leaves its picture so far, still worth showing.
        Phase(Context, Target, dpFinishing, finished);
        FData.reset();
    }
    if (Hooks)
        AfterLayer(Context, Target);
    return true;
}

} // namespace ovl
