#pragma once
// A connection to an SQL server over Qt SQL: the link, its dialect,
// transactions, statements without rows and the catalog. What to connect
// to comes from the derived connection (a connection string, an alias).

#include "platform/dataset/CustomConnection.h"
#include "platform/db/ConnectionString.h"

#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// One open (or closed) connection. Not copyable. Its datasets are closed
/// with it and lose it when it is destroyed. Open raises EDatabaseError with
/// the driver's text; Close rolls back a transaction still open. The login
/// (LoginPrompt and OnLogin) may replace the configured user name and
/// password.
class TSqlConnection : public TCustomConnection {
public:
    explicit TSqlConnection(TComponent* AOwner = nullptr);
    /// Closes the connection (and its datasets).
    ~TSqlConnection() override;

    /// The dialect of the open (or configured) connection.
    TSqlDialect Dialect() const;

    /// Transactions; each raises EDatabaseError on failure.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return FInTransaction; }

    /// Runs a statement that returns no rows; answers the number of rows affected
    /// (-1 when the driver cannot tell).
    int Execute(std::string_view sql);

    /// The tables (and views) of the database, sorted; with `systemTables`
    /// the system's too. Connects when needed; raises EDatabaseError.
    std::vector<std::string> GetTableNames(bool systemTables);
    /// The procedures (and functions), sorted; with `systemProcedures` the
    /// system's too. Connects when needed; raises EDatabaseError.
    std::vector<std::string> GetProcedureNames(bool systemProcedures);

    /// The Qt connection name; opens the connection when it is closed.
    const std::string& EnsureOpen();

    /// Datasets read PostgreSQL's rows through libpq on the driver's own
    /// connection (true), or through Qt's driver. Initially true, unless the
    /// environment variable OVL_PG_FETCH is "qt" (the tests run both ways).
    bool FetchThroughLibpq() const { return FFetchThroughLibpq; }
    void SetFetchThroughLibpq(bool value) { FFetchThroughLibpq = value; }

protected:
    /// The Qt driver and what it needs; raises EDatabaseError when the
    /// configuration names no driver that exists here.
    virtual TDriverParams DriverParams() const = 0;

    bool GetConnected() const override;
    void DoConnect(const std::string& userName, const std::string& password) override;
    void DoDisconnect() override;
    std::string LoginUserName() const override;

private:
    bool FInTransaction = false;
    std::string FQtName; ///< unique Qt connection name while open, empty when closed
    TSqlDialect FDialect = sdOdbc;
    bool FFetchThroughLibpq;
};

} // namespace ovl
