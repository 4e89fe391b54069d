/*
 * Runs a callback in a forked child and reports how that child ended. StartChild makes the child
 * and Reap collects it, so each runner that starts one must hand its pid to Reap, which also
 * leaves no zombie behind. What the body changes in memory stays in the child; results come back
 * through the exit status, the disk or, in RunWithin, a pipe.
 */
#include "testsupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace ovl::test {

namespace {

pid_t StartChild(const std::function<void()>& Body)
{
    const pid_t Child = ::fork();
    if (Child < 0)
        throw std::runtime_error("fork failed");
    // The child must not return from here, or it would run the rest of the caller's tests as a
    // second process.
    if (Child == 0) {
        int Code = 0;
        try {
            Body();
        } catch (...) {
            // The child's failure is its exit status, which the parent reads.
            Code = 1;
        }
        ::_exit(Code);
    }
    return Child;
}

/// True when a signal ended the child; raises when it failed otherwise.
bool Reap(pid_t Child)
{
    int Status = 0;
    while (::waitpid(Child, &Status, 0) < 0) {
    }
    if (WIFSIGNALED(Status))
        return true;
    // The message carries the raw wait status, so on Linux exit code 1 reads as 256.
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        throw std::runtime_error("the child failed with status " + std::to_string(Status));
    return false;
}

} // namespace

bool RunAndKillAfter(const std::function<void()>& Body, int DelayMicroseconds)
{
    const pid_t Child = StartChild(Body);
    // Nanoseconds must stay below one second: 1500000 microseconds become 1 s and 500000000 ns.
    timespec Delay{DelayMicroseconds / 1000000, (DelayMicroseconds % 1000000) * 1000L};
    // An interrupted sleep stores the time left in Delay, so the next turn waits only for the
    // rest.
    while (::nanosleep(&Delay, &Delay) != 0) {
    }
    ::kill(Child, SIGKILL);
    // A child that ended before the kill is a zombie until this call, so its pid cannot have
    // passed to another process.
    return Reap(Child);
}

bool RunInChild(const std::function<void()>& Body)
{
    return Reap(StartChild(Body));
}

void RunAlongside(const std::function<void()>& Body, const std::function<void()>& Meanwhile)
{
    const pid_t Child = StartChild(Body);
    try {
        // Looked at without reaping it: Reap below tells how it ended.
        siginfo_t Info{};
        do {
            Meanwhile();
            // Cleared on each turn, so that a zero afterwards means the child is still running.
            Info.si_pid = 0;
        } while (::waitid(P_PID, static_cast<id_t>(Child), &Info, WEXITED | WNOHANG | WNOWAIT) ==
                     0 &&
                 Info.si_pid == 0);
    } catch (...) {
        ::kill(Child, SIGKILL);
        Reap(Child);
        throw;
    }
    if (Reap(Child))
        throw std::runtime_error("the child was killed");
}

std::optional<std::string> RunWithin(const std::function<std::string()>& Body, int Milliseconds)
{
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t Child = StartChild([&Body, &Pipe] {
        ::close(Pipe[0]);
        std::string Text;
        try {
            Text = Body();
        } catch (const std::exception& E) {
            Text = std::string("raised: ") + E.what();
        }
        // A write to a pipe may take only part of the text, so the rest is sent in further turns.
        for (std::size_t Done = 0; Done < Text.size();) {
            const ssize_t n = ::write(Pipe[1], Text.data() + Done, Text.size() - Done);
            if (n <= 0)
                break;
            Done += static_cast<std::size_t>(n);
        }
    });
    ::close(Pipe[1]);
    // With the parent's write end closed, the read below returns 0 once the child ends; an open
    // one would hold that back for good.
    std::string Text;
    bool Ended = false;
    const auto Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    while (!Ended) {
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
            Deadline - std::chrono::steady_clock::now());
        pollfd Wait{Pipe[0], POLLIN, 0};
        if (Left.count() <= 0 || ::poll(&Wait, 1, static_cast<int>(Left.count())) == 0)
            break;
        char Buffer[4096];
        const ssize_t n = ::read(Pipe[0], Buffer, sizeof Buffer);
        if (n > 0)
            Text.append(Buffer, static_cast<std::size_t>(n));
        else if (n == 0)
            Ended = true;
        // n < 0 (an interrupted read) tries again.
    }
    ::close(Pipe[0]);
    if (!Ended)
        ::kill(Child, SIGKILL);
    // Reap stands first so that the child is collected after a timeout too.
    if (Reap(Child) && Ended)
        throw std::runtime_error("the child died by a signal");
    if (!Ended)
        return std::nullopt;
    return Text;
}

void KillSavesAtRandom(std::span<const std::function<void()>> Saves,
                       const std::function<void()>& Reset, const std::function<void()>& Check,
                       int Rounds, int MaxDelayMicroseconds)
{
    // The fixed seed repeats the same delays, so a failing round can be run again.
    std::mt19937 Random(75);
    for (std::size_t Entry = 0; Entry < Saves.size(); ++Entry) {
        for (int Round = 0; Round < Rounds; ++Round) {
            SCOPED_TRACE(testing::Message() << "entry " << Entry << ", round " << Round);
            Reset();
            // MaxDelayMicroseconds must be positive; 20000 gives delays from 0 to 19999.
            RunAndKillAfter(Saves[Entry], static_cast<int>(Random() % static_cast<unsigned>(
                                                                          MaxDelayMicroseconds)));
            // Runs even when the save finished before the kill, as the result above is not used.
            Check();
        }
    }
}

void KillThisProcess()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

} // namespace ovl::test
