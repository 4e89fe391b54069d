#pragma once
// An ADO table item: one table of the connection by name.

#include "databases/linked/LinkedTableItem.h"
#include "databases/linked/ado/LinkedADOCustomDataset.h"

namespace ovl {

/// A table item; its dataset is a platform TADOTable. The table name may
/// carry a schema ("s.t"). Stored as read-only, table-direct, table name.
class TLinkedADOTable : public TLinkedTableItem<TLinkedADOCustomDataset> {
public:
    TLinkedADOTable(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                    TLinkedDatabaseFolder* Parent);

    /// Kept: every table is read through a statement here.
    bool TableDirect() const { return AccessFlag(); }
    void SetTableDirect(bool Value) { SetAccessFlag(Value); }

protected:
    std::vector<std::string> ServerTableNames() const override;
    /// The ADO settings, then read-only and the table name.
    void SetupDataset(TDataSet& ADataset) override;
};

} // namespace ovl
