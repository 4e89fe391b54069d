/*
 * Ties a named connection to a session and works out its driver settings from an alias or a driver
 * name. Session and database point at each other without owning: SetSession keeps both sides in
 * step, and the destructor and Notification undo the link from either end. The setters here close
 * the connection before they change what it stands for.
 */
#include "platform/db/BdeDatabase.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/db/BdeSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

#include <cstdlib>

namespace ovl {

namespace {

const char* const SNameTaken = "Имя базы данных «%s» уже используется в сеансе «%s»";
const char* const SNoDriverGiven = "Для базы данных «%s» не задан ни псевдоним, ни драйвер";
const char* const SNoSessionForAlias = "База данных «%s» не связана с сеансом: псевдоним «%s» "
                                       "недоступен";
const char* const SNoLocalTables = "Таблицы Paradox и dBASE в каталоге «%s» не могут быть "
                                   "открыты: драйвера для них нет";

/// "host", "host:port" or a socket folder (which keeps its colons).
void SplitServerName(const std::string& server, TDriverParams& params)
{
    // The last colon splits: "db1:5433" gives host "db1" and port 5433, while "/run/pg:1" stays
    // whole as a folder.
    const size_t colon = server.rfind(':');
    if (server.empty() || server.front() == '/' || colon == std::string::npos) {
        params.HostName = server;
        return;
    }
    params.HostName = server.substr(0, colon);
    params.Port = std::atoi(server.c_str() + colon + 1);
}

} // namespace

TDatabase::TDatabase(TComponent* AOwner) : TSqlConnection(AOwner) {}

TDatabase::~TDatabase()
{
    Close();
    // Without this the session's list would keep a pointer to a destroyed database.
    if (FSession)
        FSession->RemoveDatabase(this);
}

void TDatabase::SetSession(TSession* value)
{
    if (value == FSession)
        return;
    // Checked before anything changes, so a refusal leaves the database open and in its old
    // session. Databases without a name may join side by side.
    TDatabase* other = value ? value->FindDatabase(FDatabaseName) : nullptr;
    if (other && !FDatabaseName.empty())
        throw EDatabaseError(Format(SNameTaken, FDatabaseName, value->SessionName()));
    Close();
    if (FSession) {
        FSession->RemoveDatabase(this);
        FSession->RemoveFreeNotification(this);
    }
    FSession = value;
    if (FSession) {
        FSession->AddDatabase(this);
        FSession->FreeNotification(this);
    }
}

void TDatabase::Notification(TComponent* AComponent, TOperation Operation)
{
    TSqlConnection::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSession)
        FSession = nullptr;
}

void TDatabase::SetDatabaseName(std::string value)
{
    if (value == FDatabaseName)
        return;
    if (FSession) {
        TDatabase* other = FSession->FindDatabase(value);
        // Finding itself is no clash, so "Sales" can become "SALES".
        if (other && other != this)
            throw EDatabaseError(Format(SNameTaken, value, FSession->SessionName()));
    }
    Close();
    FDatabaseName = std::move(value);
}

void TDatabase::SetAliasName(std::string value)
{
    Close();
    FAliasName = std::move(value);
    // An empty alias leaves the driver name alone; only a real one replaces it.
    if (!FAliasName.empty())
        FDriverName.clear();
}

void TDatabase::SetDriverName(std::string value)
{
    Close();
    FDriverName = std::move(value);
    if (!FDriverName.empty())
        FAliasName.clear();
}

TDriverParams TDatabase::DriverParams() const
{
    std::string driver = FDriverName;
    TStringList params;
    if (!FAliasName.empty()) {
        if (!FSession)
            throw EDatabaseError(Format(SNoSessionForAlias, FDatabaseName, FAliasName));
        driver = FSession->GetAliasDriverName(FAliasName);
        for (const std::string& line : FSession->GetAliasParams(FAliasName))
            params.Add(line);
    }
    // Runs after the alias's lines so that the database's own win: "PORT=5432" from the alias and
    // "PORT=5433" here give 5433.
    for (int i = 0; i < FParams.Count(); ++i)
        params.SetValues(FParams.Names(i), FParams.ValueFromIndex(i));

    const std::string path = params.Values("PATH");
    // A folder with no driver counts as local tables too. This test comes before the one for a
    // missing driver, which would otherwise hide the clearer message.
    if (SameText(driver, SStandardDriver) || SameText(driver, "PARADOX") ||
        SameText(driver, "DBASE") || (driver.empty() && !path.empty()))
        throw EDatabaseError(Format(SNoLocalTables, path));
    if (driver.empty())
        throw EDatabaseError(Format(SNoDriverGiven, FDatabaseName));

    TDriverParams result;
    // Upper case lets "qpsql" match below; each driver other than QPSQL, SQLite included, gets the
    // ODBC dialect.
    result.Driver = UpperCase(driver);
    result.Dialect = result.Driver == "QPSQL" ? sdPostgreSQL : sdOdbc;
    SplitServerName(params.Values("SERVER NAME"), result);
    // Read after the server name, so it overrides a port given there: "db1:5433" with "PORT=5440"
    // connects to 5440.
    if (const std::string port = params.Values("PORT"); !port.empty())
        result.Port = std::atoi(port.c_str());
    result.DatabaseName = params.Values("DATABASE NAME");
    result.UserName = params.Values("USER NAME");
    result.Password = params.Values("PASSWORD");
    return result;
}

} // namespace ovl
