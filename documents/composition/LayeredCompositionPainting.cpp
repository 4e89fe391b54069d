// The layered document drawn: through its active page, with the options of
// a filtered paint in force for one call, and the events around each layer.

#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/core/MapView.h"
#include "mapview/core/TickClock.h"

#include <algorithm>

namespace ovl {

void TLayeredComposition::UpdateContent(TCanvas& canvas, TCompositionCache* cache,
                                        TCoordinateTransformator& flatTransformator,
                                        TDrawPhase drawPhase, TTickCount timeOverTick,
                                        std::unique_ptr<TObject>& updateData, bool& updateFinished)
{
    // An active page takes over the whole update; the base class draws only when there is none.
    if (TCompositionPage* page = ActivePage())
        page->UpdateFullContent(canvas, cache, flatTransformator, drawPhase, timeOverTick,
                                updateData, updateFinished);
    else
        TComposition::UpdateContent(canvas, cache, flatTransformator, drawPhase, timeOverTick,
                                    updateData, updateFinished);
}

void TLayeredComposition::Paint(TCanvas& Canvas, TCoordinateTransformator& Transformator,
                                bool SelectedOnly, bool PaintDeselected, bool Smooth,
                                std::uint8_t SmoothFactor)
{
    // The empty filter lets every layer pass. Going through PaintWithFilter also gives this call
    // the reset of the options at its end.
    PaintWithFilter(Canvas, Transformator, {}, nullptr, SelectedOnly, PaintDeselected, Smooth,
                    SmoothFactor);
}

void TLayeredComposition::Paint(TCanvas& Canvas, const TRect& ADeviceRect,
                                const TFlatPoint& AViewOrigin, double AViewScale, double AScaleXY,
                                double ASizeFactor, bool SelectedOnly, bool PaintDeselected,
                                bool Smooth, std::uint8_t SmoothFactor)
{
    // Lives on the stack for this one call, so nothing may keep a reference to it after the paint
    // returns.
    TPaintFlatTransformator transformator(ADeviceRect, AViewOrigin, AViewScale, AScaleXY,
                                          ASizeFactor, muUnknown);
    Paint(Canvas, transformator, SelectedOnly, PaintDeselected, Smooth, SmoothFactor);
}

// UpdateContent has no parameters for these options, so they are put in members for the length of
// the call, where UpdateContentSelectedOnly, UpdatePaintDeselected and LayerPassesFilter read
// them.
void TLayeredComposition::PaintWithFilter(TCanvas& Canvas, TCoordinateTransformator& Transformator,
                                          const TLayerVisibleFilterFunc& LayerVisibleFilter,
                                          void* FilterParam, bool SelectedOnly,
                                          bool PaintDeselected, bool Smooth,
                                          std::uint8_t SmoothFactor)
{
    // Created before the first option is set, so its destructor clears them all even if copying
    // the filter or the painting throws. It writes the defaults, not the values found on entry.
    struct TResetOptions {
        TLayeredComposition& Owner;
        ~TResetOptions()
        {
            Owner.FUpdateLayerVisibleFilter = nullptr;
            Owner.FUpdateLayerFilterParam = nullptr;
            Owner.FUpdateContentSelectedOnly = false;
            Owner.FUpdatePaintDeselected = false;
        }
    } reset{*this};
    FUpdateLayerVisibleFilter = LayerVisibleFilter;
    FUpdateLayerFilterParam = FilterParam;
    FUpdateContentSelectedOnly = SelectedOnly;
    FUpdatePaintDeselected = PaintDeselected;
    if (Smooth)
        PaintSmooth(Canvas, Transformator, SmoothFactor);
    else
        TComposition::Paint(Canvas, Transformator);
}

void TLayeredComposition::PaintPicture(TCanvas& canvas, TCoordinateTransformator& transformator)
{
    // The three false values turn off selected-only, deselected and smooth painting, so the factor
    // 0 is not used.
    PaintWithFilter(
        canvas, transformator,
        [](TCompositionLayer& layer, void*) { return !layer.ExcludeFromPicture(); }, nullptr, false,
        false, false, 0);
}

bool TLayeredComposition::LayerPassesFilter(TCompositionLayer& layer)
{
    // The empty filter is tested first because calling an empty std::function throws.
    return !FUpdateLayerVisibleFilter || FUpdateLayerVisibleFilter(layer, FUpdateLayerFilterParam);
}

TTickClock& TLayeredComposition::PaintClock()
{
    // The updating view comes before a clock set with SetPaintClock, so deadlines and the clock
    // they are compared with stay on the same time base.
    if (TMapView* view = UpdateContainer())
        return view->ViewClock();
    if (FPaintClock != nullptr)
        return *FPaintClock;
    // Made on first need and then kept, so the returned reference stays valid and later calls read
    // the same clock.
    if (!FSteadyClock)
        FSteadyClock = std::make_unique<TSteadyTickClock>();
    return *FSteadyClock;
}

bool TLayeredComposition::EnterPageUpdate(const TCompositionPage& page)
{
    // Pages are compared by address. If page A has back page B and B leads back to A, entering A
    // and B succeeds and the second entry of A returns false, which ends the chain.
    if (std::find(FUpdatingPages.begin(), FUpdatingPages.end(), &page) != FUpdatingPages.end())
        return false;
    FUpdatingPages.push_back(&page);
    return true;
}

// Call this once for each EnterPageUpdate that returned true, also when drawing fails, or the page
// is refused from then on. After a false answer it must not be called: it would remove the mark of
// the outer drawing that is still running.
void TLayeredComposition::LeavePageUpdate(const TCompositionPage& page)
{
    std::erase(FUpdatingPages, &page);
}

void TLayeredComposition::DoBeforeLayerDraw(TCompositionLayer& Layer, TCanvas& Canvas,
                                            bool& Handled, TCoordinateTransformator& Transformator)
{
    if (OnBeforeLayerDraw)
        OnBeforeLayerDraw(*this, Layer, Canvas, Transformator, Handled);
    // Runs whatever the event left in Handled; that flag is only passed back to the caller.
    BeforeLayerDraw(&Layer, Canvas, Transformator);
}

// Keeps the order of the call before drawing: the composition's event first, then the base class's
// hook.
void TLayeredComposition::DoAfterLayerDraw(TCompositionLayer& Layer, TCanvas& Canvas, bool& Handled,
                                           TCoordinateTransformator& Transformator)
{
    if (OnAfterLayerDraw)
        OnAfterLayerDraw(*this, Layer, Canvas, Transformator, Handled);
    AfterLayerDraw(&Layer, Canvas, Transformator);
}

} // namespace ovl
