#pragma once
// Runs an undo at the end of a scope, whether the scope ends by a return or by
// an exception, in place of a catch that undoes by hand and throws again: the
// undo of a state a block sets for its length (an update count, a lock, a
// saved value, an open directory) stands beside the line that sets it.

#include <exception>
#include <utility>

namespace ovl {

/// Calls its action once, when it goes, unless Release was called. A failure
/// of the action reaches the caller, unless the scope ends by an exception:
/// that one is the caller's to see, and the action's is dropped.
template <class F> class TScopeExit {
public:
    /// Takes the action (a callable without arguments) to run at the scope's end.
    [[nodiscard]] explicit TScopeExit(F action)
        : FAction(std::move(action)), FUncaught(std::uncaught_exceptions())
    {
    }
    ~TScopeExit() noexcept(false)
    {
        if (!FActive)
            return;
        if (std::uncaught_exceptions() == FUncaught) {
            FAction();
            return;
        }
        try {
            FAction();
        } catch (...) {
            // Swallowed: the failure that ends the scope is already on its
            // way to the caller, and a second one cannot travel beside it.
        }
    }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

    /// Keeps the action from running: the block has succeeded and what it
    /// did stays.
    void Release() noexcept { FActive = false; }

private:
    F FAction;
    int FUncaught;
    bool FActive = true;
};

} // namespace ovl
