#pragma once
// Runs an action when a scope ends, however it ends: the undo of a state a
// block sets for its length (an update count, a lock, a saved value, an open
// directory) stands beside the line that sets it, and an exception passing
// through the block cannot skip it.

#include <exception>
#include <type_traits>
#include <utility>

namespace ovl {

/// Calls its action once when destroyed, unless Release was called. When the
/// scope ends normally a failure of the action reaches the caller, as the
/// undo written after the block would; when it ends by an exception, that one
/// is the caller's to see and the action's failure is dropped.
template <class TAction> class TScopeExit {
public:
    /// Takes the action (a callable without arguments) to run at the scope's end.
    [[nodiscard]] explicit TScopeExit(TAction action) noexcept(
        std::is_nothrow_move_constructible_v<TAction>)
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
            // Swallowed: the failure that ends the scope is already on its way
            // to the caller, and a second one cannot travel beside it.
        }
    }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

    /// Keeps the action from running: the block has succeeded and what it
    /// did stays, or the caller has undone it itself.
    void Release() noexcept { FActive = false; }

private:
    TAction FAction;
    int FUncaught;
    bool FActive = true;
};

} // namespace ovl
