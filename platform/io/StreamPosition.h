#pragma once
// Position arithmetic shared by the streams that keep their own position.

#include "platform/io/Stream.h"

#include <cstdint>

namespace ovl {

/// The position Seek(offset, origin) asks for on a stream at `position`
/// holding `size` bytes. Raises EStreamError "Invalid stream position" for
/// an unknown origin or a result below 0 or beyond the 64-bit range.
int64_t SeekTarget(int64_t offset, TSeekOrigin origin, int64_t position, int64_t size);

} // namespace ovl
