/*
 * Translates between what a field stores and what the grid shows for it: a pick-list line standing
 * for a stored value, the text of a record found in a lookup source, or a check state decided by
 * two lists of texts. CheckState and LookupText start from the column's own field and fall back to
 * a neutral result, grayed or empty, when there is no field or it is null. The setters store their
 * value and then report the change. Which column is selected is kept by the grid, so the selection
 * methods only ask it or tell it.
 */
#include "databases/gui/grid/DBXGridColumn.h"

#include "databases/gui/grid/CustomDBXGrid.h"
#include "platform/dataset/Field.h"
#include "platform/dbgui/DBGridColumns.h"
#include "platform/dbgui/ListFieldText.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TextCase.h"

namespace ovl {

TColumn::TColumn(TDBGridColumns& owner) : TDBGridColumn(owner) {}

TColumn::~TColumn() = default;

TStringList& TColumn::PickValues()
{
    // A column that was never asked for its stored values keeps a null pointer here, which
    // PickValuesMapped takes as "no mapping".
    if (!FPickValues)
        FPickValues = std::make_unique<TStringList>();
    return *FPickValues;
}

bool TColumn::PickValuesMapped() const
{
    // Without lines there is nothing to map: the value shows as it is.
    return FPickValues && PickList().Count() > 0 && FPickValues->Count() == PickList().Count();
}

std::string TColumn::PickText(const std::string& value) const
{
    if (!PickValuesMapped())
        return value;
    const int line = FPickValues->IndexOf(value);
    return line >= 0 ? PickList().Strings(line) : std::string();
}

// The line must exist: -1, a list's "no current row", has to be ruled out by the caller.
std::string TColumn::PickValue(int line) const
{
    if (PickValuesMapped())
        return FPickValues->Strings(line);
    return PickList().Strings(line);
}

// Null when the column sits in no grid or in one of another class; Selected is then false and
// SetSelected does nothing.
TCustomDBXGrid* TColumn::XGrid() const
{
    return dynamic_cast<TCustomDBXGrid*>(Grid());
}

bool TColumn::Selected() const
{
    const TCustomDBXGrid* grid = XGrid();
    return grid && grid->SelectedColumn() == this;
}

void TColumn::SetSelected(bool value)
{
    if (TCustomDBXGrid* grid = XGrid())
        grid->SetSelectedColumn(value ? this : nullptr);
}

void TColumn::SetLookupDataSource(TDataSource* value)
{
    FLookupDataLink.SetDataSource(value);
    Changed(true);
}

TDataSet* TColumn::ActiveLookupDataSet() const
{
    TDataSet* ds = FLookupDataLink.DataSet();
    return ds && ds->Active() ? ds : nullptr;
}

void TColumn::SetKeyField(const std::string& value)
{
    FKeyField = value;
    Changed(true);
}

void TColumn::SetListField(const std::string& value)
{
    FListField = value;
    Changed(true);
}

void TColumn::SetDropDownAlign(TDropDownAlign value)
{
    FDropDownAlign = value;
    Changed(true);
}

void TColumn::SetDropDownWidth(int value)
{
    FDropDownWidth = value;
    Changed(true);
}

void TColumn::SetValueChecked(const std::string& value)
{
    FValueChecked = value;
    Changed();
}

void TColumn::SetValueUnchecked(const std::string& value)
{
    FValueUnchecked = value;
    Changed();
}

bool IsListEntry(const std::string& text, const std::string& entries)
{
    // Every whole entry counts: "E" of "YES;E" means checked, though the
    // text first occurs inside "YES". Looking at that first occurrence
    // alone would show a value the list names as undecided.
    if (entries.empty())
        return false;
    const std::string wanted = AnsiUpperCase(text);
    const std::string list = AnsiUpperCase(entries);
    size_t start = 0;
    // For "NO" in "YES;E" the start goes from 0 to 4 and then to 6, past the size of 5, which ends
    // the loop. The last entry needs no semicolon after it.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        if (list.compare(start, end - start, wanted) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

TCheckBoxState TColumn::CheckState() const
{
    const TField* field = Field();
    if (!field || field->IsNull())
        return cbGrayed;
    // A boolean field answers by its own value; the two lists are not consulted.
    if (field->DataType() == ftBoolean)
        return field->AsBoolean() ? cbChecked : cbUnchecked;
    const std::string text = field->Text();
    // The checked list is asked first, so a text named in both lists counts as checked.
    if (IsListEntry(text, FValueChecked))
        return cbChecked;
    if (IsListEntry(text, FValueUnchecked))
        return cbUnchecked;
    return cbGrayed;
}

std::string TColumn::LookupText() const
{
    TDataSet* lookup = ActiveLookupDataSet();
    const TField* field = Field();
    if (!lookup || !field || field->IsNull())
        return {};
    // An Exception while searching or reading gives an empty text instead of reaching the caller,
    // which may be in the middle of painting.
    try {
        if (!lookup->Locate(FKeyField, field->AsVariant(), 0))
            return {};
        return ListFieldText(*lookup, FListField);
    } catch (const Exception&) {
        return {};
    }
}

void TColumn::Assign(const TDBGridColumn& source)
{
    Collection().BeginUpdate();
    TDBGridColumn::Assign(source);
    // A source of another column class has only the base part to give. The fields are written
    // directly, not through their setters, so that one Changed(true) covers them together.
    if (const auto* column = dynamic_cast<const TColumn*>(&source)) {
        SetLookupDataSource(column->LookupDataSource());
        FKeyField = column->FKeyField;
        FListField = column->FListField;
        FDropDownAlign = column->FDropDownAlign;
        FDropDownWidth = column->FDropDownWidth;
        FValueChecked = column->FValueChecked;
        FValueUnchecked = column->FValueUnchecked;
        Changed(true);
    }
    Collection().EndUpdate();
}

} // namespace ovl
