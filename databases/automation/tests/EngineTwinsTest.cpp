// The twins of the engines' databases and items and of linked parameters:
// each interface begins with its parent's members; every own member through
// the interface and by name against the object it leaves behind; neutral
// answers once the object is gone; the puts that keep a byte or a floor.

#include "databases/automation/LinkedParamsTwin.h"
#include "databases/automation/LinkedTwins.h"
#include "databases/automation/tests/DatasetTwinFixture.h"
#include "databases/automation/tests/LinkedModelFixture.h"
#include "databases/linked/LinkedParams.h"
#include "databases/linked/ado/LinkedADOCustomDataset.h"
#include "databases/linked/ado/LinkedADODatabase.h"
#include "databases/linked/ado/LinkedADODataset.h"
#include "databases/linked/ado/LinkedADOQuery.h"
#include "databases/linked/ado/LinkedADOStoredProc.h"
#include "databases/linked/ado/LinkedADOTable.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "databases/linked/remote/LinkedClientDataset.h"
#include "databases/linked/remote/LinkedDCOMDatabase.h"
#include "databases/linked/remote/LinkedOLEnterpriseDatabase.h"
#include "databases/linked/remote/LinkedRDSDatabase.h"
#include "databases/linked/remote/LinkedSocketDatabase.h"
#include "databases/linked/remote/LinkedWebDatabase.h"
#include "platform/dataset/DataSet.h"
#include "typelibs/documents/DatasetIntf.h"
#include "typelibs/documents/LinkedEngineIntf.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace ovl::test::engine_twins_test {
namespace {

using M = TLinkedModel&;

/// The model with one database or item of each engine class.
struct TEngineModel : TLinkedModel {
    // Databases come first because the items below are created under the roots of three of them. A
    // new engine class needs a pointer among the fields, a line here and a case in EngineCases.
    TEngineModel()
    {
        // The downcast is unchecked, so the engine class passed to CreateDatabase must be the one
        // whose objects have the type named in the cast. A mismatched pair would compile and then
        // give undefined behaviour. The same holds for the casts below, items included.
        Ado = &static_cast<TLinkedADODatabase&>(Interface->CreateDatabase(Engines.ADO.Database()));
        Rds =
            &static_cast<TLinkedRDSDatabase&>(Interface->CreateDatabase(Engines.ADO.RDSDatabase()));
        Dcom = &static_cast<TLinkedDCOMDatabase&>(Interface->CreateDatabase(Engines.Remote.DCOM()));
        Ole = &static_cast<TLinkedOLEnterpriseDatabase&>(
            Interface->CreateDatabase(Engines.Remote.OLEnterprise()));
        Socket = &static_cast<TLinkedSocketDatabase&>(
            Interface->CreateDatabase(Engines.Remote.Socket()));
        Web = &static_cast<TLinkedWebDatabase&>(Interface->CreateDatabase(Engines.Remote.Web()));
        // The remote and dispatch kinds are abstract: their members are
        // reached on databases of the kinds that extend them.
        Remote = Socket;
        // Remote is the same object as Socket, and Dispatch the same as Dcom. Deleting through one
        // pointer of a pair leaves the other dangling too, and deleting Dcom also takes away the
        // database whose root holds Client.
        Dispatch = Dcom;
        // Items go into a database of a matching engine: the BDE procedure into the base model's
        // Database, the ADO items into Ado, and the client dataset into a remote database, here
        // Dcom.
        Proc = &static_cast<TLinkedBDEStoredProc&>(
            Database->Root().CreateItem(Engines.BDE.StoredProc()));
        AdoSet = &static_cast<TLinkedADODataset&>(Ado->Root().CreateItem(Engines.ADO.Dataset()));
        AdoTable = &static_cast<TLinkedADOTable&>(Ado->Root().CreateItem(Engines.ADO.Table()));
        AdoQuery = &static_cast<TLinkedADOQuery&>(Ado->Root().CreateItem(Engines.ADO.Query()));
        AdoProc =
            &static_cast<TLinkedADOStoredProc&>(Ado->Root().CreateItem(Engines.ADO.StoredProc()));
        Client = &static_cast<TLinkedClientDataset&>(
            Dcom->Root().CreateItem(Engines.Remote.ClientDataset()));
    }
    // These pointers own nothing, and the struct has no destructor that deletes through them. Once
    // a case's Kill has run, the pointer it picked is stale and must not be read again.
    TLinkedADODatabase* Ado;
    TLinkedRDSDatabase* Rds;
    TLinkedRemoteDatabase* Remote;
    TLinkedDispatchDatabase* Dispatch;
    TLinkedDCOMDatabase* Dcom;
    TLinkedOLEnterpriseDatabase* Ole;
    TLinkedSocketDatabase* Socket;
    TLinkedWebDatabase* Web;
    TLinkedBDEStoredProc* Proc;
    TLinkedADODataset* AdoSet;
    TLinkedADOTable* AdoTable;
    TLinkedADOQuery* AdoQuery;
    TLinkedADOStoredProc* AdoProc;
    TLinkedClientDataset* Client;
};
using E = TEngineModel&;

/// One own member of an engine interface: read (and written when it can
/// be) through the interface and by name.
struct TOwnCase {
    // The name serves twice: it is passed to CallByName and PutByName, and it is compared with the
    // entry in the interface's dispatch table, so it must be spelled as the table spells it.
    std::string Name;
    // Takes the plain IDispatch so that members of different interfaces fit one table; the stored
    // function casts to the interface it was built for.
    std::function<ComResult<Variant>(IDispatch&)> Get;
    std::function<ComResult<void>(IDispatch&, const Variant&)> Put; ///< empty: read only
    Variant Value;                                                  ///< what a put stores
    std::function<Variant(E)> Read;                                 ///< the model's value
    // The answer expected from a read once the object has been deleted: for instance 0 for Port,
    // false for Exclusive and an empty interface for Params.
    Variant Neutral;
    /// A read that fails while the object lives (no server to answer).
    bool FailsAttached = false;
};

template <class I, class T, class A>
TOwnCase Prop(const char* name, ComResult<T> (I::*get)(), ComResult<void> (I::*put)(A),
              Variant value, std::function<Variant(E)> read, Variant neutral)
{
    using TArgT = std::remove_cvref_t<A>;
    return {name,
            [get](IDispatch& d) { return AsVariant((dynamic_cast<I&>(d).*get)()); },
            [put](IDispatch& d, const Variant& v) {
                // From turns the variant into the setter's bare argument type, with const and
                // reference stripped by remove_cvref_t. The converted value is a temporary that
                // lives until the call returns, so a setter taking a reference is fine.
                return (dynamic_cast<I&>(d).*put)(TDispValue<TArgT>::From(v));
            },
            value,
            read,
            neutral};
}

// Builds a case for a member without a setter. As nothing is stored first, the test can compare
// the answer just with what read finds in the model.
template <class I, class T>
TOwnCase ReadOnly(const char* name, ComResult<T> (I::*get)(), std::function<Variant(E)> read,
                  Variant neutral)
{
    // The empty braces make an empty std::function for Put, which the tests take as the sign to
    // skip the writing half; the empty Variant fills Value, which then goes unused.
    return {name, [get](IDispatch& d) { return AsVariant((dynamic_cast<I&>(d).*get)()); },
            {},   Variant(),
            read, neutral};
}

/// One engine interface: its twin in a model, how its object dies, its own
/// members.
struct TEngineCase {
    // Used as the trace text, so a failure in a loop over the cases tells which interface it
    // belongs to.
    const char* Interface;
    // The tables are held by reference, not copied, so DispatchTable() must hand back an object
    // that outlives the case.
    const TDispatchTable& Table;
    // The direct parent, not the root of the chain: ILinkedDCOMDatabase names
    // ILinkedDispatchDatabase here, which in its own case names ILinkedRemoteDatabase. Checking
    // one step per case thereby covers the whole chain.
    const TDispatchTable& Parent;
    // Dereferences a pointer of the model, so it must run before Kill.
    std::function<ComPtr<IDispatch>(E)> Twin;
    // Deletes the object behind the twin while the model itself lives on, leaving the caller with
    // a twin that has nothing to answer for.
    std::function<void(E)> Kill;
    // Own members only, in the order of the dispatch table: the position in this vector is
    // compared with the position in the table, so a new member must be inserted at its place and
    // not just appended.
    std::vector<TOwnCase> Own;
};

template <class I> ComPtr<IDispatch> As(ComPtr<IUnknown> twin)
{
    return ComPtr<IDispatch>(twin.As<I>());
}

Variant Str(const std::string& s)
{
    return Variant(s);
}

// The table that drives three of the tests. It is built anew on each call and holds no model: its
// functions take the model as an argument, so one case can be run against many fresh models. An
// abstract kind such as ILinkedRemoteDatabase is represented by an object of a kind that extends
// it.
std::vector<TEngineCase> EngineCases()
{
    const Variant empty("");
    // Wraps a pointer-picking function into a Kill for a database. The pick is made when the kill
    // runs, on the model passed in, because no model exists yet while the table is being built.
    auto dbKill = [](auto pick) { return [pick](E m) { m.Interface->DeleteDatabase(*pick(m)); }; };
    // The item is deleted through whatever parent holds it, so the same helper serves items under
    // the roots of different databases.
    auto itemKill = [](auto pick) {
        return [pick](E m) { pick(m)->Parent()->DeleteItem(*pick(m)); };
    };
    // A variant that holds an interface pointer which is null, as opposed to a variant that holds
    // nothing. A Params read on a deleted object still succeeds, and this is what it must carry.
    auto nilParams = VariantFromInterface(ComPtr<IUnknown>());
    return {
        {"ILinkedBDEDatabase",
         ILinkedBDEDatabase::DispatchTable(),
         ILinkedDatabase::DispatchTable(),
         [](E m) { return As<ILinkedBDEDatabase>(Com(*m.Database)); },
         dbKill([](E m) { return m.Database; }),
         {Prop(
              "DriverName", &ILinkedBDEDatabase::DriverName, &ILinkedBDEDatabase::SetDriverName,
              Str("QSQLITE"), [](E m) { return Str(m.Database->DriverName()); }, empty),
          Prop(
              "Directory", &ILinkedBDEDatabase::Directory, &ILinkedBDEDatabase::SetDirectory,
              Str("/tmp/карты"), [](E m) { return Str(m.Database->Directory()); }, empty),
          Prop(
              "AllParams", &ILinkedBDEDatabase::AllParams, &ILinkedBDEDatabase::SetAllParams,
              Str("A=1;B=2"), [](E m) { return Str(m.Database->AllParams()); }, empty),
          Prop(
              "AliasName", &ILinkedBDEDatabase::AliasName, &ILinkedBDEDatabase::SetAliasName,
              Str("Карты"), [](E m) { return Str(m.Database->AliasName()); }, empty)}},
        {"ILinkedADODatabase",
         ILinkedADODatabase::DispatchTable(),
         ILinkedDatabase::DispatchTable(),
         [](E m) { return As<ILinkedADODatabase>(Com(*m.Ado)); },
         dbKill([](E m) { return m.Ado; }),
         {Prop(
             "ConnectionString", &ILinkedADODatabase::ConnectionString,
             &ILinkedADODatabase::SetConnectionString, Str("Provider=Никакой;Data Source=x"),
             [](E m) { return Str(m.Ado->ConnectionString()); }, empty)}},
        {"ILinkedRDSDatabase",
         ILinkedRDSDatabase::DispatchTable(),
         ILinkedDatabase::DispatchTable(),
         [](E m) { return As<ILinkedRDSDatabase>(Com(*m.Rds)); },
         dbKill([](E m) { return m.Rds; }),
         {Prop(
              "ComputerName", &ILinkedRDSDatabase::ComputerName,
              &ILinkedRDSDatabase::SetComputerName, Str("сервер"),
              [](E m) { return Str(m.Rds->ComputerName()); }, empty),
          Prop(
              "ServerName", &ILinkedRDSDatabase::ServerName, &ILinkedRDSDatabase::SetServerName,
              Str("RDSServer.DataFactory"), [](E m) { return Str(m.Rds->ServerName()); }, empty),
          Prop(
              "InternetTimeout", &ILinkedRDSDatabase::InternetTimeout,
              &ILinkedRDSDatabase::SetInternetTimeout, Variant(250),
              [](E m) { return Variant(m.Rds->InternetTimeout()); }, Variant(0))}},
        {"ILinkedRemoteDatabase",
         ILinkedRemoteDatabase::DispatchTable(),
         ILinkedDatabase::DispatchTable(),
         [](E m) { return As<ILinkedRemoteDatabase>(Com(*m.Remote)); },
         dbKill([](E m) { return m.Remote; }),
         {[] {
             // The read function is a filler: the case has no Put, and the test leaves the loop
             // body before comparing values when FailsAttached is set. The last argument does
             // count, as the neutral answer after deletion.
             TOwnCase c = ReadOnly(
                 "AppServer", &ILinkedRemoteDatabase::AppServer, [](E) { return Variant(); },
                 Variant());
             // ReadOnly has no parameter for this flag, hence the small function that builds the
             // case, sets the flag and returns it in place.
             c.FailsAttached = true;
             return c;
         }()}},
        {"ILinkedDispatchDatabase",
         ILinkedDispatchDatabase::DispatchTable(),
         ILinkedRemoteDatabase::DispatchTable(),
         [](E m) { return As<ILinkedDispatchDatabase>(Com(*m.Dispatch)); },
         dbKill([](E m) { return m.Dispatch; }),
         {Prop(
              "ServerGuid", &ILinkedDispatchDatabase::ServerGuid,
              &ILinkedDispatchDatabase::SetServerGuid,
              Str("{00000000-0000-0000-0000-00000000000A}"),
              [](E m) { return Str(m.Dispatch->ServerGuid()); }, empty),
          Prop(
              "ServerName", &ILinkedDispatchDatabase::ServerName,
              &ILinkedDispatchDatabase::SetServerName, Str("Карты.Сервер"),
              [](E m) { return Str(m.Dispatch->ServerName()); }, empty)}},
        {"ILinkedDCOMDatabase",
         ILinkedDCOMDatabase::DispatchTable(),
         ILinkedDispatchDatabase::DispatchTable(),
         [](E m) { return As<ILinkedDCOMDatabase>(Com(*m.Dcom)); },
         dbKill([](E m) { return m.Dcom; }),
         {Prop(
             "ComputerName", &ILinkedDCOMDatabase::ComputerName,
             &ILinkedDCOMDatabase::SetComputerName, Str("узел"),
             [](E m) { return Str(m.Dcom->ComputerName()); }, empty)}},
        {"ILinkedOLEnterpriseDatabase",
         ILinkedOLEnterpriseDatabase::DispatchTable(),
         ILinkedDispatchDatabase::DispatchTable(),
         [](E m) { return As<ILinkedOLEnterpriseDatabase>(Com(*m.Ole)); },
         dbKill([](E m) { return m.Ole; }),
         {Prop(
              "BrokerName", &ILinkedOLEnterpriseDatabase::BrokerName,
              &ILinkedOLEnterpriseDatabase::SetBrokerName, Str("брокер"),
              [](E m) { return Str(m.Ole->BrokerName()); }, empty),
          Prop(
              "ComputerName", &ILinkedOLEnterpriseDatabase::ComputerName,
              &ILinkedOLEnterpriseDatabase::SetComputerName, Str("узел"),
              [](E m) { return Str(m.Ole->ComputerName()); }, empty)}},
        {"ILinkedSocketDatabase",
         ILinkedSocketDatabase::DispatchTable(),
         ILinkedDispatchDatabase::DispatchTable(),
         [](E m) { return As<ILinkedSocketDatabase>(Com(*m.Socket)); },
         dbKill([](E m) { return m.Socket; }),
         {Prop(
              "Address", &ILinkedSocketDatabase::Address, &ILinkedSocketDatabase::SetAddress,
              Str("10.0.0.1"), [](E m) { return Str(m.Socket->Address()); }, empty),
          Prop(
              "Host", &ILinkedSocketDatabase::Host, &ILinkedSocketDatabase::SetHost,
              Str("карты.local"), [](E m) { return Str(m.Socket->Host()); }, empty),
          Prop(
              "InterceptGuid", &ILinkedSocketDatabase::InterceptGuid,
              &ILinkedSocketDatabase::SetInterceptGuid,
              Str("{00000000-0000-0000-0000-00000000000B}"),
              [](E m) { return Str(m.Socket->InterceptGuid()); }, empty),
          Prop(
              "Port", &ILinkedSocketDatabase::Port, &ILinkedSocketDatabase::SetPort, Variant(2111),
              [](E m) { return Variant(m.Socket->Port()); }, Variant(0))}},
        {"ILinkedWebDatabase",
         ILinkedWebDatabase::DispatchTable(),
         ILinkedDispatchDatabase::DispatchTable(),
         [](E m) { return As<ILinkedWebDatabase>(Com(*m.Web)); },
         dbKill([](E m) { return m.Web; }),
         {Prop(
              "Password", &ILinkedWebDatabase::Password, &ILinkedWebDatabase::SetPassword,
              Str("тайна"), [](E m) { return Str(m.Web->Password()); }, empty),
          Prop(
              "Proxy", &ILinkedWebDatabase::Proxy, &ILinkedWebDatabase::SetProxy, Str("proxy:3128"),
              [](E m) { return Str(m.Web->Proxy()); }, empty),
          Prop(
              "ProxyByPass", &ILinkedWebDatabase::ProxyByPass, &ILinkedWebDatabase::SetProxyByPass,
              Str("<local>"), [](E m) { return Str(m.Web->ProxyByPass()); }, empty),
          Prop(
              "URL", &ILinkedWebDatabase::URL, &ILinkedWebDatabase::SetURL,
              Str("http://карты/httpsrvr.dll"), [](E m) { return Str(m.Web->URL()); }, empty),
          Prop(
              "UserName", &ILinkedWebDatabase::UserName, &ILinkedWebDatabase::SetUserName,
              Str("Ира"), [](E m) { return Str(m.Web->UserName()); }, empty),
          Prop(
              "Agent", &ILinkedWebDatabase::Agent, &ILinkedWebDatabase::SetAgent, Str("Карты 1.0"),
              [](E m) { return Str(m.Web->Agent()); }, empty)}},
        {"ILinkedBDEDataset",
         ILinkedBDEDataset::DispatchTable(),
         ILinkedDataset::DispatchTable(),
         [](E m) { return As<ILinkedBDEDataset>(Com(*m.Table)); },
         itemKill([](E m) { return m.Table; }),
         {Prop(
              "AutoRefresh", &ILinkedBDEDataset::AutoRefresh, &ILinkedBDEDataset::SetAutoRefresh,
              Variant(true), [](E m) { return Variant(m.Table->AutoRefresh()); }, Variant(false)),
          Prop(
              "CachedUpdates", &ILinkedBDEDataset::CachedUpdates,
              &ILinkedBDEDataset::SetCachedUpdates, Variant(true),
              [](E m) { return Variant(m.Table->CachedUpdates()); }, Variant(false))}},
        {"ILinkedBDETable",
         ILinkedBDETable::DispatchTable(),
         ILinkedBDEDataset::DispatchTable(),
         [](E m) { return As<ILinkedBDETable>(Com(*m.Table)); },
         itemKill([](E m) { return m.Table; }),
         {Prop(
              "TableName", &ILinkedBDETable::TableName, &ILinkedBDETable::SetTableName,
              Str("dbo.ГОРОДА"), [](E m) { return Str(m.Table->TableName()); }, empty),
          Prop(
              "Exclusive", &ILinkedBDETable::Exclusive, &ILinkedBDETable::SetExclusive,
              Variant(true), [](E m) { return Variant(m.Table->Exclusive()); }, Variant(false)),
          Prop(
              "ReadOnly", &ILinkedBDETable::ReadOnly, &ILinkedBDETable::SetReadOnly, Variant(true),
              [](E m) { return Variant(m.Table->ReadOnly()); }, Variant(false))}},
        {"ILinkedBDEQuery",
         ILinkedBDEQuery::DispatchTable(),
         ILinkedBDEDataset::DispatchTable(),
         [](E m) { return As<ILinkedBDEQuery>(Com(*m.Query)); },
         itemKill([](E m) { return m.Query; }),
         {Prop(
              "RequestLive", &ILinkedBDEQuery::RequestLive, &ILinkedBDEQuery::SetRequestLive,
              Variant(true), [](E m) { return Variant(m.Query->RequestLive()); }, Variant(false)),
          ReadOnly(
              "Params", &ILinkedBDEQuery::Params,
              [](E m) { return VariantFromInterface(Com(m.Query->Params())); }, nilParams)}},
        {"ILinkedBDEStoredProc",
         ILinkedBDEStoredProc::DispatchTable(),
         ILinkedBDEDataset::DispatchTable(),
         [](E m) { return As<ILinkedBDEStoredProc>(Com(*m.Proc)); },
         itemKill([](E m) { return m.Proc; }),
         {Prop(
              "ProcedureName", &ILinkedBDEStoredProc::ProcedureName,
              &ILinkedBDEStoredProc::SetProcedureName, Str("dbo.GetList"),
              [](E m) { return Str(m.Proc->ProcedureName()); }, empty),
          ReadOnly(
              "Params", &ILinkedBDEStoredProc::Params,
              [](E m) { return VariantFromInterface(Com(m.Proc->Params())); }, nilParams)}},
        {"ILinkedADOCustomDataset",
         ILinkedADOCustomDataset::DispatchTable(),
         ILinkedDataset::DispatchTable(),
         [](E m) { return As<ILinkedADOCustomDataset>(Com(*m.AdoTable)); },
         itemKill([](E m) { return m.AdoTable; }),
         {Prop(
              "CacheSize", &ILinkedADOCustomDataset::CacheSize,
              &ILinkedADOCustomDataset::SetCacheSize, Variant(50),
              [](E m) { return Variant(m.AdoTable->CacheSize()); }, Variant(0)),
          Prop(
              "ClientCursor", &ILinkedADOCustomDataset::ClientCursor,
              &ILinkedADOCustomDataset::SetClientCursor, Variant(true),
              [](E m) { return Variant(m.AdoTable->ClientCursor()); }, Variant(false)),
          Prop(
              "LockType", &ILinkedADOCustomDataset::LockType, &ILinkedADOCustomDataset::SetLockType,
              Variant(3), [](E m) { return Variant(int(m.AdoTable->LockType())); }, Variant(0)),
          Prop(
              "MaxRecords", &ILinkedADOCustomDataset::MaxRecords,
              &ILinkedADOCustomDataset::SetMaxRecords, Variant(100),
              [](E m) { return Variant(m.AdoTable->MaxRecords()); }, Variant(0))}},
        {"ILinkedADODataset",
         ILinkedADODataset::DispatchTable(),
         ILinkedADOCustomDataset::DispatchTable(),
         [](E m) { return As<ILinkedADODataset>(Com(*m.AdoSet)); },
         itemKill([](E m) { return m.AdoSet; }),
         {Prop(
              "CommandText", &ILinkedADODataset::CommandText, &ILinkedADODataset::SetCommandText,
              Str("SELECT * FROM towns"), [](E m) { return Str(m.AdoSet->CommandText()); }, empty),
          Prop(
              "CommandTimeout", &ILinkedADODataset::CommandTimeout,
              &ILinkedADODataset::SetCommandTimeout, Variant(30),
              [](E m) { return Variant(m.AdoSet->CommandTimeout()); }, Variant(0)),
          Prop(
              "CommandType", &ILinkedADODataset::CommandType, &ILinkedADODataset::SetCommandType,
              Variant(2), [](E m) { return Variant(m.AdoSet->CommandType()); }, Variant(0))}},
        {"ILinkedADOTable",
         ILinkedADOTable::DispatchTable(),
         ILinkedADOCustomDataset::DispatchTable(),
         [](E m) { return As<ILinkedADOTable>(Com(*m.AdoTable)); },
         itemKill([](E m) { return m.AdoTable; }),
         {Prop(
              "ReadOnly", &ILinkedADOTable::ReadOnly, &ILinkedADOTable::SetReadOnly, Variant(true),
              [](E m) { return Variant(m.AdoTable->ReadOnly()); }, Variant(false)),
          Prop(
              "TableDirect", &ILinkedADOTable::TableDirect, &ILinkedADOTable::SetTableDirect,
              Variant(true), [](E m) { return Variant(m.AdoTable->TableDirect()); },
              Variant(false)),
          Prop(
              "TableName", &ILinkedADOTable::TableName, &ILinkedADOTable::SetTableName,
              Str("towns"), [](E m) { return Str(m.AdoTable->TableName()); }, empty)}},
        {"ILinkedADOQuery",
         ILinkedADOQuery::DispatchTable(),
         ILinkedADOCustomDataset::DispatchTable(),
         [](E m) { return As<ILinkedADOQuery>(Com(*m.AdoQuery)); },
         itemKill([](E m) { return m.AdoQuery; }),
         {ReadOnly(
             "Params", &ILinkedADOQuery::Params,
             [](E m) { return VariantFromInterface(Com(m.AdoQuery->Params())); }, nilParams)}},
        {"ILinkedADOStoredProc",
         ILinkedADOStoredProc::DispatchTable(),
         ILinkedADOCustomDataset::DispatchTable(),
         [](E m) { return As<ILinkedADOStoredProc>(Com(*m.AdoProc)); },
         itemKill([](E m) { return m.AdoProc; }),
         {Prop(
             "ProcedureName", &ILinkedADOStoredProc::ProcedureName,
             &ILinkedADOStoredProc::SetProcedureName, Str("dbo.GetList"),
             [](E m) { return Str(m.AdoProc->ProcedureName()); }, empty)}},
        {"ILinkedClientDataset",
         ILinkedClientDataset::DispatchTable(),
         ILinkedDataset::DispatchTable(),
         [](E m) { return As<ILinkedClientDataset>(Com(*m.Client)); },
         itemKill([](E m) { return m.Client; }),
         {Prop(
              "ProviderName", &ILinkedClientDataset::ProviderName,
              &ILinkedClientDataset::SetProviderName, Str("Поставщик"),
              [](E m) { return Str(m.Client->ProviderName()); }, empty),
          Prop(
              "CommandText", &ILinkedClientDataset::CommandText,
              &ILinkedClientDataset::SetCommandText, Str("SELECT 1"),
              [](E m) { return Str(m.Client->CommandText()); }, empty)}},
    };
}

class EngineTwinsTest : public ::testing::Test {
protected:
    // Runs before the body of each test, so the component owner is started before a model or twin
    // is made. The returned value is not needed here.
    void SetUp() override { StartedComponentOwner(); }
};

// Compares an answer with an expected value without demanding the same variant type: a number
// matches if its text matches, so a 3 held as one integer type equals a 3 held as another.
bool SameValue(const Variant& a, const Variant& b)
{
    // Interfaces are compared by pointer, because what matters is that both sides are the same
    // twin. The type of a alone picks the branch, so the value under test goes first.
    if (a.VarType() == varUnknown || a.VarType() == varDispatch)
        return a.AsInterface() == b.AsInterface();
    return VarToStr(a) == VarToStr(b);
}

// Callers that bind by position rely on a derived interface starting with its parent's members in
// the parent's order. This compares the tables step by step: first the size, then the inherited
// part, then the own part.
TEST_F(EngineTwinsTest, EachInterfaceBeginsWithItsParentsMembers)
{
    for (const TEngineCase& c : EngineCases()) {
        SCOPED_TRACE(c.Interface);
        // A property takes one entry even when it has both a getter and a setter, so the four
        // properties of ILinkedBDEDatabase add four entries to its parent's. The check is an
        // ASSERT because the loops below index by these counts; a failure ends the whole test, and
        // later interfaces are not looked at.
        ASSERT_EQ(c.Table.Count(), c.Parent.Count() + int(c.Own.size()) * 1);
        // Table members are numbered from 1, hence the inclusive upper bound.
        for (int k = 1; k <= c.Parent.Count(); ++k) {
            SCOPED_TRACE(testing::Message() << "parent member " << k);
            EXPECT_EQ(c.Table.Member(k).Name, c.Parent.Member(k).Name) << k;
        }
        for (std::size_t k = 0; k < c.Own.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "own member " << k);
            // Own is counted from 0 and the table from 1, which is where the extra 1 comes from.
            // InternetTimeout is at index 2 in the Own list of ILinkedRDSDatabase, so it is
            // expected at the parent's count plus 3.
            EXPECT_EQ(c.Table.Member(c.Parent.Count() + int(k) + 1).Name, c.Own[k].Name);
        }
    }
    // ILinkedDatabase and ILinkedDataset appear in the cases just as parents, so nothing above
    // checks their own content. These two lines pin the first entry of each chain.
    EXPECT_EQ(ILinkedDatabase::DispatchTable().Member(1).Name, "GetImageIndex");
    EXPECT_EQ(ILinkedDataset::DispatchTable().Member(1).Name, "GetImageIndex");
}

