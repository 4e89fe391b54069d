/*
 * Adds the units for both twin registries; units that register twin classes have to come later.
 */
#include "figures/automation/FiguresAutomationRegistration.h"

#include "figures/automation/FigureSetTwin.h"
#include "figures/automation/FigureTwin.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterFiguresAutomationUnits(TProgramUnits& Program)
{
    AddFigureTwinsUnit(Program);
    AddFigureBaseTwinsUnit(Program);
}

} // namespace ovl
