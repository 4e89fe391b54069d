/*
 * Registers the file manager unit by adding it to the program's unit list.
 */
#include "documents/files/DocumentsFilesRegistration.h"

#include "documents/files/FileManager.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterDocumentsFilesUnits(TProgramUnits& Program)
{
    AddFileManagerUnit(Program.List());
}

} // namespace ovl