// Runs each member twice, once per calling route, in the order put, look into the model, get. The
// model is asked directly after the put, so a getter and a setter that are wrong in the same way
// cannot cover for each other.
TEST_F(EngineTwinsTest, EveryOwnMemberThroughTheInterfaceAndByName)
{
    for (const TEngineCase& c : EngineCases()) {
        SCOPED_TRACE(c.Interface);
        for (const TOwnCase& o : c.Own) {
            SCOPED_TRACE(o.Name);
            for (bool byName : {false, true}) {
                SCOPED_TRACE(byName ? "by name" : "through the interface");
                // A fresh model for each route. With a shared one, the value stored through the
                // interface would still be there for the call by name, and a by-name put that did
                // nothing would pass.
                TEngineModel m;
                ComPtr<IDispatch> twin = c.Twin(m);
                ASSERT_TRUE(twin) << "the engine's own twin class";
                if (o.Put) {
                    // The by-name put takes a list of arguments; for a simple property the list
                    // holds just the new value.
                    const ComResult<void> put =
                        byName ? PutByName(*twin, o.Name, {o.Value}) : o.Put(*twin, o.Value);
                    ASSERT_TRUE(put.Succeeded()) << put.Message();
                    // Read goes straight to the linked object, past the twin, and so proves that
                    // the value arrived there.
                    EXPECT_TRUE(SameValue(o.Read(m), o.Value)) << "stored";
                }
                const ComResult<Variant> got = byName ? CallByName(*twin, o.Name) : o.Get(*twin);
                // A member marked so must report failure while its object is alive. The continue
                // goes on to the other route, skipping the assertions that need a value.
                if (o.FailsAttached) {
                    EXPECT_TRUE(got.Failed());
                    continue;
                }
                // Success has to be asserted before Value() is read on the next line.
                ASSERT_TRUE(got.Succeeded()) << got.Message();
                // The answer is held against the model and not against o.Value, so the same line
                // also serves read-only members. For Params, both sides are interfaces and must be
                // the same twin.
                EXPECT_TRUE(SameValue(got.Value(), o.Read(m))) << VarToStr(got.Value());
            }
        }
    }
}

