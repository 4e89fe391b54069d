#pragma once
// The drawing colour index palette of 255 entries and the search for the
// entry nearest to a true colour, for versions that know only the index.

#include "platform/rtl/Color.h"

namespace ovl {

/// Palette entry `index` (1..255) as 0x00BBGGRR: 1 red, 2 yellow, 3 green,
/// 4 cyan, 5 blue, 6 magenta, 7 black, 8 and 9 greys, 10..249 rows of ten
/// per hue, 250..255 greys up to white. Index 0 and those outside 1..255
/// answer black.
COLORREF DrawingPaletteColor(int index);

/// The index (1..255) whose entry is nearest to `color` by the sum of the
/// absolute differences of red, green and blue; the lowest index wins a tie.
/// Black gives 7, white 255.
int NearestDrawingPaletteIndex(COLORREF color);

} // namespace ovl
