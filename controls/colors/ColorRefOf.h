#pragma once
// The colour a device context paints with for a colour of the controls'
// properties.

#include "base/values/Colors.h"

namespace ovl {

/// color as a device's RGB value; a system colour is resolved first.
inline COLORREF ColorRefOf(TColor color)
{
    return COLORREF(ColorToRGB(color));
}

} // namespace ovl