// A client may hold a twin longer than the object behind it. Calls must then still succeed, and
// reads must give the neutral value listed in the case.
TEST_F(EngineTwinsTest, OnceTheObjectIsGoneReadsAreNeutralAndPutsDoNothing)
{
    for (const TEngineCase& c : EngineCases()) {
        SCOPED_TRACE(c.Interface);
        // One model per interface is enough here: after the deletion there is no object left that
        // one member's put could change for the next.
        TEngineModel m;
        // The twin has to be fetched before the deletion, since Twin dereferences the very pointer
        // that Kill makes stale.
        ComPtr<IDispatch> twin = c.Twin(m);
        c.Kill(m);
        for (const TOwnCase& o : c.Own) {
            SCOPED_TRACE(o.Name);
            // AppServer fails while its database lives, yet here it is held to its neutral value
            // like the other members.
            ExpectNeutral(o.Get(*twin), o.Neutral);
            ExpectNeutral(CallByName(*twin, o.Name), o.Neutral);
            if (o.Put) {
                // Success is the whole check for a put. Read must not be called here, because it
                // would follow a pointer to a deleted object.
                EXPECT_TRUE(o.Put(*twin, o.Value).Succeeded());
                EXPECT_TRUE(PutByName(*twin, o.Name, {o.Value}).Succeeded());
            }
        }
    }
}

