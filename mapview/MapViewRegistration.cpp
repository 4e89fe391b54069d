#include "mapview/MapViewRegistration.h"

#include "mapview/MapViewUnit.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/ui/IdleService.h"

namespace ovl {

void RegisterMapViewUnits(TProgramUnits& Program)
{
    AddMapViewUnit(Program.List(), Program.Object<TMapViewUnit>(), &Program.Object<TIdleService>());
}

} // namespace ovl
