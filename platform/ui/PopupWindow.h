#pragma once
// Popup windows that never take the focus (drop-down lists, selectors, colour
// grids), and where to put them next to the control that opens them.

#include "platform/rtl/Types.h"

#include <QWidget>

namespace ovl {

/// Top-left corner for a popup of `popup` size opened by a control at `control`
/// (screen pixels) on a screen whose usable area is `screen`: below the control
/// when it fits, else above when that fits, else on the side with more room,
/// pinned to that screen edge; horizontally aligned with the control's left
/// edge and kept on the screen.
TPoint PlacePopup(const TRect& control, TSize popup, const TRect& screen);

/// A frameless top-level window shown without activation that does not accept
/// the focus: the focused control keeps its focus and its keys while it is open.
class TPopupWindow : public QWidget {
public:
    explicit TPopupWindow(QWidget* parent = nullptr);

    /// Shows the popup next to control (a rectangle in control's coordinates)
    /// on the screen that holds it.
    void ShowNextTo(QWidget* control, const TRect& rect);
};

} // namespace ovl
