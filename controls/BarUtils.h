#pragma once
// Bar items made from menu-verb records, and the alpha routines that make the
// glyphs of bar items transparent.

#include "base/MenuVerb.h"
#include "base/values/Colors.h"

#include <cstdint>

namespace ovl {

class TBarButton;
class TBarComponent;
class TBarSubItem;
class TBitmap;

/// A new button owned by owner with the verb's caption, check state (checked
/// style, pressed), enabled state, shortcut, visibility (never shown when not
/// visible) and image. The caller links it and sets its click handler.
TBarButton* CreateBarButtonFromVerb(const TMenuVerb& verb, TBarComponent* owner);
/// The same for a sub item (the check state is not used).
TBarSubItem* CreateBarSubItemFromVerb(const TMenuVerb& verb, TBarComponent* owner);

/// Sets the alpha byte of every pixel of rows fromRow..toRow of a 32-bit bitmap
/// (other bitmaps are left alone). A negative or too large fromRow means 0, a
/// negative or too large toRow the last row.
void SetBitmapAlpha(TBitmap* bitmap, uint8_t alpha, int fromRow = -1, int toRow = -1);
/// Makes the pixels of color (system colours resolved) transparent black and
/// every other pixel opaque, in the same rows of a 32-bit bitmap.
void SetBitmapAlphaByColor(TBitmap* bitmap, TColor color, int fromRow = -1, int toRow = -1);

} // namespace ovl
