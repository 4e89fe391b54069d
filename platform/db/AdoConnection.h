#pragma once
// A database connection opened from an OLE DB connection string, over Qt SQL.

#include "platform/dataset/CustomConnection.h"
#include "platform/db/ConnectionString.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TADOQuery;

/// One open (or closed) connection to an SQL server. Not copyable. Its
/// datasets are closed with it and lose it when it is destroyed. Open raises
/// EDatabaseError with the driver's text; Close rolls back a transaction
/// still open. The login (LoginPrompt and OnLogin) may replace the user
/// name and password of the connection string.
class TADOConnection : public TCustomConnection {
public:
    explicit TADOConnection(TComponent* AOwner = nullptr);
    /// A closed connection with the given OLE DB connection string.
    explicit TADOConnection(std::string connectionString, TComponent* AOwner = nullptr);
    ~TADOConnection() override;

    /// The OLE DB connection string; changing it closes an open connection.
    const std::string& ConnectionString() const { return FConnectionString; }
    void SetConnectionString(std::string value);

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

protected:
    bool GetConnected() const override;
    void DoConnect(const std::string& userName, const std::string& password) override;
    void DoDisconnect() override;
    std::string LoginUserName() const override;

private:
    std::string FConnectionString;
    bool FInTransaction = false;
    std::string FQtName; ///< unique Qt connection name while open, empty when closed
    TSqlDialect FDialect = sdOdbc;
};

} // namespace ovl
