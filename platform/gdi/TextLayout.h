#pragma once
// Line layout of formatted text (DT_* formats): line breaking, prefixes, ellipses
// and alignment in a rectangle. Pure measuring; drawing is the caller's.

#include "platform/rtl/Types.h"

#include <string>
#include <string_view>
#include <vector>

class QFont;

namespace ovl {

/// One laid-out line: its text and top-left corner (device pixels), and the
/// underline of an accelerator character (width 0 for none).
struct TTextLine {
    int X = 0;
    int Y = 0;
    std::string Text;
    int UnderlineX = 0;
    int UnderlineY = 0;
    int UnderlineWidth = 0;
};

struct TTextLayout {
    std::vector<TTextLine> Lines;
    int Width = 0;  ///< the widest line
    int Height = 0; ///< all lines
};

/// Lays out text in rect by format (DT_* flags of DeviceContext.h).
TTextLayout LayoutText(const QFont& font, std::string_view text, const TRect& rect,
                       unsigned format);

} // namespace ovl
