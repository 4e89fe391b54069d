#include "exfonts/ExFontsRegistration.h"

#include "base/gui/Cursors.h"
#include "exfonts/ExFontManager.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterExFontsUnits(TProgramUnits& Program)
{
    AddExFontsUnit(Program.List(), Program.Object<ExFontManager>(), ScreenCursors());
}

} // namespace ovl
