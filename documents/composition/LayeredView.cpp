#include "documents/composition/LayeredView.h"

#include "documents/layers/CompositionLayer.h"
#include "mapview/core/MapView.h"

namespace ovl {

TLayeredView* TLayeredView::Of(TMapView* view)
{
    return dynamic_cast<TLayeredView*>(view);
}

TCoordinateTransformator* LayerTransformator(TMapView* view, TCompositionLayer* Layer)
{
    // The view knows a layer by its address as a TCompositionLayer.
    return view != nullptr ? view->CurrentTransformator(static_cast<const void*>(Layer)) : nullptr;
}

} // namespace ovl
