/*
 * Reads the steady clock as a nanosecond count, unaffected by wall-clock changes.
 */
#include "base/values/TimeStamp.h"

#include <chrono>

namespace ovl {

std::int64_t ReadTimeStamp()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace ovl
