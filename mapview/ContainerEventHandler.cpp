/*
 * Unregisters a dying handler, so its container keeps no dangling pointer.
 */
#include "mapview/ContainerEventHandler.h"

#include "mapview/CustomContainer.h"

namespace ovl {

TContainerEventHandler::~TContainerEventHandler()
{
    if (FContainer)
        FContainer->RemoveEventHandler(this);
}

} // namespace ovl
