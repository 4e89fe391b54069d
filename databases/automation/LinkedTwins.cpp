/*
 * Finds or makes the automation twin of a linked database, folder or dataset. The Com overloads go
 * through OwnTwin, which looks for a twin in the object's ComSlot and otherwise calls
 * MakeDatabaseTwin or MakeItemTwin. Those walk a table of MakeIf instances, and the first one
 * whose model class fits creates the twin. TargetFolder goes the other way, from a client's folder
 * interface back to a model folder.
 */
#include "databases/automation/LinkedTwins.h"

#include "databases/automation/LinkedADOCustomDatasetTwin.h"
#include "databases/automation/LinkedADODatabaseTwin.h"
#include "databases/automation/LinkedADODatasetTwin.h"
#include "databases/automation/LinkedADOQueryTwin.h"
#include "databases/automation/LinkedADOStoredProcTwin.h"
#include "databases/automation/LinkedADOTableTwin.h"
#include "databases/automation/LinkedBDEDatabaseTwin.h"
#include "databases/automation/LinkedBDEDatasetTwin.h"
#include "databases/automation/LinkedBDEQueryTwin.h"
#include "databases/automation/LinkedBDEStoredProcTwin.h"
#include "databases/automation/LinkedBDETableTwin.h"
#include "databases/automation/LinkedClientDatasetTwin.h"
#include "databases/automation/LinkedDCOMDatabaseTwin.h"
#include "databases/automation/LinkedDatabaseFolderTwin.h"
#include "databases/automation/LinkedDatabaseTwinImpl.h"
#include "databases/automation/LinkedDatasetTwinImpl.h"
#include "databases/automation/LinkedDispatchDatabaseTwin.h"
#include "databases/automation/LinkedOLEnterpriseDatabaseTwin.h"
#include "databases/automation/LinkedRDSDatabaseTwin.h"
#include "databases/automation/LinkedRemoteDatabaseTwin.h"
#include "databases/automation/LinkedSocketDatabaseTwin.h"
#include "databases/automation/LinkedWebDatabaseTwin.h"
#include "databases/linked/LinkedDatabaseFolder.h"

