/*
 * Adds the unit of the triangulation's element twins to the program's list of units.
 */
#include "triangulation/automation/TriangulationAutomationRegistration.h"

#include "platform/rtl/ProgramUnits.h"
#include "triangulation/automation/TrnElementTwins.h"

namespace ovl {

void RegisterTriangulationAutomationUnits(TProgramUnits& Program)
{
    AddTrnTwinsUnit(Program.List());
}

} // namespace ovl
