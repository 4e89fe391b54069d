/*
 * Lists a directory once and keeps the numbers of the items whose names are exactly the prefix and
 * a number below the count.
 */
#include "databases/storage/IndexedDirs.h"

#include "base/streams/PropertyStream.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <charconv>

namespace ovl {

std::vector<std::int32_t> IndexedDirs(TPropertyStream& Stream, const std::string& Prefix,
                                      std::int32_t Count)
{
    std::vector<std::int32_t> Indexes;
    std::unique_ptr<TPropertyStream::TEnumerator> Items = Stream.GetEnumerator();
    while (Items->MoveNext()) {
        const std::string& Name = Items->Current();
        // A name equal to the prefix has no digits, so it is skipped too.
        if (Name.size() <= Prefix.size() || Name.compare(0, Prefix.size(), Prefix) != 0)
            continue;
        std::int32_t N = -1;
        const char* First = Name.data() + Prefix.size();
        const char* Last = Name.data() + Name.size();
        // With prefix "Item_" and Count 3, the names "Item_2", "Item_01", "Item_7", "Item_0" give
        // {0, 2}: "Item_01" parses as 1 but is not "Item_1", and 7 is too large.
        const auto [End, Error] = std::from_chars(First, Last, N);
        // Only the form the writers make: no sign, no leading zero.
        if (Error != std::errc() || End != Last || N < 0 || N >= Count ||
            Name != Prefix + std::to_string(N))
            continue;
        Indexes.push_back(N);
    }
    std::sort(Indexes.begin(), Indexes.end());
    Indexes.erase(std::unique(Indexes.begin(), Indexes.end()), Indexes.end());
    return Indexes;
}

} // namespace ovl
