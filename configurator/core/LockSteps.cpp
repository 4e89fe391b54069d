/*
 * Runs a batch of statements inside an open transaction, cutting a long wait for locks into short
 * attempts, each under a savepoint. TLockSteps holds the timing and the callback; Run asks Stepped
 * whether to step at all, and otherwise calls the statements once. An attempt that runs out is
 * rolled back before the callback gets control.
 */
#include "configurator/core/LockSteps.h"

#include "configurator/core/FailureAdvice.h"
#include "platform/db/AdoConnection.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>
#include <utility>

namespace ovl {

namespace {

std::string LockTimeout(int ms)
{
    // Zero would switch the timeout off in PostgreSQL, hence the floor of 1.
    return "SET LOCAL lock_timeout = " + std::to_string(std::max(ms, 1));
}

} // namespace

TLockSteps::TLockSteps(int waitMs, std::function<void()> between, int stepMs)
    : FWaitMs(std::max(waitMs, 1)), FStepMs(std::max(stepMs, 1)), FBetween(std::move(between))
{
}

bool TLockSteps::Stepped(const TADOConnection& connection) const
{
    return FBetween && connection.Dialect() == sdPostgreSQL;
}

void TLockSteps::Run(TADOConnection& connection, const std::function<void()>& statements) const
{
    if (!Stepped(connection)) {
        statements();
        return;
    }
    using TClock = std::chrono::steady_clock;
    const TClock::time_point until = TClock::now() + std::chrono::milliseconds(FWaitMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now()).count();
        connection.Execute("SAVEPOINT ovl_lock_step");
        try {
            // With a 250 ms wait and 100 ms steps, the timeouts come to about 100, 100 and 50.
            connection.Execute(LockTimeout(int(std::clamp<long long>(left, 1, FStepMs))));
            statements();
            // Set before the release, so that the full bound outlives the savepoint.
            connection.Execute(LockTimeout(FWaitMs));
            connection.Execute("RELEASE SAVEPOINT ovl_lock_step");
            return;
        } catch (const std::exception& e) {
            const std::exception_ptr failure = std::current_exception();
            try {
                connection.Execute("ROLLBACK TO SAVEPOINT ovl_lock_step");
                connection.Execute("RELEASE SAVEPOINT ovl_lock_step");
            } catch (const std::exception&) {
                // The connection is lost: the step's own error says more.
                std::rethrow_exception(failure);
            }
            if (ClassifyFailure(e) != fkBusy || TClock::now() >= until)
                throw;
        }
        FBetween();
    }
}

} // namespace ovl
