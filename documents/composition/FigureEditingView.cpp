#include "documents/composition/FigureEditingView.h"

#include "mapview/view/CustomContainer.h"

namespace ovl {

TFigureEditingView* TFigureEditingView::Of(TCustomContainer* view)
{
    return dynamic_cast<TFigureEditingView*>(view);
}

} // namespace ovl
