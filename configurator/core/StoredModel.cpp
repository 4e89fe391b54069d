#include "configurator/core/StoredModel.h"

#include "configurator/core/FailureAdvice.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace ovl {

namespace {

const char* const SSelectStoredTypes =
    "SELECT ID, LogicalName, PhysicalName, ParentTypeID FROM DictObjectTypes ORDER BY ID";

} // namespace

std::vector<std::string> TStoredModel::LockStatements(TSqlDialect dialect, int waitMs)
{
    // Without a bound a program holding the tables (or a type's own table
    // the write alters) would freeze the editor, and the lock queued behind
    // it would hold up every reader of those tables too.
    const std::string wait = std::to_string(std::max(waitMs, 1));
    switch (dialect) {
    case sdPostgreSQL:
        // Conflicts with itself and with every row change, not with reading.
        // The bound ends with the transaction.
        return {"SET LOCAL lock_timeout = " + wait,
                "LOCK TABLE DictObjectTypes, Attribute IN SHARE ROW EXCLUSIVE MODE"};
    case sdSqlServer:
        // An update lock on the whole table, held to the end: readers go on.
        // The bound stays with the connection, whose every statement is short.
        return {"SET LOCK_TIMEOUT " + wait,
                "SELECT TOP 0 ID FROM DictObjectTypes WITH (UPDLOCK, HOLDLOCK, TABLOCK)",
                "SELECT TOP 0 ID FROM Attribute WITH (UPDLOCK, HOLDLOCK, TABLOCK)"};
    case sdOdbc:
        break;
    }
    // No statement every ODBC source knows: the check runs unguarded there.
    return {};
}

namespace {

// Takes the model's tables for the transaction in steps of at most
// `stepMs`, each inside a savepoint that undoes a step which ran out (a
// failed statement would otherwise end the whole transaction), `between`
// running after each; afterwards every further lock of the transaction
// waits at most `waitMs`, as a lock taken in one wait leaves it.
void TakeLocksInSteps(TADOConnection& connection, int waitMs, const std::function<void()>& between,
                      int stepMs)
{
    using TClock = std::chrono::steady_clock;
    const TClock::time_point until = TClock::now() + std::chrono::milliseconds(std::max(waitMs, 1));
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now()).count();
        const int step = int(std::clamp<long long>(left, 1, std::max(stepMs, 1)));
        connection.Execute("SAVEPOINT model_lock");
        try {
            for (const std::string& statement : TStoredModel::LockStatements(sdPostgreSQL, step))
                connection.Execute(statement);
            connection.Execute("RELEASE SAVEPOINT model_lock");
            break;
        } catch (const std::exception& e) {
            const std::exception_ptr failure = std::current_exception();
            try {
                connection.Execute("ROLLBACK TO SAVEPOINT model_lock");
                connection.Execute("RELEASE SAVEPOINT model_lock");
            } catch (const std::exception&) {
                // The connection is lost: the step's own error says more.
                std::rethrow_exception(failure);
            }
            if (ClassifyFailure(e.what()) != fkBusy || TClock::now() >= until)
                throw;
        }
        between();
    }
    connection.Execute("SET LOCAL lock_timeout = " + std::to_string(std::max(waitMs, 1)));
}

} // namespace

TStoredModel TStoredModel::ReadLocked(TADOConnection& connection, int typeID, int waitMs,
                                      const std::function<void()>& between, int stepMs)
{
    if (between && connection.Dialect() == sdPostgreSQL) {
        TakeLocksInSteps(connection, waitMs, between, stepMs);
    } else {
        for (const std::string& statement : LockStatements(connection.Dialect(), waitMs))
            connection.Execute(statement);
    }
    TStoredModel stored;
    TADOQuery query(connection);
    query.SetSQL(SSelectStoredTypes);
    query.Open();
    for (; !query.Eof(); query.Next()) {
        stored.Types.push_back(ReadTypeNames(query));
        if (typeID > 0 && stored.Types.back().ID == typeID) {
            stored.HasRow = true;
            stored.Row = stored.Types.back();
        }
    }
    if (typeID < 1)
        return stored;
    stored.Attributes = TDataType::ReadAttributes(connection, typeID);
    return stored;
}

} // namespace ovl
