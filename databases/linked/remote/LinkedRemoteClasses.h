#pragma once
// The class references of the remote engines (DCOM, socket, web and
// OLEnterprise) with their two abstract ancestors and the client dataset,
// and their registration, steps 4 to 8 of the engines' start-up.

#include "databases/linked/LinkedEngineDatabaseClass.h"
#include "databases/linked/LinkedEngineDatasetClass.h"

namespace ovl {

class TLinkedDatabaseRegistry;
class TStartupList;

/// The remote database classes and the client dataset; the program keeps
/// one.
class TLinkedRemoteClasses {
public:
    TLinkedRemoteClasses();
    TLinkedRemoteClasses(const TLinkedRemoteClasses&) = delete;
    TLinkedRemoteClasses& operator=(const TLinkedRemoteClasses&) = delete;

    /// The abstract ancestor of every remote kind (not an engine).
    const TLinkedEngineDatabaseClass& Remote() const { return FRemote; }
    /// The abstract ancestor of the four transports (not an engine).
    const TLinkedEngineDatabaseClass& Dispatch() const { return FDispatch; }
    const TLinkedEngineDatabaseClass& DCOM() const { return FDCOM; }
    const TLinkedEngineDatabaseClass& Socket() const { return FSocket; }
    const TLinkedEngineDatabaseClass& Web() const { return FWeb; }
    const TLinkedEngineDatabaseClass& OLEnterprise() const { return FOLEnterprise; }
    const TLinkedEngineDatasetClass& ClientDataset() const { return FClientDataset; }

private:
    TLinkedEngineDatasetClass FClientDataset;
    TLinkedEngineDatabaseClass FRemote;
    TLinkedEngineDatabaseClass FDispatch;
    TLinkedEngineDatabaseClass FDCOM;
    TLinkedEngineDatabaseClass FSocket;
    TLinkedEngineDatabaseClass FWeb;
    TLinkedEngineDatabaseClass FOLEnterprise;
};

/// Registers DCOM, socket, web and OLEnterprise databases, then the client
/// dataset under the remote ancestor (so under all four).
void RegisterLinkedRemoteClasses(TLinkedDatabaseRegistry& Registry,
                                 const TLinkedRemoteClasses& Classes);
/// Adds the start-up unit "LinkedRemote" that runs
/// RegisterLinkedRemoteClasses; both objects must outlive the list's
/// initialisation.
void AddLinkedRemoteUnit(TStartupList& List, TLinkedDatabaseRegistry& Registry,
                         const TLinkedRemoteClasses& Classes);

} // namespace ovl
