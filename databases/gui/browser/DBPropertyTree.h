#pragma once
// The current record of a dataset in the property inspector: one row per
// browser item, typed by the item's view and grouped under the separators;
// every edited row is written back into the record.

#include "controls/inspector/PropertyTree.h"
#include "databases/browser/BrowserItemTypes.h"
#include "platform/dataset/FieldNameCache.h"

#include <cstdint>
#include <memory>

namespace ovl {

class TBrowserItem;
class TBrowserItems;
class TDBPropertyTreeDataLink;
class TDataSet;
class TDataSource;
class TField;

/// The row id every record-form row carries first (taken once per process).
std::int32_t DBPropertyTreeId();

/// The record form: the browser's list view, or a control of its own.
class TDBPropertyTree : public TPropertyTree {
public:
    /// An empty form without data source; rows select whole, no root lines.
    explicit TDBPropertyTree(QWidget* parent = nullptr);
    ~TDBPropertyTree() override;

    /// All rows read-only; a change refills.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    /// Rows also for items that are not visible; a change refills.
    bool ShowHiddenItems() const { return FShowHiddenItems; }
    void SetShowHiddenItems(bool Value);
    /// Post the record after every written row.
    bool AutoPost() const { return FAutoPost; }
    void SetAutoPost(bool Value) { FAutoPost = Value; }
    /// The data source shown (not owned; nullptr: none).
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* Value);
    /// Captions of the rows.
    TDisplayLabelStyle LabelStyle() const { return FLabelStyle; }
    void SetLabelStyle(TDisplayLabelStyle Value) { FLabelStyle = Value; }
    /// The items shown: the form's own list (no browser unless one sets it).
    TBrowserItems& BrowserItems() const { return *FBrowserItems; }
    /// The own list becomes a copy of Value; the rows follow.
    void SetBrowserItems(const TBrowserItems& Value);
    /// A refill keeps the active row and its editor when a row with the
    /// same ids comes back.
    bool PreserveActiveProperty() const { return FPreserveActiveProperty; }
    void SetPreserveActiveProperty(bool Value) { FPreserveActiveProperty = Value; }
    /// True while an edited row is written back.
    bool FieldChanging() const { return FFieldChanging; }

    /// Makes the rows again from the items and the current record; nothing
    /// while a row is written back.
    void Refill();
    /// The first row, searched through all levels, made from Field; nullptr.
    TProperty* FindFieldRow(const TField* Field) const;
    /// The item a row of this form stands for; nullptr for another row.
    TBrowserItem* ItemOfRow(const TProperty& Row) const;

    /// Writes the row back into the record instead of raising
    /// OnPropertyChange. A value the dataset refuses shows its message; the
    /// row keeps its text and the record stays in edit.
    void DoPropertyChange(TProperty* prop, bool stateClicked) override;

    /// Writes Row into the record (a dataset browsing is put into edit,
    /// posted after with AutoPost); the dataset's errors pass on.
    void WriteBack(TProperty& Row);

private:
    /// The items rows are made from: the own list, or the default one.
    TBrowserItems* RowItems() const;
    void AddRows(TDataSet& Dataset, TBrowserItems& Items);
    TProperty* AddFieldRow(TProperties& Parent, TDataSet& Dataset, TBrowserItem& Item,
                           TField& Field, std::int32_t ItemId);
    std::string Caption(const TBrowserItem& Item, const TField& Field) const;
    void WriteField(TProperty& Row, TBrowserItem& Item, TField& Field);

    bool FReadOnly = false;
    bool FShowHiddenItems = false;
    std::unique_ptr<TDBPropertyTreeDataLink> FDataLink;
    TDisplayLabelStyle FLabelStyle = lsLogical;
    std::unique_ptr<TBrowserItems> FBrowserItems;
    bool FAutoPost = false;
    bool FFieldChanging = false;
    bool FPreserveActiveProperty = true;
    // The items of a form without its own: kept until the next refill, so
    // that the rows made from them can be written back.
    std::unique_ptr<TBrowserItems> FDefaultItems;
    // The items' fields, slot by item: a refill per record looks each up
    // once for as long as the field list stays.
    TFieldNameCache FItemFields;
};

} // namespace ovl
