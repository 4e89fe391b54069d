#include "mapview/drawings/MapViewDrawingsRegistration.h"

#include "mapview/drawings/Dwg.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterMapViewDrawingsUnits(TProgramUnits& Program)
{
    AddDwgUtilsUnit(Program.List());
}

} // namespace ovl
