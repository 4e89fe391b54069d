#pragma once
// Holds a map view's refresh requests for the length of a scope: what is
// requested meanwhile is merged and issued once when the scope ends.

#include <exception>

namespace ovl {

class TCustomContainer;

/// LockRefresh now, UnlockRefresh when it goes (the view must outlive it).
class TRefreshLockScope {
public:
    explicit TRefreshLockScope(TCustomContainer& view);
    /// A failure of the unlock reaches the caller, unless the scope ends by
    /// an exception: that one is the caller's to see.
    ~TRefreshLockScope() noexcept(false);
    TRefreshLockScope(const TRefreshLockScope&) = delete;
    TRefreshLockScope& operator=(const TRefreshLockScope&) = delete;

private:
    TCustomContainer& FView;
    int FUncaught;
};

} // namespace ovl
