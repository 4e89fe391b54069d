#include "raster/RasterRegistration.h"

#include "platform/rtl/ProgramUnits.h"
#include "raster/ExFileFormatsList.h"
#include "raster/PictureRoutines.h"
#include "raster/RasterManager.h"

namespace ovl {

void AddRastersUnit(TProgramUnits& program)
{
    program.List().AddUnit(SRastersUnit, [&program] {
        program.Object<TExFileFormatsList>();
        program.Object<TRasterManager>();
    });
}

void RegisterRasterUnits(TProgramUnits& program)
{
    AddRastersUnit(program);
    // The picture files a raster reads: every program that reads rasters,
    // with or without a map view, opens them.
    AddRasterPicturesUnit(program.List());
}

} // namespace ovl
