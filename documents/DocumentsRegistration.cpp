#include "documents/DocumentsRegistration.h"

#include "base/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterDocumentsUnits(TProgramUnits& Program)
{
    Program.List().AddUnit("Documents", [&Program] {
        Program.Object<TDocumentsUnit>(Program.Object<TPropertyStreamFormats>());
    });
}

} // namespace ovl
