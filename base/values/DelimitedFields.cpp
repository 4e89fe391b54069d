/*
 * Treats a string as fields split by one delimiter character, with no quoting or escaping. One
 * scan walks the delimiters from the start to find a field's offsets, and reading, cutting and
 * replacing work on those offsets. The writers edit the caller's string in place and append
 * missing delimiters before addressing a field.
 */
#include "base/values/DelimitedFields.h"

#include <algorithm>

namespace ovl {

namespace {

/// Start and end offsets of field `index`; false when Text has fewer fields.
bool FieldSpan(std::string_view text, int index, char delimiter, std::size_t& start,
               std::size_t& end)
{
    start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t next = text.find(delimiter, start);
        if (next == std::string_view::npos)
            return false;
        // After a trailing delimiter start equals text.size(), which is still a valid, empty last
        // field.
        start = next + 1;
    }
    end = text.find(delimiter, start);
    if (end == std::string_view::npos)
        end = text.size();
    return true;
}

} // namespace

int GetFieldCount(std::string_view Text, char Delimiter)
{
    return static_cast<int>(std::count(Text.begin(), Text.end(), Delimiter)) + 1;
}

void SetFieldCount(std::string& Text, int Count, char Delimiter)
{
    if (Count <= 0)
        return;
    int fields = GetFieldCount(Text, Delimiter);
    if (fields > Count) {
        std::size_t start = 0, end = 0;
        // Field Count - 1 exists here, so the result needs no check: "a;b;c" cut to 2 fields gives
        // end = 3 and leaves "a;b".
        FieldSpan(Text, Count - 1, Delimiter, start, end);
        Text.erase(end);
    }
    for (; fields < Count; ++fields)
        Text += Delimiter;
}

std::string GetDelimitedField(std::string_view Text, int Index, char Delimiter)
{
    std::size_t start = 0, end = 0;
    if (Index < 0 || !FieldSpan(Text, Index, Delimiter, start, end))
        return {};
    return std::string(Text.substr(start, end - start));
}

void SetDelimitedField(std::string& Text, int Index, std::string_view Value, char Delimiter)
{
    if (Index < 0)
        return;
    for (int fields = GetFieldCount(Text, Delimiter); fields <= Index; ++fields)
        Text += Delimiter;
    std::size_t start = 0, end = 0;
    FieldSpan(Text, Index, Delimiter, start, end);
    Text.replace(start, end - start, Value);
}

} // namespace ovl
