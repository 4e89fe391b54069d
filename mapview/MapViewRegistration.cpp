/*
 * Puts the library's start-up units on the program's list; the map view unit and the raster
 * dialogs are handed the program's TMapViewUnit, which must outlive the list's callbacks.
 */
#include "mapview/MapViewRegistration.h"

#include "mapview/MapViewUnit.h"
#include "mapview/dialogs/SaveRasterDialog.h"
#include "mapview/modes/ContainerModeClasses.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/ui/IdleService.h"

namespace ovl {

void RegisterMapViewUnits(TProgramUnits& Program)
{
    AddMapViewUnit(Program.List(), Program.Object<TMapViewUnit>(), &Program.Object<TIdleService>());
    AddContainerModesUnit(Program.List(), Program.Object<TContainerModeClasses>());
    AddRasterPreviewDialogsUnit(Program.List(), Program.Object<TMapViewUnit>());
}

} // namespace ovl
