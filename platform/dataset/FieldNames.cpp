/*
 * Cuts a semicolon-separated list into trimmed names in one pass, keeping order and duplicates.
 */
#include "platform/dataset/FieldNames.h"

namespace ovl {

std::vector<std::string> SplitFieldNames(std::string_view names)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find(';', start);
        if (end == std::string_view::npos)
            end = names.size();
        const std::string_view name = names.substr(start, end - start);
        const size_t first = name.find_first_not_of(' ');
        // A piece of blanks alone has no first character and is dropped: " A; ;B" gives "A" and
        // "B".
        if (first != std::string_view::npos)
            result.emplace_back(name.substr(first, name.find_last_not_of(' ') + 1 - first));
        start = end + 1;
    }
    return result;
}

} // namespace ovl
