#include "mapview/raster/MapViewRasterRegistration.h"

#include "mapview/raster/ExFileFormatsList.h"
#include "mapview/raster/PictureRoutines.h"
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
    // The picture files a raster reads: every program that reads rasters,
    // with or without a map view, opens them.
    AddRasterPicturesUnit(program.List());
}

} // namespace ovl
