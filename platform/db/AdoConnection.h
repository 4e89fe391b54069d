#pragma once
// A database connection opened from an OLE DB connection string, over Qt SQL.

#include "platform/db/ConnectionString.h"

#include <memory>
#include <string>
#include <string_view>

namespace ovl {

class TADOQuery;

/// One open (or closed) connection to an SQL server. Not copyable; queries
/// refer to it and must not outlive it.
class TADOConnection {
public:
    TADOConnection();
    /// A closed connection with the given OLE DB connection string.
    explicit TADOConnection(std::string connectionString);
    ~TADOConnection();
    TADOConnection(const TADOConnection&) = delete;
    TADOConnection& operator=(const TADOConnection&) = delete;

    /// The OLE DB connection string; changing it closes an open connection.
    const std::string& ConnectionString() const { return FConnectionString; }
    void SetConnectionString(std::string value);

    /// Kept for callers that switch it off; no login dialog is ever shown here.
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool value) { FLoginPrompt = value; }

    /// Opens the connection; raises EDatabaseError with the driver's text.
    void Open();
    /// Closes it; a transaction still open is rolled back.
    void Close();
    bool Connected() const;
    /// Sets Connected by opening or closing.
    void SetConnected(bool value) { value ? Open() : Close(); }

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

private:
    friend class TCustomADODataSet;
    /// The Qt connection name; opens the connection when it is closed.
    const std::string& EnsureOpen();

    std::string FConnectionString;
    bool FLoginPrompt = true;
    bool FInTransaction = false;
    std::string FQtName; ///< unique Qt connection name while open, empty when closed
    TSqlDialect FDialect = sdOdbc;
};

} // namespace ovl
