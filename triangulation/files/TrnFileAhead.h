#pragma once
// The read-ahead of a triangulation body from a file.

#include "base/JobCrew.h"
#include "platform/rtl/LargeAllocator.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ovl {

class TStream;

/// Bytes of a body read whole into memory.
using TTrnBodyBytes = std::vector<std::uint8_t, TLargeBufferAllocator<std::uint8_t>>;

/// The helpers a load takes at most besides its own thread.
inline constexpr int TrnMaxLoadHelpers = 3;

/// The bytes left in S from its position; -1 when it cannot tell.
std::int64_t TrnBytesLeft(TStream& S);

/// The rest of a file read whole into memory by a few helper threads, which
/// start at once: the copy out of the system's cache and the first touch of
/// fresh pages are spread over cores, and the caller goes on meanwhile (the
/// old content goes). Only a file of a few large blocks is read so, and only
/// when helpers can be had; the reads stop and the helpers end with the
/// object.
class TTrnFileAhead {
public:
    /// Starts reading the rest of In (a file) when it is worth it; In
    /// outlives the object.
    explicit TTrnFileAhead(TStream& In);
    TTrnFileAhead(const TTrnFileAhead&) = delete;
    TTrnFileAhead& operator=(const TTrnFileAhead&) = delete;

    /// Whether the reads started.
    bool Started() const { return FCrew.has_value(); }
    /// Waits for the bytes and moves them to Body, leaving the stream right
    /// after them. Raises ETrnFileError when the file could not be read whole.
    void Take(TTrnBodyBytes& Body);

private:
    TStream& FIn;
    TTrnBodyBytes FBody;
    // After FBody: the helpers end before the bytes go.
    std::optional<TJobCrew> FCrew;
};

} // namespace ovl
