#pragma once
// Conversions between the drawing layer's values and Qt's. For the drawing layer's
// own sources (and widgets that paint through it); public headers never include it.
// The string conversions come with it.

#include "platform/gdi/GdiObjects.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/Types.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>

namespace ovl {

inline QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}
inline QPoint ToQPoint(TPoint p)
{
    return QPoint(p.X, p.Y);
}
/// The pixels of r (right and bottom exclusive) as a QRect.
inline QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
inline TRect FromQRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

/// The Qt font that draws a logical font: substituted face, pixel size from
/// Height, weight, italic, underline and strike-out.
QFont ToQFont(const TLogFont& font);

} // namespace ovl
