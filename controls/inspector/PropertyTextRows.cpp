/*
 * Keeps a row's text in the row itself and lends it to an editor widget between ShowEditor and
 * HideEditor. SetText writes to the row and to an open editor without a change report, while
 * typing comes back through EditChanged or MemoChanged, which store it and call Changed. Both
 * directions compare before they write, so an edit is not written back into its own widget. The
 * combo rows supply just the suggestion list, which the shared ShowEditor reads through the
 * virtual GetItems. The Add functions build rows and fill in their first values.
 */
#include "controls/inspector/PropertyTextRows.h"

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyEditors.h"
#include "controls/inspector/PropertyTree.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldType.h"
#include "platform/gdi/Canvas.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Cp1251.h"
#include "platform/ui/PostedCall.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace ovl {

const TPropertyClassInfo TPropertyTextCustom::ClassInfo =
    MakePropertyClass<TPropertyTextCustom>("TPropertyTextCustom", &TProperty::ClassInfo);
const TPropertyClassInfo TPropertyText::ClassInfo =
    MakePropertyClass<TPropertyText>("TPropertyText", &TPropertyTextCustom::ClassInfo);
const TPropertyClassInfo TPropertyTextCombo::ClassInfo =
    MakePropertyClass<TPropertyTextCombo>("TPropertyTextCombo", &TPropertyText::ClassInfo);
const TPropertyClassInfo TPropertyTextComboUser::ClassInfo =
    MakePropertyClass<TPropertyTextComboUser>("TPropertyTextComboUser", &TPropertyText::ClassInfo);
const TPropertyClassInfo TPropertyMemo::ClassInfo =
    MakePropertyClass<TPropertyMemo>("TPropertyMemo", &TPropertyMultirow::ClassInfo);

namespace {

/// Number of drop-down lines of the row editors.
constexpr int EditorDropDownCount = 32;

} // namespace

COLORREF ListTextColor(TOwnerDrawState state)
{
    return COLORREF(ColorToRGB(state & odSelected ? clHighlightText : clWindowText));
}

// The result is e itself under another type, so it is valid as long as the event is. Key releases
// and other event types give nullptr, as does Enter when withEnter is false.
const QKeyEvent* MoveOnKey(QEvent* e, bool withEnter)
{
    if (e->type() != QEvent::KeyPress)
        return nullptr;
    auto* key = static_cast<QKeyEvent*>(e);
    return IsTabKey(*key) || (withEnter && IsEnterKey(*key)) ? key : nullptr;
}

// ---- editors

TMemoInProperty::TMemoInProperty(TProperty* prop, QWidget* parent)
    : QPlainTextEdit(parent), TInPropertyLink(prop)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
}

// Tab is caught here, ahead of the base class, which would move the focus or type a tab character.
// Enter is not asked for, so it reaches the base and starts a new line.
bool TMemoInProperty::event(QEvent* e)
{
    const QKeyEvent* key = MoveOnKey(e, false);
    if (!key)
        return QPlainTextEdit::event(e);
    e->accept();
    MoveOn(IsBackwardKey(*key));
    return true;
}

// ---- text rows

TPropertyText::TPropertyText(TProperties* owner) : TPropertyTextCustom(owner) {}

// Unlike HideEditor this does not call Commit: text not yet committed is dropped, and no change is
// reported from a row that is going away. The handlers go first because they capture this.
TPropertyText::~TPropertyText()
{
    if (FEdit) {
        DetachEditor();
        FreeEditor(FEdit);
    }
}

std::string TPropertyText::AsString() const
{
    return FDisplayText.empty() ? FText : FDisplayText;
}

void TPropertyText::SetText(const std::string& value)
{
    if (value == FText)
        return;
    FText = value;
    if (FEdit) {
        // When the call comes from EditChanged the editor already holds value, and skipping the
        // write leaves its caret and selection alone. For other callers the handlers are off
        // during the write, so it does not come back as a user edit.
        if (FEdit->Text() != value) {
            DetachEditor();
            FEdit->SetText(value);
            AttachEditor();
        }
    } else {
        Invalidate();
    }
}

void TPropertyText::SetDisplayText(const std::string& value)
{
    if (value == FDisplayText)
        return;
    FDisplayText = value;
    Invalidate();
}

