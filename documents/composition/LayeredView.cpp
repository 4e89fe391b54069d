#include "documents/composition/LayeredView.h"

#include "documents/layers/CompositionLayer.h"
#include "mapview/view/CustomContainer.h"

namespace ovl {

TLayeredView* TLayeredView::Of(TCustomContainer* view)
{
    return dynamic_cast<TLayeredView*>(view);
}

TCoordinateTransformator* LayerTransformator(TCustomContainer* view, TCompositionLayer* Layer)
{
    // The view knows a layer by its address as a TCompositionLayer.
    return view != nullptr ? view->CurrentTransformator(static_cast<const void*>(Layer)) : nullptr;
}

} // namespace ovl
