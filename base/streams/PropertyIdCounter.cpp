#include "base/streams/PropertyIdCounter.h"

namespace ovl {

std::int32_t NewPropertyId()
{
    // Handed out at start-up and while rows are built, both on the GUI thread.
    static std::int32_t counter = 1000000000;
    return ++counter;
}

} // namespace ovl
