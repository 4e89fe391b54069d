/*
 * Adds the drawing units to a program in a fixed order; the export dialog's unit comes last and
 * takes a dialog object requested with the map view unit.
 */
#include "mapview/drawings/MapViewDrawingsRegistration.h"

#include "mapview/MapViewUnit.h"
#include "mapview/drawings/Dwg.h"
#include "mapview/drawings/DwgDrawingCreator.h"
#include "mapview/drawings/DwgExportDialog.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterMapViewDrawingsUnits(TProgramUnits& Program)
{
    AddDwgUtilsUnit(Program);
    AddDwgDrawingsUnit(Program);
    AddDwgExportDialogUnit(Program.List(),
                           Program.Object<DwgExportDialog>(Program.Object<TMapViewUnit>()));
}

} // namespace ovl
