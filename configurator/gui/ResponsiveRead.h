#pragma once
// A read of the model from a window: bounded like a write when another
// program holds the model's tables, with the windows alive meanwhile.

#include <functional>

namespace ovl {

class TADOConnection;

/// Runs `read` on `connection` as ReadWithinLockWait does, waiting for
/// another program's hold on the model's tables at most `waitMs` in all.
/// While it waits the program shows the wait cursor and its windows repaint
/// and run their timers; what the user types or clicks meanwhile waits
/// until the read has ended. Raises what the read raised (a hold past the
/// wait: the server's lock-timeout error).
void ReadResponsively(TADOConnection& connection, int waitMs, const std::function<void()>& read);

} // namespace ovl
