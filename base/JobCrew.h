#pragma once
// A few threads that take jobs off a caller's hands while it goes on with
// its own part of a large task (a file's records parsed in ranges, say).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ovl {

/// Runs posted jobs on a small fixed number of helper threads, in the order
/// they were posted; the poster joins in when it waits. A job that raises
/// keeps the jobs not yet started from starting, and Wait raises the failure
/// of the earliest posted job that failed. No helper outlives the crew: the
/// destructor drops the jobs not started, waits for the running ones and
/// joins every thread. The jobs must touch no state that another job or the
/// poster touches meanwhile.
class TJobCrew {
public:
    /// A crew of Helpers threads (0, or threads the system refuses, leave
    /// every job to the poster: Post then runs it at once).
    explicit TJobCrew(int Helpers);
    ~TJobCrew();
    TJobCrew(const TJobCrew&) = delete;
    TJobCrew& operator=(const TJobCrew&) = delete;

    /// The helpers worth starting for Jobs jobs of similar size: one less
    /// than the cores this thread may run on, at most Max, and none for
    /// fewer than two jobs.
    static int HelpersFor(std::size_t Jobs, int Max);
    /// The cores this thread may run on (its affinity; the machine's count
    /// when that cannot be read; 0 when neither is known).
    static int UsableCores();

    /// Helper threads running.
    int Helpers() const { return static_cast<int>(FThreads.size()); }
    /// Queues Job; without helpers runs it at once and raises its failure.
    /// Nothing starts once a job failed or the crew stopped.
    void Post(std::function<void()> Job);
    /// Runs queued jobs on this thread too until every posted job ended,
    /// calling Tick here after each job that ends (a failure of Tick stops
    /// the crew and passes); then raises the earliest job failure, if any.
    void Wait(const std::function<void()>& Tick = {});
    /// Drops the jobs not started, waits for the running ones and takes no
    /// more; the helpers end.
    void Stop() noexcept;
    /// The earliest posted job failure so far (nullptr when none).
    std::exception_ptr Failure() const;

private:
    struct TJob {
        std::size_t Order;
        std::function<void()> Run;
    };

    void HelperLoop();
    /// Runs Job with the lock released; records a failure.
    void RunJob(TJob& Job, std::unique_lock<std::mutex>& Lock);

    mutable std::mutex FMutex;
    /// Helpers wait here for jobs; the poster for jobs to end.
    std::condition_variable FWork;
    std::condition_variable FEnded;
    std::deque<TJob> FJobs;
    std::size_t FPosted = 0;
    std::size_t FRunning = 0;
    /// Jobs that ended since the poster last looked.
    std::size_t FEndedCount = 0;
    bool FStopping = false;
    std::exception_ptr FFailure;
    std::size_t FFailureOrder = 0;
    std::vector<std::thread> FThreads;
};

} // namespace ovl