// The table reaches ILinkedRemoteDatabase through the socket database alone; this repeats the
// failing AppServer read on the four concrete kinds of remote database.
TEST_F(EngineTwinsTest, ARemoteDatabaseWithoutAServerHasNoApplicationServer)
{
    TEngineModel m;
    // The casts give the braced list one element type; without them the four different pointer
    // types would not form a list to loop over.
    for (TLinkedRemoteDatabase* d :
         {static_cast<TLinkedRemoteDatabase*>(m.Socket),
          static_cast<TLinkedRemoteDatabase*>(m.Dcom), static_cast<TLinkedRemoteDatabase*>(m.Web),
          static_cast<TLinkedRemoteDatabase*>(m.Ole)}) {
        // The class name comes from the object, so a failure tells which of the four kinds it was.
        SCOPED_TRACE(d->DatabaseClass().ClassName());
        ComPtr<ILinkedRemoteDatabase> twin = Com(*d).As<ILinkedRemoteDatabase>();
        ASSERT_TRUE(twin);
        EXPECT_TRUE(twin->AppServer().Failed());
        EXPECT_TRUE(CallByName(*twin, "AppServer").Failed());
    }
}

// Integer puts that are not stored as given. A cache size below 1 is raised to 1. Lock and command
// types are cut to their low byte first and checked for range afterwards, so a large number may
// pass and a small one may fail.
TEST_F(EngineTwinsTest, PutsThatKeepAByteOrAFloor)
{
    struct Case {
        const char* Name;
        std::int32_t Put;
        bool Fails;
        // What must be read back afterwards: the adjusted value if the put succeeds, or the value
        // set beforehand if it fails.
        int Stored;
    };
    // 260 is 256 + 4, so its low byte is 4, a valid lock type, and 4 is stored. -1 has the low
    // byte 255, which is refused just as 255 itself is. The refused rows expect 3, the lock type
    // set before the put. Despite the array's name, it holds rows for both members.
    const Case cacheSizes[] = {
        {"CacheSize", 0, false, 1},  {"CacheSize", -5, false, 1}, {"CacheSize", 7, false, 7},
        {"LockType", 260, false, 4}, {"LockType", 4, false, 4},   {"LockType", 7, true, 3},
        {"LockType", -1, true, 3},   {"LockType", 255, true, 3},
    };
    for (const Case& c : cacheSizes) {
        SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Put));
        // A new model per row keeps an earlier row's stored value from passing as this row's
        // result.
        TEngineModel m;
        // Gives the failing rows a known value to keep; it reads back as 3. It is harmless for the
        // CacheSize rows.
        m.AdoTable->SetLockType(ltOptimistic);
        ComPtr<ILinkedADOCustomDataset> twin = Com(*m.AdoTable).As<ILinkedADOCustomDataset>();
        EXPECT_EQ(PutByName(*twin, c.Name, {Variant(c.Put)}).Failed(), c.Fails);
        EXPECT_EQ(CallByName(*twin, c.Name).Value().AsInteger(), c.Stored);
    }
    // 260 again becomes 4. 5 is the highest value accepted here and 6 is refused. 1000 is 3 * 256
    // + 232, so its low byte 232 is out of range too. Refused rows keep the 1 set beforehand.
    const Case commandTypes[] = {
        {"CommandType", 260, false, 4},
        {"CommandType", 5, false, 5},
        {"CommandType", 6, true, 1},
        {"CommandType", 1000, true, 1},
    };
    for (const Case& c : commandTypes) {
        SCOPED_TRACE(c.Put);
        TEngineModel m;
        m.AdoSet->SetCommandType(1);
        ComPtr<ILinkedADODataset> twin = Com(*m.AdoSet).As<ILinkedADODataset>();
        // Here the put goes through the interface and the result is read from the model, while the
        // rows above use the by-name route for both, so the two loops cover both ways in.
        EXPECT_EQ(twin->SetCommandType(c.Put).Failed(), c.Fails);
        EXPECT_EQ(m.AdoSet->CommandType(), c.Stored);
    }
}

