#include "controls/ControlsRegistration.h"

#include "base/gui/Cursors.h"
#include "controls/ControlsStartup.h"
#include "controls/dialogs/CalculatorHook.h"
#include "controls/inspector/InspectorUnit.h"
#include "controls/inspector/PropertyIdTable.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/ui/BarManager.h"

namespace ovl {

void RegisterControlsUnits(TProgramUnits& Program)
{
    AddControlsUnits(Program.List(), Program.Object<TBarItemRegistry>(),
                     Program.Object<TCursorTable>(), Program.Object<TPropertyIdTable>());
    AddCalculatorHookUnit(Program);
    AddInspectorUnit(Program);
}

} // namespace ovl
