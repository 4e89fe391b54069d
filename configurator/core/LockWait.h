#pragma once
// Reads of the model while another program may hold its tables: they wait
// for that hold no longer than a write does, and in short steps, between
// which the caller keeps its window alive.

#include "configurator/core/StoredModel.h"

#include <functional>

namespace ovl {

class TADOConnection;

/// Runs `read` (queries on `connection`, outside a transaction) so that no
/// lock it meets is waited for longer than `stepMs` at a time: a step that
/// runs out ends the read, `between` runs (the caller's window repaints and
/// its timers fire), and the read starts again from its beginning, until
/// `waitMs` in all have passed; then the server's lock-timeout error of the
/// last step comes out (ClassifyFailure: fkBusy). Other errors come out at
/// once. Inside a transaction, or on a server of unknown kind, `read` runs
/// once without a bound. `read` must leave nothing behind when it fails.
void ReadWithinLockWait(TADOConnection& connection, const std::function<void()>& read,
                        const std::function<void()>& between, int waitMs = TStoredModel::LockWaitMs,
                        int stepMs = 100);

} // namespace ovl
