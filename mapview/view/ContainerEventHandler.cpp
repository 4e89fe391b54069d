/*
 * Makes a drawing-cycle listener leave the view it is still added to.
 */
#include "mapview/view/ContainerEventHandler.h"

#include "mapview/view/CustomContainer.h"

namespace ovl {

TContainerEventHandler::~TContainerEventHandler()
{
    // A null FContainer means it belongs to no view.
    if (FContainer)
        FContainer->RemoveEventHandler(this);
}

} // namespace ovl
