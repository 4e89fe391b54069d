#pragma once
// The table engine's database: a connection named within its session and
// opened through an alias or a driver with "NAME=value" parameters.

#include "platform/db/SqlConnection.h"
#include "platform/rtl/StringList.h"

#include <string>

namespace ovl {

class TSession;

/// The driver of folders of local (Paradox, dBASE) tables.
inline constexpr const char* SStandardDriver = "STANDARD";

/// A database. Its driver comes from its alias (the alias's parameters
/// first, its own over them) or from DriverName: a Qt SQL driver ("QPSQL",
/// "QSQLITE", "QODBC"). Parameters read: "SERVER NAME" (a host, host:port,
/// or a socket folder), "PORT", "DATABASE NAME" (for SQLite the file, for
/// ODBC the connection string), "USER NAME", "PASSWORD", and "PATH", a folder
/// of local tables, which no driver here opens: connecting raises a clear
/// error. The login's user name and password go to the server, never into
/// the parameters.
class TDatabase : public TSqlConnection {
public:
    explicit TDatabase(TComponent* AOwner = nullptr);
    ~TDatabase() override;

    TSession* Session() const { return FSession; }
    /// Leaves the old session and joins the new one (nullptr: none); the
    /// name must be free there, else EDatabaseError.
    void SetSession(TSession* value);
    /// The name datasets of the session use; unique in the session
    /// (without regard to case): a taken name raises EDatabaseError.
    const std::string& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(std::string value);

    /// Setting the alias clears the driver name and the other way round;
    /// either closes the database.
    const std::string& AliasName() const { return FAliasName; }
    void SetAliasName(std::string value);
    const std::string& DriverName() const { return FDriverName; }
    void SetDriverName(std::string value);
    /// "NAME=value" lines (an empty value removes the line).
    TStringList& Params() { return FParams; }
    const TStringList& Params() const { return FParams; }
    /// The "PATH" parameter: a folder of local tables.
    std::string Directory() const { return FParams.Values("PATH"); }
    void SetDirectory(const std::string& value) { FParams.SetValues("PATH", value); }
    /// Stay connected while no dataset is open (kept for callers).
    bool KeepConnection() const { return FKeepConnection; }
    void SetKeepConnection(bool value) { FKeepConnection = value; }

protected:
    TDriverParams DriverParams() const override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TSession* FSession = nullptr;
    std::string FDatabaseName;
    std::string FAliasName;
    std::string FDriverName;
    TStringList FParams;
    bool FKeepConnection = true;
};

} // namespace ovl
