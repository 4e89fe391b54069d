/*
 * Adds the component registry's unit first, then one that points the browser item twins at the
 * program's dialogs at start-up and clears that pointer at shutdown.
 */
#include "databases/automation/DatabasesAutomationRegistration.h"

#include "databases/automation/BrowserItemTwinDialogs.h"
#include "databases/automation/ComponentOwner.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterDatabasesAutomationUnits(TProgramUnits& Program)
{
    AddComponentOwnerUnit(Program);
    Program.List().AddUnit(
        SBrowserItemTwinDialogsUnit,
        [&Program] {
            Program.Object<TBrowserItemTwinDialogs>() = {&Program.Object<TBrowserItemDialogs>()};
        },
        [&Program] {
            // Looked up with a null test, since the object may be absent by shutdown.
            if (auto* dialogs = Program.FindObject<TBrowserItemTwinDialogs>())
                *dialogs = {};
        });
}

} // namespace ovl
