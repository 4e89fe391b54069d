#include "platform/io/FileGroupLock.h"

#include "platform/io/Stream.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace ovl {

namespace {

/// True when Handle is the file Name names now: a hold on a journal that was
/// removed or replaced while we waited for it holds nothing.
bool StillNamed(int Handle, const std::string& Name)
{
    struct stat Held {};
    struct stat Named {};
    return ::fstat(Handle, &Held) == 0 && Held.st_nlink > 0 && ::stat(Name.c_str(), &Named) == 0 &&
           Held.st_ino == Named.st_ino && Held.st_dev == Named.st_dev;
}

/// Locks Handle exclusively: true when held (or the file system has no
/// locks, where nothing can be told apart), false when another holds it
/// past Wait (at once when Wait is zero).
bool LockExclusive(int Handle, std::chrono::milliseconds Wait, const std::string& Name)
{
    // Polled rather than blocking: a holder that never ends (a stopped
    // process, a hung share) must not hold us for ever, and a signal timer
    // would be the whole process's.
    constexpr std::chrono::milliseconds Poll{20};
    const auto Deadline = std::chrono::steady_clock::now() + Wait;
    for (;;) {
        if (::flock(Handle, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL)
            return true;
        if (errno != EWOULDBLOCK)
            throw EFOpenError(Name, errno);
        const auto Now = std::chrono::steady_clock::now();
        if (Now >= Deadline)
            return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(Poll, Deadline - Now));
    }
}

/// Opens Journal without blocking (a pipe would block an open for ever) and
/// without following a link; -1 with errno ENOENT when it is missing and
/// not to be created.
int OpenJournal(const std::string& Journal, bool Create)
{
    const int Flags = (Create ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    for (;;) {
        const int Handle = ::open(Journal.c_str(), Flags, 0666);
        if (Handle >= 0) {
            struct stat St {};
            if (::fstat(Handle, &St) == 0 && S_ISREG(St.st_mode))
                return Handle;
            ::close(Handle);
            throw EFileGroupJournalError(Journal, "it is not a regular file");
        }
        if (errno == EINTR)
            continue;
        if (errno == ENOENT && !Create)
            return -1;
        // A link (O_NOFOLLOW), a folder opened for writing, a socket.
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
            throw EFileGroupJournalError(Journal, "it is not a regular file");
        if (Create)
            throw EFCreateError(Journal, errno);
        throw EFOpenError(Journal, errno);
    }
}

} // namespace

EFileGroupBusy::EFileGroupBusy(const std::string& Journal, std::chrono::milliseconds Waited)
    : EFOpenError("Cannot open file \"" + Journal +
                      "\": another program is saving the files it belongs with and has not "
                      "finished in " +
                      std::to_string((Waited.count() + 999) / 1000) + " s",
                  Journal)
{
}

EFileGroupJournalError::EFileGroupJournalError(const std::string& Journal, const std::string& Why)
    : EFOpenError("Cannot use the save journal \"" + Journal + "\": " + Why +
                      "; nothing was changed",
                  Journal)
{
}

std::optional<TFileGroupLock> TFileGroupLock::Acquire(const std::string& Journal, bool Create,
                                                      std::chrono::milliseconds Wait)
{
    // One deadline for every round: a journal removed and made again by a
    // save in a loop must not renew the wait.
    const auto Deadline = std::chrono::steady_clock::now() + Wait;
    for (;;) {
        const int Handle = OpenJournal(Journal, Create);
        if (Handle < 0)
            return std::nullopt;
        bool Held = false;
        try {
            const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
                Deadline - std::chrono::steady_clock::now());
            Held = LockExclusive(Handle, std::max(Left, std::chrono::milliseconds{0}), Journal);
        } catch (...) {
            ::close(Handle);
            throw;
        }
        if (!Held) {
            ::close(Handle);
            if (Wait.count() > 0)
                throw EFileGroupBusy(Journal, Wait);
            return std::nullopt;
        }
        if (StillNamed(Handle, Journal))
            return TFileGroupLock(Journal, Handle, Create);
        // The hold we waited for ended by removing or replacing the journal:
        // whatever stands under the name now is what to hold.
        ::close(Handle);
        if (!Create && ::access(Journal.c_str(), F_OK) != 0)
            return std::nullopt;
    }
}

