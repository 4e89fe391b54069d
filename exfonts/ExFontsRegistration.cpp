#include "exfonts/ExFontsRegistration.h"

#include "base/gui/Cursors.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/topo/TopoSignsUnit.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterExFontsUnits(TProgramUnits& Program)
{
    ExFontManager& Fonts = Program.Object<ExFontManager>();
    AddExFontsUnit(Program.List(), Fonts, Program.Object<TCursorTable>());
    // The sign catalogues read the fonts the unit before them lists.
    AddTopoSignsUnit(Program, Fonts);
}

} // namespace ovl
