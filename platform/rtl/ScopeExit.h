#pragma once
// Runs an action when a scope ends, however it ends: the undo of a state a
// block sets for its length (an update count, a lock, a saved value, an open
// directory) stands beside the line that sets it, and an exception passing
// through the block cannot skip it.

#include <type_traits>
#include <utility>

namespace ovl {

/// Calls its action once when destroyed, unless Release was called. The
/// action runs while an exception may be passing, so it must not raise (one
/// that does ends the program); an undo that can fail swallows its own
/// failure, saying why.
template <class TAction> class TScopeExit {
public:
    /// Takes the action (a callable without arguments) to run at the scope's end.
    [[nodiscard]] explicit TScopeExit(TAction action) noexcept(
        std::is_nothrow_move_constructible_v<TAction>)
        : FAction(std::move(action))
    {
    }
    ~TScopeExit()
    {
        if (FActive)
            FAction();
    }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

    /// Keeps the action from running: the block has succeeded and what it
    /// did stays, or the caller has undone it itself.
    void Release() noexcept { FActive = false; }

private:
    TAction FAction;
    bool FActive = true;
};

} // namespace ovl
