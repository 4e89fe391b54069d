#pragma once
// Work run in a child process that may be killed half way, so that a test
// can see what a crash leaves on disk. The child ends with _exit: no
// destructors, no exit handlers, as a killed process would leave things.

#include <functional>

namespace ovl::test {

/// Runs Body in a child process and sends it SIGKILL after DelayMicroseconds
/// unless it ended before. True when the kill ended it. A child whose Body
/// raised or that ended otherwise raises std::runtime_error here.
bool RunAndKillAfter(const std::function<void()>& Body, int DelayMicroseconds);

/// Runs Body in a child process and waits for it; Body may kill its own
/// process (KillThisProcess). True when a signal ended it.
bool RunInChild(const std::function<void()>& Body);

/// Ends this process at once with SIGKILL, as a crash would.
[[noreturn]] void KillThisProcess();

} // namespace ovl::test
