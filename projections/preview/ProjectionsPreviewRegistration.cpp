/*
 * Registers the world map's unit with the program, where GetWorldMap later finds it.
 */
#include "projections/preview/ProjectionsPreviewRegistration.h"

#include "platform/rtl/ProgramUnits.h"
#include "projections/preview/WorldMap.h"

namespace ovl {

void RegisterProjectionsPreviewUnits(TProgramUnits& Program)
{
    AddWorldMapUnit(Program);
}

} // namespace ovl
