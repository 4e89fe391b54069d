#include "databases/gui/browser/DBPropertyTree.h"

#include "base/streams/PropertyIdCounter.h"
#include "controls/inspector/PropertyDateRows.h"
#include "controls/inspector/PropertyFileRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/gui/browser/DBFieldRow.h"
#include "databases/gui/browser/DBPropertyTreeDataLink.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/gdi/Picture.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/ValueScope.h"
#include "platform/ui/DialogService.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace ovl {

namespace {

// The height, in text lines, of the memo, picture and binary rows.
constexpr int BlockRowLines = 5;

// The picture form of a blob: count 1, type 256, then the size of the data.
constexpr std::uint16_t PictureBlobCount = 1;
constexpr std::uint16_t PictureBlobType = 256;

bool TryText(const TField& field, std::string& text, bool display)
{
    try {
        text = display ? field.DisplayText() : field.Text();
        return true;
    } catch (const std::exception&) {
        // The caller shows the row empty: the text of a damaged value is no value.
        text.clear();
        return false;
    }
}

std::string FieldText(const TField& field)
{
    std::string text;
    TryText(field, text, false);
    return text;
}

// Text: the field's text, as FieldText gives it, when the row is made; a
// row that has already formatted it hands it over instead of formatting again.
template <class TRow> TDBFieldRow<TRow>* Tagged(TRow* row, TField& field, std::string text)
{
    auto* tagged = static_cast<TDBFieldRow<TRow>*>(row);
    tagged->SetField(&field, std::move(text));
    return tagged;
}

template <class TRow> TDBFieldRow<TRow>* Tagged(TRow* row, TField& field)
{
    return Tagged(row, field, FieldText(field));
}

// Value: the field's native value (nullptr: NULL) when the row is made; its
// text is made only when the row is asked for it.
template <class TRow> TDBFieldRow<TRow>* TaggedData(TRow* row, TField& field, const void* value)
{
    auto* tagged = static_cast<TDBFieldRow<TRow>*>(row);
    tagged->SetFieldData(&field, value);
    return tagged;
}

/// How a number or date row reads its field.
enum class TValueRead {
    Converted, ///< IsNull, then AsInteger, AsFloat or AsDateTime; the text apart
    Int32,     ///< the native 32-bit integer, read once, that also makes the text
    Double,    ///< the native Double, read once, that also makes the text
};

/// Int32 or Double where the field's type fixes that native form and the
/// field makes its texts from it; there the typed reads answer the native
/// value as it is.
TValueRead ValueRead(const TField& field)
{
    if (!field.HasDataText())
        return TValueRead::Converted;
    switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return TValueRead::Int32;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return TValueRead::Double;
    default:
        return TValueRead::Converted;
    }
}

template <class TRow> TPropertyClass FieldRowClass()
{
    return &TDBFieldRow<TRow>::ClassInfo;
}

void AppendLe(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> PictureBlob(const TPropertyPicture& row)
{
    std::vector<std::uint8_t> data;
    TPicture picture(row.Picture());
    if (!picture.Empty()) {
        TMemoryStream stream;
        picture.Bitmap().SaveToStream(stream);
        data.assign(stream.Memory(), stream.Memory() + stream.Size());
    }
    std::vector<std::uint8_t> blob;
    blob.reserve(8 + data.size());
    AppendLe(blob, PictureBlobCount, 2);
    AppendLe(blob, PictureBlobType, 2);
    AppendLe(blob, static_cast<std::uint32_t>(data.size()), 4);
    blob.insert(blob.end(), data.begin(), data.end());
    return blob;
}

} // namespace

std::int32_t DBPropertyTreeId()
{
    static const std::int32_t id = NewPropertyId();
    return id;
}

TDBPropertyTree::TDBPropertyTree(QWidget* parent)
    : TPropertyTree(parent), FDataLink(std::make_unique<TDBPropertyTreeDataLink>(*this)),
      FBrowserItems(std::make_unique<TBrowserItems>())
{
    SetRowSelect(true);
    SetShowRoot(false);
}

