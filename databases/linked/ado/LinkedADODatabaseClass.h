#pragma once
// The class reference of ADO linked databases: an engine kind that inserts
// tables and procedures of its connection as items.

#include "databases/linked/LinkedEngineDatabaseClass.h"

namespace ovl {

/// The ADO engine's database class.
class TLinkedADODatabaseClass : public TLinkedEngineDatabaseClass {
public:
    TLinkedADODatabaseClass();

    bool SupportInsert() const override { return true; }

    /// Names the kinds InsertItems makes and the query kind (not owned;
    /// they must outlive the class).
    void SetItemClasses(const TLinkedDatasetClass& Table, const TLinkedDatasetClass& Query,
                        const TLinkedDatasetClass& StoredProc);
    const TLinkedDatasetClass& TableClass() const { return *FTable; }
    const TLinkedDatasetClass& StoredProcClass() const { return *FStoredProc; }

private:
    const TLinkedDatasetClass* FTable = nullptr;
    const TLinkedDatasetClass* FStoredProc = nullptr;
};

} // namespace ovl
