#pragma once
// The thread of the find-file dialog's search. It pauses at its next check
// between entries rather than being frozen wherever it is, and hands its
// reports to the GUI thread by blocking queued calls that a terminated
// thread no longer waits for, so that the dialog can always stop and join it.

#include "datafiles/FileSearch.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ovl {

class TFindFileForm;

/// One search on a thread of its own, reporting to a find-file dialog.
/// Made suspended; owned by the dialog, which terminates and joins it.
class TSearchThread : private TFileSearchSink {
public:
    /// A suspended search that reports to Form (which outlives it).
    TSearchThread(TFindFileForm& Form, TFileSearchRequest Request);
    /// Terminates and joins.
    ~TSearchThread() override;
    TSearchThread(const TSearchThread&) = delete;
    TSearchThread& operator=(const TSearchThread&) = delete;

    /// Starts the thread the first time, later lets a paused search go on.
    void Resume();
    /// Pauses the search at its next check; a report on its way is held
    /// until Resume.
    void Suspend();
    /// Stops the search at its next check; reports not yet shown are dropped.
    void Terminate();
    /// Waits for the thread to end (nothing when it never started).
    void WaitFor();

    /// Paused by Suspend (or never resumed).
    bool Suspended() const;
    bool Terminated() const { return FTerminated.load(); }
    /// The search ran to its end or was stopped.
    bool Finished() const { return FFinished.load(); }
    /// The folder being searched, with a trailing "/".
    std::string CurPath() const;

private:
    struct TSyncCall;

    bool Check() override;
    void FolderShown(const std::string& Folder) override;
    void FileFound(const TFoundFile& File) override;
    void Execute();
    /// Runs Call on the GUI thread and waits for it; false, without
    /// running it, once terminated.
    bool Synchronize(std::function<void()> Call);
    void Post(const std::shared_ptr<TSyncCall>& Call);
    void Deliver(const std::shared_ptr<TSyncCall>& Call);

    TFindFileForm& FFindFileForm;
    TFileSearch FSearch;
    std::thread FThread;
    mutable std::mutex FMutex;
    std::condition_variable FWake;
    bool FStarted = false;
    bool FPaused = true;
    std::string FCurPath;
    /// Calls that came to the GUI thread while paused, run on Resume.
    std::vector<std::shared_ptr<TSyncCall>> FHeld;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FFolderPosted{false};
};

} // namespace ovl
