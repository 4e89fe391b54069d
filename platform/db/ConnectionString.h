#pragma once
// OLE DB connection strings ("Provider=...;Data Source=...") as the stored
// connection sets carry them, and their mapping to the SQL drivers present here.

#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// One "Name=Value" pair of a connection string, unquoted.
struct TConnectionParam {
    std::string Name;
    std::string Value;
};

/// A parsed OLE DB connection string. Names compare without regard to ASCII
/// case; values are unquoted ("..." or '...' with the quote doubled inside).
/// Only the top-level pairs count: a name inside a quoted value is not found.
class TOleDbConnectionString {
public:
    /// Parses `text`; raises EDatabaseError on an unterminated quote.
    static TOleDbConnectionString Parse(std::string_view text);

    /// Value of the last parameter named `name`; empty when absent.
    std::string Value(std::string_view name) const;
    /// Whether a parameter named `name` is present.
    bool Has(std::string_view name) const;
    /// All parameters in the order written.
    const std::vector<TConnectionParam>& Params() const { return FParams; }

private:
    std::vector<TConnectionParam> FParams;
};

/// A value in double quotes with every inner quote doubled, as Parse reads it
/// back whole whatever it holds.
std::string QuotedConnectionValue(std::string_view value);

/// The SQL dialect behind a connection; statements that differ per server
/// (new row ids, identity queries) branch on it.
enum TSqlDialect { sdPostgreSQL, sdSqlServer, sdOdbc };

/// What a Qt SQL driver needs to open the connection a string describes.
struct TDriverParams {
    std::string Driver;       ///< Qt driver name: "QPSQL" or "QODBC"
    std::string HostName;     ///< host, or a socket folder for PostgreSQL
    int Port = -1;            ///< -1: the driver's default
    std::string DatabaseName; ///< database name, or the ODBC connection string for QODBC
    std::string UserName;
    std::string Password;
    TSqlDialect Dialect = sdOdbc;
};

/// Maps an OLE DB connection string to a driver: "PostgreSQL.1" to QPSQL
/// ("Data Source" is host[:port], "Location" the database), "SQLOLEDB.1" to
/// QODBC over FreeTDS, "MSDASQL.1" to QODBC with its extended properties (to
/// QSQLITE on the "Database" file when they name an SQLite driver).
/// Raises EDatabaseError (Russian text) for Oracle, an unknown or a missing
/// provider.
TDriverParams DriverParamsFromConnectionString(std::string_view connectionString);

} // namespace ovl
