/*
 * Publishes linked parameters, databases and datasets to automation callers, one table per
 * interface. Apart from that of ILinkedParams, each table is built from a base table plus the
 * entries of its own level; database tables lead back to ILinkedDatabase and dataset tables to
 * ILinkedDataset. The first request for a table also builds whatever part of its chain does not
 * exist yet, and later requests return the finished table. The base is written out by hand in each
 * function, so naming another one can still compile and would change the set of names gained from
 * it.
 */
#include "typelibs/documents/LinkedEngineIntf.h"

#include "typelibs/documents/DatasetIntf.h"

namespace ovl {

// Stands alone, with no base table. Count has no setter, so the number of parameters can be read
// but not assigned through this entry.
const TDispatchTable& ILinkedParams::DispatchTable()
{
    using I = ILinkedParams;
    static const TDispatchTable table{
        DispProp("Count", &I::Count),
        DispProp("Values", &I::Values, &I::SetValues),
        DispProp("ValuesByName", &I::ValuesByName, &I::SetValuesByName),
    };
    return table;
}

const TDispatchTable& ILinkedBDEDatabase::DispatchTable()
{
    using I = ILinkedBDEDatabase;
    // The base table is finished before this one, and C++ destroys static objects in the reverse
    // order at program exit, so no table outlives the one it was built from.
    static const TDispatchTable table{ILinkedDatabase::DispatchTable(),
                                      {
                                          DispProp("DriverName", &I::DriverName, &I::SetDriverName),
                                          DispProp("Directory", &I::Directory, &I::SetDirectory),
                                          DispProp("AllParams", &I::AllParams, &I::SetAllParams),
                                          DispProp("AliasName", &I::AliasName, &I::SetAliasName),
                                      }};
    return table;
}

const TDispatchTable& ILinkedADODatabase::DispatchTable()
{
    using I = ILinkedADODatabase;
    static const TDispatchTable table{
        ILinkedDatabase::DispatchTable(),
        {
            DispProp("ConnectionString", &I::ConnectionString, &I::SetConnectionString),
        }};
    return table;
}

// ServerName is entered here as well as for ILinkedDispatchDatabase, because this table continues
// ILinkedDatabase directly and gets nothing from that branch.
const TDispatchTable& ILinkedRDSDatabase::DispatchTable()
{
    using I = ILinkedRDSDatabase;
    static const TDispatchTable table{
        ILinkedDatabase::DispatchTable(),
        {
            DispProp("ComputerName", &I::ComputerName, &I::SetComputerName),
            DispProp("ServerName", &I::ServerName, &I::SetServerName),
            DispProp("InternetTimeout", &I::InternetTimeout, &I::SetInternetTimeout),
        }};
    return table;
}

// AppServer can only be read. The DCOM, OLEnterprise, socket and web tables gain the entry by way
// of ILinkedDispatchDatabase.
const TDispatchTable& ILinkedRemoteDatabase::DispatchTable()
{
    using I = ILinkedRemoteDatabase;
    static const TDispatchTable table{ILinkedDatabase::DispatchTable(),
                                      {
                                          DispProp("AppServer", &I::AppServer),
                                      }};
    return table;
}

// The shared step of the DCOM, OLEnterprise, socket and web tables: an entry added or removed here
// changes all four.
const TDispatchTable& ILinkedDispatchDatabase::DispatchTable()
{
    using I = ILinkedDispatchDatabase;
    static const TDispatchTable table{ILinkedRemoteDatabase::DispatchTable(),
                                      {
                                          DispProp("ServerGuid", &I::ServerGuid, &I::SetServerGuid),
                                          DispProp("ServerName", &I::ServerName, &I::SetServerName),
                                      }};
    return table;
}

// With nothing built yet, a first request here calls the functions of ILinkedDispatchDatabase,
// ILinkedRemoteDatabase and ILinkedDatabase in turn. The tables are then finished from the far end
// back: AppServer joins the entries of ILinkedDatabase, then ServerGuid and ServerName, then
// ComputerName, which makes four names on top of the common ones.
const TDispatchTable& ILinkedDCOMDatabase::DispatchTable()
{
    using I = ILinkedDCOMDatabase;
    static const TDispatchTable table{
        ILinkedDispatchDatabase::DispatchTable(),
        {
            DispProp("ComputerName", &I::ComputerName, &I::SetComputerName),
        }};
    return table;
}

// ComputerName is entered both here and for DCOM. Moving it into the table of
// ILinkedDispatchDatabase would also publish it for socket and web databases.
const TDispatchTable& ILinkedOLEnterpriseDatabase::DispatchTable()
{
    using I = ILinkedOLEnterpriseDatabase;
    static const TDispatchTable table{
        ILinkedDispatchDatabase::DispatchTable(),
        {
            DispProp("BrokerName", &I::BrokerName, &I::SetBrokerName),
            DispProp("ComputerName", &I::ComputerName, &I::SetComputerName),
        }};
    return table;
}

const TDispatchTable& ILinkedSocketDatabase::DispatchTable()
{
    using I = ILinkedSocketDatabase;
    static const TDispatchTable table{
        ILinkedDispatchDatabase::DispatchTable(),
        {
            DispProp("Address", &I::Address, &I::SetAddress),
            DispProp("Host", &I::Host, &I::SetHost),
            DispProp("InterceptGuid", &I::InterceptGuid, &I::SetInterceptGuid),
            DispProp("Port", &I::Port, &I::SetPort),
        }};
    return table;
}

// Adds six properties to the two of ILinkedDispatchDatabase and the one of ILinkedRemoteDatabase,
// so the chain gives a web database nine names on top of those of ILinkedDatabase.
const TDispatchTable& ILinkedWebDatabase::DispatchTable()
{
    using I = ILinkedWebDatabase;
    static const TDispatchTable table{
        ILinkedDispatchDatabase::DispatchTable(),
        {
            DispProp("Password", &I::Password, &I::SetPassword),
            DispProp("Proxy", &I::Proxy, &I::SetProxy),
            DispProp("ProxyByPass", &I::ProxyByPass, &I::SetProxyByPass),
            DispProp("URL", &I::URL, &I::SetURL),
            DispProp("UserName", &I::UserName, &I::SetUserName),
            DispProp("Agent", &I::Agent, &I::SetAgent),
        }};
    return table;
}

// The shared step of the BDE table, query and stored procedure. The ADO datasets pass through
// ILinkedADOCustomDataset instead, so a change here does not touch them.
const TDispatchTable& ILinkedBDEDataset::DispatchTable()
{
    using I = ILinkedBDEDataset;
    static const TDispatchTable table{
        ILinkedDataset::DispatchTable(),
        {
            DispProp("AutoRefresh", &I::AutoRefresh, &I::SetAutoRefresh),
            DispProp("CachedUpdates", &I::CachedUpdates, &I::SetCachedUpdates),
        }};
    return table;
}

// ReadOnly is entered here and again for the ADO table. The two chains meet only at
// ILinkedDataset, and each entry points at the method of its own interface.
const TDispatchTable& ILinkedBDETable::DispatchTable()
{
    using I = ILinkedBDETable;
    static const TDispatchTable table{ILinkedBDEDataset::DispatchTable(),
                                      {
                                          DispProp("TableName", &I::TableName, &I::SetTableName),
                                          DispProp("Exclusive", &I::Exclusive, &I::SetExclusive),
                                          DispProp("ReadOnly", &I::ReadOnly, &I::SetReadOnly),
                                      }};
    return table;
}

// Params has a getter only: a caller can fetch it but not assign another in its place.
const TDispatchTable& ILinkedBDEQuery::DispatchTable()
{
    using I = ILinkedBDEQuery;
    static const TDispatchTable table{
        ILinkedBDEDataset::DispatchTable(),
        {
            DispProp("RequestLive", &I::RequestLive, &I::SetRequestLive),
            DispProp("Params", &I::Params),
        }};
    return table;
}

const TDispatchTable& ILinkedBDEStoredProc::DispatchTable()
{
    using I = ILinkedBDEStoredProc;
    static const TDispatchTable table{
        ILinkedBDEDataset::DispatchTable(),
        {
            DispProp("ProcedureName", &I::ProcedureName, &I::SetProcedureName),
            DispProp("Params", &I::Params),
        }};
    return table;
}

// The ADO dataset, table, query and stored procedure tables are all built on this one, so these
// four settings are written once for them.
const TDispatchTable& ILinkedADOCustomDataset::DispatchTable()
{
    using I = ILinkedADOCustomDataset;
    static const TDispatchTable table{
        ILinkedDataset::DispatchTable(),
        {
            DispProp("CacheSize", &I::CacheSize, &I::SetCacheSize),
            DispProp("ClientCursor", &I::ClientCursor, &I::SetClientCursor),
            DispProp("LockType", &I::LockType, &I::SetLockType),
            DispProp("MaxRecords", &I::MaxRecords, &I::SetMaxRecords),
        }};
    return table;
}

const TDispatchTable& ILinkedADODataset::DispatchTable()
{
    using I = ILinkedADODataset;
    static const TDispatchTable table{
        ILinkedADOCustomDataset::DispatchTable(),
        {
            DispProp("CommandText", &I::CommandText, &I::SetCommandText),
            DispProp("CommandTimeout", &I::CommandTimeout, &I::SetCommandTimeout),
            DispProp("CommandType", &I::CommandType, &I::SetCommandType),
        }};
    return table;
}

// Builds on ILinkedADOCustomDataset and not on ILinkedADODataset, as the query and stored
// procedure below also do, so the command properties entered for ILinkedADODataset do not come
// along.
const TDispatchTable& ILinkedADOTable::DispatchTable()
{
    using I = ILinkedADOTable;
    static const TDispatchTable table{
        ILinkedADOCustomDataset::DispatchTable(),
        {
            DispProp("ReadOnly", &I::ReadOnly, &I::SetReadOnly),
            DispProp("TableDirect", &I::TableDirect, &I::SetTableDirect),
            DispProp("TableName", &I::TableName, &I::SetTableName),
        }};
    return table;
}

const TDispatchTable& ILinkedADOQuery::DispatchTable()
{
    using I = ILinkedADOQuery;
    static const TDispatchTable table{ILinkedADOCustomDataset::DispatchTable(),
                                      {
                                          DispProp("Params", &I::Params),
                                      }};
    return table;
}

const TDispatchTable& ILinkedADOStoredProc::DispatchTable()
{
    using I = ILinkedADOStoredProc;
    static const TDispatchTable table{
        ILinkedADOCustomDataset::DispatchTable(),
        {
            DispProp("ProcedureName", &I::ProcedureName, &I::SetProcedureName),
        }};
    return table;
}

// Continues ILinkedDataset directly, so neither the BDE nor the ADO settings reach it. Its
// CommandText is separate from the one entered for ILinkedADODataset, and changing one entry
// leaves the other as it is.
const TDispatchTable& ILinkedClientDataset::DispatchTable()
{
    using I = ILinkedClientDataset;
    static const TDispatchTable table{
        ILinkedDataset::DispatchTable(),
        {
            DispProp("ProviderName", &I::ProviderName, &I::SetProviderName),
            DispProp("CommandText", &I::CommandText, &I::SetCommandText),
        }};
    return table;
}

} // namespace ovl
