#pragma once
// The parameter lists engines keep in one text: parts joined by ";", where
// a ";" inside double quotes belongs to its part.

#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// The lines joined with ";"; "" for no lines.
std::string JoinStringsBySemicolon(const std::vector<std::string>& Strings);
/// The parts of Text split at every ";" outside double quotes (one after
/// an odd number of '"' does not split); no parts for an empty text.
std::vector<std::string> SplitStringsBySemicolon(std::string_view Text);

} // namespace ovl
