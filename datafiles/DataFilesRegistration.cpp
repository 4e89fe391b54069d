/*
 * Passes the program's unit list to the file manager's own registration function.
 */
#include "datafiles/DataFilesRegistration.h"

#include "datafiles/FileManager.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterDataFilesUnits(TProgramUnits& Program)
{
    AddFileManagerUnit(Program);
}

} // namespace ovl
