/*
 * Describes the remote database kinds and their client dataset as class references, and registers
 * them when the start-up unit runs. Each concrete reference pairs its names with a factory
 * function and points to its ancestor: DCOM leads to the dispatch reference and that one to the
 * remote reference.
 */
#include "databases/linked/remote/LinkedRemoteClasses.h"

#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/remote/LinkedClientDataset.h"
#include "databases/linked/remote/LinkedDCOMDatabase.h"
#include "databases/linked/remote/LinkedOLEnterpriseDatabase.h"
#include "databases/linked/remote/LinkedSocketDatabase.h"
#include "databases/linked/remote/LinkedWebDatabase.h"
#include "platform/rtl/Startup.h"

namespace ovl {

namespace {

// One instance per database type gives each class reference a plain function of the same
// signature.
template <class T>
std::unique_ptr<TLinkedDatabase> MakeDatabase(const TLinkedEngineDatabaseClass& Class,
                                              TDatabaseInterface& Interface)
{
    return std::make_unique<T>(Class, Interface);
}

std::unique_ptr<TLinkedDatabaseItem> MakeClientDataset(const TLinkedDatasetClass& Class,
                                                       TLinkedDatabase& Database,
                                                       TLinkedDatabaseFolder* Parent)
{
    return std::make_unique<TLinkedClientDataset>(Class, Database, Parent);
}

} // namespace

// The two ancestors have no factory, so they serve as parents in the chain. Addresses of members
// are passed on here, which is why the object must stay in place and is not copyable. Members are
// built in declaration order, so each ancestor exists before a descendant points to it.
TLinkedRemoteClasses::TLinkedRemoteClasses()
    : FClientDataset({"TLinkedClientDataset", "Набор данных", 403, false, fsFilter, true},
                     MakeClientDataset),
      FRemote({"TLinkedRemoteDatabase", "", "", 41}, nullptr, nullptr),
      FDispatch({"TLinkedDispatchDatabase", "", "", 41}, &FRemote, nullptr),
      FDCOM({"TLinkedDCOMDatabase", "DCOM-соединение", "DCOM", 1523}, &FDispatch,
            MakeDatabase<TLinkedDCOMDatabase>),
      FSocket({"TLinkedSocketDatabase", "Socket-соединение", "Socket", 1527}, &FDispatch,
              MakeDatabase<TLinkedSocketDatabase>),
      FWeb({"TLinkedWebDatabase", "Web-соединение", "Web", 1526}, &FDispatch,
           MakeDatabase<TLinkedWebDatabase>),
      FOLEnterprise({"TLinkedOLEnterpriseDatabase", "OLEnterprise-соединение", "OLEnt", 1525},
                    &FDispatch, MakeDatabase<TLinkedOLEnterpriseDatabase>)
{
}

void RegisterLinkedRemoteClasses(TLinkedDatabaseRegistry& Registry,
                                 const TLinkedRemoteClasses& Classes)
{
    Registry.RegisterLinkedDatabaseClass(Classes.DCOM());
    Registry.RegisterLinkedDatabaseClass(Classes.Socket());
    Registry.RegisterLinkedDatabaseClass(Classes.Web());
    Registry.RegisterLinkedDatabaseClass(Classes.OLEnterprise());
    // One registration under the common ancestor stands for four, one per transport.
    Registry.RegisterLinkedDatabaseItemClass(Classes.Remote(), Classes.ClientDataset());
}

// Nothing is registered yet at this point. The unit holds references to both objects and uses them
// when the list runs it.
void AddLinkedRemoteUnit(TStartupList& List, TLinkedDatabaseRegistry& Registry,
                         const TLinkedRemoteClasses& Classes)
{
    List.AddUnit("LinkedRemote",
                 [&Registry, &Classes] { RegisterLinkedRemoteClasses(Registry, Classes); });
}

} // namespace ovl