TDBPropertyTree::~TDBPropertyTree()
{
    // The link goes first: the rows must not be refilled from a half-gone form.
    FDataLink.reset();
}

void TDBPropertyTree::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    Refill();
}

void TDBPropertyTree::SetShowHiddenItems(bool Value)
{
    if (FShowHiddenItems == Value)
        return;
    FShowHiddenItems = Value;
    Refill();
}

TDataSource* TDBPropertyTree::DataSource() const
{
    return FDataLink->DataSource();
}

void TDBPropertyTree::SetDataSource(TDataSource* Value)
{
    if (FDataLink->DataSource() != Value)
        FDataLink->SetDataSource(Value);
}

void TDBPropertyTree::SetBrowserItems(const TBrowserItems& Value)
{
    if (&Value != FBrowserItems.get())
        FBrowserItems->Assign(Value);
    Refill();
}

TBrowserItems* TDBPropertyTree::RowItems() const
{
    return FBrowserItems->Count() > 0 ? FBrowserItems.get() : FDefaultItems.get();
}

void TDBPropertyTree::Refill()
{
    if (FFieldChanging || !FDataLink)
        return;
    TTreeProperties& rows = Properties();
    rows.BeginUpdate();
    const TScopeExit endUpdate([this, &rows] { rows.EndUpdate(FPreserveActiveProperty); });
    rows.Clear();
    TDataSet* dataset = FDataLink->DataSet();
    if (dataset && FDataLink->Active()) {
        TBrowserItems* items = FBrowserItems.get();
        if (items->Count() == 0) {
            FDefaultItems = std::make_unique<TBrowserItems>();
            FDefaultItems->UpdateItemsByDataset(dataset);
            items = FDefaultItems.get();
        }
        AddRows(*dataset, *items);
    } else {
        FItemFields.Clear();
    }
}

void TDBPropertyTree::AddRows(TDataSet& Dataset, TBrowserItems& Items)
{
    TProperties* parent = &Properties();
    for (int i = 0; i < Items.Count(); ++i) {
        TBrowserItem& item = Items.Items(i);
        const bool shown = item.Visible() || FShowHiddenItems;
        if (item.FieldView() == fvSeparator) {
            if (shown) {
                TPropertyLabel* heading = Properties().AddMain(
                    item.DisplayName(), {DBPropertyTreeId(), 0, i, item.FieldView()});
                parent = heading->GetSubProperties();
            }
            continue;
        }
        TField* field = FItemFields.Find(Dataset, std::size_t(i), item.FieldName());
        if (!field || !shown)
            continue;
        TProperty* row = AddFieldRow(*parent, Dataset, item, *field, i);
        if (row && (FReadOnly || !Dataset.CanModify() || field->ReadOnly()))
            row->SetReadOnly(true);
    }
}

std::string TDBPropertyTree::Caption(const TBrowserItem& Item, const TField& Field) const
{
    switch (FLabelStyle) {
    case lsPhysical:
        return Field.FieldName();
    case lsLogicalPhysical:
        return Item.DisplayName() + " (" + Field.FieldName() + ")";
    case lsPhysicalLogical:
        return Field.FieldName() + " (" + Item.DisplayName() + ")";
    case lsLogical:
        break;
    }
    return Item.DisplayName();
}

