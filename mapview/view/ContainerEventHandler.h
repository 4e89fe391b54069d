#pragma once
// A listener that joins a map view's drawing cycle: it is called after the
// view's active mode and published event at each step.

#include "platform/rtl/Object.h"

namespace ovl {

class TCanvas;
class TCoordinateTransformator;
class TCustomContainer;

/// Added to a view by its owner, who also frees it; a handler freed while
/// added leaves its view. Every hook is empty here.
class TContainerEventHandler : public TObject {
public:
    TContainerEventHandler() = default;
    /// Leaves its view.
    ~TContainerEventHandler() override;
    TContainerEventHandler(const TContainerEventHandler&) = delete;
    TContainerEventHandler& operator=(const TContainerEventHandler&) = delete;

    /// The view it is added to, or null.
    TCustomContainer* Container() const { return FContainer; }

    virtual void BeforeContentDraw() {}
    virtual void AfterContentDraw() {}
    /// Around one document layer (an opaque handle) drawn into the content.
    virtual void BeforeLayerDraw(const void* /*layer*/, TCanvas& /*canvas*/,
                                 TCoordinateTransformator& /*transformator*/)
    {
    }
    virtual void AfterLayerDraw(const void* /*layer*/, TCanvas& /*canvas*/,
                                TCoordinateTransformator& /*transformator*/)
    {
    }
    virtual void BeforePaint() {}
    virtual void AfterPaint() {}

private:
    friend class TCustomContainer;
    TCustomContainer* FContainer = nullptr;
};

} // namespace ovl
