/*
 * Counts whole milliseconds on the steady clock, which changes of the system time do not move.
 */
#include "mapview/core/TickClock.h"

#include <chrono>

namespace ovl {

TTickCount TSteadyTickClock::Ticks()
{
    using namespace std::chrono;
    return TTickCount(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace ovl