void TPropertyText::DrawItem(const TStrings& items, int index, TCanvas& canvas, const TRect& rect,
                             unsigned state, bool transparent)
{
    DrawComboItem(items, index, canvas, rect, state, transparent);
}

void TPropertyText::Assign(const TProperty* source)
{
    TPropertyTextCustom::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyText*>(source)) {
        SetText(row->FText);
        FDisplayText = row->FDisplayText;
        FEditMask = row->FEditMask;
        FMaxLength = row->FMaxLength;
        FInteractive = row->FInteractive;
        FAlignment = row->FAlignment;
    }
}

// The texts are merged as a pair: rows that both hold "5" but display "5 mm" and "5 cm" lose text
// and display text alike, because either one left over would look like a common value.
bool TPropertyText::MergeWith(TProperty* other)
{
    if (!TPropertyTextCustom::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyText*>(other);
    if (FText != row->FText || FDisplayText != row->FDisplayText) {
        FText.clear();
        FDisplayText.clear();
    }
    FMaxLength = MergeControlWidth(FMaxLength, row->FMaxLength);
    return true;
}

void TPropertyText::AttachEditor()
{
    if (FEdit)
        AttachEditorChange(*FEdit, FInteractive, [this] { EditChanged(); });
}

void TPropertyText::DetachEditor()
{
    if (!FEdit)
        return;
    FEdit->SetOnChange(nullptr);
    FEdit->SetOnModify(nullptr);
}

// An event that leaves the text equal to FText is not reported. FDisplayText is cleared before
// SetText because it would otherwise hide what was typed, and Changed comes last so that listeners
// read the new value.
void TPropertyText::EditChanged()
{
    if (!FEdit || FEdit->Text() == FText)
        return;
    FDisplayText.clear();
    SetText(FEdit->Text());
    Changed(false);
}

void TPropertyText::ShowEditor(QWidget* parent, const TRect& rect, bool focus)
{
    if (ReadOnly())
        return;
    bool made = false;
    TComplexEditInProperty* edit =
        MakeInPropertyEditor<TComplexEditInProperty>(FEdit, this, parent, &made);
    if (made) {
        edit->SetArrowsShow(false);
        edit->SetModifyByReturn(mbrEnableDialogEnter);
        edit->SetComboDropDownCount(EditorDropDownCount);
        edit->SetComboItemHeight(TextComboItemHeight);
        edit->SetOnComboMeasure([this](TCustomComplexEdit*, TCanvas&, int index, int& height) {
            // A negative index asks for the edit part, which has a fixed height of 11. Items start
            // at 14, and MeasureItem can then change the value it is given.
            if (index < 0) {
                height = TextComboEditHeight;
                return;
            }
            height = TextComboItemHeight;
            MeasureItem(index, height);
        });
        edit->SetOnComboDraw(
            [this](TCustomComplexEdit*, TCanvas& canvas, int index, const TRect& r, unsigned st) {
                canvas.Font().SetColor(ListTextColor(st));
                if (FEdit)
                    DrawItem(FEdit->Items, index, canvas, r, st, false);
            });
    }
    edit->SetAlignment(FAlignment);
    edit->SetEditMask(FEditMask);
    if (edit->Text() != FText)
        edit->SetText(FText);
    // The row's 0 for unlimited cannot be passed on as a length, so it becomes 32767; a limit of
    // 20 goes through as 20.
    edit->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    edit->Items.Clear();
    GetItems(edit->Items);
    std::vector<std::string> texts;
    for (int i = 0; i < edit->Items.Count(); ++i)
        texts.push_back(edit->Items.Strings(i));
    // Read before the move on the next line, which leaves texts in an unspecified state. With no
    // suggestions the row is a plain edit without a button.
    const bool hasItems = !texts.empty();
    edit->SetComboItems(std::move(texts));
    edit->SetComboMode(hasItems);
    edit->SetButtonShow(hasItems);
    PlaceEditor(*edit, parent, rect, focus);
    AttachEditor();
}

void TPropertyText::HideEditor()
{
    if (!FEdit)
        return;
    // A change typed since the last commit is the row's value now.
    FEdit->Commit();
    // Must stay after Commit, which delivers the pending text through these handlers to
    // EditChanged.
    DetachEditor();
    FreeEditor(FEdit);
}

// ---- text with suggestions

TPropertyTextCombo::TPropertyTextCombo(TProperties* owner)
    : TPropertyText(owner), FItems(std::make_unique<TStringList>())
{
}

TPropertyTextCombo::~TPropertyTextCombo() = default;

void TPropertyTextCombo::SetItems(const TStrings& items)
{
    FItems->Clear();
    FItems->AddStrings(items);
}

void TPropertyTextCombo::GetItems(TStrings& items)
{
    items.AddStrings(*FItems);
}

void TPropertyTextCombo::Assign(const TProperty* source)
{
    TPropertyText::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyTextCombo*>(source))
        SetItems(*row->FItems);
}

