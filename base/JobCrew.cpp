/*
 * Shares queued jobs between helper threads and the poster under one mutex. Post appends to the
 * queue, HelperLoop and Wait take from its front, and both run the job through RunJob, which keeps
 * the counts and the failure. FWork wakes helpers for new jobs or a stop, and FEnded wakes whoever
 * waits for jobs to end.
 */
#include "base/JobCrew.h"

#include <algorithm>
#include <sched.h>
#include <system_error>
#include <utility>

namespace ovl {

TJobCrew::TJobCrew(int Helpers)
{
    FThreads.reserve(static_cast<std::size_t>(std::max(Helpers, 0)));
    for (int i = 0; i < Helpers; ++i) {
        try {
            FThreads.emplace_back([this] { HelperLoop(); });
        } catch (const std::system_error&) {
            break; // fewer helpers; the poster does the rest
        }
    }
}

TJobCrew::~TJobCrew()
{
    // Must come before the joins: idle helpers sleep on FWork and return only once FStopping is
    // set.
    Stop();
    for (std::thread& Thread : FThreads)
        Thread.join();
}

int TJobCrew::HelpersFor(std::size_t Jobs, int Max)
{
    if (Jobs < 2)
        return 0;
    // The poster works too, hence one less than the jobs and the cores: 10 jobs, Max 4 and 3 cores
    // give 2 helpers; 8 cores give 4.
    const int Useful = static_cast<int>(std::min<std::size_t>(Jobs - 1, std::max(Max, 0)));
    return std::clamp(UsableCores() - 1, 0, Useful);
}

int TJobCrew::UsableCores()
{
    // A process pinned to fewer cores than the machine has gets no more
    // helpers than it can run.
    cpu_set_t Set;
    CPU_ZERO(&Set);
    if (sched_getaffinity(0, sizeof Set, &Set) == 0)
        return CPU_COUNT(&Set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

void TJobCrew::Post(std::function<void()> Job)
{
    std::unique_lock<std::mutex> Lock(FMutex);
    if (FStopping || FFailure)
        return;
    TJob Posted{FPosted++, std::move(Job)};
    if (FThreads.empty()) {
        RunJob(Posted, Lock);
        if (FFailure)
            std::rethrow_exception(FFailure);
        return;
    }
    FJobs.push_back(std::move(Posted));
    Lock.unlock();
    FWork.notify_one();
}

void TJobCrew::Wait(const std::function<void()>& Tick)
{
    std::unique_lock<std::mutex> Lock(FMutex);
    for (;;) {
        // Taking the whole count at once means three jobs that ended since the last look bring one
        // Tick.
        if (std::exchange(FEndedCount, 0) > 0 && Tick) {
            Lock.unlock();
            try {
                Tick();
            } catch (...) {
                // Waits for the running jobs, so none still uses the caller's data while the
                // exception unwinds its stack.
                Stop();
                throw;
            }
            Lock.lock();
        }
        if (!FJobs.empty()) {
            TJob Job = std::move(FJobs.front());
            FJobs.pop_front();
            RunJob(Job, Lock);
            continue;
        }
        if (FRunning == 0)
            break;
        FEnded.wait(Lock, [this] { return FEndedCount > 0 || FRunning == 0 || !FJobs.empty(); });
    }
    if (FFailure)
        std::rethrow_exception(FFailure);
}

void TJobCrew::Stop() noexcept
{
    // Must not be called from inside a job: that job counts in FRunning, so the wait below would
    // never end.
    std::unique_lock<std::mutex> Lock(FMutex);
    FStopping = true;
    FJobs.clear();
    FWork.notify_all();
    FEnded.wait(Lock, [this] { return FRunning == 0; });
}

std::exception_ptr TJobCrew::Failure() const
{
    std::lock_guard<std::mutex> Lock(FMutex);
    return FFailure;
}

void TJobCrew::HelperLoop()
{
    std::unique_lock<std::mutex> Lock(FMutex);
    for (;;) {
        FWork.wait(Lock, [this] { return FStopping || !FJobs.empty(); });
        if (FStopping)
            return;
        TJob Job = std::move(FJobs.front());
        FJobs.pop_front();
        RunJob(Job, Lock);
    }
}

void TJobCrew::RunJob(TJob& Job, std::unique_lock<std::mutex>& Lock)
{
    // Counted before the lock is released, or Wait could find the queue empty and return while
    // this job runs.
    ++FRunning;
    Lock.unlock();
    std::exception_ptr Failure;
    try {
        Job.Run();
    } catch (...) {
        Failure = std::current_exception();
    }
    Job.Run = nullptr; // what the job held goes before it counts as ended
    Lock.lock();
    --FRunning;
    ++FEndedCount;
    if (Failure) {
        // Jobs may fail out of order: if job 5 fails first and job 2, already running, fails
        // later, job 2's failure replaces it.
        if (!FFailure || Job.Order < FFailureOrder) {
            FFailure = Failure;
            FFailureOrder = Job.Order;
        }
        FJobs.clear();
    }
    FEnded.notify_all();
}

} // namespace ovl
