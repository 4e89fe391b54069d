#pragma once
// Seeds of compound files that no writer makes: streams whose sector chains
// cross, which the reader must refuse.

#include <cstdint>
#include <string>
#include <vector>

namespace ovl::fuzz {

/// File (a compound file our writer made) with the stream entries named in
/// Names pointed at the first sector of the stream named Target, so that
/// their chains share its sectors. Names are ASCII; entries not found are
/// left as they are.
std::vector<std::uint8_t> SharedChains(std::vector<std::uint8_t> File,
                                       const std::vector<std::string>& Names,
                                       const std::string& Target);

} // namespace ovl::fuzz
