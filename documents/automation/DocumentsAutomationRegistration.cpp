/*
 * Adds two start-up units to the program's list. One gives the hot link actions their source of
 * map view twins and later replaces it with an empty one; the other registers the vector container
 * twin.
 */
#include "documents/automation/DocumentsAutomationRegistration.h"

#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
#include "documents/automation/HotLinkTwin.h"
#include "documents/automation/VectorContainerTwin.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterDocumentsAutomationUnits(TProgramUnits& Program)
{
    Program.List().AddUnit(
        "HotLinkTwins",
        [&Program] {
            InstallHotLinkTwinSource(
                Program.Object<TDocumentsUnit>(Program.Object<TPropertyStreamFormats>())
                    .HotLinkActions());
        },
        [&Program] {
            // The documents unit may be absent here; then there is no source to clear.
            if (auto* unit = Program.FindObject<TDocumentsUnit>())
                unit->HotLinkActions().SetContainerTwinSource({});
        });
    Program.List().AddUnit("VectorContainerTwin", [] { RegisterVectorContainerTwin(); });
}

} // namespace ovl
