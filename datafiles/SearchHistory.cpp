#include "datafiles/SearchHistory.h"

#include <algorithm>

namespace ovl {

void TSearchHistory::Remember(const std::string& Folder)
{
    std::string Entry = Folder;
    if (Entry.empty() || Entry.back() != '/')
        Entry += '/';
    // Folders keep their letter case: on these disks "Maps" and "MAPS" are
    // two folders.
    FFolders.erase(std::remove(FFolders.begin(), FFolders.end(), Entry), FFolders.end());
    FFolders.insert(FFolders.begin(), Entry);
    if (FFolders.size() > Capacity)
        FFolders.resize(Capacity);
}

} // namespace ovl
