#include "configurator/core/LockWait.h"

#include "configurator/core/FailureAdvice.h"
#include "platform/db/AdoConnection.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

namespace ovl {

namespace {

// The statements that bound every wait for a lock to `ms`, and that take the
// bound away again; none for a server of unknown kind.
struct TLockBound {
    std::string Set;
    std::string Reset;
};

TLockBound LockBound(TSqlDialect dialect, int ms)
{
    switch (dialect) {
    case sdPostgreSQL:
        return {"SET lock_timeout = " + std::to_string(ms), "SET lock_timeout = DEFAULT"};
    case sdSqlServer:
        return {"SET LOCK_TIMEOUT " + std::to_string(ms), "SET LOCK_TIMEOUT -1"};
    case sdOdbc:
        break;
    }
    return {};
}

} // namespace

void ReadWithinLockWait(TADOConnection& connection, const std::function<void()>& read,
                        const std::function<void()>& between, int waitMs, int stepMs)
{
    // A failed statement ends a transaction: there the read cannot start again.
    if (connection.InTransaction() || LockBound(connection.Dialect(), 1).Set.empty()) {
        read();
        return;
    }
    using TClock = std::chrono::steady_clock;
    const TClock::time_point until = TClock::now() + std::chrono::milliseconds(std::max(waitMs, 1));
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now()).count();
        const TLockBound bound =
            LockBound(connection.Dialect(), int(std::clamp<long long>(left, 1, stepMs)));
        connection.Execute(bound.Set);
        try {
            read();
        } catch (const std::exception& e) {
            try {
                connection.Execute(bound.Reset);
            } catch (const std::exception&) {
                // Swallowed: a connection that cannot take the reset is lost,
                // which the read's own error tells.
            }
            if (ClassifyFailure(e) != fkBusy || TClock::now() >= until)
                throw;
            if (between)
                between();
            continue;
        }
        connection.Execute(bound.Reset);
        return;
    }
}

} // namespace ovl