namespace ovl {

namespace {

/// A new twin of class TTwin when `object` is a TModel; null otherwise.
template <class TTwin, class TModel, class TObject> ComPtr<IUnknown> MakeIf(TObject& object)
{
    // The cast also succeeds for classes derived from TModel, which is why the order of the tables
    // below decides the twin's class.
    auto* model = dynamic_cast<TModel*>(&object);
    return model ? ComPtr<IUnknown>(CreateComObject<TTwin>(model)->Unknown()) : nullptr;
}

/// The twin of the engine's class: the most derived kinds first.
ComPtr<IUnknown> MakeDatabaseTwin(TLinkedDatabase& d)
{
    using Maker = ComPtr<IUnknown> (*)(TLinkedDatabase&);
    // A TLinkedSocketDatabase is also a dispatch and a remote database. The socket row is tried
    // before both, so it gets the twin with Address and Port; with the dispatch row first it would
    // get one without them. A new kind must go above the rows of its base classes.
    static constexpr Maker makers[] = {
        &MakeIf<TCLinkedDCOMDatabase, TLinkedDCOMDatabase>,
        &MakeIf<TCLinkedOLEnterpriseDatabase, TLinkedOLEnterpriseDatabase>,
        &MakeIf<TCLinkedSocketDatabase, TLinkedSocketDatabase>,
        &MakeIf<TCLinkedWebDatabase, TLinkedWebDatabase>,
        &MakeIf<TCLinkedDispatchDatabase, TLinkedDispatchDatabase>,
        &MakeIf<TCLinkedRemoteDatabase, TLinkedRemoteDatabase>,
        &MakeIf<TCLinkedBDEDatabase, TLinkedBDEDatabase>,
        &MakeIf<TCLinkedADODatabase, TLinkedADODatabase>,
        &MakeIf<TCLinkedRDSDatabase, TLinkedRDSDatabase>,
        &MakeIf<TCLinkedDatabase, TLinkedDatabase>,
    };
    // Stops at the first twin made, so the later rows that would also fit create nothing.
    for (Maker make : makers)
        if (ComPtr<IUnknown> twin = make(d))
            return twin;
    // The last row casts a TLinkedDatabase to its own class, which cannot fail, so every database
    // fits at least one row.
    return nullptr;
}

ComPtr<IUnknown> MakeItemTwin(TLinkedDatabaseItem& i)
{
    using Maker = ComPtr<IUnknown> (*)(TLinkedDatabaseItem&);
    // The general rows stand below the specific ones: TLinkedBDEDataset after the BDE table, query
    // and procedure, TLinkedADOCustomDataset after the other ADO kinds, and TLinkedDataset last.
    static constexpr Maker makers[] = {
        &MakeIf<TCLinkedDatabaseFolder, TLinkedDatabaseFolder>,
        &MakeIf<TCLinkedBDETable, TLinkedBDETable>,
        &MakeIf<TCLinkedBDEQuery, TLinkedBDEQuery>,
        &MakeIf<TCLinkedBDEStoredProc, TLinkedBDEStoredProc>,
        &MakeIf<TCLinkedBDEDataset, TLinkedBDEDataset>,
        &MakeIf<TCLinkedADODataset, TLinkedADODataset>,
        &MakeIf<TCLinkedADOTable, TLinkedADOTable>,
        &MakeIf<TCLinkedADOQuery, TLinkedADOQuery>,
        &MakeIf<TCLinkedADOStoredProc, TLinkedADOStoredProc>,
        &MakeIf<TCLinkedADOCustomDataset, TLinkedADOCustomDataset>,
        &MakeIf<TCLinkedClientDataset, TLinkedClientDataset>,
        &MakeIf<TCLinkedDataset, TLinkedDataset>,
    };
    for (Maker make : makers)
        if (ComPtr<IUnknown> twin = make(i))
            return twin;
    // Unlike the database table, this one has no row for the base class, so an item that is
    // neither a folder nor a dataset ends here.
    return nullptr;
}

/// The object's own twin when it has one, else a new one from `make`.
template <class TIntf, class TObject, class TMake>
ComPtr<TIntf> OwnTwin(TObject& object, TMake make)
{
    // Only the first link is looked at. If its twin does not offer TIntf, the search falls through
    // to making a new one.
    if (TTwinLink* link = object.ComSlot().First())
        if (ComPtr<TIntf> twin = ComPtr<IUnknown>(link->Twin()).template As<TIntf>())
            return twin;
    return make(object).template As<TIntf>();
}

} // namespace

// A null pointer, an object of another class, a twin whose folder is gone and a folder of another
// database all lead to the root. Databases are compared by address, so an equal but separate
// database does not count.
TLinkedDatabaseFolder& TargetFolder(TLinkedDatabase& Database, const ComPtr<IDispatch>& Folder)
{
    // Only a folder of this database will do; anything else means the root.
    if (auto* twin = dynamic_cast<TCLinkedDatabaseFolder*>(Folder.get()))
        if (TLinkedDatabaseFolder* folder = twin->Folder())
            if (&folder->LinkedDatabase() == &Database)
                return *folder;
    return Database.Root();
}

ComPtr<ILinkedDatabase> Com(TLinkedDatabase& Database)
{
    return OwnTwin<ILinkedDatabase>(Database, &MakeDatabaseTwin);
}

ComPtr<ILinkedDatabaseItem> Com(TLinkedDatabaseItem& Item)
{
    return OwnTwin<ILinkedDatabaseItem>(Item, &MakeItemTwin);
}

ComPtr<ILinkedDatabaseFolder> Com(TLinkedDatabaseFolder& Folder)
{
    // The upcast sends the folder through the same table as a plain item, so either overload
    // builds the same twin class and only the returned interface differs.
    return OwnTwin<ILinkedDatabaseFolder>(static_cast<TLinkedDatabaseItem&>(Folder), &MakeItemTwin);
}

ComPtr<ILinkedDataset> Com(TLinkedDataset& Dataset)
{
    // A dataset fits the last row of the item table at the latest, even when its engine has no row
    // of its own.
    return OwnTwin<ILinkedDataset>(static_cast<TLinkedDatabaseItem&>(Dataset), &MakeItemTwin);
}

} // namespace ovl
