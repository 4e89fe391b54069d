#include "testsupport/ChildProcess.h"

#include <csignal>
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
    if (Child == 0) {
        int Code = 0;
        try {
            Body();
        } catch (...) {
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
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        throw std::runtime_error("the child failed with status " + std::to_string(Status));
    return false;
}

} // namespace

bool RunAndKillAfter(const std::function<void()>& Body, int DelayMicroseconds)
{
    const pid_t Child = StartChild(Body);
    timespec Delay{DelayMicroseconds / 1000000, (DelayMicroseconds % 1000000) * 1000L};
    while (::nanosleep(&Delay, &Delay) != 0) {
    }
    ::kill(Child, SIGKILL);
    return Reap(Child);
}

bool RunInChild(const std::function<void()>& Body)
{
    return Reap(StartChild(Body));
}

void KillThisProcess()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

} // namespace ovl::test