namespace {

/// What every field row is made with: its parent, caption and ids.
struct TFieldRowPlace {
    TProperties& Parent;
    const std::string& Caption;
    std::initializer_list<std::int32_t> Ids;
};

/// A row that may show no value shows none, as for a null.
template <class TRow> TRow* ShownNone(TRow* Row, bool None)
{
    if (None) {
        Row->SetAllowNone(true);
        Row->SetNone(true);
    }
    return Row;
}

TProperty* TextFieldRow(const TFieldRowPlace& At, TBrowserItem& Item, TField& Field)
{
    const std::string text = FieldText(Field);
    const std::vector<std::string> list = Item.GetRealListItems();
    TPropertyText* row = nullptr;
    if (list.empty())
        row = Tagged(At.Parent.AddText(At.Caption, text, At.Ids, FieldRowClass<TPropertyText>()),
                     Field, text);
    else
        row = Tagged(At.Parent.AddTextCombo(At.Caption, text, std::span<const std::string>(list),
                                            At.Ids, FieldRowClass<TPropertyTextCombo>()),
                     Field, text);
    std::string display;
    TryText(Field, display, true);
    row->SetDisplayText(display);
    row->SetEditMask(Item.EditMask());
    row->SetAlignment(Item.Alignment());
    return row;
}

TProperty* IntegerFieldRow(const TFieldRowPlace& At, TBrowserItem& Item, TField& Field)
{
    const bool native = ValueRead(Field) == TValueRead::Int32;
    std::int32_t value = 0;
    bool none = true;
    try {
        if (native) {
            none = !Field.GetData(&value);
        } else if (!Field.IsNull()) {
            value = Field.AsInteger();
            none = false;
        }
    } catch (const std::exception&) {
        // A value that is no number shows as none, as a null does.
        value = 0;
    }
    TPropertyInteger* row =
        Item.RangeCheck()
            ? At.Parent.AddInteger(At.Caption, value,
                                   IntegerRange(Item.MinIntValue(), Item.MaxIntValue(), 1), At.Ids,
                                   FieldRowClass<TPropertyInteger>())
            : At.Parent.AddInteger(At.Caption, value, At.Ids, FieldRowClass<TPropertyInteger>());
    if (native)
        TaggedData(row, Field, none ? nullptr : &value);
    else
        Tagged(row, Field);
    return ShownNone(row, none);
}

TProperty* FloatFieldRow(const TFieldRowPlace& At, TBrowserItem& Item, TField& Field)
{
    const bool native = ValueRead(Field) == TValueRead::Double;
    double value = 0;
    bool none = true;
    try {
        if (native) {
            none = !Field.GetData(&value);
        } else if (!Field.IsNull()) {
            value = Field.AsFloat();
            none = false;
        }
    } catch (const std::exception&) {
        // A value that is no number shows as none, as a null does.
        value = 0;
    }
    TPropertyDouble* row =
        Item.RangeCheck()
            ? At.Parent.AddDouble(At.Caption, value,
                                  DoubleRange(Item.MinFloatValue(), Item.MaxFloatValue(), 1),
                                  At.Ids, FieldRowClass<TPropertyDouble>())
            : At.Parent.AddDouble(At.Caption, value, At.Ids, FieldRowClass<TPropertyDouble>());
    if (native)
        TaggedData(row, Field, none ? nullptr : &value);
    else
        Tagged(row, Field);
    return ShownNone(row, none);
}

TProperty* DateTimeFieldRow(const TFieldRowPlace& At, TBrowserItem& Item, TField& Field)
{
    // A Double read natively is a date, or a number of days that the
    // conversions below would also show as its date.
    const bool native = ValueRead(Field) == TValueRead::Double;
    TDateTime value = 0;
    bool none = native ? !Field.GetData(&value) : Field.IsNull();
    if (!none && !native) {
        try {
            value = Field.AsDateTime();
        } catch (const std::exception&) {
            // A date stored as a number of days still shows as a date.
            try {
                value = Field.AsFloat();
            } catch (const std::exception&) {
                // Neither a date nor a number: the row shows none, as for a null.
                value = 0;
                none = true;
            }
        }
    }
    TPropertyDateTime* row =
        At.Parent.AddDateTime(At.Caption, value, At.Ids, FieldRowClass<TPropertyDateTime>());
    if (native)
        TaggedData(row, Field, none ? nullptr : &value);
    else
        Tagged(row, Field);
    row->SetStyle(Item.DateTimeStyle());
    row->SetTimeView(Item.TimeView());
    return ShownNone(row, none);
}

TProperty* RadioFieldRow(const TFieldRowPlace& At, TBrowserItem& Item, TField& Field)
{
    const std::string text = FieldText(Field);
    std::vector<std::string> shown;
    std::vector<std::string> values;
    Item.GetRealRadioStrings(shown, values);
    if (values.empty())
        return Tagged(At.Parent.AddText(At.Caption, text, At.Ids, FieldRowClass<TPropertyText>()),
                      Field, text);
    const auto at = std::find(values.begin(), values.end(), text);
    const int index = at == values.end() ? -1 : static_cast<int>(at - values.begin());
    return Tagged(At.Parent.AddIntCombo(At.Caption, index, std::span<const std::string>(shown),
                                        At.Ids, FieldRowClass<TPropertyIntCombo>()),
                  Field, text);
}

TProperty* CheckFieldRow(const TFieldRowPlace& At, TField& Field)
{
    TCheckBoxState state = cbGrayed;
    try {
        if (!Field.IsNull())
            state = Field.AsBoolean() ? cbChecked : cbUnchecked;
    } catch (const std::exception&) {
        // A value that is no Boolean shows as the grayed box of a null.
        state = cbGrayed;
    }
    return Tagged(
        At.Parent.AddBoolean(At.Caption, state, At.Ids, FieldRowClass<TPropertyBoolean>()), Field);
}

/// The memo, picture and binary rows, several lines high.
TProperty* BlockFieldRow(const TFieldRowPlace& At, TFieldView View, TField& Field)
{
    if (View == fvImage)
        return Tagged(At.Parent.AddPicture(At.Caption, Field, BlockRowLines, At.Ids,
                                           FieldRowClass<TPropertyPicture>()),
                      Field);
    if (View == fvBinary)
        return Tagged(At.Parent.AddBinary(At.Caption, Field, BlockRowLines, At.Ids,
                                          FieldRowClass<TPropertyBinary>()),
                      Field);
    try {
        return Tagged(At.Parent.AddMemo(At.Caption, Field, BlockRowLines, At.Ids,
                                        FieldRowClass<TPropertyMemo>()),
                      Field);
    } catch (const std::exception&) {
        return Tagged(At.Parent.AddMemo(At.Caption, std::string(), BlockRowLines, At.Ids,
                                        FieldRowClass<TPropertyMemo>()),
                      Field);
    }
}

} // namespace

