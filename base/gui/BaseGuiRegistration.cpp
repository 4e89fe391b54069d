/*
 * Hands the program's unit list to the first two units, the cursors also with the program's
 * TCursorTable, and the whole program to the third.
 */
#include "base/gui/BaseGuiRegistration.h"

#include "base/gui/Cursors.h"
#include "base/gui/QtTranslations.h"
#include "base/gui/StorageManager.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterBaseGuiUnits(TProgramUnits& Program)
{
    AddCursorsUnit(Program.List(), Program.Object<TCursorTable>());
    AddQtTranslationsUnit(Program.List());
    AddStorageManagersUnit(Program);
}

} // namespace ovl
