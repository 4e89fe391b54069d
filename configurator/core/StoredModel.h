#pragma once
// What the database holds of the model at the moment of a write: read inside
// the writing transaction, with the model's tables kept from other writers
// until it ends, so that what is checked against it stays true while the
// write goes on.

#include "configurator/core/DataType.h"
#include "configurator/core/ModelRules.h"
#include "platform/db/ConnectionString.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TADOConnection;

/// Every type's names, and the row and attributes of one type, as stored.
struct TStoredModel {
    /// Every type's id, names and parent, in id order.
    std::vector<TTypeNames> Types;
    /// Whether the type asked for has its row; false when none was asked for.
    bool HasRow = false;
    /// That row, when HasRow.
    TTypeNames Row;
    /// The attributes whose ObjectTypeID is that type's id, in id order.
    std::vector<std::unique_ptr<TAttribute>> Attributes;

    /// How long a write waits for another program's hold on the model's
    /// tables before it gives up, in milliseconds: long enough for another
    /// configurator's write, short of a program that seems to hang.
    static constexpr int LockWaitMs = 10000;

    /// Keeps DictObjectTypes and Attribute from other writers until the
    /// caller's transaction ends (readers go on; another writer waits), then
    /// reads every type and the row and attributes of `typeID` (below 1:
    /// only the types). Every lock of the transaction waits at most
    /// `waitMs` (> 0) for another program. Given `between`, the wait for
    /// the model's tables goes in steps of at most `stepMs`, `between`
    /// running after each step that ran out (the caller's windows repaint),
    /// on a server that can undo a step inside a transaction (PostgreSQL's
    /// savepoints; elsewhere one wait). Must run first inside a transaction
    /// on `connection`; raises EDatabaseError on a failure, a wait that ran
    /// out included (ClassifyFailure: fkBusy).
    static TStoredModel ReadLocked(TADOConnection& connection, int typeID, int waitMs = LockWaitMs,
                                   const std::function<void()>& between = nullptr,
                                   int stepMs = 100);
    /// The statements that bound the waits for locks to `waitMs` and keep
    /// the model's tables from other writers in a transaction of
    /// `dialect`; none for a server of unknown kind.
    static std::vector<std::string> LockStatements(TSqlDialect dialect, int waitMs = LockWaitMs);
};

} // namespace ovl