TProperty* TDBPropertyTree::AddFieldRow(TProperties& Parent, TDataSet& /*Dataset*/,
                                        TBrowserItem& Item, TField& Field, std::int32_t ItemId)
{
    const std::string caption = Caption(Item, Field);
    const TFieldRowPlace at{
        Parent,
        caption,
        {DBPropertyTreeId(), 0, ItemId, static_cast<std::int32_t>(Item.FieldView())}};
    switch (Item.FieldView()) {
    case fvString:
    case fvComboBox_Obsolete:
        return TextFieldRow(at, Item, Field);
    case fvInteger:
        return IntegerFieldRow(at, Item, Field);
    case fvFloat:
        return FloatFieldRow(at, Item, Field);
    case fvDateTime:
        return DateTimeFieldRow(at, Item, Field);
    case fvListBox_Obsolete:
    case fvRadioGroup:
        return RadioFieldRow(at, Item, Field);
    case fvCheck:
        return CheckFieldRow(at, Field);
    case fvMemo:
    case fvRichEdit:
    case fvImage:
    case fvBinary:
        return BlockFieldRow(at, Item.FieldView(), Field);
    case fvSeparator:
    case fvLookupCombo:
    case fvLookupList_Obsolete:
    case fvLink:
        break;
    }
    return nullptr;
}

TProperty* TDBPropertyTree::FindFieldRow(const TField* Field) const
{
    if (!Field)
        return nullptr;
    return const_cast<TDBPropertyTree*>(this)->Properties().Find(
        [Field](TProperty* row, void*) {
            const auto* fieldRow = dynamic_cast<const IDBFieldRow*>(row);
            return fieldRow && fieldRow->GetField() == Field;
        },
        nullptr, true);
}

