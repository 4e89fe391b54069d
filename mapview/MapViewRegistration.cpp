#include "mapview/MapViewRegistration.h"

#include "mapview/ContainerModeClasses.h"
#include "mapview/MapViewUnit.h"
#include "mapview/SaveRasterDialog.h"
#include "mapview/raster/PictureRoutines.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/ui/IdleService.h"

namespace ovl {

void RegisterMapViewUnits(TProgramUnits& Program)
{
    AddMapViewUnit(Program.List(), Program.Object<TMapViewUnit>(), &Program.Object<TIdleService>());
    AddContainerModesUnit(Program.List(), Program.Object<TContainerModeClasses>());
    AddRasterPicturesUnit(Program.List());
    AddRasterPreviewDialogsUnit(Program.List(), Program.Object<TMapViewUnit>());
}

} // namespace ovl
