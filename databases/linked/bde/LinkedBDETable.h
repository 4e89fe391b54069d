#pragma once
// A BDE table item: one table of the database by name.

#include "databases/linked/LinkedTableItem.h"
#include "databases/linked/bde/LinkedBDEDataset.h"

namespace ovl {

/// A table item; its dataset is a platform TTable. The table name is a
/// file name for local tables. Stored as table name, exclusive, read-only.
class TLinkedBDETable : public TLinkedTableItem<TLinkedBDEDataset> {
public:
    TLinkedBDETable(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                    TLinkedDatabaseFolder* Parent);

    bool Exclusive() const { return AccessFlag(); }
    void SetExclusive(bool Value) { SetAccessFlag(Value); }

protected:
    std::vector<std::string> ServerTableNames() const override;
    /// The BDE settings, then the table name, Exclusive and ReadOnly.
    void SetupDataset(TDataSet& ADataset) override;
};

} // namespace ovl
