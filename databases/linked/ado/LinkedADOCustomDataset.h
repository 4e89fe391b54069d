#pragma once
// The common base of the ADO items: the platform dataset attached to the
// ADO or RDS connection of the linked database, and the cursor settings
// every ADO item keeps.

#include "databases/linked/LinkedDataset.h"

#include <cstdint>

namespace ovl {

class TCustomADODataSet;
class TSqlConnection;

/// The lock of an ADO dataset (stored as its ordinal).
enum TADOLockType : std::uint8_t {
    ltUnspecified,
    ltReadOnly,
    ltPessimistic,
    ltOptimistic,
    ltBatchOptimistic,
};

/// An ADO item (command dataset, table, query or stored procedure); not a
/// kind of its own.
class TLinkedADOCustomDataset : public TLinkedDataset {
public:
    TLinkedADOCustomDataset(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                            TLinkedDatabaseFolder* Parent);

    /// Rows the server sends at a time; at least 1. Kept: datasets here hold
    /// every row at once.
    int CacheSize() const { return FCacheSize; }
    /// A value of 0 or less stores 1.
    void SetCacheSize(int Value) { FCacheSize = Value < 1 ? 1 : Value; }
    /// Stored and shown only: datasets here are client-side anyway.
    bool ClientCursor() const { return FClientCursor; }
    void SetClientCursor(bool Value) { FClientCursor = Value; }
    /// ltReadOnly makes a read-only dataset; the other locks are kept.
    TADOLockType LockType() const { return FLockType; }
    void SetLockType(TADOLockType Value) { FLockType = Value; }
    /// The most rows an open fetches; 0: all.
    int MaxRecords() const { return FMaxRecords; }
    void SetMaxRecords(int Value) { FMaxRecords = Value; }

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    /// The dataset rows of the base with the four cursor rows added.
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// The ADO connection of an ADO database; raises EInvalidCast under
    /// another kind (an RDS database has none that reaches data here).
    TSqlConnection& ADOConnection() const;
    /// The base settings, then the connection (an RDS database's refuses
    /// to open), the lock and the row limit.
    void SetupDataset(TDataSet& ADataset) override;

private:
    int FCacheSize = 1;
    bool FClientCursor = false;
    TADOLockType FLockType = ltUnspecified;
    int FMaxRecords = 0;
};

} // namespace ovl
