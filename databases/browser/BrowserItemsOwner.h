#pragma once
// What browser items ask of the browser that owns their list. The browser
// control implements it; lists of datasets, layers and forms have none.

namespace ovl {

class TDataSource;
class TDatabaseInterfaces;
class TLinkedDataset;

/// The browser that owns a list of browser items.
class TBrowserItemsOwner {
public:
    virtual ~TBrowserItemsOwner() = default;
    /// The browser's data source; nullptr for none.
    virtual TDataSource* DataSource() const = 0;
    /// The linked dataset the browser shows; nullptr for none.
    virtual TLinkedDataset* LinkedDataset() const = 0;
    /// The interfaces the browser resolves datasets in; nullptr for none.
    virtual TDatabaseInterfaces* Interfaces() const = 0;
    /// The browser allows no edits.
    virtual bool ReadOnly() const = 0;
    /// Marks the browser's settings changed.
    virtual void SetModified() = 0;
    /// Builds the browser's columns and rows again.
    virtual void Rebuild() = 0;
};

} // namespace ovl
