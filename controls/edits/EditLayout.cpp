/*
 * Computes the rectangles of an edit's parts, its text margins and the place of its popup, from
 * sizes alone. The two functions are independent of each other and keep no state.
 */
#include "controls/edits/EditLayout.h"

namespace ovl {

TEditLayout ArrangeEditControls(const TEditLayoutInput& in)
{
    TEditLayout out;
    const int buttonsWidth =
        (in.ArrowsShow ? in.ArrowsWidth : 0) + (in.ButtonShow ? in.ButtonWidth : 0);
    // With t = 1 the parts run from -1 to InnerHeight + 1, covering the border above and below.
    const int t = in.ThemedBorder ? 1 : 0;
    const int width = in.InnerWidth + t;
    const int height = in.InnerHeight + 2 * t;

    int x = width;
    if (in.ButtonShow) {
        out.Button = Rect(width - in.ButtonWidth, -t, width, -t + height);
        x = out.Button.Left;
    }
    if (in.ArrowsShow) {
        const int left = width - buttonsWidth;
        out.Arrows = Rect(left, -t, left + in.ArrowsWidth, -t + height);
        x = left;
    }
    if (in.PrefixWidth > 0)
        out.Prefix = Rect(0, -t, in.PrefixWidth, -t + height);
    if (in.PostfixWidth > 0)
        out.Postfix = Rect(x - in.PostfixWidth, -t, x, -t + height);

    out.LeftMargin = in.PrefixWidth + (in.HasBorder ? 0 : 1);
    // Button and arrows of 16 each give 32; a button alone gives 17.
    out.RightMargin = buttonsWidth + (in.ButtonShow && !in.ArrowsShow ? 1 : 0) + in.PostfixWidth;
    return out;
}

TPoint DropDownPosition(TPoint clientOrigin, int editHeight, bool singleBorder, TSize popup,
                        const TRect& screen)
{
    const int border = singleBorder ? 2 : 0;
    int top = clientOrigin.Y + editHeight - border;
    int left = clientOrigin.X - border;
    if (top + popup.cy > screen.Bottom) {
        // For an edit at Y 900 with height 20, a popup of 300 and a screen bottom of 1000, 1220 is
        // too low, so top becomes 600.
        top = clientOrigin.Y - popup.cy - border;
        if (top < screen.Top) {
            const int roomAbove = clientOrigin.Y - screen.Top;
            const int roomBelow = screen.Bottom - clientOrigin.Y - editHeight;
            top = roomAbove < roomBelow ? screen.Bottom - popup.cy : screen.Top;
        }
    }
    if (left + popup.cx > screen.Right)
        left = screen.Right - popup.cx;
    // Tested last, so a popup wider than the screen keeps its left edge visible.
    if (left < screen.Left)
        left = screen.Left;
    return {left, top};
}

} // namespace ovl
