#include "datafiles/SearchThread.h"

#include "datafiles/FindFileForm.h"

#include <QMetaObject>

namespace ovl {

struct TSearchThread::TSyncCall {
    std::function<void()> Call;
    /// Guarded by the thread's mutex.
    bool Done = false;
};

TSearchThread::TSearchThread(TFindFileForm& Form, TFileSearchRequest Request)
    : FFindFileForm(Form), FSearch(std::move(Request))
{
}

TSearchThread::~TSearchThread()
{
    Terminate();
    WaitFor();
}

void TSearchThread::Resume()
{
    std::vector<std::shared_ptr<TSyncCall>> Held;
    {
        const std::lock_guard Lock(FMutex);
        FPaused = false;
        Held.swap(FHeld);
        if (!FStarted && !FTerminated) {
            FStarted = true;
            FThread = std::thread([this] { Execute(); });
        }
    }
    FWake.notify_all();
    for (const auto& Call : Held)
        Post(Call);
}

void TSearchThread::Suspend()
{
    const std::lock_guard Lock(FMutex);
    FPaused = true;
}

void TSearchThread::Terminate()
{
    {
        const std::lock_guard Lock(FMutex);
        FTerminated = true;
        FHeld.clear();
    }
    FWake.notify_all();
}

void TSearchThread::WaitFor()
{
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
}

bool TSearchThread::Suspended() const
{
    const std::lock_guard Lock(FMutex);
    return FPaused;
}

std::string TSearchThread::CurPath() const
{
    const std::lock_guard Lock(FMutex);
    return FCurPath;
}

bool TSearchThread::Check()
{
    std::unique_lock Lock(FMutex);
    FWake.wait(Lock, [this] { return !FPaused || FTerminated; });
    return !FTerminated;
}

void TSearchThread::FolderShown(const std::string& Folder)
{
    {
        const std::lock_guard Lock(FMutex);
        FCurPath = Folder;
    }
    // The folder line is the latest folder, not every folder: one queued
    // call at a time, which never makes the search wait for the dialog.
    if (FFolderPosted.exchange(true))
        return;
    QMetaObject::invokeMethod(
        &FFindFileForm,
        [this] {
            FFolderPosted = false;
            if (!Terminated() && !Suspended())
                FFindFileForm.ShowFolder(CurPath());
        },
        Qt::QueuedConnection);
}

void TSearchThread::FileFound(const TFoundFile& File)
{
    Synchronize([this, File] { FFindFileForm.AddFoundFile(File); });
}

void TSearchThread::Execute()
{
    try {
        if (FSearch.Run(*this))
            Synchronize([this] { FFindFileForm.ShowCount(); });
    } catch (...) {
        // Swallowed: a search that fails (out of memory) ends like one that found
        // nothing more; the dialog stays usable.
    }
    FFinished = true;
}

bool TSearchThread::Synchronize(std::function<void()> Call)
{
    auto Sync = std::make_shared<TSyncCall>();
    Sync->Call = std::move(Call);
    {
        const std::lock_guard Lock(FMutex);
        if (FTerminated)
            return false;
    }
    Post(Sync);
    std::unique_lock Lock(FMutex);
    FWake.wait(Lock, [&] { return Sync->Done || FTerminated; });
    return Sync->Done;
}

void TSearchThread::Post(const std::shared_ptr<TSyncCall>& Call)
{
    // Queued on the dialog: a call still queued when the dialog is freed is
    // dropped by Qt with it.
    QMetaObject::invokeMethod(
        &FFindFileForm, [this, Call] { Deliver(Call); }, Qt::QueuedConnection);
}

void TSearchThread::Deliver(const std::shared_ptr<TSyncCall>& Call)
{
    {
        const std::lock_guard Lock(FMutex);
        if (FTerminated)
            return;
        if (FPaused) {
            FHeld.push_back(Call);
            return;
        }
    }
    Call->Call();
    {
        const std::lock_guard Lock(FMutex);
        Call->Done = true;
    }
    FWake.notify_all();
}

} // namespace ovl
