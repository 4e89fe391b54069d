/*
 * Turns a ";"-separated text into its parts and back, dropping empty parts both ways.
 */
#include "databases/gui/items/SemicolonLines.h"

namespace ovl {

std::vector<std::string> SplitSemicolonList(const std::string& Text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    // The end position is still a valid start: "A;;B;" gives "A" and "B", then one last pass adds
    // nothing and moves start past the end.
    while (start <= Text.size()) {
        std::string::size_type end = Text.find(';', start);
        if (end == std::string::npos)
            end = Text.size();
        if (end > start)
            lines.push_back(Text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string JoinSemicolonList(const std::vector<std::string>& Lines)
{
    std::string text;
    for (const std::string& line : Lines) {
        if (line.empty())
            continue;
        if (!text.empty())
            text += ';';
        text += line;
    }
    return text;
}

} // namespace ovl
