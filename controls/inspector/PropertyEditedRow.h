#pragma once
// The editor plumbing that the number rows share: a row of class TBase that
// keeps a value of type TValue and, while the row is being edited, one
// in-place editor of class TEdit over it.

#include "controls/inspector/PropertyEditors.h"

#include <functional>

namespace ovl {

/// Owns the row's editor from its making to its hiding or the row's end.
template <class TBase, class TEdit, class TValue> class TPropertyEditedRow : public TBase {
public:
    using TBase::TBase;
    /// Frees the open editor without a last commit: the row is going.
    ~TPropertyEditedRow() override { DiscardEditor(FEdit); }
    TPropertyEditedRow(const TPropertyEditedRow&) = delete;
    TPropertyEditedRow& operator=(const TPropertyEditedRow&) = delete;

    /// The editor while open, else null.
    TEdit* Editor() const { return FEdit; }
    /// Hides and frees the editor; a focused one commits what was typed.
    void HideEditor() override { FreeEditor(FEdit); }

protected:
    /// The editor of class E (TEdit or one derived from it) in parent, made
    /// once: an editor of another class is freed first, and a new one
    /// commits on Enter and by its up-down buttons (made, when given, tells
    /// whether it is new). Its change events are detached until the row
    /// attaches them again.
    template <class E = TEdit> E* MakeEditor(QWidget* parent, bool* made = nullptr)
    {
        bool isNew = false;
        E* edit = MakeInPropertyEditor<E>(FEdit, this, parent, &isNew);
        if (isNew)
            SetInPropertyModify(*edit);
        if (made)
            *made = isNew;
        return edit;
    }
    /// Stores value as the row's when same says it differs: the open editor
    /// shows it through show (which must not report a change), or the row
    /// repaints. Answers whether it was stored.
    template <class Same, class Show> bool StoreValue(TValue value, Same same, Show show)
    {
        if (same(value, FValue))
            return false;
        FValue = value;
        if (FEdit)
            show(*FEdit);
        else
            this->Invalidate();
        return true;
    }
    /// Takes the editor's value and none state into the row's (none is the
    /// row's none flag); a difference repaints the row and reports a change.
    /// Answers whether anything changed.
    bool TakeEditorChange(bool editorNone, TValue editorValue, bool& none)
    {
        if (!TakeEditorValue(editorNone, editorValue, FValue, none))
            return false;
        this->Invalidate();
        this->Changed(false);
        return true;
    }
    /// Hands a key that begins a value (begins) to the open editor, focusing
    /// it, and consumes the key.
    void ForwardBeginningKey(bool begins, int& key, TShiftState shift)
    {
        if (begins)
            ForwardKeyToEditor(FEdit, key, shift);
    }
    /// Has the open editor call handler on every typed change (interactive)
    /// or on a commit.
    void AttachChange(bool interactive, const std::function<void()>& handler)
    {
        AttachEditorChange(*FEdit, interactive, handler);
    }

    /// The open editor (cleared by the editor when it goes).
    TEdit* FEdit = nullptr;
    /// The row's value.
    TValue FValue{};
};

} // namespace ovl
