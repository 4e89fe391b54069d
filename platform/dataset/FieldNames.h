#pragma once
// Lists of field names as datasets take them: "A;B;C".

#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// The names of a ";"-separated list, blanks around each trimmed and empty
/// entries dropped.
std::vector<std::string> SplitFieldNames(std::string_view names);

} // namespace ovl