// Follows one parameter through its position and its name, by both calling routes, and checks that
// the two ways of addressing reach the same stored value.
TEST_F(EngineTwinsTest, ParametersByPositionAndByName)
{
    TEngineModel m;
    ComPtr<ILinkedBDEQuery> query = Com(*m.Query).As<ILinkedBDEQuery>();
    ComPtr<ILinkedParams> params = query->Params().Value();
    ASSERT_TRUE(params);
    // Asking twice must give the same object, so the pointers are compared and not the contents.
    EXPECT_EQ(params, Com(m.Query->Params())) << "one twin";
    ASSERT_EQ(params->Count().Value(), 1);
    // A named property with an argument: the parameter's name comes first and the new value last.
    ASSERT_TRUE(PutByName(*params, "ValuesByName", {Variant("id"), Variant(2)}).Succeeded());
    // Positions count from 0, unlike the members of a dispatch table, so the sole parameter is at
    // 0.
    EXPECT_EQ(params->Values(0).Value().AsInteger(), 2);
    EXPECT_EQ(CallByName(*params, "Values", {Variant(0)}).Value().AsInteger(), 2);

    // The stored value is the one the query opens with.
    ComPtr<IDataset> opened = query->Open().Value();
    ASSERT_TRUE(opened);
    // The row found depends on the parameter: with id at 2 the query must deliver this name. It
    // shows that the value put through the twin reaches the query when it opens.
    EXPECT_EQ(opened->FindField("name").Value()->GetAsString().Value(), "Омск");

    ASSERT_TRUE(params->SetValues(0, Variant(3)).Succeeded());
    EXPECT_EQ(params->ValuesByName("ID").Value().AsInteger(), 3) << "names ignore case";

    // An unknown name is an error for reads and writes alike; a write does not add a parameter.
    EXPECT_TRUE(params->ValuesByName("town").Failed());
    EXPECT_TRUE(params->SetValuesByName("town", Variant(1)).Failed());
    EXPECT_TRUE(CallByName(*params, "ValuesByName", {Variant("town")}).Failed());
    // With a count of 1 the valid range is just position 0, so 1 is the first position past the
    // end and -1 lies below the start.
    EXPECT_TRUE(params->Values(1).Failed());
    EXPECT_TRUE(params->SetValues(-1, Variant(1)).Failed());
    EXPECT_EQ(params->Values(0).Value().AsInteger(), 3) << "nothing stored by the failures";
}

