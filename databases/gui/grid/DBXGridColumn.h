#pragma once
// The column of the extended grid: lookup lists from another source, pick
// lists standing for stored values, and check-box columns.

#include "controls/inspector/PropertyControlRows.h"
#include "platform/dataset/DataSource.h"
#include "platform/dbgui/DBGridColumn.h"

#include <memory>
#include <string>

namespace ovl {

class TCustomDBXGrid;

/// Where a lookup list drops down against the editor.
enum TDropDownAlign { daLeft, daRight, daCenter };
// What a check-box cell shows is the inspector's TCheckBoxState: one
// enumeration, so that the grid and the record form can meet in a browser.

/// A column of TCustomDBXGrid. PickValues holds the stored values that the
/// pick list's lines stand for (when both have as many lines); a lookup
/// source shows, for the field's value found in KeyField, the ListField
/// fields; ValueChecked and ValueUnchecked (";"-separated texts) make it a
/// check-box column.
class TColumn : public TDBGridColumn {
public:
    explicit TColumn(TDBGridColumns& owner);
    ~TColumn() override;

    /// The stored values of the pick list's lines, made on first use; owned.
    TStringList& PickValues();
    /// Whether the pick list's lines stand for PickValues (equal, non-zero counts).
    bool PickValuesMapped() const;
    /// The pick-list line shown for a stored value ("" when it is not among
    /// PickValues); the value itself without a mapping.
    std::string PickText(const std::string& value) const;
    /// The stored value of a chosen pick-list line.
    std::string PickValue(int line) const;

    /// The column is its grid's selected column.
    bool Selected() const;
    /// True selects it, false clears the grid's selected column.
    void SetSelected(bool value);

    /// The source whose records the lookup list shows (nullptr: none). Not owned.
    TDataSource* LookupDataSource() const { return FLookupDataLink.DataSource(); }
    void SetLookupDataSource(TDataSource* value);
    /// The lookup dataset when the source has one that is open.
    TDataSet* ActiveLookupDataSet() const;
    const std::string& KeyField() const { return FKeyField; }
    void SetKeyField(const std::string& value);
    const std::string& ListField() const { return FListField; }
    void SetListField(const std::string& value);
    TDropDownAlign DropDownAlign() const { return FDropDownAlign; }
    void SetDropDownAlign(TDropDownAlign value);
    /// Width of the dropped list in pixels (0: the column's width).
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int value);
    const std::string& ValueChecked() const { return FValueChecked; }
    void SetValueChecked(const std::string& value);
    const std::string& ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const std::string& value);
    /// Either check list is set: the cells are check boxes.
    bool IsCheckBox() const { return !FValueChecked.empty() || !FValueUnchecked.empty(); }
    /// Both check lists are set.
    bool HasCheckLists() const { return !FValueChecked.empty() && !FValueUnchecked.empty(); }

    /// The check state of the field's value on the positioned record.
    TCheckBoxState CheckState() const;
    /// The lookup text of the field's value: the ListField texts of the
    /// lookup record, joined by ", " ("" when not found or on failure).
    std::string LookupText() const;

    void Assign(const TDBGridColumn& source) override;

private:
    TCustomDBXGrid* XGrid() const;

    std::unique_ptr<TStringList> FPickValues;
    TDataLink FLookupDataLink;
    std::string FKeyField;
    std::string FListField;
    TDropDownAlign FDropDownAlign = daLeft;
    int FDropDownWidth = 0;
    std::string FValueChecked;
    std::string FValueUnchecked;
};

/// Whether `text` is a whole entry of the ";"-separated `entries`, letter
/// case aside.
bool IsListEntry(const std::string& text, const std::string& entries);

} // namespace ovl
