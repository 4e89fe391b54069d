#pragma once
// The clock of the grid's time limits, replaceable by tests.

#include <chrono>
#include <cstdint>
#include <functional>

namespace ovl {

/// Milliseconds of a monotonic clock.
using TMillisecondClock = std::function<int64_t()>;

/// The steady clock in milliseconds.
inline int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace ovl
