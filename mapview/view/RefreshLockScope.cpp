#include "mapview/view/RefreshLockScope.h"

#include "mapview/view/CustomContainer.h"

namespace ovl {

TRefreshLockScope::TRefreshLockScope(TCustomContainer& view)
    : FView(view), FUncaught(std::uncaught_exceptions())
{
    FView.LockRefresh();
}

TRefreshLockScope::~TRefreshLockScope() noexcept(false)
{
    if (std::uncaught_exceptions() == FUncaught) {
        FView.UnlockRefresh();
        return;
    }
    try {
        FView.UnlockRefresh();
    } catch (...) {
        // Swallowed: the failure that ends the scope is already on its way
        // to the caller, and a second one cannot travel beside it.
    }
}

} // namespace ovl
