#include "platform/io/FileStream.h"

#include "platform/io/StreamPosition.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace ovl {

namespace {

constexpr const char* kInvalidPosition = "Invalid stream position";
constexpr const char* kInvalidMode = "Invalid file open mode";

// One system call moves at most this much; larger transfers loop.
constexpr int64_t kMaxTransfer = int64_t(1) << 30;
// Bytes a file stream buffers; transfers of this size or more go straight
// to the file.
constexpr int64_t kBufferSize = 64 * 1024;

// Share modes live as shared read locks on four bytes far beyond any real
// data. Each open marks the accesses it has and the accesses it denies; a
// new open then looks for marks that rule it out. Marking before looking
// means two conflicting opens racing each other cannot both succeed.
constexpr off_t kLockBase = std::numeric_limits<off_t>::max() - 16;
enum LockByte : off_t { lbHasRead = 0, lbHasWrite = 1, lbDeniesRead = 2, lbDeniesWrite = 3 };

struct ShareRequest {
    bool read = false;
    bool write = false;
    bool denyRead = false;
    bool denyWrite = false;
};

bool LockShared(int fd, LockByte byte)
{
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockBase + byte;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// True when some other open file holds a mark on `byte`.
bool MarkedByOthers(int fd, LockByte byte)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockBase + byte;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return false;
    return lock.l_type != F_UNLCK;
}

// Marks the request on `fd` and checks it against the marks of others.
// Returns false on a conflict. A file system without locks shares freely.
bool AcquireShare(int fd, const ShareRequest& r)
{
    const struct {
        bool wanted;
        LockByte mark;
        LockByte conflict;
    } rules[] = {
        {r.read, lbHasRead, lbDeniesRead},
        {r.write, lbHasWrite, lbDeniesWrite},
        {r.denyRead, lbDeniesRead, lbHasRead},
        {r.denyWrite, lbDeniesWrite, lbHasWrite},
    };
    for (const auto& rule : rules)
        if (rule.wanted && !LockShared(fd, rule.mark))
            return true;
    for (const auto& rule : rules)
        if (rule.wanted && MarkedByOthers(fd, rule.conflict))
            return false;
    return true;
}

// Moves `count` bytes in system calls of at most kMaxTransfer bytes:
// `call(done, n)` makes one. Interrupted calls are repeated; a call that moves
// nothing ends the transfer; a failure raises E with the system's cause.
template <class E, class Call> int64_t Transfer(int64_t count, Call call)
{
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = call(done, static_cast<size_t>(std::min(count - done, kMaxTransfer)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw E(std::is_same_v<E, EReadError>
                        ? "Stream read error: " + SysErrorMessage(errno)
                        : "Stream write error: " + SysErrorMessage(errno));
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void CloseQuietly(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

// ---------------------------------------------------------------------------

THandleStream::THandleStream(int handle, bool ownsHandle) : FHandle(handle), FOwnsHandle(ownsHandle)
{
}

THandleStream::~THandleStream()
{
    if (FOwnsHandle)
        CloseQuietly(FHandle);
}

int THandleStream::Handle()
{
    Flush();
    return FHandle;
}

int64_t THandleStream::Read(void* buffer, int64_t count)
{
    return Transfer<EReadError>(count, [&](int64_t done, size_t n) {
        return ::read(FHandle, static_cast<char*>(buffer) + done, n);
    });
}

int64_t THandleStream::Write(const void* buffer, int64_t count)
{
    return Transfer<EWriteError>(count, [&](int64_t done, size_t n) {
        return ::write(FHandle, static_cast<const char*>(buffer) + done, n);
    });
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int whence = SEEK_SET;
    switch (origin) {
    case soBeginning:
        break;
    case soCurrent:
        whence = SEEK_CUR;
        break;
    case soEnd:
        whence = SEEK_END;
        break;
    default:
        throw EStreamError(kInvalidPosition);
    }
    const off_t result = ::lseek(FHandle, offset, whence);
    if (result < 0)
        throw EStreamError(std::string(kInvalidPosition) + ": " + SysErrorMessage(errno));
    return result;
}

int64_t THandleStream::Size()
{
    struct stat st {};
    if (::fstat(FHandle, &st) != 0)
        throw EStreamError("Cannot get the stream size: " + SysErrorMessage(errno));
    return st.st_size;
}

void THandleStream::SetSize(int64_t newSize)
{
    if (newSize < 0)
        throw EStreamError("Invalid stream size");
    while (::ftruncate(FHandle, newSize) != 0) {
        if (errno != EINTR)
            throw EStreamError("Cannot change the stream size: " + SysErrorMessage(errno));
    }
    Seek(newSize, soBeginning);
}

// ---------------------------------------------------------------------------

namespace {

// The access and share a mode asks for, and the open flags of the access;
// false for a mode no value of which is known.
bool RequestOf(uint16_t mode, ShareRequest& share, int& flags)
{
    const bool create = (mode & fmCreate) == fmCreate;
    flags = O_CLOEXEC;
    switch (create ? fmOpenReadWrite : (mode & 0x0F)) {
    case fmOpenRead:
        flags |= O_RDONLY;
        share.read = true;
        break;
    case fmOpenWrite:
        flags |= O_WRONLY;
        share.write = true;
        break;
    case fmOpenReadWrite:
        flags |= O_RDWR;
        share.read = share.write = true;
        break;
    default:
        return false;
    }
    switch (mode & 0xF0) {
    case 0:
    case fmShareExclusive:
        share.denyRead = share.denyWrite = true;
        break;
    case fmShareDenyWrite:
        share.denyWrite = true;
        break;
    case fmShareDenyRead:
        share.denyRead = true;
        break;
    case fmShareDenyNone:
        break;
    default:
        return false;
    }
    return true;
}

// Opens `fileName` to be created or emptied. A symbolic link at the name is
// followed only when the user who runs us made it: in a folder others may
// write, a link another user planted would send our data over any file we
// may write (the kernel guards sticky folders alike, but only those).
int OpenToCreate(const std::string& fileName, int flags)
{
    int fd = -1;
    do
        fd = ::open(fileName.c_str(), flags | O_NOFOLLOW, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != ELOOP)
        return fd;
    struct stat link {};
    if (::lstat(fileName.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return -1;
    if (link.st_uid != ::geteuid())
        throw EFCreateError("Cannot create file \"" + fileName +
                                "\": it is a symbolic link another user made",
                            fileName);
    do
        fd = ::open(fileName.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

TFileStream::TFileStream(std::string fileName, uint16_t mode) : FFileName(std::move(fileName))
{
    const bool create = (mode & fmCreate) == fmCreate;
    ShareRequest share;
    int flags = 0;
    if (!RequestOf(mode, share, flags))
        throw EFOpenError(std::string(kInvalidMode) + " for \"" + FFileName + "\"", FFileName);
    if (create) {
        flags |= O_CREAT; // emptied below, once no other open forbids it
        FHandle = OpenToCreate(FFileName, flags);
    } else {
        do
            FHandle = ::open(FFileName.c_str(), flags, 0666);
        while (FHandle < 0 && errno == EINTR);
    }
    if (FHandle < 0) {
        if (create)
            throw EFCreateError(FFileName, errno);
        throw EFOpenError(FFileName, errno);
    }
    FOwnsHandle = true;
    Settle(mode, create);
}

TFileStream::TFileStream(std::string fileName, int handle, uint16_t mode)
    : FFileName(std::move(fileName))
{
    FHandle = handle;
    FOwnsHandle = true;
    Settle(mode, false);
}

void TFileStream::Settle(uint16_t mode, bool create)
{
    ShareRequest share;
    int flags = 0;
    const auto fail = [&](int osError) -> void {
        if (create)
            throw EFCreateError(FFileName, osError);
        throw EFOpenError(FFileName, osError);
    };
    try {
        if (!RequestOf(mode, share, flags))
            throw EFOpenError(std::string(kInvalidMode) + " for \"" + FFileName + "\"", FFileName);
        struct stat st {};
        if (::fstat(FHandle, &st) != 0)
            fail(errno);
        if (S_ISDIR(st.st_mode))
            fail(EISDIR);

        int lockHandle = FHandle;
        if (!share.read) {
            FLockHandle =
                ::open(("/proc/self/fd/" + std::to_string(FHandle)).c_str(), O_RDONLY | O_CLOEXEC);
            lockHandle = FLockHandle;
        }
        if (lockHandle >= 0 && !AcquireShare(lockHandle, share)) {
            if (create)
                throw EFCreateError(FFileName, TSharingViolation{});
            throw EFOpenError(FFileName, TSharingViolation{});
        }
        if (create && ::ftruncate(FHandle, 0) != 0)
            fail(errno);
        FSize = create ? 0 : st.st_size;
        if (share.denyWrite)
            FCaching = share.denyRead ? fcReadsAndWrites : fcReads;
    } catch (...) {
        CloseQuietly(FLockHandle);
        CloseQuietly(FHandle);
        throw;
    }
}

TFileStream::~TFileStream()
{
    try {
        Flush();
    } catch (...) {
        // Swallowed: a destructor cannot report; Flush is the way to see errors.
    }
    CloseQuietly(FLockHandle);
}

uint8_t* TFileStream::Buffer()
{
    if (!FBuffer)
        FBuffer = std::make_unique<uint8_t[]>(kBufferSize);
    return FBuffer.get();
}

int64_t TFileStream::ReadAt(void* buffer, int64_t count, int64_t offset)
{
    return Transfer<EReadError>(count, [&](int64_t done, size_t n) {
        return ::pread(FHandle, static_cast<char*>(buffer) + done, n, offset + done);
    });
}

void TFileStream::WriteAt(const void* buffer, int64_t count, int64_t offset)
{
    const int64_t done = Transfer<EWriteError>(count, [&](int64_t done, size_t n) {
        return ::pwrite(FHandle, static_cast<const char*>(buffer) + done, n, offset + done);
    });
    if (done < count)
        throw EWriteError("Stream write error: " + SysErrorMessage(ENOSPC));
    FSize = std::max(FSize, offset + count);
}

void TFileStream::TakeWindows()
{
    if (const uint8_t* next = ReadWindowNext())
        FPosition = FBufferStart + (next - FBuffer.get());
    if (const uint8_t* next = WriteWindowNext()) {
        FPosition = FBufferStart + (next - FBuffer.get());
        FBufferLength = std::max(FBufferLength, FPosition - FBufferStart);
    }
    CloseWindows();
}

int64_t TFileStream::WindowPosition() const
{
    if (const uint8_t* next = ReadWindowNext())
        return FBufferStart + (next - FBuffer.get());
    if (const uint8_t* next = WriteWindowNext())
        return FBufferStart + (next - FBuffer.get());
    return FPosition;
}

void TFileStream::OpenWindow()
{
    CloseWindows();
    if (!FBuffer || FPosition < FBufferStart || FPosition > FBufferStart + FBufferLength)
        return;
    uint8_t* next = FBuffer.get() + (FPosition - FBufferStart);
    // Written bytes may be overwritten and appended to up to the buffer's
    // end; bytes read (or already in the file) may be read again.
    if (FDirty)
        SetWriteWindow(next, FBuffer.get() + kBufferSize);
    else
        SetReadWindow(next, FBuffer.get() + FBufferLength);
}

void TFileStream::Flush()
{
    TakeWindows();
    FlushBuffer();
    OpenWindow();
}

void TFileStream::FlushBuffer()
{
    if (!FDirty)
        return;
    // Whatever happens, the bytes are not kept for another try: a failed
    // write is reported once, here.
    FDirty = false;
    try {
        WriteAt(FBuffer.get(), FBufferLength, FBufferStart);
    } catch (...) {
        FBufferLength = 0;
        throw;
    }
}

int64_t TFileStream::Read(void* buffer, int64_t count)
{
    if (FCaching == fcNone)
        return THandleStream::Read(buffer, count);
    TakeWindows();
    if (count <= 0) {
        OpenWindow();
        return 0;
    }
    FlushBuffer();
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        if (FPosition >= FBufferStart && FPosition < FBufferStart + FBufferLength) {
            const int64_t n = std::min(count - done, FBufferStart + FBufferLength - FPosition);
            std::memcpy(out + done, Buffer() + (FPosition - FBufferStart), static_cast<size_t>(n));
            FPosition += n;
            done += n;
            continue;
        }
        if (count - done >= kBufferSize) {
            const int64_t n = ReadAt(out + done, count - done, FPosition);
            FPosition += n;
            done += n;
            break;
        }
        FBufferStart = FPosition;
        FBufferLength = 0;
        FBufferLength = ReadAt(Buffer(), kBufferSize, FPosition);
        if (FBufferLength == 0)
            break;
    }
    OpenWindow();
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count)
{
    if (FCaching == fcNone)
        return THandleStream::Write(buffer, count);
    TakeWindows();
    if (count <= 0) {
        OpenWindow();
        return 0;
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    if (FCaching == fcReads || count >= kBufferSize) {
        FlushBuffer();
        FBufferLength = 0; // the bytes read may be stale now
        WriteAt(in, count, FPosition);
        FPosition += count;
        return count;
    }
    // Appends to or overwrites within the written bytes stay in the buffer;
    // anything else starts it anew.
    if (!FDirty || FPosition < FBufferStart || FPosition > FBufferStart + FBufferLength ||
        FPosition + count > FBufferStart + kBufferSize) {
        FlushBuffer();
        FBufferStart = FPosition;
        FBufferLength = 0;
    }
    const int64_t offset = FPosition - FBufferStart;
    std::memcpy(Buffer() + offset, in, static_cast<size_t>(count));
    FBufferLength = std::max(FBufferLength, offset + count);
    FDirty = true;
    FPosition += count;
    OpenWindow();
    return count;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    if (FCaching == fcNone)
        return THandleStream::Seek(offset, origin);
    // Readers ask for the position before every counted field; answering
    // that must not close and reopen the window they read through.
    if (origin == soCurrent && offset == 0)
        return WindowPosition();
    TakeWindows();
    FPosition = SeekTarget(offset, origin, FPosition, origin == soEnd ? Size() : 0);
    OpenWindow();
    return FPosition;
}

int64_t TFileStream::Size()
{
    if (FCaching == fcNone)
        return THandleStream::Size();
    if (!FDirty)
        return FSize;
    // The written bytes reach as far as the write window has gone past them.
    int64_t held = FBufferLength;
    if (const uint8_t* next = WriteWindowNext())
        held = std::max(held, static_cast<int64_t>(next - FBuffer.get()));
    return std::max(FSize, FBufferStart + held);
}

void TFileStream::SetSize(int64_t newSize)
{
    if (FCaching == fcNone) {
        THandleStream::SetSize(newSize);
        return;
    }
    if (newSize < 0)
        throw EStreamError("Invalid stream size");
    TakeWindows();
    FlushBuffer();
    FBufferLength = 0;
    while (::ftruncate(FHandle, newSize) != 0) {
        if (errno != EINTR)
            throw EStreamError("Cannot change the stream size: " + SysErrorMessage(errno));
    }
    FSize = newSize;
    FPosition = newSize;
}

bool HandleWriteDenied(int handle)
{
    return MarkedByOthers(handle, lbDeniesWrite);
}

bool FileWriteDenied(const std::string& fileName)
{
    // Non-blocking so that a named pipe cannot hold us up.
    int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool denied = MarkedByOthers(fd, lbDeniesWrite);
    CloseQuietly(fd);
    return denied;
}

} // namespace ovl
