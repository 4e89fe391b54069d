#pragma once
// The automation interfaces of the engines' linked databases and items, and
// of the parameters of queries and procedures. Each interface begins with
// the members of the one it extends. A twin whose object is gone answers
// "", 0, false or nil and ignores puts.

#include "typelibs/documents/DatabaseInterfaceIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

/// The parameters of a linked query or procedure, by position from 0 or by
/// name.
class ILinkedParams : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60080016, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Number of parameters.
    virtual ComResult<std::int32_t> Count() = 0;
    /// The value of parameter Index; fails outside the list.
    virtual ComResult<Variant> Values(std::int32_t Index) = 0;
    virtual ComResult<void> SetValues(std::int32_t Index, const Variant& Value) = 0;
    /// The value of the parameter Name; fails for a name the list lacks.
    virtual ComResult<Variant> ValuesByName(const std::string& Name) = 0;
    virtual ComResult<void> SetValuesByName(const std::string& Name, const Variant& Value) = 0;
};

/// A BDE database: its alias, driver and parameters.
class ILinkedBDEDatabase : public ILinkedDatabase {
public:
    static constexpr TGUID IID{
        0x60080018, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDatabase;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> DriverName() = 0;
    virtual ComResult<void> SetDriverName(const std::string& Value) = 0;
    virtual ComResult<std::string> Directory() = 0;
    virtual ComResult<void> SetDirectory(const std::string& Value) = 0;
    /// The parameters as one text, lines joined by ";".
    virtual ComResult<std::string> AllParams() = 0;
    virtual ComResult<void> SetAllParams(const std::string& Value) = 0;
    virtual ComResult<std::string> AliasName() = 0;
    virtual ComResult<void> SetAliasName(const std::string& Value) = 0;
};

/// An ADO database over a connection string.
class ILinkedADODatabase : public ILinkedDatabase {
public:
    static constexpr TGUID IID{
        0x6008001C, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDatabase;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> ConnectionString() = 0;
    virtual ComResult<void> SetConnectionString(const std::string& Value) = 0;
};

/// An RDS database of a remote data service.
class ILinkedRDSDatabase : public ILinkedDatabase {
public:
    static constexpr TGUID IID{
        0x6008001E, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDatabase;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> ComputerName() = 0;
    virtual ComResult<void> SetComputerName(const std::string& Value) = 0;
    virtual ComResult<std::string> ServerName() = 0;
    virtual ComResult<void> SetServerName(const std::string& Value) = 0;
    virtual ComResult<std::int32_t> InternetTimeout() = 0;
    virtual ComResult<void> SetInternetTimeout(std::int32_t Value) = 0;
};

/// A database of an application server.
class ILinkedRemoteDatabase : public ILinkedDatabase {
public:
    static constexpr TGUID IID{
        0x60080020, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDatabase;
    static const TDispatchTable& DispatchTable();

    /// The application server; fails while the connection cannot give one.
    virtual ComResult<Variant> AppServer() = 0;
};

/// A remote database reached through a dispatch connection.
class ILinkedDispatchDatabase : public ILinkedRemoteDatabase {
public:
    static constexpr TGUID IID{
        0x60080024, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedRemoteDatabase;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> ServerGuid() = 0;
    virtual ComResult<void> SetServerGuid(const std::string& Value) = 0;
    virtual ComResult<std::string> ServerName() = 0;
    virtual ComResult<void> SetServerName(const std::string& Value) = 0;
};

/// A remote database over DCOM.
class ILinkedDCOMDatabase : public ILinkedDispatchDatabase {
public:
    static constexpr TGUID IID{
        0x60080026, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDispatchDatabase;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> ComputerName() = 0;
    virtual ComResult<void> SetComputerName(const std::string& Value) = 0;
};

/// A remote database through an OLEnterprise broker.
class ILinkedOLEnterpriseDatabase : public ILinkedDispatchDatabase {
public:
    static constexpr TGUID IID{
        0x60080028, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDispatchDatabase;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> BrokerName() = 0;
    virtual ComResult<void> SetBrokerName(const std::string& Value) = 0;
    virtual ComResult<std::string> ComputerName() = 0;
    virtual ComResult<void> SetComputerName(const std::string& Value) = 0;
};

/// A remote database over a socket.
class ILinkedSocketDatabase : public ILinkedDispatchDatabase {
public:
    static constexpr TGUID IID{
        0x6008002A, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDispatchDatabase;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> Address() = 0;
    virtual ComResult<void> SetAddress(const std::string& Value) = 0;
    virtual ComResult<std::string> Host() = 0;
    virtual ComResult<void> SetHost(const std::string& Value) = 0;
    virtual ComResult<std::string> InterceptGuid() = 0;
    virtual ComResult<void> SetInterceptGuid(const std::string& Value) = 0;
    virtual ComResult<std::int32_t> Port() = 0;
    virtual ComResult<void> SetPort(std::int32_t Value) = 0;
};

/// A remote database over HTTP.
class ILinkedWebDatabase : public ILinkedDispatchDatabase {
public:
    static constexpr TGUID IID{
        0x6008002C, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDispatchDatabase;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> Password() = 0;
    virtual ComResult<void> SetPassword(const std::string& Value) = 0;
    virtual ComResult<std::string> Proxy() = 0;
    virtual ComResult<void> SetProxy(const std::string& Value) = 0;
    virtual ComResult<std::string> ProxyByPass() = 0;
    virtual ComResult<void> SetProxyByPass(const std::string& Value) = 0;
    virtual ComResult<std::string> URL() = 0;
    virtual ComResult<void> SetURL(const std::string& Value) = 0;
    virtual ComResult<std::string> UserName() = 0;
    virtual ComResult<void> SetUserName(const std::string& Value) = 0;
    virtual ComResult<std::string> Agent() = 0;
    virtual ComResult<void> SetAgent(const std::string& Value) = 0;
};

/// What the BDE items share.
class ILinkedBDEDataset : public ILinkedDataset {
public:
    static constexpr TGUID IID{
        0x6008002E, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDataset;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<bool> AutoRefresh() = 0;
    virtual ComResult<void> SetAutoRefresh(bool Value) = 0;
    virtual ComResult<bool> CachedUpdates() = 0;
    virtual ComResult<void> SetCachedUpdates(bool Value) = 0;
};

/// A BDE table.
class ILinkedBDETable : public ILinkedBDEDataset {
public:
    static constexpr TGUID IID{
        0x60080030, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedBDEDataset;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> TableName() = 0;
    virtual ComResult<void> SetTableName(const std::string& Value) = 0;
    virtual ComResult<bool> Exclusive() = 0;
    virtual ComResult<void> SetExclusive(bool Value) = 0;
    virtual ComResult<bool> ReadOnly() = 0;
    virtual ComResult<void> SetReadOnly(bool Value) = 0;
};

/// A BDE query.
class ILinkedBDEQuery : public ILinkedBDEDataset {
public:
    static constexpr TGUID IID{
        0x60080032, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedBDEDataset;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<bool> RequestLive() = 0;
    virtual ComResult<void> SetRequestLive(bool Value) = 0;
    /// The twin of the query's parameters.
    virtual ComResult<ComPtr<ILinkedParams>> Params() = 0;
};

/// A BDE stored procedure.
class ILinkedBDEStoredProc : public ILinkedBDEDataset {
public:
    static constexpr TGUID IID{
        0x60080034, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedBDEDataset;
    static const TDispatchTable& DispatchTable();

    /// A put rebuilds the parameters from the procedure.
    virtual ComResult<std::string> ProcedureName() = 0;
    virtual ComResult<void> SetProcedureName(const std::string& Value) = 0;
    /// The twin of the procedure's parameters.
    virtual ComResult<ComPtr<ILinkedParams>> Params() = 0;
};

/// What the ADO items share.
class ILinkedADOCustomDataset : public ILinkedDataset {
public:
    static constexpr TGUID IID{
        0x60080036, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDataset;
    static const TDispatchTable& DispatchTable();

    /// A put below 1 stores 1.
    virtual ComResult<std::int32_t> CacheSize() = 0;
    virtual ComResult<void> SetCacheSize(std::int32_t Value) = 0;
    virtual ComResult<bool> ClientCursor() = 0;
    virtual ComResult<void> SetClientCursor(bool Value) = 0;
    /// 0 left to the provider, 1 read-only, 2 pessimistic, 3 optimistic, 4 batch optimistic; a put
    /// keeps the low byte of the value and fails, storing nothing, when that is none of these.
    virtual ComResult<std::int32_t> LockType() = 0;
    virtual ComResult<void> SetLockType(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> MaxRecords() = 0;
    virtual ComResult<void> SetMaxRecords(std::int32_t Value) = 0;
};

/// An ADO command dataset.
class ILinkedADODataset : public ILinkedADOCustomDataset {
public:
    static constexpr TGUID IID{
        0x60080038, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedADOCustomDataset;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> CommandText() = 0;
    virtual ComResult<void> SetCommandText(const std::string& Value) = 0;
    virtual ComResult<std::int32_t> CommandTimeout() = 0;
    virtual ComResult<void> SetCommandTimeout(std::int32_t Value) = 0;
    /// 0 unknown, 1 text, 2 table, 3 stored procedure, 4 file, 5 table direct; a put keeps the low
    /// byte of the value and fails, storing nothing, when that is none of these.
    virtual ComResult<std::int32_t> CommandType() = 0;
    virtual ComResult<void> SetCommandType(std::int32_t Value) = 0;
};

/// An ADO table.
class ILinkedADOTable : public ILinkedADOCustomDataset {
public:
    static constexpr TGUID IID{
        0x60080048, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedADOCustomDataset;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<bool> ReadOnly() = 0;
    virtual ComResult<void> SetReadOnly(bool Value) = 0;
    virtual ComResult<bool> TableDirect() = 0;
    virtual ComResult<void> SetTableDirect(bool Value) = 0;
    virtual ComResult<std::string> TableName() = 0;
    virtual ComResult<void> SetTableName(const std::string& Value) = 0;
};

/// An ADO query.
class ILinkedADOQuery : public ILinkedADOCustomDataset {
public:
    static constexpr TGUID IID{
        0x6008003A, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedADOCustomDataset;
    static const TDispatchTable& DispatchTable();

    /// The twin of the query's parameters.
    virtual ComResult<ComPtr<ILinkedParams>> Params() = 0;
};

/// An ADO stored procedure.
class ILinkedADOStoredProc : public ILinkedADOCustomDataset {
public:
    static constexpr TGUID IID{
        0x6008003C, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedADOCustomDataset;
    static const TDispatchTable& DispatchTable();

    /// A put rebuilds the parameters from the procedure.
    virtual ComResult<std::string> ProcedureName() = 0;
    virtual ComResult<void> SetProcedureName(const std::string& Value) = 0;
};

/// A client dataset of an application server.
class ILinkedClientDataset : public ILinkedDataset {
public:
    static constexpr TGUID IID{
        0x60080046, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ILinkedDataset;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::string> ProviderName() = 0;
    virtual ComResult<void> SetProviderName(const std::string& Value) = 0;
    virtual ComResult<std::string> CommandText() = 0;
    virtual ComResult<void> SetCommandText(const std::string& Value) = 0;
};

} // namespace ovl
