/*
 * Cross-casts a map view to its editing interface; null gives null.
 */
#include "documents/composition/FigureEditingView.h"

#include "mapview/core/MapView.h"

namespace ovl {

TFigureEditingView* TFigureEditingView::Of(TMapView* view)
{
    return dynamic_cast<TFigureEditingView*>(view);
}

} // namespace ovl
