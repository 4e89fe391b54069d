/*
 * Registers the inspector's unit; the start callback keeps a reference to Program, so it must not
 * run once the program is gone.
 */
#include "controls/inspector/InspectorUnit.h"

#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyIds.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void AddInspectorUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(SInspectorUnit, [&Program] {
        Program.Object<TPropertyRowHooks>();
        Program.Object<TPropertyNodeCollapser>();
        Program.Object<TPropertyNodeRowNumber>();
    });
}

} // namespace ovl
