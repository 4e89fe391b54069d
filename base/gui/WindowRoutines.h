#pragma once
// Painting a widget's own parts into a device context of its own, for widgets
// that draw their whole window off screen and copy it at once.

#include "base/values/Colors.h"

class QWidget;

namespace ovl {

class TDeviceContext;

/// Fills (0, 0, width, height) of window on dc with color (a TColor; the
/// default colour, clDefault, means the window colour of the palette).
void FillWindowBackground(const QWidget& window, TDeviceContext& dc, TColor color);
/// Draws the scroll bars that window shows (a QAbstractScrollArea; other
/// widgets have none) on dc where they lie in window, through the widget
/// style, and fills the corner between two bars with the dialog background.
/// hasVert and hasHorz tell which bars were shown; a widget without bars
/// leaves them unchanged.
void DrawThemedScrollBars(QWidget& window, TDeviceContext& dc, bool& hasVert, bool& hasHorz);

} // namespace ovl
