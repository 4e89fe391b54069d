/*
 * Adds to the program's unit list the entries that connect the dialog forms to the database
 * classes and item dialogs. Each entry is a pair of functions, the second taking back what the
 * first installed, so the lower layers call the forms only through pointers and hooks set here.
 */
#include "databases/gui/DatabasesGuiRegistration.h"

#include "controls/dialogs/CalculatorHook.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/gui/calculator/VisualCalcForm.h"
#include "databases/gui/dialogs/DatabaseFormDialogs.h"
#include "databases/gui/items/BrowserItemForm.h"
#include "databases/gui/items/BrowserItemsForm.h"
#include "databases/gui/items/CalcFieldPropertiesForm.h"
#include "databases/linked/ado/LinkedADOClasses.h"
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/Startup.h"

namespace ovl {

void RegisterDatabasesGuiUnits(TProgramUnits& Program)
{
    // The functions below capture these objects by reference, so the objects must live until the
    // last of those functions has run.
    TLinkedBDEDatabaseClass& BDE = Program.Object<TLinkedBDEClasses>().Database();
    TLinkedADODatabaseClass& ADO = Program.Object<TLinkedADOClasses>().Database();
    // One dialogs object serves both database classes, which is why the second function has to
    // clear the pointer in each.
    TDatabaseDialogs& Dialogs = Program.Object<TDatabaseFormDialogs>();
    Program.List().AddUnit(
        "DatabaseDialogs",
        [&BDE, &ADO, &Dialogs] {
            BDE.SetDialogs(&Dialogs);
            ADO.SetDialogs(&Dialogs);
        },
        [&BDE, &ADO] {
            BDE.SetDialogs(nullptr);
            ADO.SetDialogs(nullptr);
        });
    // Shared by the three entries below; each installs and removes its own dialogs on it, so a new
    // entry should clear only what it set.
    TBrowserItemDialogs& ItemDialogs = Program.Object<TBrowserItemDialogs>();
    Program.List().AddUnit(
        "BrowserItemDialog", [&ItemDialogs] { InstallBrowserItemDialog(ItemDialogs); },
        [&ItemDialogs] { ItemDialogs.SetItemDialog({}); });
    Program.List().AddUnit(
        "BrowserItemsDialogs", [&ItemDialogs] { InstallBrowserItemsDialogs(ItemDialogs); },
        [&ItemDialogs] { UninstallBrowserItemsDialogs(ItemDialogs); });
    // The calculator that the number edits' "Ещё..." opens, and the
    // calculated fields' dialog.
    Program.List().AddUnit(
        "CalculatorDialogs",
        [&ItemDialogs] {
            SetCalculatorHook({ShowFloatCalculator, ShowIntegerCalculator});
            ItemDialogs.SetCalcFieldDialog(EditCalcField);
        },
        [&ItemDialogs] {
            SetCalculatorHook({});
            ItemDialogs.SetCalcFieldDialog(nullptr);
        });
}

} // namespace ovl
