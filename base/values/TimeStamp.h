#pragma once
// A fast, monotonic tick source for code timing.

#include <cstdint>

namespace ovl {

/// Ticks of a monotonic counter (nanoseconds of the steady clock); only
/// differences mean anything.
std::int64_t ReadTimeStamp();

} // namespace ovl
