#pragma once
// What the document model asks of a map view that shows a layered
// composition. The model finds such views among its composition's views and
// never knows their classes: the editing views of the view library implement
// this.

#include "documents/composition/LayeredComposition.h"

namespace ovl {

class TCompositionLayer;
class TCoordinateTransformator;
class TMapView;
class TObject;

class TLayeredView {
public:
    TLayeredView() = default;
    TLayeredView(const TLayeredView&) = delete;
    TLayeredView& operator=(const TLayeredView&) = delete;

    /// The layered view that view (one of a composition's views, may be null)
    /// is; nullptr for none or a plain map view.
    static TLayeredView* Of(TMapView* view);

    /// The map view this is.
    virtual TMapView& MapView() = 0;
    /// The active layer of the active page; null without one.
    virtual TCompositionLayer* CurrentLayer() const = 0;
    /// Makes Value (may be null) the active layer of the active page.
    virtual void SetCurrentLayer(TCompositionLayer* Value) = 0;
    /// Passes a legend refresh to the view's owner.
    virtual void RefreshLegends(TRefreshLegendsMode RefreshMode, TObject* Param,
                                int RendererTagEx) = 0;
    /// The data shown changed: the content is drawn anew.
    virtual void DataChanged() = 0;

protected:
    ~TLayeredView() = default;
};

/// The view's transformator for Layer's model coordinates (the one to paint
/// a layer with in view); null for a null view.
TCoordinateTransformator* LayerTransformator(TMapView* view, TCompositionLayer* Layer);

} // namespace ovl
