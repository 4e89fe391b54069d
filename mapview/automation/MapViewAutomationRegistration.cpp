/*
 * Hooks the map view's automation into a program by adding its container twins unit.
 */
#include "mapview/automation/MapViewAutomationRegistration.h"

#include "mapview/automation/CustomContainerTwin.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterMapViewAutomationUnits(TProgramUnits& Program)
{
    AddContainerTwinsUnit(Program);
}

} // namespace ovl
