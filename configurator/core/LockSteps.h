#pragma once
// The statements of a write inside its transaction, each waiting for another
// program's locks (on a table or on a row) in short steps, between which the
// caller keeps its window alive.

#include <functional>

namespace ovl {

class TADOConnection;

/// How the statements of one transaction wait for another program's locks.
/// Made without arguments, a statement waits as the transaction's bound says
/// (one wait). Given a `between`, on PostgreSQL each run of statements waits
/// in steps of at most `stepMs`, each inside a savepoint that undoes a step
/// which ran out (a failed statement would otherwise end the whole
/// transaction), `between` running after each, until `waitMs` have passed.
class TLockSteps {
public:
    TLockSteps() = default;
    /// Waits of at most `waitMs` (ms, > 0) for each run of statements, in
    /// steps of at most `stepMs` (ms, > 0), `between` running after each
    /// step that ran out.
    TLockSteps(int waitMs, std::function<void()> between, int stepMs = 100);

    /// Runs `statements` (on `connection`, inside its transaction), which
    /// must leave nothing behind when they fail but what a rollback to a
    /// savepoint undoes. When the steps apply, a step that runs out of time
    /// undoes what the statements did, `between` runs, and they run again
    /// from their beginning; past the wait, the server's lock-timeout error
    /// of the last step comes out (ClassifyFailure: fkBusy). Afterwards every
    /// lock of the transaction waits at most `waitMs` again. Other errors
    /// come out at once.
    void Run(TADOConnection& connection, const std::function<void()>& statements) const;

    /// Whether runs on `connection` wait in steps: a `between` was given and
    /// the server can undo a step inside a transaction (PostgreSQL).
    bool Stepped(const TADOConnection& connection) const;

private:
    int FWaitMs = 0;
    int FStepMs = 100;
    std::function<void()> FBetween;
};

} // namespace ovl
