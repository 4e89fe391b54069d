/*
 * Holds a folder open by descriptor and runs file operations on names relative to it, so that
 * renaming the folder or swapping a part of its path midway cannot send a later step elsewhere.
 * The text path kept beside the descriptor serves error messages and the paths of folders opened
 * from this one; system calls go by the descriptor. Each object owns its descriptor and closes it
 * once, with -1 marking one that was moved from. Some methods raise stream errors, while others
 * return false or -1 and leave the reason in errno, which a caller must read before its next
 * system call.
 */
#include "platform/io/FolderHandle.h"

#include "platform/io/FileUtils.h"
#include "platform/io/Stream.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <utility>

namespace ovl {

TFolderHandle::TFolderHandle(const std::string& Folder)
    : FPath(Folder.empty() || Folder.back() == '/' ? Folder : Folder + '/')
{
    do
        FHandle = ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (FHandle < 0 && errno == EINTR);
    if (FHandle < 0)
        throw EFOpenError(Folder.empty() ? "." : Folder, errno);
}

// Opens the folder that holds Path, not Path itself: "a/b.map" gives "a/", and a bare "b.map"
// gives the current folder.
TFolderHandle TFolderHandle::Of(const std::string& Path)
{
    return TFolderHandle(ExtractFilePath(Path));
}

// An absolute Relative makes openat ignore this folder's descriptor, so the path text drops FPath
// in the same case. With FPath "a/", "b" gives "a/b/" and "/c" gives "/c/". An empty Relative
// opens the same folder again under a descriptor of its own.
TFolderHandle TFolderHandle::Open(const std::string& Relative) const
{
    const std::string Path =
        Relative.empty() || Relative.front() == '/' ? Relative : FPath + Relative;
    int Handle = -1;
    do
        Handle = ::openat(FHandle, Relative.empty() ? "." : Relative.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (Handle < 0 && errno == EINTR);
    if (Handle < 0)
        throw EFOpenError(Path.empty() ? FPath : Path, errno);
    return TFolderHandle(Relative.empty() ? FPath : Path.back() == '/' ? Path : Path + '/', Handle);
}

TFolderHandle::TFolderHandle(TFolderHandle&& Other) noexcept
    : FPath(std::move(Other.FPath)), FHandle(std::exchange(Other.FHandle, -1))
{
}

TFolderHandle& TFolderHandle::operator=(TFolderHandle&& Other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &Other) {
        if (FHandle >= 0)
            ::close(FHandle);
        FPath = std::move(Other.FPath);
        FHandle = std::exchange(Other.FHandle, -1);
    }
    return *this;
}

TFolderHandle::~TFolderHandle()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

// A symbolic link is described itself, not what it points to, so Exists is true for a dangling
// link too.
bool TFolderHandle::Stat(const std::string& Name, struct stat& St) const
{
    return ::fstatat(FHandle, Name.c_str(), &St, AT_SYMLINK_NOFOLLOW) == 0;
}

bool TFolderHandle::Exists(const std::string& Name) const
{
    struct stat St {};
    return Stat(Name, St);
}

int TFolderHandle::CreateFresh(const std::string& Name, mode_t Mode) const
{
    // Removed and made exclusively: should another user plant something
    // between the two, the open fails rather than writing through it.
    if (::unlinkat(FHandle, Name.c_str(), 0) != 0 && errno != ENOENT)
        throw EFCreateError(FPath + Name, errno);
    int Handle = -1;
    do
        Handle = ::openat(FHandle, Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          Mode);
    while (Handle < 0 && errno == EINTR);
    if (Handle < 0)
        throw EFCreateError(FPath + Name, errno);
    return Handle;
}

// Name receives the name that was made. The exclusive open decides whether a name is free, so no
// test comes before it; a taken name or an interrupted call leads to new digits, and the 101st
// failure raises.
int TFolderHandle::CreateUnique(const std::string& Prefix, const std::string& Suffix, mode_t Mode,
                                std::string& Name) const
{
    std::random_device Random;
    for (int Attempt = 0;; ++Attempt) {
        // Two 32-bit values at eight digits each, plus the closing zero, fill the 17 bytes.
        char Digits[17];
        std::snprintf(Digits, sizeof Digits, "%08X%08X", Random(), Random());
        Name = Prefix + Digits + Suffix;
        const int Handle = ::openat(FHandle, Name.c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Mode);
        if (Handle >= 0)
            return Handle;
        if ((errno != EEXIST && errno != EINTR) || Attempt == 100)
            throw EFCreateError(FPath + Name, errno);
    }
}

// O_NONBLOCK keeps the open from waiting on a pipe that has no other end. The type is tested on
// the open descriptor, so the file tested is the one returned.
int TFolderHandle::OpenRegular(const std::string& Name, int Flags) const
{
    int Handle = -1;
    do
        Handle = ::openat(FHandle, Name.c_str(), Flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    while (Handle < 0 && errno == EINTR);
    if (Handle < 0)
        return -1;
    struct stat St {};
    if (::fstat(Handle, &St) != 0 || !S_ISREG(St.st_mode)) {
        ::close(Handle);
        errno = S_ISLNK(St.st_mode) ? ELOOP : EINVAL;
        return -1;
    }
    return Handle;
}

bool TFolderHandle::Remove(const std::string& Name) const
{
    return ::unlinkat(FHandle, Name.c_str(), 0) == 0 || errno == ENOENT;
}

// An existing file under To is replaced in one step, unlike with RenameFile. Between file systems
// the call fails and raises.
void TFolderHandle::Rename(const std::string& From, const TFolderHandle& Into,
                           const std::string& To) const
{
    if (::renameat(FHandle, From.c_str(), Into.FHandle, To.c_str()) != 0)
        throw EFCreateError(Into.FPath + To, errno);
}

namespace {

/// The text of the link open as Handle (O_PATH), when the process's user
/// made it; raises EFCreateError naming Shown otherwise.
std::string OwnLinkText(int Handle, const std::string& Shown)
{
    struct stat St {};
    if (::fstat(Handle, &St) != 0)
        throw EFCreateError(Shown, errno);
    if (St.st_uid != ::geteuid())
        throw EFCreateError(
            "Cannot create file \"" + Shown + "\": it is a symbolic link another user made", Shown);
    std::string Text(4096, '\0');
    const ssize_t Got = ::readlinkat(Handle, "", Text.data(), Text.size());
    // readlinkat cuts a long text without saying so, so a full buffer counts as too long.
    if (Got <= 0 || static_cast<std::size_t>(Got) >= Text.size())
        throw EFCreateError(Shown, Got < 0 ? errno : ENAMETOOLONG);
    Text.resize(static_cast<std::size_t>(Got));
    return Text;
}

} // namespace

// Name is both input and result: it ends as the last name in the chain, to be used with the
// returned folder. A name that is missing or is no link ends the walk, so a file yet to be created
// passes through. For a link "x" holding "../b/y", the folder becomes "../b/" seen from the link's
// own folder, and Name becomes "y".
TFolderHandle TFolderHandle::Follow(std::string& Name) const
{
    constexpr int MaxLinks = 8;
    TFolderHandle Folder = Open("");
    for (int Links = 0;; ++Links) {
        const int Handle = ::openat(Folder.FHandle, Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat St {};
        if (Handle < 0 || ::fstat(Handle, &St) != 0 || !S_ISLNK(St.st_mode)) {
            if (Handle >= 0)
                ::close(Handle);
            return Folder;
        }
        const std::string Shown = Folder.FPath + Name;
        std::string Text;
        try {
            // Eight links are followed; a ninth raises, which also ends a circle of links.
            if (Links == MaxLinks)
                throw EFCreateError(Shown, ELOOP);
            Text = OwnLinkText(Handle, Shown);
        } catch (...) {
            ::close(Handle);
            throw;
        }
        ::close(Handle);
        const std::string Dest = ExtractFileName(Text);
        if (Dest.empty() || Dest == "." || Dest == "..")
            throw EFCreateError(Shown, EISDIR);
        Folder = Folder.Open(ExtractFilePath(Text));
        Name = Dest;
    }
}

void TFolderHandle::Sync() const
{
    // EINVAL is let pass, as it means that the file system cannot sync a folder.
    if (::fsync(FHandle) != 0 && errno != EINVAL)
        throw EWriteError("Stream write error: " + SysErrorMessage(errno));
}

// Tells whether Name still stands for the open file. Inode numbers are unique only within one
// device, so both are compared; a symbolic link to the file does not count.
bool TFolderHandle::Names(const std::string& Name, int Handle) const
{
    struct stat Named {};
    struct stat Held {};
    return Stat(Name, Named) && ::fstat(Handle, &Held) == 0 && Named.st_ino == Held.st_ino &&
           Named.st_dev == Held.st_dev;
}

bool TFolderHandle::Own(const struct stat& St)
{
    return S_ISREG(St.st_mode) && St.st_uid == ::geteuid();
}

// Gives the open file a further name in Into. It fails when Name exists, with the reason in errno.
// AT_SYMLINK_FOLLOW is needed because the /proc entry is itself a link, and the file behind it is
// the one to be linked.
bool LinkHandle(int Handle, const TFolderHandle& Into, const std::string& Name)
{
    // Through the process's own view of the descriptor: a name would be
    // looked up again, and AT_EMPTY_PATH needs a privilege users lack.
    const std::string Self = "/proc/self/fd/" + std::to_string(Handle);
    return ::linkat(AT_FDCWD, Self.c_str(), Into.Handle(), Name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace ovl
