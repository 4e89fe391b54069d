#pragma once
// The ";"-separated values a browser item keeps in one text, shown one a
// line in the item dialog's memos.

#include <string>
#include <vector>

namespace ovl {

/// The non-empty parts of Text between ";" separators.
std::vector<std::string> SplitSemicolonList(const std::string& Text);
/// The non-empty lines joined with ";"; "" for none.
std::string JoinSemicolonList(const std::vector<std::string>& Lines);

} // namespace ovl
