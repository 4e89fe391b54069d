#pragma once
// The Qt colour of an RGB colour value of the colour controls.

#include "base/values/Colors.h"

#include <QColor>

namespace ovl {

/// The Qt colour of c's red, green and blue bytes (low to high); a system
/// colour is taken as those bytes, not resolved.
inline QColor QColorOf(TColor c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace ovl
