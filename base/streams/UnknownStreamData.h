#pragma once
// The one failure the stored property-stream formats share: bytes that are
// not what their format allows, found while reading them.

#include "base/streams/PropertyStream.h"

namespace ovl {

/// Raises EPropertyStreamError with SPropertyStreamUnknownData.
[[noreturn]] inline void ThrowUnknownStreamData()
{
    throw EPropertyStreamError(SPropertyStreamUnknownData);
}

} // namespace ovl
