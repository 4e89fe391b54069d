/*
 * Converts between lists of browser items and plain IDispatch, so that callers need not include
 * the twin class.
 */
#include "databases/automation/BrowserItemsTwinBridge.h"

#include "databases/automation/BrowserItemsTwin.h"

namespace ovl {

ComPtr<IDispatch> BrowserItemsTwin(TBrowserItems& Items)
{
    return ComPtr<IDispatch>(Com(Items));
}

const TBrowserItems* BrowserItemsOfTwin(const ComPtr<IDispatch>& Twin)
{
    // Nil is answered before the interface is asked for; BrowserItemsOf deals with the rest.
    return Twin ? BrowserItemsOf(Twin.As<IBrowserItems>()) : nullptr;
}

} // namespace ovl
