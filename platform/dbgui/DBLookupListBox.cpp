/*
 * Fills a list widget from a lookup dataset and keeps the keys beside it, so that line i stands
 * for FKeys[i]. A new source, key field or list field, as well as the link's events, leads to
 * Fill(), which rebuilds both lists and chooses the former key again.
 */
#include "platform/dbgui/DBLookupListBox.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/FieldNames.h"
#include "platform/dbgui/ListFieldText.h"
#include "platform/dbgui/RecordWalk.h"
#include "platform/qt/QtString.h"

#include <algorithm>

namespace ovl {

TDBLookupListBox::TDBLookupListBox(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
}

TDBLookupListBox::~TDBLookupListBox() = default;

void TDBLookupListBox::SetListSource(TDataSource* value)
{
    FListLink.SetDataSource(value);
    Fill();
}

void TDBLookupListBox::SetKeyField(const std::string& value)
{
    FKeyField = value;
    Fill();
}

void TDBLookupListBox::SetListField(const std::string& value)
{
    FListField = value;
    Fill();
}

void TDBLookupListBox::Fill()
{
    // Read first, because clearing the list loses the current row that the key is found by.
    const Variant chosen = KeyValue();
    clear();
    FKeys.clear();
    TDataSet* ds = FListLink.Active() ? FListLink.DataSet() : nullptr;
    // Without an open dataset or its key field the list stays empty and nothing is chosen.
    const TField* key = ds ? ds->FindField(FKeyField) : nullptr;
    if (!key)
        return;
    // Without a list field that exists the keys are listed.
    const std::vector<std::string> names = SplitFieldNames(FListField);
    const bool listed = std::any_of(names.begin(), names.end(),
                                    [ds](const std::string& name) { return ds->FindField(name); });
    const std::string shown = listed ? FListField : FKeyField;
    WalkRecords(*ds, [&] {
        // Key and line are added in the same step, which keeps their positions equal; the field
        // reads the record the walk stands on.
        FKeys.push_back(key->AsVariant());
        addItem(ToQString(ListFieldText(*ds, shown)));
        return true;
    });
    SetKeyValue(chosen);
}

Variant TDBLookupListBox::KeyValue() const
{
    const int row = currentRow();
    return row >= 0 && row < int(FKeys.size()) ? FKeys[size_t(row)] : Variant::Null();
}

void TDBLookupListBox::SetKeyValue(const Variant& value)
{
    // With duplicate keys the first line is chosen. An unknown, null or empty value chooses none,
    // even if a record has a null key.
    const auto found = std::find(FKeys.begin(), FKeys.end(), value);
    setCurrentRow(found == FKeys.end() || value.IsNull() || value.IsEmpty()
                      ? -1
                      : int(found - FKeys.begin()));
}

int TDBLookupListBox::DropDownHeight() const
{
    // The inner max keeps the upper bound from falling below 1, as std::clamp requires. With
    // FRowCount 7, 3 lines give 3, 20 give 7 and an empty list gives 1.
    const int rows = std::clamp(count(), 1, std::max(FRowCount, 1));
    // An empty list has no row to measure, so the font's height stands in.
    const int line = count() > 0 ? sizeHintForRow(0) : fontMetrics().height();
    return rows * line + 2 * frameWidth();
}

} // namespace ovl
