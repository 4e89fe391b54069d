#pragma once
// Runs an undo at the end of a scope, whether the scope ends by a return or by
// an exception, in place of a catch that undoes by hand and throws again.

#include <exception>
#include <utility>

namespace ovl {

/// Calls its action once, when it goes. A failure of the action reaches the
/// caller, unless the scope ends by an exception: that one is the caller's
/// to see, and the action's is dropped.
template <class F> class TScopeExit {
public:
    explicit TScopeExit(F action)
        : FAction(std::move(action)), FUncaught(std::uncaught_exceptions())
    {
    }
    ~TScopeExit() noexcept(false)
    {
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

private:
    F FAction;
    int FUncaught;
};

} // namespace ovl
