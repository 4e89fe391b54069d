/*
 * Keeps a set of codes as a sorted vector without duplicates, so lookups, insertions and removals
 * find their place by binary search.
 */
#include "exfonts/fonts/EFSelectedItems.h"

#include <algorithm>

namespace ovl {

void TEFSelectedItems::Add(int ItemCode)
{
    // Finds the first code not below ItemCode: adding 5 to 2 and 7 inserts before 7.
    const auto at = std::lower_bound(FCodes.begin(), FCodes.end(), ItemCode);
    if (at == FCodes.end() || *at != ItemCode)
        FCodes.insert(at, ItemCode);
}

void TEFSelectedItems::Remove(int ItemCode)
{
    const auto at = std::lower_bound(FCodes.begin(), FCodes.end(), ItemCode);
    if (at != FCodes.end() && *at == ItemCode)
        FCodes.erase(at);
}

bool TEFSelectedItems::Exists(int ItemCode) const
{
    return std::binary_search(FCodes.begin(), FCodes.end(), ItemCode);
}

int TEFSelectedItems::Codes(int Index) const
{
    if (Index < 0 || Index >= Count())
        return -1;
    return FCodes[static_cast<std::size_t>(Index)];
}

} // namespace ovl