TBrowserItem* TDBPropertyTree::ItemOfRow(const TProperty& Row) const
{
    TBrowserItems* items = RowItems();
    if (Row.Id() != DBPropertyTreeId() || !items || Row.Id3() < 0 || Row.Id3() >= items->Count())
        return nullptr;
    return &items->Items(Row.Id3());
}

void TDBPropertyTree::DoPropertyChange(TProperty* prop, bool /*stateClicked*/)
{
    if (!prop)
        return;
    RunGuarded([this, prop] { WriteBack(*prop); });
}

void TDBPropertyTree::WriteBack(TProperty& Row)
{
    TDataSet* dataset = FDataLink->DataSet();
    TBrowserItem* item = ItemOfRow(Row);
    if (!dataset || !item || !dataset->Active())
        return;
    const TDataSetState state = dataset->State();
    if (state != dsBrowse && state != dsEdit && state != dsInsert)
        return;
    TField* field = dataset->FindField(item->FieldName());
    if (!field)
        return;
    const TValueScope<bool> changing(FFieldChanging, true);
    if (dataset->State() == dsBrowse)
        dataset->Edit();
    WriteField(Row, *item, *field);
    if (FAutoPost)
        dataset->Post();
}

void TDBPropertyTree::WriteField(TProperty& Row, TBrowserItem& Item, TField& Field)
{
    switch (Item.FieldView()) {
    case fvString:
    case fvComboBox_Obsolete:
    case fvMemo:
    case fvRichEdit:
        // A text row answers its display text; the edited text is what goes back.
        if (auto* text = dynamic_cast<TPropertyText*>(&Row))
            Field.SetAsString(text->Text());
        else
            Field.SetAsString(Row.AsString());
        break;
    case fvInteger:
        // A row whose value the user removed clears the field: writing the
        // row's number would store a 0 nobody entered (likewise below).
        if (auto* row = dynamic_cast<TPropertyInteger*>(&Row); row && row->None())
            Field.Clear();
        else
            Field.SetAsInteger(Row.AsInteger());
        break;
    case fvFloat:
        if (auto* row = dynamic_cast<TPropertyDouble*>(&Row); row && row->None())
            Field.Clear();
        else if (row)
            Field.SetAsFloat(row->Value());
        break;
    case fvDateTime:
        if (auto* row = dynamic_cast<TPropertyDateTime*>(&Row)) {
            if (row->None())
                Field.Clear();
            else
                Field.SetAsDateTime(row->DateTime());
        }
        break;
    case fvListBox_Obsolete:
    case fvRadioGroup: {
        std::vector<std::string> shown;
        std::vector<std::string> values;
        Item.GetRealRadioStrings(shown, values);
        auto* combo = dynamic_cast<TPropertyIntCombo*>(&Row);
        if (combo && combo->Value() >= 0 && combo->Value() < static_cast<int>(values.size())) {
            Field.SetAsString(values[static_cast<std::size_t>(combo->Value())]);
            break;
        }
        // No value chosen: the text the row stands for stays the field's.
        if (combo) {
            const auto* tagged = dynamic_cast<const TDBFieldRow<TPropertyIntCombo>*>(combo);
            Field.SetAsString(tagged ? tagged->FieldText() : combo->AsString());
        } else {
            Field.SetAsString(Row.AsString());
        }
        break;
    }
    case fvCheck:
        if (auto* row = dynamic_cast<TPropertyBoolean*>(&Row))
            Field.SetAsBoolean(row->Value());
        break;
    case fvImage:
        if (auto* row = dynamic_cast<TPropertyPicture*>(&Row); row && Field.IsBlob())
            Field.SetAsBytes(PictureBlob(*row));
        break;
    case fvSeparator:
    case fvLookupCombo:
    case fvLookupList_Obsolete:
    case fvBinary:
    case fvLink:
        break;
    }
}

} // namespace ovl
