/*
 * Joins texts with semicolons and splits them again, leaving quotes as they are in both
 * directions.
 */
#include "databases/storage/SemicolonLists.h"

namespace ovl {

std::string JoinStringsBySemicolon(const std::vector<std::string>& Strings)
{
    std::string Text;
    for (std::size_t I = 0; I < Strings.size(); ++I) {
        if (I > 0)
            Text += ';';
        Text += Strings[I];
    }
    return Text;
}

std::vector<std::string> SplitStringsBySemicolon(std::string_view Text)
{
    std::vector<std::string> Parts;
    if (Text.empty())
        return Parts;
    bool Quoted = false;
    std::string Part;
    for (const char C : Text) {
        // The quote stays in the part: a="x;y";b gives a="x;y" and b.
        if (C == '"')
            Quoted = !Quoted;
        if (C == ';' && !Quoted) {
            Parts.push_back(std::move(Part));
            Part.clear();
        } else {
            Part += C;
        }
    }
    // The last part has no semicolon after it; "a;" therefore ends with an empty part.
    Parts.push_back(std::move(Part));
    return Parts;
}

} // namespace ovl
