/*
 * Keeps one Qt SQL connection under a process-wide unique name and runs transactions, plain
 * statements and catalog requests on it. FQtName is the state the rest hangs on: DoConnect sets it
 * only after a successful open, DoDisconnect empties it, and methods fetch Qt's connection by that
 * name when they need it. Starting a transaction, running a statement or listing names goes
 * through EnsureOpen, which connects on demand. Committing and rolling back do not, because a new
 * connection would know nothing of the old transaction.
 */
#include "platform/db/SqlConnection.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/SqlCatalog.h"
#include "platform/db/SqlErrorText.h"
#include "platform/qt/QtString.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace ovl {

namespace {

const char* const SNoDriver = "Драйвер базы данных не установлен: ";
const char* const SConnectionLost = "Подключение к серверу потеряно; начатая транзакция отменена.";
const char* const STransactionStarted = "Транзакция уже начата.";
const char* const SNoTransaction = "Нет начатой транзакции.";

std::string NewConnectionName()
{
    // The process's, not a program's: Qt keeps its connections by name for
    // the whole process, so a name is never handed out twice in it.
    static std::atomic<unsigned> counter{0};
    return "ovl-sql-" + std::to_string(++counter);
}

/// The environment asks datasets to read PostgreSQL through Qt's driver.
bool QtFetchAsked()
{
    // getenv gives null for an unset variable. Only the exact lower-case value "qt" counts.
    const char* value = std::getenv("OVL_PG_FETCH");
    return value != nullptr && std::strcmp(value, "qt") == 0;
}

} // namespace

TSqlConnection::TSqlConnection(TComponent* AOwner)
    : TCustomConnection(AOwner), FFetchThroughLibpq(!QtFetchAsked())
{
}

TSqlConnection::~TSqlConnection()
{
    // Closing has to happen here: once the base destructor runs, virtual calls no longer reach
    // this class's DoDisconnect.
    Close();
}

std::string TSqlConnection::LoginUserName() const
{
    try {
        return DriverParams().UserName;
    } catch (const EDatabaseError&) {
        return {}; // DoConnect reports the connection string
    }
}

// A non-empty login name or password replaces the configured one, each on its own; an empty one
// keeps the configuration's value.
void TSqlConnection::DoConnect(const std::string& userName, const std::string& password)
{
    DoDisconnect(); // a connection the driver has lost
    TDriverParams params = DriverParams();
    if (!userName.empty())
        params.UserName = userName;
    if (!password.empty())
        params.Password = password;
    if (!QSqlDatabase::isDriverAvailable(ToQString(params.Driver)))
        throw EDatabaseError(SNoDriver + params.Driver);

    const std::string name = NewConnectionName();
    // The failure is carried out of the block below instead of being thrown inside it.
    // removeDatabase may run only when no QSqlDatabase copy of the connection remains, and `db`
    // lives until the block ends.
    std::optional<EDatabaseError> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(ToQString(params.Driver), ToQString(name));
        db.setHostName(ToQString(params.HostName));
        // Without a positive port the driver's default applies.
        if (params.Port > 0)
            db.setPort(params.Port);
        db.setDatabaseName(ToQString(params.DatabaseName));
        db.setUserName(ToQString(params.UserName));
        db.setPassword(ToQString(params.Password));
        // connect_timeout is a libpq option, in seconds, so it is set for QPSQL alone.
        if (params.Driver == "QPSQL")
            db.setConnectOptions("connect_timeout=15");
        if (!db.open() || !db.isOpen())
            failure = SqlFailure(db.lastError());
    }
    if (failure) {
        QSqlDatabase::removeDatabase(ToQString(name));
        throw *failure;
    }
    // Reached only with an open connection; after a failure FQtName stays empty, which means
    // closed.
    FQtName = name;
    FDialect = params.Dialect;
}

// Does nothing when no connection is held, so DoConnect can call it first in any state. The inner
// block ends the life of `db` before removeDatabase, as in DoConnect.
void TSqlConnection::DoDisconnect()
{
    if (FQtName.empty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(ToQString(FQtName), false);
        if (FInTransaction)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(ToQString(FQtName));
    FQtName.clear();
    FInTransaction = false;
}

bool TSqlConnection::GetConnected() const
{
    if (FQtName.empty())
        return false;
    // The driver closes its side when the server has gone away.
    const QSqlDatabase db = QSqlDatabase::database(ToQString(FQtName), false);
    return db.isOpen() && !db.isOpenError();
}

// While closed, the answer comes from the configuration, so this can raise what DriverParams
// raises.
TSqlDialect TSqlConnection::Dialect() const
{
    if (Connected())
        return FDialect;
    return DriverParams().Dialect;
}

// The name changes with a reconnect, since DoConnect takes a new one. Callers should ask again
// before each use and not keep an old copy.
const std::string& TSqlConnection::EnsureOpen()
{
    if (FInTransaction && !Connected()) {
        // Reopening would run the rest of the transaction's statements on their own.
        Close();
        throw EDatabaseError(SConnectionLost);
    }
    Open();
    return FQtName;
}

void TSqlConnection::BeginTrans()
{
    QSqlDatabase db = QSqlDatabase::database(ToQString(EnsureOpen()), false);
    if (FInTransaction)
        throw EDatabaseError(STransactionStarted);
    if (!db.transaction())
        throw SqlFailure(db.lastError());
    // Set only after the driver has accepted the start, so a refused start leaves no transaction
    // to commit.
    FInTransaction = true;
}

void TSqlConnection::CommitTrans()
{
    if (!FInTransaction)
        throw EDatabaseError(SNoTransaction);
    QSqlDatabase db = QSqlDatabase::database(ToQString(FQtName), false);
    // Cleared before the attempt, so a failed commit also ends the transaction for this object,
    // and a RollbackTrans after it raises SNoTransaction.
    FInTransaction = false;
    if (!db.commit())
        throw SqlFailure(db.lastError());
}

void TSqlConnection::RollbackTrans()
{
    if (!FInTransaction)
        throw EDatabaseError(SNoTransaction);
    QSqlDatabase db = QSqlDatabase::database(ToQString(FQtName), false);
    // Cleared first, as in CommitTrans, whatever the driver answers.
    FInTransaction = false;
    if (!db.rollback())
        throw SqlFailure(db.lastError());
}

int TSqlConnection::Execute(std::string_view sql)
{
    QSqlDatabase db = QSqlDatabase::database(ToQString(EnsureOpen()), false);
    QSqlQuery query(db);
    // The text goes to the driver directly, without preparing or binding parameters.
    if (!query.exec(ToQString(sql)))
        throw SqlFailure(query.lastError());
    return query.numRowsAffected();
}

std::vector<std::string> TSqlConnection::GetTableNames(bool systemTables)
{
    return CatalogTableNames(EnsureOpen(), systemTables);
}

std::vector<std::string> TSqlConnection::GetProcedureNames(bool systemProcedures)
{
    return CatalogProcedureNames(EnsureOpen(), systemProcedures);
}

} // namespace ovl
