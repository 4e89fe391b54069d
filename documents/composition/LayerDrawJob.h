#pragma once
// One layer's drawing, whoever asked for it: a view's refresh (into the
// pictures the view keeps, or straight on its window), Paint and export,
// printing, and the flash of a layer's figures. The job owns what the
// drawing needs of its own: the transform the layer is drawn through (the
// composition's chain of the layer followed by the output's steps, aimed
// once over the job's rectangle), the layer's phase data between slices,
// and, for a partly transparent layer drawn straight on a target, the
// picture it goes through before the compositor blends it. What differs
// between the ways a page is drawn is only where the job's picture goes.

#include "documents/composition/CompositionPaintTransformator.h"
#include "mapview/core/ContentTypes.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Types.h"

#include <exception>
#include <memory>

namespace ovl {

class TCanvas;
class TCompositionCache;
class TCompositionLayer;
class TCoordinateTransformator;
class TLayeredComposition;

/// What the jobs of one slice of drawing share.
struct TLayerDrawContext {
    /// The composition whose chain leads each layer's transform and whose
    /// layer hooks run around a layer drawn straight on its target (not
    /// owned). Null: neither; the transform is then the output's own (the
    /// flash hands one already aimed at its layer).
    TLayeredComposition* Composition = nullptr;
    /// The output the layers are drawn for (not owned; outlives the slice):
    /// its view is the one the jobs are aimed in, its steps follow the
    /// chain's. A view may hand each slice another one.
    TCoordinateTransformator* Output = nullptr;
    /// The cache of the view drawn for (not owned; null: none).
    TCompositionCache* Cache = nullptr;
    /// The tick after which a layer should stop and say work remains.
    TTickCount TimeOverTick = NoTimeLimit;
    bool SelectedOnly = false;
    bool PaintDeselected = false;
    /// Passed to every layer hook of the slice.
    bool Handled = false;
};

class TLayerDrawJob {
public:
    /// The job of Layer over Rect (device pixels) of Context's output.
    TLayerDrawJob(TCompositionLayer& Layer, TLayerDrawContext& Context, const TRect& Rect);
    TLayerDrawJob(const TLayerDrawJob&) = delete;
    TLayerDrawJob& operator=(const TLayerDrawJob&) = delete;

    TCompositionLayer& Layer() const { return FLayer; }
    /// The transform the layer is drawn through (owned by the job).
    TCompositionPaintTransformator& Paint() { return FPaint; }
    /// Whether a phase failed; the first failure is Error().
    bool Failed() const { return FError != nullptr; }
    /// The first failure of a phase; null when none.
    std::exception_ptr Error() const { return FError; }

    /// One slice straight on Target, the layer hooks around the layer when
    /// the context has a composition. A partly transparent layer goes
    /// through a picture of the job's own, the size of the job's rectangle,
    /// which the compositor blends onto Target when the layer finishes:
    /// whatever the target, a window or a printer blends too. True when the
    /// layer finished.
    bool RunOnto(TLayerDrawContext& Context, TCanvas& Target);
    /// One slice into Picture (a picture a view keeps, the size of the
    /// output's target), narrowed to Within, its hatches aligned as
    /// AlignedTo's. No hooks: they run over the composed page. True when the
    /// layer finished.
    bool RunInto(TLayerDrawContext& Context, TBitmap& Picture, const TRect& Within,
                 TCanvas& AlignedTo);
    /// The whole layer straight on Target without a time limit, as RunOnto
    /// draws it slice after slice; the first failure is raised once the
    /// layer is done with.
    void RunToEnd(TLayerDrawContext& Context, TCanvas& Target);
    /// The layer hooks of Context's composition for Layer over Target,
    /// inside the layer's clip regions, handed Transform (aimed at Layer):
    /// the composed page runs them for the layers of its pictures.
    static void RunHooks(TLayerDrawContext& Context, TCompositionLayer& Layer, TCanvas& Target,
                         TCoordinateTransformator& Transform);

private:
    // The phases of one slice on Target; see RunOnto.
    bool Run(TLayerDrawContext& Context, TCanvas& Target, const TRect* Within, TCanvas* AlignedTo,
             bool Hooks);
    void Phase(TLayerDrawContext& Context, TCanvas& Target, TDrawPhase DrawPhase, bool& Finished);
    void BeforeLayer(TLayerDrawContext& Context, TCanvas& Target);
    void AfterLayer(TLayerDrawContext& Context, TCanvas& Target);

    TCompositionLayer& FLayer;
    TCompositionPaintTransformator FPaint;
    TRect FRect;
    bool FStarted = false;
    std::exception_ptr FError;
    std::unique_ptr<TObject> FData;
    std::unique_ptr<TBitmap> FPicture;
};

} // namespace ovl
