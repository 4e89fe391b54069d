/*
 * Adds the controls' start-up units to a program, handing over the tables that those units fill.
 */
#include "controls/ControlsRegistration.h"

#include "base/gui/Cursors.h"
#include "controls/ControlsStartup.h"
#include "controls/colors/ColorSelector.h"
#include "controls/dialogs/CalculatorHook.h"
#include "controls/inspector/InspectorUnit.h"
#include "controls/inspector/PropertyIdTable.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/ui/BarManager.h"

namespace ovl {

void RegisterControlsUnits(TProgramUnits& Program)
{
    // Before the bar utilities, which set the colour selectors' hook.
    AddColorSelectorUnit(Program);
    // The registry, cursor table and property id table are the program's own shared objects, so
    // the units fill the ones the program itself uses.
    AddControlsUnits(Program.List(), Program.Object<TBarItemRegistry>(),
                     Program.Object<TCursorTable>(), Program.Object<TPropertyIdTable>());
    AddCalculatorHookUnit(Program);
    AddInspectorUnit(Program);
}

} // namespace ovl
