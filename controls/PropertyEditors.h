#pragma once
// The in-place editors of the text, memo and list-choice rows. Each knows
// its row and clears the row's reference when it goes; Tab (and Enter, except
// in a memo) hands the keyboard back to the property tree, which moves on to
// the next row.

#include "base/gui/ComboEdit.h"
#include "controls/TextEdit.h"
#include "platform/rtl/StringList.h"

#include <QPlainTextEdit>

namespace ovl {

class TProperty;
class TPropertyIntComboCustom;
class TPropertyMemo;
class TPropertyTextCustom;

/// The key protocol of the in-place editors: a key press of Tab (with Shift:
/// backwards), or of Enter when withEnter, hands the keyboard back to row's
/// tree. True when e was such a key and was consumed.
bool EditorKeyReturnsToTree(QEvent* e, const TProperty* row, bool withEnter);
/// Text colour of a drop-down item drawn in state.
COLORREF ListTextColor(TOwnerDrawState state);

/// The complex edit of a text row.
class TComplexEditInProperty : public TComplexEdit {
public:
    /// Belongs to prop (which keeps a pointer to it); no parent yet.
    explicit TComplexEditInProperty(TPropertyTextCustom* prop);
    ~TComplexEditInProperty() override;

    /// The row, nullptr once the row let go of the editor.
    TPropertyTextCustom* FProperty;
    /// The drop-down items as the row gave them (with their objects).
    TStringList Items;

protected:
    bool event(QEvent* e) override;
};

/// The memo of a memo row: Enter makes a new line, Tab goes back to the tree.
class TMemoInProperty : public QPlainTextEdit {
public:
    /// Belongs to prop; a vertical scroll bar always shown.
    explicit TMemoInProperty(TPropertyMemo* prop);
    ~TMemoInProperty() override;

    TPropertyMemo* FProperty;

protected:
    bool event(QEvent* e) override;
};

/// The owner-drawn combo box of the list-choice rows.
class TComboEditInProperty : public TComboEdit {
public:
    explicit TComboEditInProperty(TPropertyIntComboCustom* prop);
    ~TComboEditInProperty() override;

    TPropertyIntComboCustom* FProperty;

protected:
    bool event(QEvent* e) override;
};

} // namespace ovl
