/*
 * Adds the units for figure twins and then figure base twins to the program it is given.
 */
#include "model/automation/ModelAutomationRegistration.h"

#include "model/automation/FigureSetTwin.h"
#include "model/automation/FigureTwin.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterModelAutomationUnits(TProgramUnits& Program)
{
    AddFigureTwinsUnit(Program);
    AddFigureBaseTwinsUnit(Program);
}

} // namespace ovl
