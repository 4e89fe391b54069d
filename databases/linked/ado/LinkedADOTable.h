#pragma once
// An ADO table item: one table of the connection by name.

#include "databases/linked/ado/LinkedADOCustomDataset.h"

#include <string>

namespace ovl {

/// A table item; its dataset is a platform TADOTable.
class TLinkedADOTable : public TLinkedADOCustomDataset {
public:
    TLinkedADOTable(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                    TLinkedDatabaseFolder* Parent);

    /// The table as the server names it (may carry a schema: "s.t").
    const std::string& TableName() const { return FTableName; }
    void SetTableName(std::string Value) { FTableName = std::move(Value); }
    /// Kept: every table is read through a statement here.
    bool TableDirect() const { return FTableDirect; }
    void SetTableDirect(bool Value) { FTableDirect = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// The ADO settings, then read-only and the table name.
    void SetupDataset(TDataSet& ADataset) override;

private:
    bool FReadOnly = false;
    bool FTableDirect = false;
    std::string FTableName;
};

} // namespace ovl
