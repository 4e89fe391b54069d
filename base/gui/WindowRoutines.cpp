/*
 * Paints a window's background and its visible scroll bars onto a device context, in the window's
 * own coordinates. Each bar is rendered into an image of its own and then copied to its place.
 */
#include "base/gui/WindowRoutines.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QScrollBar>

namespace ovl {

namespace {

/// Renders bar through its style and copies it to where it lies in window.
void DrawBar(QWidget& window, QScrollBar& bar, TDeviceContext& dc)
{
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the bar is rendered without its window background,
    // so the fill shows wherever the style paints nothing.
    image.fill(window.palette().color(QPalette::Window));
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QPoint at = bar.mapTo(&window, QPoint(0, 0));
    TPainterDC source(image);
    dc.BitBlt(at.x(), at.y(), image.width(), image.height(), source, 0, 0, SRCCOPY);
}

} // namespace

void FillWindowBackground(const QWidget& window, TDeviceContext& dc, TColor color)
{
    const COLORREF rgb = ColorToRGB(color == clDefault ? clWindow : color);
    TLogBrush brush;
    brush.Style = BS_SOLID;
    brush.Color = rgb;
    dc.FillRect({0, 0, window.width(), window.height()}, brush);
}

void DrawThemedScrollBars(QWidget& window, TDeviceContext& dc, bool& hasVert, bool& hasHorz)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(&window);
    if (!area)
        return;
    QScrollBar* vertical = area->verticalScrollBar();
    QScrollBar* horizontal = area->horizontalScrollBar();
    // isVisibleTo also holds while the window itself is hidden, as long as the bar is not.
    hasVert = vertical && vertical->isVisibleTo(&window);
    hasHorz = horizontal && horizontal->isVisibleTo(&window);
    if (hasVert)
        DrawBar(window, *vertical, dc);
    if (hasHorz)
        DrawBar(window, *horizontal, dc);
    if (hasVert && hasHorz) {
        const QPoint v = vertical->mapTo(&window, QPoint(0, 0));
        const QPoint h = horizontal->mapTo(&window, QPoint(0, 0));
        TLogBrush brush;
        brush.Style = BS_SOLID;
        brush.Color = FromQColor(window.palette().color(QPalette::Window));
        // The vertical bar gives the columns, the horizontal one the rows: bars 17 pixels thick at
        // x = 283 and y = 183 give {283, 183, 300, 200}.
        dc.FillRect({v.x(), h.y(), v.x() + vertical->width(), h.y() + horizontal->height()}, brush);
    }
}

} // namespace ovl
