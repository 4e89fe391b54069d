/*
 * Moves the keyboard focus between in-place editors and the tree, and carries out the steps rows
 * share when they show an editor and listen to it. Tab or Enter leaves an editor through MoveOn,
 * to a neighbour or by ReturnToTree, while ForwardKeyToEditor takes a typed key the other way.
 * Both key paths post the key instead of sending it at once, so it is handled after the current
 * key event is finished.
 */
#include "controls/inspector/PropertyEditors.h"

#include "controls/inspector/Property.h"
#include "controls/inspector/PropertyTree.h"
#include "platform/ui/PostedCall.h"

#include <QApplication>

namespace ovl {

void ReturnToTree(TProperty* prop, bool backward)
{
    TPropertyTree* tree = prop ? prop->GetTree() : nullptr;
    if (!tree)
        return;
    tree->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // Moving to another row can free the editor whose key event is still running, so the Tab must
    // wait until that event has returned.
    PostCall(tree, [tree, backward] {
        QKeyEvent key(QEvent::KeyPress, backward ? Qt::Key_Backtab : Qt::Key_Tab,
                      backward ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(tree, &key);
    });
}

TInPropertyLink::~TInPropertyLink()
{
    // The edit classes list this link as their last base, so it is destroyed first: the row's
    // pointer is already null when the edit's own destructor runs.
    if (FOnDestroy)
        FOnDestroy();
}

void TInPropertyLink::MoveOn(bool backward)
{
    QWidget* next = FNeighbour ? FNeighbour(backward) : nullptr;
    if (next)
        next->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    else
        ReturnToTree(FProperty, backward);
}

bool IsTabKey(const QKeyEvent& e)
{
    return !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
           (e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab);
}

bool IsEnterKey(const QKeyEvent& e)
{
    return !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
           (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter);
}

bool IsBackwardKey(const QKeyEvent& e)
{
    // Qt reports Shift+Tab as Key_Backtab; the Shift test is what catches Shift+Enter.
    return e.key() == Qt::Key_Backtab || (e.modifiers() & Qt::ShiftModifier);
}

void TAngleEditInProperty::FocusNextControl()
{
    ReturnToTree(Property(), false);
}

void TAngleEditInProperty::MoveOn(bool backward)
{
    // Only the forward step from the degrees stops at the minutes, with the cursor at their start;
    // at whole degrees, or going backward, the focus returns to the tree.
    if (!backward && Precision() != apDegrees) {
        MinutesField()->setFocus(Qt::TabFocusReason);
        MinutesField()->home(false);
        return;
    }
    ReturnToTree(Property(), backward);
}

void SetInPropertyModify(TCustomComplexEdit& edit)
{
    edit.SetModifyByUpDown(true);
    edit.SetModifyByReturn(mbrEnableDialogEnter);
}

void PlaceEditor(QWidget& editor, QWidget* parent, const TRect& bounds, bool focus)
{
    // Qt hides a widget when its parent is set, so this is done only for a real change of parent,
    // and show() has to follow.
    if (editor.parentWidget() != parent)
        editor.setParent(parent);
    editor.setGeometry(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    editor.show();
    if (focus && !editor.hasFocus())
        editor.setFocus(Qt::TabFocusReason);
    editor.repaint();
}

void AttachEditorChange(TCustomComplexEdit& edit, bool interactive,
                        const std::function<void()>& handler)
{
    // Sets one event and does not clear the other. MakeInPropertyEditor detaches both on reuse,
    // which keeps a row whose interactive setting changed from being called by both.
    if (interactive)
        edit.SetOnChange([handler](TCustomComplexEdit*) { handler(); });
    else
        edit.SetOnModify([handler](TCustomComplexEdit*, TModifyReason) { handler(); });
}

void ShowRowNone(TProperty& row, TCustomComplexEdit* editor, bool allowNone, bool none,
                 const std::function<void()>& showValue)
{
    if (!allowNone)
        return;
    if (!editor) {
        row.Invalidate();
        return;
    }
    editor->SetNone(none);
    if (!none)
        showValue();
}

void HandNoneToEditor(TProperty& row, TCustomComplexEdit* editor, bool none)
{
    if (editor)
        editor->SetNone(none);
    else
        row.Invalidate();
}

void SetEditorValue(const std::function<void()>& set, const std::function<void()>& fallback)
{
    try {
        set();
    } catch (...) {
        // A value the editor cannot take leaves it at the fallback the caller gives.
        fallback();
    }
}

bool IsDigitKey(int key)
{
    // The Qt codes of these keys equal their ASCII codes (Key_5 is 0x35, '5'), which also lets
    // ForwardKeyToEditor build the typed text straight from the key code.
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

bool IsNumberKey(int key)
{
    return IsDigitKey(key) || key == Qt::Key_Period || key == Qt::Key_Comma;
}

void ForwardKeyToEditor(QWidget* editor, int& key, TShiftState shift)
{
    Qt::KeyboardModifiers modifiers;
    if (shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    if (shift & ssAlt)
        modifiers |= Qt::AltModifier;
    if (!editor || !editor->isVisible())
        return;
    if (!editor->hasFocus())
        editor->setFocus(Qt::TabFocusReason);
    // Copied because key is a reference that is zeroed below, before the posted call runs.
    const int typed = key;
    // Dropped when the editor goes meanwhile.
    PostCall(editor, [editor, typed, modifiers] {
        QKeyEvent press(QEvent::KeyPress, typed, modifiers, QString(QChar(typed)));
        QApplication::sendEvent(editor, &press);
    });
    key = 0;
}

} // namespace ovl
