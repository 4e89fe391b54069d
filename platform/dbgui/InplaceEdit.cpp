/*
 * Puts a line edit over a grid cell and draws and tracks the button inside it. The edit style
 * decides how the button acts: an ellipsis calls the grid's handler on release, while the list
 * styles open or close their list on press. The list itself is left to subclasses through
 * ListVisible, DropDown and CloseUp. A key is offered to EditorKey first, then to the grid, and
 * reaches QLineEdit only if the grid ignores it.
 */
#include "platform/dbgui/InplaceEdit.h"

#include "platform/dbgui/CustomDBGrid.h"
#include "platform/qt/QtString.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace ovl {

// The button width is read from the grid's style once, here. The editor starts hidden, and as a
// child of the viewport it is placed in the viewport's coordinates.
TInplaceEdit::TInplaceEdit(TCustomDBGrid& grid)
    : QLineEdit(grid.viewport()), FGrid(grid),
      FButtonWidth(grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent))
{
    setFrame(false);
    hide();
    UpdateMargins();
}

void TInplaceEdit::SetEditStyle(TEditStyle value)
{
    if (value == FEditStyle)
        return;
    FEditStyle = value;
    UpdateMargins();
    update();
}

void TInplaceEdit::UpdateMargins()
{
    // Two pixels free at the left and the top; the button's width on its side.
    const int button = FEditStyle == esSimple ? 0 : FButtonWidth;
    // With a 16 pixel button the left and right margins are 2 and 16, or 18 and 0 from right to
    // left, so text never runs under the button.
    if (layoutDirection() == Qt::RightToLeft)
        setTextMargins(2 + button, 2, 0, 0);
    else
        setTextMargins(2, 2, button, 0);
}

QRect TInplaceEdit::ButtonRect() const
{
    // An empty rectangle contains no point, so the mouse handlers need no check of their own for
    // esSimple.
    if (FEditStyle == esSimple)
        return {};
    if (layoutDirection() == Qt::RightToLeft)
        return {0, 0, FButtonWidth, height()};
    // An editor 100 pixels wide with a 16 pixel button gives x = 84.
    return {width() - FButtonWidth, 0, FButtonWidth, height()};
}

void TInplaceEdit::UpdateContents()
{
    // The edit style is not touched here. Setting the text also drops the undo history and
    // replaces whatever was typed.
    setReadOnly(!FGrid.CurrentCellModifiable());
    setFont(FGrid.font());
    setText(ToQString(FGrid.CurrentEditText()));
}

void TInplaceEdit::CloseUp(bool)
{
    SetPressed(false);
}

void TInplaceEdit::SetPressed(bool value)
{
    // Repaints only on a real change, and then only the button's area.
    if (value == FPressed)
        return;
    FPressed = value;
    update(ButtonRect());
}

bool TInplaceEdit::EditorKey(QKeyEvent& event)
{
    // Ctrl+Enter presses the ellipsis button; the character it would type is dropped.
    if (FEditStyle == esEllipsis && (event.modifiers() & Qt::ControlModifier) &&
        (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)) {
        FGrid.EditButtonClick();
        return true;
    }
    return false;
}

void TInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    if (EditorKey(*event))
        return;
    // The grid hands a key back by ignoring the event, so it has to start out accepted.
    event->accept();
    FGrid.EditorKeyDown(*event);
    if (!event->isAccepted()) {
        // Clears the grid's refusal, so that QLineEdit decides anew whether the key goes on to the
        // parent.
        event->accept();
        QLineEdit::keyPressEvent(event);
    }
}

void TInplaceEdit::PaintButton(QPainter& painter, const QRect& rect)
{
    if (FEditStyle == esEllipsis) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = rect;
        option.state |= FPressed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        // Three dots of an eighth of the button's width (at least one pixel).
        const int dot = std::max(FButtonWidth / 8, 1);
        // For a width of 16 a dot is 2 pixels, and the dots start at the centre's x minus 5, minus
        // 1 and plus 3, with gaps of one dot. A pressed button shifts them one pixel right and
        // down.
        const int x = rect.center().x() - dot / 2 - 2 * dot + (FPressed ? 1 : 0);
        const int y = rect.center().y() - dot / 2 + (FPressed ? 1 : 0);
        for (int i = 0; i < 3; ++i)
            painter.fillRect(x + i * 2 * dot, y, dot, dot, palette().color(QPalette::ButtonText));
        return;
    }
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.rect = rect.adjusted(-rect.width(), 0, 0, 0);
    option.subControls = QStyle::SC_ComboBoxArrow;
    option.activeSubControls = FPressed ? QStyle::SC_ComboBoxArrow : QStyle::SC_None;
    if (FPressed)
        option.state |= QStyle::State_Sunken;
    painter.save();
    // The style paints a whole combo box; the clip keeps its frame and field off the text.
    painter.setClipRect(rect);
    painter.fillRect(rect, palette().color(QPalette::Button));
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    painter.restore();
}

void TInplaceEdit::paintEvent(QPaintEvent* event)
{
    // The text comes first and the button over it; the base class must have finished its own
    // painter before another one opens on this widget.
    QLineEdit::paintEvent(event);
    if (FEditStyle == esSimple)
        return;
    QPainter painter(this);
    PaintButton(painter, ButtonRect());
}

void TInplaceEdit::ButtonDown()
{
    // The ellipsis does nothing on the press; it waits for ButtonUp, so dragging off the button
    // calls it off.
    if (FEditStyle == esPickList || FEditStyle == esDataList) {
        if (ListVisible())
            CloseUp(false);
        else
            DropDown();
    }
}

void TInplaceEdit::ButtonUp(bool inside)
{
    if (inside && FEditStyle == esEllipsis)
        FGrid.EditButtonClick();
}

void TInplaceEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && ButtonRect().contains(event->position().toPoint())) {
        // Remembers that the press began on the button, so the release is handled here wherever it
        // happens.
        FTracking = true;
        SetPressed(true);
        ButtonDown();
        // A list button stays down exactly while its list is open, so a press that closes the list
        // leaves it raised.
        if (FEditStyle != esEllipsis)
            SetPressed(ListVisible());
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TInplaceEdit::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(ButtonRect().contains(event->position().toPoint()) ? Qt::ArrowCursor
                                                                 : Qt::IBeamCursor);
    if (FTracking && FEditStyle == esEllipsis)
        SetPressed(ButtonRect().contains(event->position().toPoint()));
    QLineEdit::mouseMoveEvent(event);
}

void TInplaceEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (FTracking) {
        // Tracking and the pressed look end before ButtonUp, so the grid's handler runs with the
        // editor already at rest.
        FTracking = false;
        const bool inside = ButtonRect().contains(event->position().toPoint());
        if (FEditStyle == esEllipsis)
            SetPressed(false);
        ButtonUp(inside);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (ButtonRect().contains(event->position().toPoint()))
        return; // a double click on the button is two presses, not a word selection
    QLineEdit::mouseDoubleClickEvent(event);
}

void TInplaceEdit::focusOutEvent(QFocusEvent* event)
{
    // Losing the focus closes the list without accepting a value.
    if (ListVisible())
        CloseUp(false);
    QLineEdit::focusOutEvent(event);
}

} // namespace ovl
