#pragma once
// Work run in a child process that may be killed half way, so that a test
// can see what a crash leaves on disk. The child ends with _exit: no
// destructors, no exit handlers, as a killed process would leave things.

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace ovl::test {

/// Runs Body in a child process and sends it SIGKILL after DelayMicroseconds
/// unless it ended before. True when the kill ended it. A child whose Body
/// raised or that ended otherwise raises std::runtime_error here.
bool RunAndKillAfter(const std::function<void()>& Body, int DelayMicroseconds);

/// Runs Body in a child process and waits for it; Body may kill its own
/// process (KillThisProcess). True when a signal ended it.
bool RunInChild(const std::function<void()>& Body);

/// Runs Body in a child process and, until it ends, Meanwhile over and over
/// in this one (at least once). Raises std::runtime_error when the child
/// failed; a child still running when Meanwhile raises is killed.
void RunAlongside(const std::function<void()>& Body, const std::function<void()>& Meanwhile);

/// Runs Body in a child process and gives back the text it returned, or
/// nullopt when it had not ended after Milliseconds (it is killed then): a
/// hang counts as an answer of its own. A Body that raised gives "raised:"
/// and its message; one that died otherwise raises std::runtime_error here.
std::optional<std::string> RunWithin(const std::function<std::string()>& Body, int Milliseconds);

/// For each of Saves, Rounds times: Reset puts the old generation in place,
/// the save runs in a child process killed after a random delay of up to
/// MaxDelayMicroseconds (the same delays in every run), and Check looks at
/// what the kill left; its failures name the entry and the round.
void KillSavesAtRandom(std::span<const std::function<void()>> Saves,
                       const std::function<void()>& Reset, const std::function<void()>& Check,
                       int Rounds = 8, int MaxDelayMicroseconds = 20000);

/// Ends this process at once with SIGKILL, as a crash would.
[[noreturn]] void KillThisProcess();

} // namespace ovl::test