// Deleting the query detaches two twins at once, its own and that of its parameters, which were
// both fetched beforehand and are still held here.
TEST_F(EngineTwinsTest, DetachedParametersAndTheirOwners)
{
    TEngineModel m;
    ComPtr<ILinkedBDEQuery> query = Com(*m.Query).As<ILinkedBDEQuery>();
    ComPtr<ILinkedParams> params = query->Params().Value();
    m.Database->Root().DeleteItem(*m.Query);

    // The result is kept whole to tell two things apart: the call succeeds, and the pointer it
    // carries is empty.
    const ComResult<ComPtr<ILinkedParams>> none = query->Params();
    ASSERT_TRUE(none.Succeeded());
    EXPECT_FALSE(none.Value());
    EXPECT_EQ(params->Count().Value(), 0);
    // While attached, a position outside the count fails, as the test above shows. Once detached,
    // position 0 is outside a count of 0 and still succeeds with an empty value.
    EXPECT_TRUE(params->Values(0).Value().IsEmpty());
    // The put reports success but stores nothing, which the read on the next line confirms.
    EXPECT_TRUE(params->SetValuesByName("id", Variant(1)).Succeeded());
    EXPECT_TRUE(params->ValuesByName("id").Value().IsEmpty());
}

// A twin must offer the interfaces of its object's kind and their parents, and refuse those of
// sibling kinds. Clients can thus find out what they hold by asking for an interface.
TEST_F(EngineTwinsTest, EachKindGetsItsOwnTwinClass)
{
    TEngineModel m;
    EXPECT_TRUE(Com(*m.Database).As<ILinkedBDEDatabase>());
    EXPECT_FALSE(Com(*m.Database).As<ILinkedADODatabase>());
    EXPECT_TRUE(Com(*m.Dcom).As<ILinkedDispatchDatabase>()) << "a DCOM twin is a dispatch one";
    EXPECT_FALSE(Com(*m.Dcom).As<ILinkedSocketDatabase>());
    EXPECT_TRUE(Com(*m.Table).As<ILinkedBDETable>());
    EXPECT_FALSE(Com(*m.Table).As<ILinkedBDEQuery>());
    EXPECT_TRUE(Com(*m.AdoQuery).As<ILinkedADOCustomDataset>());
    // The cast hides the folder's type from the call, so the choice of twin class has to come from
    // the object and not from the static type of the argument.
    EXPECT_TRUE(Com(static_cast<TLinkedDatabaseItem&>(*m.Folder1)).As<ILinkedDatabaseFolder>());
    EXPECT_FALSE(Com(static_cast<TLinkedDatabaseItem&>(*m.Folder1)).As<ILinkedDataset>());
    // The query is reached once by its own type and once as a plain item. Equal pointers show that
    // both ways end at one twin and that no second one is made.
    EXPECT_EQ(Com(*m.Query), Com(static_cast<TLinkedDatabaseItem&>(*m.Query)).As<ILinkedDataset>())
        << "one twin per item";
}

} // namespace
} // namespace ovl::test::engine_twins_test
