#pragma once
// The document as a map view sees it: what the view calls to show a document
// (registration, scale limits, units, axes, layer steps, the full extent and
// the time-sliced drawing). The documents' composition derives from it; it
// knows its views only as map views.

#include "base/values/ModelUnit.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "geometry/transforms/SystemAxes.h"
#include "mapview/core/CompositionCache.h"
#include "mapview/core/ContentTypes.h"
#include "platform/rtl/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TCanvas;
class TMapView;
class TPrinter;
class TTickClock;

/// A document shown by map views. The views register themselves (not owned);
/// while a view draws, the document knows it as the updating view.
class TViewComposition : public TObject {
public:
    TViewComposition() = default;
    /// Tells every view still showing it that it is gone.
    ~TViewComposition() override;
    TViewComposition(const TViewComposition&) = delete;
    TViewComposition& operator=(const TViewComposition&) = delete;

    /// A view starts showing the document (appended; a second add does nothing).
    void AddContainer(TMapView* item);
    /// A view stops showing it.
    void RemoveContainer(TMapView* item);
    int ContainerCount() const { return int(FContainers.size()); }
    /// View index (0 .. ContainerCount() - 1).
    TMapView* Containers(int index) const { return FContainers.at(size_t(index)); }
    /// The view drawing the document now, or null.
    TMapView* UpdateContainer() const { return FUpdateContainer; }
    void SetUpdateContainer(TMapView* container) { FUpdateContainer = container; }

    /// Limits of the view scale (device pixels per flat unit).
    virtual double MinScale() const { return 1e-10; }
    virtual double MaxScale() const { return 1e10; }
    /// Units of the model coordinates, of distances and of squares.
    virtual TModelUnit SourceUnit() const { return muUnknown; }
    virtual TModelUnit DistanceUnit() const { return muUnknown; }
    virtual TModelUnit SquareUnit() const { return muUnknown; }
    virtual TSystemAxes SystemAxes() const { return saXright_Yup; }
    /// Appends the model-to-flat steps of a layer (an opaque handle; null for
    /// the document's own coordinates); none here.
    virtual void AddTransformationSteps(const void* layer, TTransformationSteps& list);
    /// The flat extent of everything the document shows; empty when nothing.
    virtual TFlatRect FullFlatExtent() = 0;
    /// Draws one slice of a phase onto canvas through flatTransformator, keeping
    /// its place in updateData (the caller owns it); in dpDrawing it stops when
    /// the clock passes timeOverTick and reports in updateFinished whether
    /// the phase is complete.
    virtual void UpdateContent(TCanvas& canvas, TCompositionCache* cache,
                               TCoordinateTransformator& flatTransformator, TDrawPhase drawPhase,
                               TTickCount timeOverTick, std::unique_ptr<TObject>& updateData,
                               bool& updateFinished) = 0;
    /// Draws the view anti-aliased onto canvas through transformator, in
    /// parts resumable through progress (INT_MAX: from the start; below 0:
    /// nothing to do); done is false when clock passed timeOverTick before
    /// the end. smoothFactor: 0 for the document's default. showProgress:
    /// the document shows the progress of the call. view: the view drawn for
    /// (may be null). A document that cannot smooth draws nothing.
    virtual void UpdateContentSmooth(TCanvas& canvas, TCoordinateTransformator& transformator,
                                     TTickClock& clock, TTickCount timeOverTick,
                                     std::uint8_t smoothFactor, int& progress, bool& done,
                                     bool showProgress, TMapView* view);

    /// Draws the document whole onto canvas through transformator, as a
    /// picture of it is made: its three phases without a time limit, every
    /// layer, no anti-aliasing, no background fill.
    virtual void PaintPicture(TCanvas& canvas, TCoordinateTransformator& transformator);
    /// Prints flatRect (in flatUnit) on one page of printer under title; a
    /// document that cannot print does nothing.
    virtual void Print(TPrinter& printer, const std::string& title, const TFlatRect& flatRect,
                       TModelUnit flatUnit);

    /// Runs the view's layer hooks (its mode, then its event handlers) around
    /// the drawing of one layer, when a view is updating.
    void BeforeLayerDraw(const void* layer, TCanvas& canvas,
                         TCoordinateTransformator& transformator);
    void AfterLayerDraw(const void* layer, TCanvas& canvas,
                        TCoordinateTransformator& transformator);
    /// Whether the updating view, if any, has layer hooks.
    bool UpdatingViewHasLayerHooks() const;

private:
    std::vector<TMapView*> FContainers;
    TMapView* FUpdateContainer = nullptr;
};

} // namespace ovl
