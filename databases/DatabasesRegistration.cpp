#include "databases/DatabasesRegistration.h"

#include "base/streams/PropertyStreamFormats.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/interfaces/DatabaseInterfaceCreator.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/ado/LinkedADOClasses.h"
#include "databases/linked/bde/LinkedBDEClasses.h"
#include "databases/linked/remote/LinkedRemoteClasses.h"
#include "datafiles/FileManager.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

namespace {

/// The index the ".gdi" file type got, as the program keeps it.
struct TDatabaseInterfaceFileType {
    TFileType Value = -1;
};

} // namespace

void RegisterDatabasesUnits(TProgramUnits& Program)
{
    auto& Creator = Program.Object<TDatabaseInterfaceCreator>(
        Program.Object<TLinkedDatabaseRegistry>(), Program.Object<TPropertyStreamFormats>());
    // The manager is made here rather than by its own unit's start: it takes
    // its eighteen types first either way, as no unit has started yet.
    TFileManager& Files = Program.Object<TFileManager>(Program.Object<TFileTypeRegistry>());
    AddDatabaseInterfaceUnit(Program.List(), Files, Creator,
                             Program.Object<TDatabaseInterfaceFileType>().Value,
                             Program.Object<TDatabasePropertyIds>());
    // The dialogs of browser items, empty until the forms' library fills them.
    Program.Object<TBrowserItemDialogs>();
    // The engines, in their order: the BDE, then ADO and RDS, then the
    // remote transports with the client dataset.
    auto& Registry = Program.Object<TLinkedDatabaseRegistry>();
    AddLinkedBDEUnit(Program.List(), Registry, Program.Object<TLinkedBDEClasses>());
    AddLinkedADOUnit(Program.List(), Registry, Program.Object<TLinkedADOClasses>());
    AddLinkedRemoteUnit(Program.List(), Registry, Program.Object<TLinkedRemoteClasses>());
}

} // namespace ovl
