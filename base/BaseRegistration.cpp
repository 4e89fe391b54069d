#include "base/BaseRegistration.h"

#include "base/streams/PropertyStreamFormats.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterBaseUnits(TProgramUnits& Program)
{
    AddPropertyStreamFormatUnits(Program.List(), Program.Object<TPropertyStreamFormats>());
}

} // namespace ovl
