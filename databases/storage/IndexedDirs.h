#pragma once
// The numbered directories of a stored list ("Item_0", "Item_1", ...).

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

class TPropertyStream;

/// The numbers n below Count for which the current directory of Stream
/// holds an item Prefix + n, in ascending order. Found by listing the
/// directory, so a damaged Count costs nothing and gaps are skipped.
std::vector<std::int32_t> IndexedDirs(TPropertyStream& Stream, const std::string& Prefix,
                                      std::int32_t Count);

} // namespace ovl
