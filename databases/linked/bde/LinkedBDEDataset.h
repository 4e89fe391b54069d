#pragma once
// The common base of the BDE items: the platform dataset attached to the
// linked database's platform database and session, and the two flags every
// BDE dataset keeps.

#include "databases/linked/LinkedDataset.h"

namespace ovl {

class TLinkedBDEDatabase;

/// A BDE item (table, query or stored procedure); not a kind of its own.
class TLinkedBDEDataset : public TLinkedDataset {
public:
    TLinkedBDEDataset(const TLinkedDatasetClass& Class, TLinkedDatabase& Database,
                      TLinkedDatabaseFolder* Parent);

    /// Kept for the platform dataset, which refreshes after every post here.
    bool AutoRefresh() const { return FAutoRefresh; }
    void SetAutoRefresh(bool Value) { FAutoRefresh = Value; }
    /// Kept for the platform dataset, which posts every edit at once here.
    bool CachedUpdates() const { return FCachedUpdates; }
    void SetCachedUpdates(bool Value) { FCachedUpdates = Value; }

    void LoadFromOldStream(TStream& Stream) override;
    void SaveTo(TPropertyStream& Stream) const override;
    void LoadFrom(TPropertyStream& Stream) override;
    void GetProperties(TProperties& Properties, const TDatabasePropertyIds& Ids) override;
    void SetProperty(const TProperty& Prop, const TDatabasePropertyIds& Ids) override;

protected:
    /// The linked database; raises EInvalidCast under another kind.
    TLinkedBDEDatabase& BDEDatabase() const;
    /// The base settings, then the platform database's name and session.
    void SetupDataset(TDataSet& ADataset) override;
    /// Attaches a scratch or opened platform dataset (a TTable, TQuery or
    /// TStoredProc) to the platform database by name and session, and links
    /// it to the database (connecting; raises when that fails).
    void AttachToDatabase(TDataSet& ADataset) const;

private:
    bool FAutoRefresh = false;
    bool FCachedUpdates = false;
};

} // namespace ovl