TFileGroupLock::TFileGroupLock(std::string Journal, int Handle, bool Writable)
    : FJournal(std::move(Journal)), FHandle(Handle), FWritable(Writable)
{
}

TFileGroupLock::TFileGroupLock(TFileGroupLock&& Other) noexcept
    : FJournal(std::move(Other.FJournal)), FHandle(std::exchange(Other.FHandle, -1)),
      FWritable(Other.FWritable), FNamed(Other.FNamed)
{
}

TFileGroupLock& TFileGroupLock::operator=(TFileGroupLock&& Other) noexcept
{
    if (this != &Other) {
        Release();
        FJournal = std::move(Other.FJournal);
        FHandle = std::exchange(Other.FHandle, -1);
        FWritable = Other.FWritable;
        FNamed = Other.FNamed;
    }
    return *this;
}

TFileGroupLock::~TFileGroupLock()
{
    Release();
}

void TFileGroupLock::Release() noexcept
{
    if (FHandle < 0)
        return;
    struct stat St {};
    // Removed while still held, so no one else can take the empty journal
    // for a live one; a journal with moves in it stays for the next hold.
    if (FNamed && ::fstat(FHandle, &St) == 0 && St.st_size == 0)
        ::unlink(FJournal.c_str());
    ::close(FHandle);
    FHandle = -1;
}

bool TFileGroupLock::Own() const
{
    struct stat St {};
    return ::fstat(FHandle, &St) == 0 && S_ISREG(St.st_mode) && St.st_uid == ::geteuid();
}

std::string TFileGroupLock::Read() const
{
    struct stat St {};
    if (::fstat(FHandle, &St) != 0)
        throw EReadError("Stream read error: " + SysErrorMessage(errno));
    std::string Bytes(std::min(static_cast<std::size_t>(St.st_size), MaxJournalBytes), '\0');
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t Got =
            ::pread(FHandle, Bytes.data() + Done, Bytes.size() - Done, static_cast<off_t>(Done));
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            throw EReadError("Stream read error: " + SysErrorMessage(errno));
        if (Got == 0)
            break;
        Done += static_cast<std::size_t>(Got);
    }
    Bytes.resize(Done);
    return Bytes;
}

void TFileGroupLock::Write(const std::string& Bytes)
{
    // One name, not a unique one: a save killed here leaves this file, and
    // the next save of the group (which holds the journal) writes over it.
    // Made anew, not opened: whatever stands at that name (a pipe, a link
    // left there) is ours to remove and never written through.
    const std::string Fresh = FJournal + "$";
    ::unlink(Fresh.c_str());
    const int Handle =
        ::open(Fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Handle < 0)
        throw EFCreateError(Fresh, errno);
    try {
        // Locked before it takes the name: a process that opens the journal
        // once it is renamed finds it held. No one else can hold a file just
        // made.
        LockExclusive(Handle, std::chrono::milliseconds{0}, Fresh);
        std::size_t Done = 0;
        while (Done < Bytes.size()) {
            const ssize_t Put = ::write(Handle, Bytes.data() + Done, Bytes.size() - Done);
            if (Put < 0 && errno == EINTR)
                continue;
            if (Put <= 0)
                throw EWriteError("Stream write error: " +
                                  SysErrorMessage(Put < 0 ? errno : ENOSPC));
            Done += static_cast<std::size_t>(Put);
        }
        if (::fsync(Handle) != 0)
            throw EWriteError("Stream write error: " + SysErrorMessage(errno));
        if (std::rename(Fresh.c_str(), FJournal.c_str()) != 0)
            throw EFCreateError(FJournal, errno);
    } catch (...) {
        ::close(Handle);
        ::unlink(Fresh.c_str());
        throw;
    }
    ::close(FHandle);
    FHandle = Handle;
    FNamed = true;
}

void TFileGroupLock::Clear()
{
    if (FWritable) {
        if (::ftruncate(FHandle, 0) != 0 || ::fsync(FHandle) != 0)
            throw EWriteError("Stream write error: " + SysErrorMessage(errno));
        return;
    }
    if (FNamed && ::unlink(FJournal.c_str()) != 0 && errno != ENOENT)
        throw EFCreateError(FJournal, errno);
    FNamed = false;
}

} // namespace ovl
