#include "databases/automation/DatabasesAutomationRegistration.h"

#include "databases/automation/ComponentOwner.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterDatabasesAutomationUnits(TProgramUnits& Program)
{
    AddComponentOwnerUnit(Program.List());
}

} // namespace ovl
