#include "platform/db/AdoConnection.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/SqlErrorText.h"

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

QString Q(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string NewConnectionName()
{
    static std::atomic<unsigned> counter{0};
    return "ovl-ado-" + std::to_string(++counter);
}

} // namespace

TADOConnection::TADOConnection() = default;

TADOConnection::TADOConnection(std::string connectionString)
    : FConnectionString(std::move(connectionString))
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

void TADOConnection::Open()
{
    if (Connected())
        return;
    Close(); // a connection the driver has lost
    const TDriverParams params = DriverParamsFromConnectionString(FConnectionString);
    if (!QSqlDatabase::isDriverAvailable(Q(params.Driver)))
        throw EDatabaseError(SNoDriver + params.Driver);

    const std::string name = NewConnectionName();
    std::string failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Q(params.Driver), Q(name));
        db.setHostName(Q(params.HostName));
        if (params.Port > 0)
            db.setPort(params.Port);
        db.setDatabaseName(Q(params.DatabaseName));
        db.setUserName(Q(params.UserName));
        db.setPassword(Q(params.Password));
        if (params.Driver == "QPSQL")
            db.setConnectOptions("connect_timeout=15");
        if (!db.open() || !db.isOpen())
            failure = SqlErrorText(db.lastError());
    }
    if (!failure.empty()) {
        QSqlDatabase::removeDatabase(Q(name));
        throw EDatabaseError(failure);
    }
    FQtName = name;
    FDialect = params.Dialect;
}

void TADOConnection::Close()
{
    if (FQtName.empty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(Q(FQtName), false);
        if (FInTransaction)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(Q(FQtName));
    FQtName.clear();
    FInTransaction = false;
}

bool TADOConnection::Connected() const
{
    if (FQtName.empty())
        return false;
    // The driver closes its side when the server has gone away.
    const QSqlDatabase db = QSqlDatabase::database(Q(FQtName), false);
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
    QSqlDatabase db = QSqlDatabase::database(Q(EnsureOpen()), false);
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
    QSqlDatabase db = QSqlDatabase::database(Q(FQtName), false);
    FInTransaction = false;
    if (!db.commit())
        throw EDatabaseError(SqlErrorText(db.lastError()));
}

void TADOConnection::RollbackTrans()
{
    if (!FInTransaction)
        throw EDatabaseError(SNoTransaction);
    QSqlDatabase db = QSqlDatabase::database(Q(FQtName), false);
    FInTransaction = false;
    if (!db.rollback())
        throw EDatabaseError(SqlErrorText(db.lastError()));
}

int TADOConnection::Execute(std::string_view sql)
{
    QSqlDatabase db = QSqlDatabase::database(Q(EnsureOpen()), false);
    QSqlQuery query(db);
    if (!query.exec(QString::fromUtf8(sql.data(), qsizetype(sql.size()))))
        throw EDatabaseError(SqlErrorText(query.lastError()));
    return query.numRowsAffected();
}

} // namespace ovl
