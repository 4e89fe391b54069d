#pragma once
// Where the linked dataset's twin meets the twins of browser items, which
// live in their own sources: the items' twin of a list, and the list behind
// a twin a client hands in.

#include "platform/automation/Unknown.h"

namespace ovl {

class TBrowserItems;

/// The twin of Items (made on the first request).
ComPtr<IDispatch> BrowserItemsTwin(TBrowserItems& Items);
/// The list behind Twin when it is a twin of browser items that still has
/// its list; nullptr for anything else (nil among them).
const TBrowserItems* BrowserItemsOfTwin(const ComPtr<IDispatch>& Twin);

} // namespace ovl
