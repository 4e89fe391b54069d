#pragma once
// The class references of the ADO and RDS engines and their registration,
// steps 2 and 3 of the engines' start-up.

#include "databases/linked/LinkedEngineDatabaseClass.h"
#include "databases/linked/LinkedEngineDatasetClass.h"
#include "databases/linked/ado/LinkedADODatabaseClass.h"

namespace ovl {

class TLinkedDatabaseRegistry;
class TStartupList;

/// The ADO and RDS database classes and the four ADO item kinds; the
/// program keeps one.
class TLinkedADOClasses {
public:
    TLinkedADOClasses();
    TLinkedADOClasses(const TLinkedADOClasses&) = delete;
    TLinkedADOClasses& operator=(const TLinkedADOClasses&) = delete;

    /// The ADO database class; the dialogs are set on it.
    TLinkedADODatabaseClass& Database() { return FDatabase; }
    const TLinkedADODatabaseClass& Database() const { return FDatabase; }
    const TLinkedEngineDatabaseClass& RDSDatabase() const { return FRDSDatabase; }
    const TLinkedEngineDatasetClass& Dataset() const { return FDataset; }
    const TLinkedEngineDatasetClass& Table() const { return FTable; }
    const TLinkedEngineDatasetClass& Query() const { return FQuery; }
    const TLinkedEngineDatasetClass& StoredProc() const { return FStoredProc; }

private:
    TLinkedEngineDatasetClass FDataset;
    TLinkedEngineDatasetClass FTable;
    TLinkedEngineDatasetClass FQuery;
    TLinkedEngineDatasetClass FStoredProc;
    TLinkedADODatabaseClass FDatabase;
    TLinkedEngineDatabaseClass FRDSDatabase;
};

/// Registers the ADO database with the command dataset, table, query and
/// stored procedure, then the RDS database with the command dataset.
void RegisterLinkedADOClasses(TLinkedDatabaseRegistry& Registry, const TLinkedADOClasses& Classes);
/// Adds the start-up unit "LinkedADO" that runs RegisterLinkedADOClasses;
/// both objects must outlive the list's initialisation.
void AddLinkedADOUnit(TStartupList& List, TLinkedDatabaseRegistry& Registry,
                      const TLinkedADOClasses& Classes);

} // namespace ovl
