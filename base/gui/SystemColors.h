#pragma once
// System colours taken from the application's palette, so that controls follow
// the desktop's colour scheme.

#include "platform/rtl/Color.h"

namespace ovl {

/// The colour of a system colour index (COLOR_* of base/Colors.h) from the
/// palette of the running application; the classic colour for indexes the
/// palette has no role for, and when no application runs.
COLORREF PaletteSystemColor(int index);

/// Makes PaletteSystemColor the source of system colours (see SetSystemColorSource).
/// Called once at start-up, after the application object exists.
void UsePaletteSystemColors();

} // namespace ovl
