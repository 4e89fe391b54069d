#include "databases/automation/BrowserItemsTwinBridge.h"

namespace ovl {

// Until the twins of browser items join this library, no list has a twin
// and no twin stands for a list.

ComPtr<IDispatch> BrowserItemsTwin(TBrowserItems& Items)
{
    (void)Items;
    return nullptr;
}

const TBrowserItems* BrowserItemsOfTwin(const ComPtr<IDispatch>& Twin)
{
    (void)Twin;
    return nullptr;
}

} // namespace ovl
