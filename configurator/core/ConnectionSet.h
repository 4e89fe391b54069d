#pragma once
// Named database connections: an OLE DB connection string with the parameters
// the connection manager edits, rebuilt in a fixed layout per provider.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// Provider ids that have a layout of their own.
inline constexpr const char* SProviderSqlServer = "SQLOLEDB.1";
inline constexpr const char* SProviderPostgreSQL = "PostgreSQL.1";
inline constexpr const char* SProviderOracle = "MSDAORA.1";
inline constexpr const char* SProviderOracleOra = "OraOLEDB.Oracle.1";
inline constexpr const char* SProviderParadox = "MSDASQL.1";

/// One named connection. A set with an empty name is not saved.
class TADOConnectionSet {
public:
    /// The connection string as stored: it carries the password only when
    /// SavePassword is set.
    const std::string& ConnectionString() const { return FConnectionstring; }
    void SetConnectionString(std::string value) { FConnectionstring = std::move(value); }
    const std::string& Name() const { return FName; }
    void SetName(std::string value) { FName = std::move(value); }
    /// Stored for all users (machine hive) instead of the current user.
    bool ConnectionForAll() const { return FConnectionForAll; }
    void SetConnectionForAll(bool value) { FConnectionForAll = value; }
    /// OLE DB provider id ("SQLOLEDB.1" ...).
    const std::string& Provider() const { return FProvider; }
    void SetProvider(std::string value) { FProvider = std::move(value); }
    /// Server, or the network folder for Paradox.
    const std::string& ServerName() const { return FServerName; }
    void SetServerName(std::string value) { FServerName = std::move(value); }
    /// Database, or the table folder for Paradox.
    const std::string& DBName() const { return FDBName; }
    void SetDBName(std::string value) { FDBName = std::move(value); }
    const std::string& UserName() const { return FUserName; }
    void SetUserName(std::string value) { FUserName = std::move(value); }
    const std::string& Password() const { return FPassword; }
    void SetPassword(std::string value) { FPassword = std::move(value); }
    /// The password goes into the stored connection string.
    bool SavePassword() const { return FSavePassword; }
    void SetSavePassword(bool value) { FSavePassword = value; }
    /// Windows NT authentication instead of a server login.
    bool NTAuthorization() const { return FNTAuthorization; }
    void SetNTAuthorization(bool value) { FNTAuthorization = value; }
    /// The set may be edited and removed (its registry key is writable).
    bool CanModify() const { return FCanModify; }
    void SetCanModify(bool value) { FCanModify = value; }

    /// Fills provider, server, database, user, password and the two flags from
    /// the connection string; name, hive and CanModify stay.
    void ParamsFromConnectionString();
    /// Rebuilds the stored connection string from the parameters.
    void ConnectionStringFromParams();
    /// The string the running program connects with: the layout of the
    /// provider with the typed password, whatever SavePassword says.
    std::string RuntimeConnectionString() const;

private:
    std::string BuildConnectionString(bool withPassword) const;

    std::string FConnectionstring;
    std::string FName;
    bool FConnectionForAll = false;
    std::string FProvider;
    std::string FServerName;
    std::string FDBName;
    std::string FUserName;
    std::string FPassword;
    bool FSavePassword = false;
    bool FNTAuthorization = false;
    bool FCanModify = false;
};

/// The value of parameter `name` in a connection string, found anywhere in it
/// without regard to case (the last occurrence followed by a ";" wins); a
/// double-quoted value is read whole, with doubled quotes as one.
///
/// This is not TOleDbConnectionString (platform/db), and on purpose: the sets
/// read their parameters by these looser rules, which find a name also inside
/// another value (the Paradox layout keeps "ParadoxNetPath" and "DefaultDir"
/// within its quoted "Extended Properties"), so that strings stored by other
/// programs keep reading as they always did. Opening a connection needs the
/// strict reading of the top-level pairs, which the data access layer does.
std::string GetConnectionStringParam(std::string_view connectionString, std::string_view name);

/// Same provider, server, database, user and password (exact) and NT flag.
bool SameConnectionParams(const TADOConnectionSet& a, const TADOConnectionSet& b);

/// The ordered list of sets, which owns them, and the applied set.
class TADOConnectionSets {
public:
    int Count() const { return int(FConnections.size()); }
    /// The set at `index` (0-based); raises EListError out of range.
    TADOConnectionSet& Connections(int index) const;
    /// Appends a new empty set and returns it (owned by the list).
    TADOConnectionSet& AddNewConnection();
    /// Frees the set at `index`; clears the applied set when it was that one.
    void DeleteConnection(int index);
    /// Moves the set at `from` to position `to` (both valid indexes).
    void MoveConnection(int from, int to);
    /// Index of a set of this list, -1 when it is not in it.
    int IndexOf(const TADOConnectionSet* set) const;

    /// The applied set, one of the list or null (not owned).
    TADOConnectionSet* CurrentConnectionSet() const { return FCurrentConnetionSet; }
    void SetCurrentConnectionSet(TADOConnectionSet* set) { FCurrentConnetionSet = set; }

private:
    std::vector<std::unique_ptr<TADOConnectionSet>> FConnections;
    TADOConnectionSet* FCurrentConnetionSet = nullptr;
};

} // namespace ovl
