#include "base/streams/PropertyIdCounter.h"

namespace ovl {

std::int32_t NewPropertyId()
{
    // The process's, not a program's: the ids of a program started in front
    // of another must stay apart from the ids the other's rows still hold.
    // Handed out at start-up and while rows are built, both on the GUI thread.
    static std::int32_t counter = 1000000000;
    return ++counter;
}

} // namespace ovl
