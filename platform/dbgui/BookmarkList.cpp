/*
 * Keeps the selection as a vector searched by bookmark equality; the current-row methods fetch the
 * dataset's bookmark and go through the same search.
 */
#include "platform/dbgui/BookmarkList.h"

#include <algorithm>

namespace ovl {

void TBookmarkList::SetDataSet(TDataSet* value)
{
    if (value != FDataSet)
        FItems.clear();
    FDataSet = value;
}

bool TBookmarkList::Contains(const TBookmark& bookmark) const
{
    return std::find(FItems.begin(), FItems.end(), bookmark) != FItems.end();
}

bool TBookmarkList::CurrentRowSelected() const
{
    // An empty list answers before a bookmark is made, which matters as the grid asks for every
    // cell it paints.
    if (!FDataSet || !FDataSet->Active() || FDataSet->IsEmpty() || FItems.empty())
        return false;
    return Contains(FDataSet->GetBookmark());
}

void TBookmarkList::SetCurrentRowSelected(bool value)
{
    if (FDataSet && FDataSet->Active() && !FDataSet->IsEmpty())
        SetSelected(FDataSet->GetBookmark(), value);
}

void TBookmarkList::SetSelected(const TBookmark& bookmark, bool value)
{
    // Selecting twice adds nothing, so the list holds no duplicates.
    const auto at = std::find(FItems.begin(), FItems.end(), bookmark);
    if (value && at == FItems.end())
        FItems.push_back(bookmark);
    else if (!value && at != FItems.end())
        FItems.erase(at);
}

} // namespace ovl
