#include "mapview/raster/MapViewRasterRegistration.h"

#include "mapview/raster/ExFileFormatsList.h"
#include "mapview/raster/RasterManager.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void AddRastersUnit(TProgramUnits& program)
{
    program.List().AddUnit(SRastersUnit, [&program] {
        program.Object<TExFileFormatsList>();
        program.Object<TRasterManager>();
    });
}

void RegisterMapViewRasterUnits(TProgramUnits& program)
{
    AddRastersUnit(program);
}

} // namespace ovl
