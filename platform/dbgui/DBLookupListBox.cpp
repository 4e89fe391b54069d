#include "platform/dbgui/DBLookupListBox.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/FieldNames.h"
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
    const Variant chosen = KeyValue();
    clear();
    FKeys.clear();
    TDataSet* ds = FListLink.Active() ? FListLink.DataSet() : nullptr;
    const TField* key = ds ? ds->FindField(FKeyField) : nullptr;
    if (!key)
        return;
    std::vector<const TField*> shown;
    for (const std::string& name : SplitFieldNames(FListField))
        if (const TField* field = ds->FindField(name))
            shown.push_back(field);
    if (shown.empty())
        shown.push_back(key);
    ds->DisableControls();
    try {
        const TBookmark saved = ds->GetBookmark();
        for (ds->First(); !ds->Eof(); ds->Next()) {
            std::string line;
            for (const TField* field : shown) {
                const std::string text = field->DisplayText();
                if (text.empty())
                    continue;
                if (!line.empty())
                    line += ", ";
                line += text;
            }
            FKeys.push_back(key->AsVariant());
            addItem(ToQString(line));
        }
        if (!saved.empty())
            ds->GotoBookmark(saved);
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    SetKeyValue(chosen);
}

Variant TDBLookupListBox::KeyValue() const
{
    const int row = currentRow();
    return row >= 0 && row < int(FKeys.size()) ? FKeys[size_t(row)] : Variant::Null();
}

void TDBLookupListBox::SetKeyValue(const Variant& value)
{
    const auto found = std::find(FKeys.begin(), FKeys.end(), value);
    setCurrentRow(found == FKeys.end() || value.IsNull() || value.IsEmpty()
                      ? -1
                      : int(found - FKeys.begin()));
}

int TDBLookupListBox::DropDownHeight() const
{
    const int rows = std::clamp(count(), 1, std::max(FRowCount, 1));
    const int line = count() > 0 ? sizeHintForRow(0) : fontMetrics().height();
    return rows * line + 2 * frameWidth();
}

} // namespace ovl
