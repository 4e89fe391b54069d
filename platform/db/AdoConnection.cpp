#include "platform/db/AdoConnection.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/SqlCatalog.h"
#include "platform/db/SqlErrorText.h"
#include "platform/qt/QtString.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <atomic>

namespace ovl {

namespace {

const char* const SNoDriver = "Драйвер базы данных не установлен: ";
const char* const SConnectionLost = "Подключение к серверу потеряно; начатая транзакция отменена.";
const char* const STransactionStarted = "Транзакция уже начата.";
const char* const SNoTransaction = "Нет начатой транзакции.";

std::string NewConnectionName()
{
    static std::atomic<unsigned> counter{0};
    return "ovl-ado-" + std::to_string(++counter);
}

} // namespace

TADOConnection::TADOConnection(TComponent* AOwner) : TCustomConnection(AOwner) {}

TADOConnection::TADOConnection(std::string connectionString, TComponent* AOwner)
    : TCustomConnection(AOwner), FConnectionString(std::move(connectionString))
{
}

TADOConnection::~TADOConnection()
{
    Close();
}

void TADOConnection::SetConnectionString(std::string value)
{
    Close();
    FConnectionString = std::move(value);
}

std::string TADOConnection::LoginUserName() const
{
    try {
        return DriverParamsFromConnectionString(FConnectionString).UserName;
    } catch (const EDatabaseError&) {
        return {}; // DoConnect reports the connection string
    }
}

void TADOConnection::DoConnect(const std::string& userName, const std::string& password)
{
    DoDisconnect(); // a connection the driver has lost
    TDriverParams params = DriverParamsFromConnectionString(FConnectionString);
    if (!userName.empty())
        params.UserName = userName;
    if (!password.empty())
        params.Password = password;
    if (!QSqlDatabase::isDriverAvailable(ToQString(params.Driver)))
        throw EDatabaseError(SNoDriver + params.Driver);

    const std::string name = NewConnectionName();
    std::string failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(ToQString(params.Driver), ToQString(name));
        db.setHostName(ToQString(params.HostName));
        if (params.Port > 0)
            db.setPort(params.Port);
        db.setDatabaseName(ToQString(params.DatabaseName));
        db.setUserName(ToQString(params.UserName));
        db.setPassword(ToQString(params.Password));
        if (params.Driver == "QPSQL")
            db.setConnectOptions("connect_timeout=15");
        if (!db.open() || !db.isOpen())
            failure = SqlErrorText(db.lastError());
    }
    if (!failure.empty()) {
        QSqlDatabase::removeDatabase(ToQString(name));
        throw EDatabaseError(failure);
    }
    FQtName = name;
    FDialect = params.Dialect;
}

void TADOConnection::DoDisconnect()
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

bool TADOConnection::GetConnected() const
{
    if (FQtName.empty())
        return false;
    // The driver closes its side when the server has gone away.
    const QSqlDatabase db = QSqlDatabase::database(ToQString(FQtName), false);
    return db.isOpen() && !db.isOpenError();
}

TSqlDialect TADOConnection::Dialect() const
{
    if (Connected())
        return FDialect;
    return DriverParamsFromConnectionString(FConnectionString).Dialect;
}

const std::string& TADOConnection::EnsureOpen()
{
    if (FInTransaction && !Connected()) {
        // Reopening would run the rest of the transaction's statements on their own.
        Close();
        throw EDatabaseError(SConnectionLost);
    }
    Open();
    return FQtName;
}

void TADOConnection::BeginTrans()
{
    QSqlDatabase db = QSqlDatabase::database(ToQString(EnsureOpen()), false);
    if (FInTransaction)
        throw EDatabaseError(STransactionStarted);
    if (!db.transaction())
        throw EDatabaseError(SqlErrorText(db.lastError()));
    FInTransaction = true;
}

void TADOConnection::CommitTrans()
{
    if (!FInTransaction)
        throw EDatabaseError(SNoTransaction);
    QSqlDatabase db = QSqlDatabase::database(ToQString(FQtName), false);
    FInTransaction = false;
    if (!db.commit())
        throw EDatabaseError(SqlErrorText(db.lastError()));
}

void TADOConnection::RollbackTrans()
{
    if (!FInTransaction)
        throw EDatabaseError(SNoTransaction);
    QSqlDatabase db = QSqlDatabase::database(ToQString(FQtName), false);
    FInTransaction = false;
    if (!db.rollback())
        throw EDatabaseError(SqlErrorText(db.lastError()));
}

int TADOConnection::Execute(std::string_view sql)
{
    QSqlDatabase db = QSqlDatabase::database(ToQString(EnsureOpen()), false);
    QSqlQuery query(db);
    if (!query.exec(ToQString(sql)))
        throw EDatabaseError(SqlErrorText(query.lastError()));
    return query.numRowsAffected();
}

std::vector<std::string> TADOConnection::GetTableNames(bool systemTables)
{
    return CatalogTableNames(EnsureOpen(), systemTables);
}

std::vector<std::string> TADOConnection::GetProcedureNames(bool systemProcedures)
{
    return CatalogProcedureNames(EnsureOpen(), systemProcedures);
}

} // namespace ovl
