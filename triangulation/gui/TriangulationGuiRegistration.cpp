/*
 * Passes the program's startup list to AddTriangulationGuiUnit, which adds the TriangulationGui
 * unit.
 */
#include "triangulation/gui/TriangulationGuiRegistration.h"

#include "platform/rtl/ProgramUnits.h"
#include "triangulation/gui/TrnElementGuis.h"

namespace ovl {

void RegisterTriangulationGuiUnits(TProgramUnits& Program)
{
    AddTriangulationGuiUnit(Program.List());
}

} // namespace ovl