bool TPropertyTextCombo::MergeWith(TProperty* other)
{
    if (!TPropertyText::MergeWith(other))
        return false;
    if (!FItems->Equals(*static_cast<TPropertyTextCombo*>(other)->FItems))
        FItems->Clear();
    return true;
}

void TPropertyTextComboUser::GetItems(TStrings& items)
{
    if (FOnGetItems)
        FOnGetItems(this, items);
}

// ---- memo

TPropertyMemo::~TPropertyMemo()
{
    // HideEditor is named with its class because virtual dispatch no longer reaches overriders
    // from a destructor. The text needs no commit, as MemoChanged stores changes while they are
    // typed.
    if (FMemo) {
        FMemo->disconnect(FMemo, nullptr, nullptr, nullptr);
        TPropertyMemo::HideEditor();
    }
}

void TPropertyMemo::SetText(const std::string& value)
{
    if (value == FText)
        return;
    FText = value;
    if (FMemo) {
        // A call from MemoChanged finds the same text here and skips setPlainText, which would
        // reset the cursor and the undo history. Otherwise the blocker keeps the program's own
        // write from running MemoChanged.
        if (FromQString(FMemo->toPlainText()) != value) {
            const QSignalBlocker block(FMemo);
            FMemo->setPlainText(ToQString(value));
        }
    } else {
        Invalidate();
    }
}

void TPropertyMemo::PaintValueText(TCanvas& canvas, const TRect& rect, unsigned)
{
    TRect r{rect.Left + 2, rect.Top + 1, rect.Right, rect.Bottom};
    canvas.Brush().SetStyle(bsClear);
    // DT_NOPREFIX keeps an ampersand as typed: "A&B" is painted with all three characters instead
    // of an underlined B.
    canvas.TextRectFormatted(r, FText, DT_WORDBREAK | DT_NOPREFIX);
}

void TPropertyMemo::Assign(const TProperty* source)
{
    TPropertyMultirow::Assign(source);
    if (auto* row = dynamic_cast<const TPropertyMemo*>(source)) {
        SetText(row->FText);
        FMaxLength = row->FMaxLength;
    }
}

bool TPropertyMemo::MergeWith(TProperty* other)
{
    if (!TPropertyMultirow::MergeWith(other))
        return false;
    auto* row = static_cast<TPropertyMemo*>(other);
    if (FText != row->FText)
        FText.clear();
    FMaxLength = MergeControlWidth(FMaxLength, row->FMaxLength);
    return true;
}

void TPropertyMemo::MemoChanged()
{
    if (!FMemo)
        return;
    QString text = FMemo->toPlainText();
    // The limit counts UTF-16 units and cuts from the end, wherever the typing was: with a limit
    // of 5, "abXcde" becomes "abXcd". If the cut gives back the stored text, nothing is reported.
    // The blocker prevents a nested MemoChanged, and the cursor is moved because setPlainText puts
    // it at the start.
    if (FMaxLength > 0 && text.size() > FMaxLength) {
        const QSignalBlocker block(FMemo);
        text.truncate(FMaxLength);
        FMemo->setPlainText(text);
        FMemo->moveCursor(QTextCursor::End);
    }
    const std::string value = FromQString(text);
    if (value == FText)
        return;
    SetText(value);
    Changed(false);
}

void TPropertyMemo::ShowEditor(QWidget* parent, const TRect& rect, bool focus)
{
    if (ReadOnly())
        return;
    if (!FMemo) {
        FMemo = new TMemoInProperty(this, parent);
        // The widget can also be destroyed by its Qt parent, and this keeps FMemo from pointing at
        // it afterwards.
        FMemo->SetOnDestroy([this] { FMemo = nullptr; });
    } else {
        // Without this, reopening would connect textChanged a second time and run MemoChanged
        // twice for one edit. It also keeps the text loaded below from being taken for typing.
        FMemo->disconnect(FMemo, nullptr, nullptr, nullptr);
    }
    if (FromQString(FMemo->toPlainText()) != FText)
        FMemo->setPlainText(ToQString(FText));
    PlaceEditor(*FMemo, parent, rect, focus);
    QObject::connect(FMemo, &QPlainTextEdit::textChanged, FMemo, [this] { MemoChanged(); });
}

