#pragma once
// Inspector rows of free text: a one-line text edited in place by a complex
// edit (optionally with a drop-down of suggestions from the row or from a
// callback) and a multi-line memo.

#include "controls/inspector/PropertyLabelRows.h"
#include "platform/rtl/ControlTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace ovl {

class TComplexEditInProperty;
class TField;
class TMemoInProperty;
class TStringList;
class TStrings;

/// Fills the drop-down items of a text-combo-user row.
using TOnGetComboItems = std::function<void(TProperty* prop, TStrings& items)>;

/// A BLOB field that holds bytes, not text (memo BLOBs hold text).
bool IsByteBlobField(const TField& field);

/// Height of a drop-down item of the text rows and of their edit part, pixels.
inline constexpr int TextComboItemHeight = 14;
inline constexpr int TextComboEditHeight = 11;

/// Base of rows edited by a complex edit.
class TPropertyTextCustom : public TProperty {
public:
    static const TPropertyClassInfo ClassInfo;
    using TProperty::TProperty;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// The open editor (owned by its Qt parent while shown), nullptr when closed.
    TComplexEditInProperty* Edit() const { return FEdit; }

protected:
    TComplexEditInProperty* FEdit = nullptr;
};

/// A one-line text.
class TPropertyText : public TPropertyTextCustom {
public:
    static const TPropertyClassInfo ClassInfo;
    /// Interactive, left-aligned.
    explicit TPropertyText(TProperties* owner);
    ~TPropertyText() override;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    const std::string& Text() const { return FText; }
    /// Updates an open editor without a change report; else repaints.
    void SetText(const std::string& value);
    /// Shown instead of the text when not empty.
    const std::string& DisplayText() const { return FDisplayText; }
    void SetDisplayText(const std::string& value);
    /// Edit mask of the editor (the complex edit's syntax).
    const std::string& EditMask() const { return FEditMask; }
    void SetEditMask(const std::string& value) { FEditMask = value; }
    /// Characters; 0 for unlimited.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value) { FMaxLength = value < 0 ? 0 : value; }
    /// Report every keystroke (true) or only committed changes.
    bool Interactive() const { return FInteractive; }
    void SetInteractive(bool value) { FInteractive = value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value) { FAlignment = value; }

    /// Fills the drop-down of the editor; nothing here.
    virtual void GetItems(TStrings& items) {}
    /// May change the height of drop-down item index.
    virtual void MeasureItem(int index, int& height) {}
    /// Draws drop-down item index of items.
    virtual void DrawItem(const TStrings& items, int index, TCanvas& canvas, const TRect& rect,
                          unsigned state, bool transparent);

    /// The display text when set, else the text.
    std::string AsString() const override;
    /// Also text, display text, mask, maximum length, interactivity and
    /// alignment of a text row.
    void Assign(const TProperty* source) override;
    /// Texts that differ give ""; maximum lengths as control widths merge.
    bool MergeWith(TProperty* other) override;
    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override;
    /// Commits what was typed, then frees the editor.
    void HideEditor() override;

protected:
    /// The editor's text as the row's value.
    void EditChanged();

    std::string FText;
    std::string FDisplayText;
    std::string FEditMask;
    int FMaxLength = 0;
    bool FInteractive = true;
    TAlignment FAlignment = taLeftJustify;

private:
    void AttachEditor();
    void DetachEditor();
};

/// A text with a fixed list of suggestions.
class TPropertyTextCombo : public TPropertyText {
public:
    static const TPropertyClassInfo ClassInfo;
    explicit TPropertyTextCombo(TProperties* owner);
    ~TPropertyTextCombo() override;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    /// The suggestions (owned; objects are not owned).
    TStringList& Items() { return *FItems; }
    const TStringList& Items() const { return *FItems; }
    /// Copies the strings and their objects.
    void SetItems(const TStrings& items);

    void GetItems(TStrings& items) override;
    /// Also the items.
    void Assign(const TProperty* source) override;
    /// As a text row; items that differ in count or any string are cleared.
    bool MergeWith(TProperty* other) override;

private:
    std::unique_ptr<TStringList> FItems;
};

/// A text whose suggestions come from FOnGetItems at each opening.
class TPropertyTextComboUser : public TPropertyText {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyText::TPropertyText;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    void GetItems(TStrings& items) override;
    /// Never merged: the callbacks of the objects cannot be combined.
    bool MergeWith(TProperty* other) override { return false; }

    /// Fills the suggestions at each opening; none leaves them empty.
    const TOnGetComboItems& OnGetItems() const { return FOnGetItems; }
    void SetOnGetItems(TOnGetComboItems handler) { FOnGetItems = std::move(handler); }

private:
    TOnGetComboItems FOnGetItems;
};

/// A multi-line text, word-wrapped, edited in a memo.
class TPropertyMemo : public TPropertyMultirow {
public:
    static const TPropertyClassInfo ClassInfo;
    using TPropertyMultirow::TPropertyMultirow;
    ~TPropertyMemo() override;
    TPropertyClass ClassType() const override { return &ClassInfo; }

    const std::string& Text() const { return FText; }
    /// Updates an open memo without a change report; else repaints.
    void SetText(const std::string& value);
    /// Characters; 0 for unlimited.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value) { FMaxLength = value < 0 ? 0 : value; }
    /// The open editor, nullptr when closed.
    TMemoInProperty* Memo() const { return FMemo; }

    std::string AsString() const override { return FText; }
    /// The text word-wrapped.
    void PaintValueText(TCanvas& canvas, const TRect& rect, unsigned flags) override;
    /// Also text and maximum length.
    void Assign(const TProperty* source) override;
    /// Multi-line merge; texts that differ give ""; maximum lengths as
    /// control widths merge.
    bool MergeWith(TProperty* other) override;
    void ShowEditor(QWidget* parent, const TRect& rect, bool focus) override;
    void HideEditor() override;

private:
    void MemoChanged();

    std::string FText;
    int FMaxLength = 0;
    TMemoInProperty* FMemo = nullptr;
};

} // namespace ovl
