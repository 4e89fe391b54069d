#pragma once
// The entry lists of old database-interface records (databases of an
// interface, children of a folder): a count, then per entry a class name,
// a byte count and that many bytes.

#include <cstdint>
#include <functional>
#include <string>

namespace ovl {

class TStream;

/// Reads a count of items that take at least MinBytes each; a negative
/// count or one larger than the bytes left can hold raises EReadError.
std::int32_t ReadCheckedCount(TStream& Stream, std::int64_t MinBytes);

/// Reads an entry list from Stream's position. Each entry's bytes are handed
/// to Load with the class name as a stream of their own (a window of
/// Stream, not a copy: Stream must not be written meanwhile),
/// so that a record reading less than its bytes leaves the next entry
/// undisturbed and one reading more fails inside Load. A count or length
/// larger than the bytes left raises EReadError before anything is
/// allocated for it.
void ReadOldEntryList(
    TStream& Stream,
    const std::function<void(const std::string& ClassName, TStream& Record)>& Load);

} // namespace ovl
