#include "documents/macro/DocumentsMacroRegistration.h"

#include "base/streams/PropertyStreamFormats.h"
#include "documents/macro/VbaManager.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterDocumentsMacroUnits(TProgramUnits& Program)
{
    Program.List().AddUnit(
        "VbaManager",
        [&Program] { Program.Object<TVbaManager>(Program.Object<TPropertyStreamFormats>()); },
        [&Program] {
            // The engine goes before the application that its windows need.
            if (auto* manager = Program.FindObject<TVbaManager>())
                manager->Finish();
        });
}

} // namespace ovl
