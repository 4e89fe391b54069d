/*
 * Places a popup beside the control that opens it and shows it without taking the focus.
 * ShowNextTo converts the control's rectangle to screen pixels, asks PlacePopup for a corner, then
 * moves and shows the window at its current size, so the popup must be sized beforehand.
 */
#include "platform/ui/PopupWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace ovl {

TPoint PlacePopup(const TRect& control, TSize popup, const TRect& screen)
{
    int y;
    const int below = screen.Bottom - control.Bottom;
    const int above = control.Top - screen.Top;
    if (popup.cy <= below)
        y = control.Bottom;
    else if (popup.cy <= above)
        y = control.Top - popup.cy;
    else if (below >= above)
        y = screen.Bottom - popup.cy; // pinned to the bottom edge
    else
        y = screen.Top;
    // A popup taller than the screen keeps its top visible: height 150 pinned to a bottom edge at
    // 100 gives -50, raised to 0.
    y = std::max(y, screen.Top);
    int x = control.Left;
    x = std::min(x, screen.Right - popup.cx);
    // The left limit comes last so that it wins when the popup is wider than the screen.
    x = std::max(x, screen.Left);
    return {x, y};
}

TPopupWindow::TPopupWindow(QWidget* parent)
    // A tool-tip kind of window is never activated by the window system.
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void TPopupWindow::ShowNextTo(QWidget* control, const TRect& rect)
{
    QPoint topLeft = control->mapToGlobal(QPoint(rect.Left, rect.Top));
    TRect onScreen{topLeft.x(), topLeft.y(), topLeft.x() + rect.Width(),
                   topLeft.y() + rect.Height()};
    QScreen* screen = control->screen() ? control->screen() : QGuiApplication::primaryScreen();
    QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    // Adds width and height because QRect::right() and bottom() lie one pixel short of the edge.
    TRect area{avail.left(), avail.top(), avail.left() + avail.width(),
               avail.top() + avail.height()};
    TPoint at = PlacePopup(onScreen, {width(), height()}, area);
    move(at.X, at.Y);
    show();
}

} // namespace ovl
