#pragma once
// The in-place editors of inspector rows: the edits of the controls library
// that know their row, take Tab and Enter themselves (on to the next editor of
// the row, or back to the tree, which then moves to the next row) and make
// their row forget them when they go. The helpers here are the steps every
// editor row shares: make once, place by the width rule, attach the change
// event the row asked for.

#include "base/gui/ComboEdit.h"
#include "base/values/ShiftState.h"
#include "controls/edits/AngleEdit.h"
#include "controls/edits/ChainageEdit.h"
#include "controls/edits/DateTimeEdit.h"
#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "controls/edits/ScaleEdit.h"
#include "controls/edits/TextEdit.h"
#include "platform/rtl/StringList.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

#include <functional>

namespace ovl {

class TProperty;
struct TRect;

/// Gives the focus to the tree of prop and posts it a Tab (Shift+Tab when
/// backward), so that the tree moves to the next (previous) row.
void ReturnToTree(TProperty* prop, bool backward);

/// What an in-place editor knows of its row.
class TInPropertyLink {
public:
    explicit TInPropertyLink(TProperty* prop) : FProperty(prop) {}
    /// Makes the row forget this editor.
    virtual ~TInPropertyLink();
    TInPropertyLink(const TInPropertyLink&) = delete;
    TInPropertyLink& operator=(const TInPropertyLink&) = delete;

    /// The row that owns the editor; not owned.
    TProperty* Property() const { return FProperty; }
    /// Sets what clears the row's reference to the editor when the editor goes (set by the row).
    void SetOnDestroy(std::function<void()> handler) { FOnDestroy = std::move(handler); }
    /// Sets the editor Tab (backward: Shift+Tab) leads to; an empty function or one that
    /// answers nullptr leads back to the tree.
    void SetNeighbour(std::function<QWidget*(bool backward)> neighbour)
    {
        FNeighbour = std::move(neighbour);
    }

protected:
    /// Where Tab or Enter goes from this editor.
    virtual void MoveOn(bool backward);

private:
    TProperty* FProperty;
    std::function<void()> FOnDestroy;
    std::function<QWidget*(bool backward)> FNeighbour;
};

/// Whether e is Tab or Backtab without Ctrl and Alt.
bool IsTabKey(const QKeyEvent& e);
/// Whether e is Enter (either key) without Ctrl and Alt.
bool IsEnterKey(const QKeyEvent& e);
/// Shift+Tab, Backtab or Shift+Enter.
bool IsBackwardKey(const QKeyEvent& e);

/// An edit of class TEdit placed over a row's value column. It wants Tab:
/// Tab and Enter (after the edit committed it) move on.
template <class TEdit> class TInPropertyEdit : public TEdit, public TInPropertyLink {
public:
    TInPropertyEdit(TProperty* prop, QWidget* parent) : TEdit(parent), TInPropertyLink(prop) {}

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return TEdit::event(e);
        auto* key = static_cast<QKeyEvent*>(e);
        const bool tab = IsTabKey(*key);
        if (!tab && !IsEnterKey(*key))
            return TEdit::event(e);
        if (!tab) {
            // Enter commits first; in an open list it only chooses.
            const bool dropped = this->IsDroppedDown();
            TEdit::event(e);
            if (dropped)
                return true;
        }
        e->accept();
        MoveOn(IsBackwardKey(*key));
        return true;
    }
};

/// Editor of integer rows.
class TIntegerEditInProperty : public TInPropertyEdit<TIntegerEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};

/// Editor of floating rows, and of their paired value.
class TFloatEditInProperty : public TInPropertyEdit<TFloatEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};

class TFloatEditInPropertyPaired : public TFloatEditInProperty {
public:
    using TFloatEditInProperty::TFloatEditInProperty;
};

/// Editor of floating rows shown as chainage.
class TPicketEditInProperty : public TInPropertyEdit<TPicketEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};

/// Editor of scale rows.
class TScaleEditInProperty : public TInPropertyEdit<TScaleEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};

/// Editor of date and time rows.
class TTimeEditInProperty : public TInPropertyEdit<TTimeEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};

/// Coordinate editors of point rows; their neighbours lead between them.
class TFloatPoint1InProperty : public TInPropertyEdit<TFloatEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};
class TPicketPoint1InProperty : public TInPropertyEdit<TPicketEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};
class TFloatPoint2InProperty : public TInPropertyEdit<TFloatEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};
class TFloatPoint3D1InProperty : public TInPropertyEdit<TFloatEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};
class TFloatPoint3D2InProperty : public TInPropertyEdit<TFloatEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};
class TFloatPoint3D3InProperty : public TInPropertyEdit<TFloatEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
};

