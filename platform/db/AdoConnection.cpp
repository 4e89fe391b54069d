#include "platform/db/AdoConnection.h"

#include "platform/db/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <atomic>

namespace ovl {

namespace {

const char* const SNoDriver = "Драйвер базы данных не установлен: ";

QString Q(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string NewConnectionName()
{
    static std::atomic<unsigned> counter{0};
    return "ovl-ado-" + std::to_string(++counter);
}

std::string ErrorText(const QSqlError& e)
{
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (text.isEmpty())
        text = e.driverText();
    return text.trimmed().toStdString();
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
        if (!db.open())
            failure = ErrorText(db.lastError());
    }
    if (!failure.empty() || !QSqlDatabase::database(Q(name), false).isOpen()) {
        QSqlDatabase::removeDatabase(Q(name));
        throw EDatabaseError(failure.empty() ? "Не удалось подключиться к базе данных." : failure);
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
    return !FQtName.empty();
}

TSqlDialect TADOConnection::Dialect() const
{
    if (Connected())
        return FDialect;
    return DriverParamsFromConnectionString(FConnectionString).Dialect;
}

const std::string& TADOConnection::EnsureOpen()
{
    Open();
    return FQtName;
}

void TADOConnection::BeginTrans()
{
    QSqlDatabase db = QSqlDatabase::database(Q(EnsureOpen()), false);
    if (FInTransaction)
        throw EDatabaseError("Транзакция уже начата.");
    if (!db.transaction())
        throw EDatabaseError(ErrorText(db.lastError()));
    FInTransaction = true;
}

void TADOConnection::CommitTrans()
{
    if (!FInTransaction)
        throw EDatabaseError("Нет начатой транзакции.");
    QSqlDatabase db = QSqlDatabase::database(Q(FQtName), false);
    FInTransaction = false;
    if (!db.commit())
        throw EDatabaseError(ErrorText(db.lastError()));
}

void TADOConnection::RollbackTrans()
{
    if (!FInTransaction)
        throw EDatabaseError("Нет начатой транзакции.");
    QSqlDatabase db = QSqlDatabase::database(Q(FQtName), false);
    FInTransaction = false;
    if (!db.rollback())
        throw EDatabaseError(ErrorText(db.lastError()));
}

int TADOConnection::Execute(std::string_view sql)
{
    QSqlDatabase db = QSqlDatabase::database(Q(EnsureOpen()), false);
    QSqlQuery query(db);
    if (!query.exec(QString::fromUtf8(sql.data(), qsizetype(sql.size()))))
        throw EDatabaseError(ErrorText(query.lastError()));
    return query.numRowsAffected();
}

} // namespace ovl
