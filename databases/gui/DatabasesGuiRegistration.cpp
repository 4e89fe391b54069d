#include "databases/gui/DatabasesGuiRegistration.h"

#include "databases/LinkedBDEClasses.h"
#include "databases/gui/DatabaseFormDialogs.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/Startup.h"

namespace ovl {

void RegisterDatabasesGuiUnits(TProgramUnits& Program)
{
    TLinkedBDEDatabaseClass& BDE = Program.Object<TLinkedBDEClasses>().Database();
    TDatabaseDialogs& Dialogs = Program.Object<TDatabaseFormDialogs>();
    Program.List().AddUnit(
        "DatabaseDialogs", [&BDE, &Dialogs] { BDE.SetDialogs(&Dialogs); },
        [&BDE] { BDE.SetDialogs(nullptr); });
}

} // namespace ovl
