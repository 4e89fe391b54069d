#pragma once
// Hand edits of the bytes of a compound file of 512-byte sectors (as our
// writer makes them), for tests of files that no writer makes: streams whose
// sector chains cross.

#include <cstdint>
#include <string>
#include <vector>

namespace ovl::test {

/// Points the stream entries named in Names at the first sector (or mini
/// sector) of the stream named Target: afterwards their chains share that
/// one's. Names are ASCII. Raises std::runtime_error when a name is missing
/// or the bytes are not such a file.
void ShareStreamChains(std::vector<std::uint8_t>& File, const std::vector<std::string>& Names,
                       const std::string& Target);

} // namespace ovl::test
