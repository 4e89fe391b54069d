#pragma once
// Where the parts of a complex edit go: the drop-down button and the arrows at
// the right edge, prefix and postfix controls, the text margins; and where its
// popup opens on the screen. Pure functions of sizes.

#include "platform/rtl/Types.h"

namespace ovl {

/// Sizes that decide the layout of a complex edit (pixels).
struct TEditLayoutInput {
    int InnerWidth = 0;        ///< width of the client area
    int InnerHeight = 0;       ///< height of the client area
    bool ThemedBorder = false; ///< a single border drawn by a theme (parts grow into it by 1)
    bool HasBorder = true;
    bool ButtonShow = true;
    int ButtonWidth = 16;
    bool ArrowsShow = true;
    int ArrowsWidth = 16;
    int PrefixWidth = 0;  ///< 0 when there is no prefix control
    int PostfixWidth = 0; ///< 0 when there is no postfix control
};

/// Client rectangles of the parts (empty when hidden) and the text margins.
struct TEditLayout {
    TRect Button;
    TRect Arrows;
    TRect Prefix;
    TRect Postfix;
    int LeftMargin = 0;
    int RightMargin = 0;
};

/// Lays the parts out from the right edge: button, arrows left of it, the
/// postfix control left of those; the prefix control at the left edge.
TEditLayout ArrangeEditControls(const TEditLayoutInput& in);

/// Screen position of a popup of size popup under an edit whose client area
/// starts at clientOrigin (screen pixels) and whose outer height is
/// editHeight, on a screen area screen. Below the edit when it fits; else
/// above; when neither fits, pinned to the screen edge on the side with more
/// room. A single border moves the popup 2 pixels up and left, onto the frame.
/// Kept inside the screen horizontally.
TPoint DropDownPosition(TPoint clientOrigin, int editHeight, bool singleBorder, TSize popup,
                        const TRect& screen);

} // namespace ovl
