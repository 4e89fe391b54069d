#include "databases/automation/DatabasesAutomationRegistration.h"

#include "databases/automation/BrowserItemTwinDialogs.h"
#include "databases/automation/ComponentOwner.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterDatabasesAutomationUnits(TProgramUnits& Program)
{
    AddComponentOwnerUnit(Program.List());
    Program.List().AddUnit(
        "BrowserItemTwinDialogs",
        [&Program] { SetBrowserItemTwinDialogs({&Program.Object<TBrowserItemDialogs>()}); },
        [] { SetBrowserItemTwinDialogs({}); });
}

} // namespace ovl