/// Editor of angle rows: Tab and Enter go from the degrees to the minutes
/// (back to the tree at whole degrees); leaving the last field goes back to
/// the tree.
class TAngleEditInProperty : public TInPropertyEdit<TAngleEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
    void FocusNextControl() override;

protected:
    void MoveOn(bool backward) override;
};

/// Editor of text rows; Items: the drop-down items as the row gave them
/// (with their objects).
class TComplexEditInProperty : public TInPropertyEdit<TComplexEdit> {
public:
    using TInPropertyEdit::TInPropertyEdit;
    /// Commits a change typed since the last commit (OnModify, mrExit).
    void Commit() { CommitModify(mrExit); }

    TStringList Items;
};

/// e as a key press that moves on from an editor (Tab, and Enter when
/// withEnter), else nullptr.
const QKeyEvent* MoveOnKey(QEvent* e, bool withEnter);

/// The memo of memo rows: Enter makes a new line, Tab moves on.
class TMemoInProperty : public QPlainTextEdit, public TInPropertyLink {
public:
    /// A vertical scroll bar always shown.
    TMemoInProperty(TProperty* prop, QWidget* parent);

protected:
    bool event(QEvent* e) override;
};

/// The owner-drawn combo box of the list-choice rows: Tab and Enter move on.
class TComboEditInProperty : public TComboEdit, public TInPropertyLink {
public:
    TComboEditInProperty(TProperty* prop, QWidget* parent);

protected:
    bool event(QEvent* e) override;
};

/// Text colour of a drop-down item drawn in state.
COLORREF ListTextColor(TOwnerDrawState state);

/// Hides and frees an editor. A focused editor commits what was typed while
/// it hides, so its row still takes it.
template <class E> void FreeEditor(E*& slot)
{
    if (!slot)
        return;
    slot->hide();
    E* editor = slot;
    slot = nullptr;
    delete editor;
}
/// Detaches the change events of an editor (nothing for nullptr).
template <class E> void DetachEditor(E* editor)
{
    if (editor) {
        editor->SetOnChange(nullptr);
        editor->SetOnModify(nullptr);
    }
}

/// Frees an editor without its row hearing a last commit: for rows that go.
template <class E> void DiscardEditor(E*& slot)
{
    DetachEditor(slot);
    FreeEditor(slot);
}

/// Makes editor E of row once into slot (which the editor clears when it
/// goes) with AutoSize off; an editor of another class there is freed first,
/// an existing one of class E has its change events detached. Answers the
/// editor; made tells whether it is new.
template <class E, class S>
E* MakeInPropertyEditor(S*& slot, TProperty* row, QWidget* parent, bool* made = nullptr)
{
    if (slot && !dynamic_cast<E*>(slot))
        FreeEditor(slot);
    if (made)
        *made = !slot;
    if (!slot) {
        auto* editor = new E(row, parent);
        editor->SetOnDestroy([&slot] { slot = nullptr; });
        editor->SetAutoSize(false);
        slot = editor;
        return editor;
    }
    auto* editor = static_cast<E*>(slot);
    DetachEditor(editor);
    return editor;
}

/// ModifyByUpDown on and Enter committing and reaching the tree.
void SetInPropertyModify(TCustomComplexEdit& edit);
/// Puts editor at bounds of parent, shows it and repaints it at once; with
/// focus it takes the focus.
void PlaceEditor(QWidget& editor, QWidget* parent, const TRect& bounds, bool focus);
/// Attaches handler to OnChange (interactive) or OnModify.
void AttachEditorChange(TCustomComplexEdit& edit, bool interactive,
                        const std::function<void()>& handler);
/// The editor side of a row's SetNone: with none allowed, the editor shows
/// none (showValue puts the value back when it is cleared), or the row
/// repaints without an editor.
void ShowRowNone(TProperty& row, TCustomComplexEdit* editor, bool allowNone, bool none,
                 const std::function<void()>& showValue);
/// The editor side of a row's SetAllowNone switched off: the editor takes
/// the row's none state, or the row repaints without an editor.
void HandNoneToEditor(TProperty& row, TCustomComplexEdit* editor, bool none);
/// Runs set, which gives the editor a value; when it raises, runs fallback.
void SetEditorValue(const std::function<void()>& set, const std::function<void()>& fallback);
/// A digit key (Qt key code).
bool IsDigitKey(int key);
/// A digit, "." or "," key: what may begin a floating value.
bool IsNumberKey(int key);
/// A typed key that may begin a value: focuses editor (when not focused),
/// posts it the key and consumes it (key := 0).
void ForwardKeyToEditor(QWidget* editor, int& key, TShiftState shift);

} // namespace ovl
