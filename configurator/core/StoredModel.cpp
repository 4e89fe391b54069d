#include "configurator/core/StoredModel.h"

#include "configurator/core/LockSteps.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoQuery.h"

#include <algorithm>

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

TStoredModel TStoredModel::ReadLocked(TADOConnection& connection, int typeID, int waitMs,
                                      const std::function<void()>& between, int stepMs)
{
    const TLockSteps steps(waitMs, between, stepMs);
    if (steps.Stepped(connection)) {
        // The bound of the transaction first, then the lock in steps.
        const std::vector<std::string> statements = LockStatements(sdPostgreSQL, waitMs);
        connection.Execute(statements.front());
        steps.Run(connection, [&] {
            for (size_t i = 1; i < statements.size(); ++i)
                connection.Execute(statements[i]);
        });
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
