/*
 * Hands a bounded read the step of one wait object, whose destructor ends the wait even on an
 * exception.
 */
#include "configurator/gui/ResponsiveRead.h"

#include "configurator/core/LockWait.h"
#include "configurator/gui/ResponsiveWait.h"

namespace ovl {

void ReadResponsively(TADOConnection& connection, int waitMs, const std::function<void()>& read)
{
    TResponsiveWait wait;
    ReadWithinLockWait(
        connection, read, [&wait] { wait.Step(); }, waitMs);
}

} // namespace ovl
