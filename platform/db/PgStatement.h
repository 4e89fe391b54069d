#pragma once
// Statements on PostgreSQL through libpq itself, on the very connection Qt's
// PostgreSQL driver holds (so transactions and session settings are shared):
// a whole result at once as the server's texts, without the driver's fetch
// of one row at a time and its variants per value.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QSqlRecord;
struct pg_conn;
struct pg_result;

namespace ovl {

class TParams;

/// The server's type numbers the datasets and Qt's driver tell apart.
enum TPgTypeOid : unsigned {
    PgBool = 16,
    PgBytea = 17,
    PgInt8 = 20,
    PgInt2 = 21,
    PgInt4 = 23,
    PgRegProc = 24,
    PgXid = 28,
    PgCid = 29,
    PgFloat4 = 700,
    PgFloat8 = 701,
    PgAbsTime = 702,
    PgRelTime = 703,
    PgBpChar = 1042,
    PgDate = 1082,
    PgTime = 1083,
    PgTimestamp = 1114,
    PgTimestampTz = 1184,
    PgTimeTz = 1266,
    PgBit = 1560,
    PgVarBit = 1562,
    PgNumeric = 1700,
    PgUuid = 2950,
};

/// libpq's connection under the Qt connection `qtName` when that is open on
/// Qt's PostgreSQL driver and idle; nullptr otherwise (another driver, or a
/// statement of the driver's own still in progress).
pg_conn* SharedPgConnection(const std::string& qtName);

/// `sql` with each ":Name" placeholder as "$n", numbered in order of first
/// use (a name used again keeps its number), as Qt finds placeholders: a
/// colon followed by a letter, digit or "_", not after another colon and
/// not inside quotes. `names` gets the names in number order.
std::string PgPositionalText(std::string_view sql, std::vector<std::string>& names);

/// What a TPgResult asks of the server.
enum TPgRun {
    pgExecute,  ///< run the statement: its rows, or its failure
    pgDescribe, ///< only its columns, without running it where it can be
                ///< prepared (else run)
};

/// The whole result of one statement (owned). Not copyable.
class TPgResult {
public:
    /// Runs `sql` on `connection` with the input parameters of `params`
    /// bound by name as Qt binds them (a placeholder no parameter names is
    /// NULL); raises EDatabaseError with the server's text, as Qt's driver
    /// words it. With pgDescribe the columns come without rows from the
    /// prepared statement, outside a transaction; elsewhere it runs.
    TPgResult(pg_conn& connection, const std::string& sql, const TParams& params,
              TPgRun run = pgExecute);
    ~TPgResult();
    TPgResult(const TPgResult&) = delete;
    TPgResult& operator=(const TPgResult&) = delete;

    /// The statement gives rows (possibly none), not only a command status.
    bool HasRows() const;
    int RowCount() const;
    int ColumnCount() const;
    /// The columns as Qt's driver describes them: name, value type, length,
    /// precision and the server's type number.
    QSqlRecord Record() const;
    /// The server's type number of `column`.
    unsigned TypeOid(int column) const;
    bool IsNull(int row, int column) const;
    /// The server's text of a value (bytea in its escaped form); valid while
    /// the result lives.
    std::string_view Text(int row, int column) const;
    /// The bytes of a bytea value.
    std::vector<uint8_t> Bytes(int row, int column) const;

private:
    /// The prepared statement's columns; false (nothing kept) when it
    /// cannot be prepared or a transaction is open.
    bool Describe(pg_conn& connection, const std::string& sql, const TParams& params);
    void Execute(pg_conn& connection, const std::string& sql, const TParams& params);

    pg_result* FResult = nullptr;
    bool FDescribed = false;
};

} // namespace ovl
