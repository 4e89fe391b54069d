#pragma once
// The class references of the BDE engine and their registration, step 1
// of the engines' start-up.

#include "databases/linked/bde/LinkedBDEDatabaseClass.h"
#include "databases/linked/bde/LinkedBDEDatasetClass.h"

namespace ovl {

class TLinkedDatabaseRegistry;
class TStartupList;

/// The BDE database class and its three item kinds; the program keeps one.
class TLinkedBDEClasses {
public:
    TLinkedBDEClasses();
    TLinkedBDEClasses(const TLinkedBDEClasses&) = delete;
    TLinkedBDEClasses& operator=(const TLinkedBDEClasses&) = delete;

    /// The database class; the dialogs are set on it.
    TLinkedBDEDatabaseClass& Database() { return FDatabase; }
    const TLinkedBDEDatabaseClass& Database() const { return FDatabase; }
    const TLinkedBDEDatasetClass& Table() const { return FTable; }
    const TLinkedBDEDatasetClass& Query() const { return FQuery; }
    const TLinkedBDEDatasetClass& StoredProc() const { return FStoredProc; }

private:
    TLinkedBDEDatasetClass FTable;
    TLinkedBDEDatasetClass FQuery;
    TLinkedBDEDatasetClass FStoredProc;
    TLinkedBDEDatabaseClass FDatabase;
};

/// Registers the database class, then the table, query and stored procedure
/// under it, in this order.
void RegisterLinkedBDEClasses(TLinkedDatabaseRegistry& Registry, const TLinkedBDEClasses& Classes);
/// Adds the start-up unit "LinkedBDE" that runs RegisterLinkedBDEClasses;
/// both objects must outlive the list's initialisation.
void AddLinkedBDEUnit(TStartupList& List, TLinkedDatabaseRegistry& Registry,
                      const TLinkedBDEClasses& Classes);

} // namespace ovl
