#pragma once
// A BDE table item: one table of the database by name.

#include "databases/linked/bde/LinkedBDEDataset.h"

#include <string>

namespace ovl {

/// A table item; its dataset is a platform TTable.
class TLinkedBDETable : public TLinkedBDEDataset {
public:
    TLinkedBDETable(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                    TLinkedDatabaseFolder* Parent);

    /// The table as the database names it (a file name for local tables).
    const std::string& TableName() const { return FTableName; }
    void SetTableName(std::string Value) { FTableName = std::move(Value); }
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool Value) { FExclusive = Value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// The BDE settings, then the table name, Exclusive and ReadOnly.
    void SetupDataset(TDataSet& ADataset) override;

private:
    std::string FTableName;
    bool FExclusive = false;
    bool FReadOnly = false;
};

} // namespace ovl