void TPropertyMemo::HideEditor()
{
    if (!FMemo)
        return;
    FMemo->disconnect(FMemo, nullptr, nullptr, nullptr);
    FreeEditor(FMemo);
}

// Decides by exclusion: a field whose IsBlob is true counts as bytes unless its type is one of the
// four text types, so a BLOB type added later falls on the byte side.
bool IsByteBlobField(const TField& field)
{
    const TFieldType type = field.DataType();
    const bool textBlob =
        type == ftMemo || type == ftFmtMemo || type == ftWideMemo || type == ftOraClob;
    return field.IsBlob() && !textBlob;
}

// ---- builder

namespace {

/// A memo field gives its text; a binary BLOB holds UTF-16 characters.
std::string MemoTextOf(const TField& field)
{
    if (!IsByteBlobField(field))
        return field.AsString();
    const std::vector<uint8_t> bytes = field.AsBytes();
    // Each character takes two bytes, low byte first: 0x41 0x04 gives U+0441. An odd last byte is
    // dropped, so 5 bytes give 2 characters, and an empty field gives an empty text.
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return Utf16ToUtf8(text);
}

} // namespace

TPropertyText* TProperties::AddText(const std::string& name, const std::string& text,
                                    std::initializer_list<int32_t> ids, TPropertyClass cls,
                                    int index)
{
    TPropertyText* row = AddOf<TPropertyText>(cls, name, ids, index);
    row->SetText(text);
    return row;
}

TPropertyMemo* TProperties::AddMemo(const std::string& name, const std::string& text, int rowCount,
                                    std::initializer_list<int32_t> ids, TPropertyClass cls,
                                    int index)
{
    TPropertyMemo* row = AddOf<TPropertyMemo>(cls, name, ids, index);
    row->SetText(text);
    SetMultirowRows(*row, rowCount);
    return row;
}

TPropertyMemo* TProperties::AddMemo(const std::string& name, const TField& field, int rowCount,
                                    std::initializer_list<int32_t> ids, TPropertyClass cls,
                                    int index)
{
    return AddMemo(name, MemoTextOf(field), rowCount, ids, cls, index);
}

TPropertyTextCombo* TProperties::AddTextCombo(const std::string& name, const std::string& text,
                                              std::span<const std::string> items,
                                              std::initializer_list<int32_t> ids,
                                              TPropertyClass cls, int index)
{
    TPropertyTextCombo* row = AddOf<TPropertyTextCombo>(cls, name, ids, index);
    row->SetText(text);
    row->Items().Clear();
    for (const std::string& item : items)
        row->Items().Add(item);
    return row;
}

TPropertyTextCombo* TProperties::AddTextCombo(const std::string& name, const std::string& text,
                                              std::initializer_list<std::string> items,
                                              std::initializer_list<int32_t> ids,
                                              TPropertyClass cls, int index)
{
    return AddTextCombo(name, text, std::span<const std::string>(items.begin(), items.size()), ids,
                        cls, index);
}

TPropertyTextCombo* TProperties::AddTextCombo(const std::string& name, const std::string& text,
                                              const TStrings& items,
                                              std::initializer_list<int32_t> ids,
                                              TPropertyClass cls, int index)
{
    TPropertyTextCombo* row = AddOf<TPropertyTextCombo>(cls, name, ids, index);
    row->SetText(text);
    row->SetItems(items);
    return row;
}

TPropertyTextComboUser* TProperties::AddTextComboUser(const std::string& name,
                                                      const std::string& text,
                                                      const TOnGetComboItems& onGetItems,
                                                      std::initializer_list<int32_t> ids,
                                                      TPropertyClass cls, int index)
{
    // The callback is stored but not run here. It is called through GetItems when the editor
    // opens, so it can rely on state set up after the row is added.
    TPropertyTextComboUser* row = AddOf<TPropertyTextComboUser>(cls, name, ids, index);
    row->SetOnGetItems(onGetItems);
    row->SetText(text);
    return row;
}

} // namespace ovl
