/*
 * Passes the program's unit list and its property-stream format object to the first call, then the
 * program itself to the three others, in fixed order.
 */
#include "base/BaseRegistration.h"

#include "base/Progress.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/values/AngleText.h"
#include "base/values/Colors.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterBaseUnits(TProgramUnits& Program)
{
    AddPropertyStreamFormatUnits(Program.List(), Program.Object<TPropertyStreamFormats>());
    AddProgressUnit(Program);
    AddAngleTextUnit(Program);
    AddFlashColorUnit(Program);
}

} // namespace ovl
