#include "platform/io/FileUtils.h"

#include "platform/io/FileStream.h"
#include "platform/io/FolderHandle.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ovl {

namespace {

constexpr const char* kReplacePrefix = "~sr";
constexpr const char* kReplaceExtension = ".tmp";
// The random digits between the stem and the extension: 16 now, 4 in the
// temporaries older saves left.
constexpr std::size_t kReplaceLongDigits = 16;
constexpr std::size_t kReplaceShortDigits = 4;

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder `dir` whose name equals `name` with case ignored; ""
// when none. Of several, the smallest name wins, so the choice is stable.
std::string MatchInFolder(const std::string& dir, const std::string& name)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {};
    const std::string wanted = AnsiLowerCase(name);
    std::string best;
    while (const dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        if (entry != "." && entry != ".." && AnsiLowerCase(entry) == wanted &&
            (best.empty() || entry < best))
            best = entry;
    }
    ::closedir(d);
    return best;
}

// The process's file mode creation mask, read without changing it for
// good (the kernel tells it in the process status).
mode_t CurrentUmask()
{
    FILE* status = std::fopen("/proc/self/status", "re");
    unsigned mask = 022;
    if (status) {
        char line[128];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(status);
    }
    return static_cast<mode_t>(mask);
}

[[noreturn]] void RaiseReplace(const std::string& target, int osError)
{
    throw EFCreateError(target, osError);
}

void Report(const TReplaceNames& names, TReplaceStep step)
{
    if (names.OnStep)
        names.OnStep(step);
}

// Link failures that only say the file system has no (more) links here.
bool LinksUnsupported(int error)
{
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP ||
           error == EOPNOTSUPP || error == ENOSYS;
}

// Closes a descriptor when it goes out of scope.
class THandleHolder {
public:
    explicit THandleHolder(int handle = -1) : FHandle(handle) {}
    THandleHolder(const THandleHolder&) = delete;
    THandleHolder& operator=(const THandleHolder&) = delete;
    ~THandleHolder()
    {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    int Get() const { return FHandle; }

private:
    int FHandle;
};

// The file a save replaces, found once: its folder, its name there (a link
// its user made followed) and, when it exists, a handle on it (O_PATH)
// with what it was.
struct TReplacePlace {
    TFolderHandle folder;
    std::string name;
    std::shared_ptr<THandleHolder> old;
    struct stat st {};

    bool HadOld() const { return old && old->Get() >= 0; }
    std::string Path() const { return folder.Path() + name; }
};

// Finds the file to replace. Refuses folders, files we may not write and
// files held with writing denied.
TReplacePlace FindReplaceTarget(const std::string& target)
{
    std::string name = ExtractFileName(target);
    if (name.empty() || name == "." || name == "..")
        RaiseReplace(target, EISDIR);
    std::optional<TFolderHandle> found;
    try {
        found.emplace(TFolderHandle::Of(target).Follow(name));
    } catch (const EFOpenError& e) {
        // A folder on the way that is missing or closed to us: the file
        // cannot be created.
        RaiseReplace(target, e.OSError());
    }
    TReplacePlace place{std::move(*found), name, nullptr};
    const int handle =
        ::openat(place.folder.Handle(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) {
        if (errno != ENOENT)
            RaiseReplace(target, errno);
        return place;
    }
    place.old = std::make_shared<THandleHolder>(handle);
    if (::fstat(handle, &place.st) != 0)
        RaiseReplace(target, errno);
    if (S_ISDIR(place.st.st_mode))
        RaiseReplace(target, EISDIR);
    // A file we may not write stays as it is, though the folder would let
    // us swap it.
    if (::faccessat(place.folder.Handle(), name.c_str(), W_OK, AT_EACCESS) != 0)
        RaiseReplace(target, errno);
    const THandleHolder reading(place.folder.OpenRegular(name, O_RDONLY));
    if (reading.Get() >= 0 && HandleWriteDenied(reading.Get()))
        throw EFCreateError(target, TSharingViolation{});
    return place;
}

// The temporary file is removed first and the backup replaced: neither
// may be the target, nor the one the other.
void CheckReplaceNames(const std::string& target, const std::string& path,
                       const TReplaceNames& names)
{
    const std::string full = ExpandFileName(path);
    const std::string temporary = ExpandFileName(names.Temporary);
    const std::string backup = ExpandFileName(names.Backup);
    if ((!temporary.empty() && (temporary == full || temporary == backup)) || backup == full)
        throw EFCreateError(target, EINVAL);
}

// The start of the names of the temporary files of a replacement of
// `name`: "~sr" and a digest of its name, so that the temporaries that a
// killed save left of this very target are found again by the next.
std::string ReplaceStem(const std::string& name)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", hash);
    return kReplacePrefix + std::string(digits);
}

// True for a temporary of ours that a killed save left: a regular file of
// the folder (no link) that belongs to us and that no save holds (a live
// save locks its temporary until the rename; older ones denied writing).
bool StaleTemporary(const TFolderHandle& folder, const std::string& name)
{
    struct stat st {};
    if (!folder.Stat(name, st) || !TFolderHandle::Own(st))
        return false;
    const THandleHolder handle(folder.OpenRegular(name, O_RDONLY));
    if (handle.Get() < 0 || HandleWriteDenied(handle.Get()))
        return false;
    return ::flock(handle.Get(), LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// Removes the temporaries of `stem` in `folder` that killed saves left.
void RemoveStaleTemporaries(const TFolderHandle& folder, const std::string& stem)
{
    const THandleHolder listing(::openat(folder.Handle(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* d = listing.Get() >= 0 ? ::fdopendir(::dup(listing.Get())) : nullptr;
    if (!d)
        return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        const std::size_t digits = entry.size() - std::min(entry.size(), stem.size()) -
                                   std::string_view(kReplaceExtension).size();
        if ((digits == kReplaceShortDigits || digits == kReplaceLongDigits) &&
            entry.starts_with(stem) && entry.ends_with(kReplaceExtension))
            stale.push_back(entry);
    }
    ::closedir(d);
    // A temporary that cannot go is no reason to refuse the save.
    for (const std::string& name : stale)
        if (StaleTemporary(folder, name))
            folder.Remove(name);
}

// Opens the caller's temporary `name` in `folder` for this save alone: two
// programs saving one file under a fixed temporary name would write into one
// file. The temporary is held locked (flock) from its open to the rename; a
// second save waits for the first (at most the patience of a file group),
// then finds the name free and makes it anew. Whatever else stands there (a
// stale file of a killed save, a link or a file another user planted) is
// removed, never written through; what cannot be removed, or a folder,
// raises EFCreateError.
int OpenNamedTemporary(const TFolderHandle& folder, const std::string& name, mode_t mode)
{
    constexpr auto patience = std::chrono::seconds{30};
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        int fd =
            ::openat(folder.Handle(), name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            fd = ::openat(folder.Handle(), name.c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && (errno == EEXIST || errno == EINTR))
            continue;
        if (fd < 0 && errno != ELOOP && errno != ENXIO)
            throw EFCreateError(folder.Path() + name, errno);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !TFolderHandle::Own(st)) {
            if (fd >= 0)
                ::close(fd);
            if (::unlinkat(folder.Handle(), name.c_str(), 0) != 0 && errno != ENOENT)
                throw EFCreateError(folder.Path() + name, errno);
            continue;
        }
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                break; // no locks on this file system: nothing to tell apart
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(fd);
                throw EFCreateError(folder.Path() + name, TSharingViolation{});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds{20});
        }
        // The save we waited for renamed its temporary into place.
        if (!folder.Names(name, fd)) {
            ::close(fd);
            continue;
        }
        if (::fchmod(fd, mode & ~CurrentUmask()) != 0 || ::ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            throw EFCreateError(folder.Path() + name, error);
        }
        return fd;
    }
}

// Gives the new file open as `fd` the mode of the file it replaces, and its
// owner and group where the system lets us, by descriptor.
void TakeOverMode(int fd, const struct stat& old)
{
    ::fchmod(fd, old.st_mode & 07777);
    // Only root may give a file away: otherwise the new file stays ours.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
            throw EFCreateError(std::string("/proc/self/fd/") + std::to_string(fd), errno);
}

// Copies the file open as `from` to the stream `out`.
void CopyHandle(int from, TStream& out)
{
    THandleStream in(from);
    in.Seek(0, soBeginning);
    out.CopyFrom(in, 0);
}

// Makes names.Backup hold the old contents of the place while the place
// keeps them too, so that the target's name is never without a whole file.
void MakeBackup(const std::string& target, const TReplacePlace& place, const TReplaceNames& names)
{
    if (names.Backup.empty())
        return;
    const TFolderHandle backupFolder = TFolderHandle::Of(names.Backup);
    const std::string backup = ExtractFileName(names.Backup);
    if (!backupFolder.Remove(backup))
        RaiseReplace(target, errno);
    Report(names, rsOldBackupDeleted);
    if (!names.KeepBackup)
        return;
    if (LinkHandle(place.old->Get(), backupFolder, backup)) {
        backupFolder.Sync();
    } else {
        if (!LinksUnsupported(errno))
            RaiseReplace(target, errno);
        const THandleHolder from(place.folder.OpenRegular(place.name, O_RDONLY));
        if (from.Get() < 0)
            RaiseReplace(target, errno);
        SafeReplaceFile(
            names.Backup, [&from](TStream& out) { CopyHandle(from.Get(), out); }, TReplaceNames());
    }
    Report(names, rsBackupMade);
}

// Moves the complete and synced file `fresh` (open as `fd`, in
// `freshFolder`, same file system) over the place, keeping the old contents
// as the backup first. On failure the old file is still under its name and
// `fresh` is untouched. The rename moves what stands at `fresh`: should
// another user have swapped it, the place no longer names our file, and the
// save says so rather than report success.
void MoveIntoPlace(const std::string& target, const TReplacePlace& place,
                   const TFolderHandle& freshFolder, const std::string& fresh, int fd,
                   const TReplaceNames& names)
{
    if (place.HadOld())
        MakeBackup(target, place, names);
    freshFolder.Rename(fresh, place.folder, place.name);
    if (!place.folder.Names(place.name, fd))
        throw EFCreateError("Cannot create file \"" + target +
                                "\": another program replaced it while it was being saved",
                            target);
    place.folder.Sync();
    Report(names, rsReplaced);
}

// Writes the new contents through `writer` to a temporary made exclusively
// beside the place and moves it over the place.
void ReplaceThroughTemporary(const std::string& target, const TReplacePlace& place,
                             const std::function<void(TStream&)>& writer,
                             const TReplaceNames& names)
{
    // An old file's mode is set once the data are written: it may forbid
    // the writing itself.
    const mode_t freshMode = place.HadOld() ? 0600 : 0666;
    std::string fresh;
    TFolderHandle freshFolder =
        names.Temporary.empty() ? place.folder.Open("") : TFolderHandle::Of(names.Temporary);
    int fd = -1;
    if (names.Temporary.empty()) {
        const std::string stem = ReplaceStem(place.name);
        RemoveStaleTemporaries(freshFolder, stem);
        fd = freshFolder.CreateUnique(stem, kReplaceExtension, freshMode, fresh);
    } else {
        fresh = ExtractFileName(names.Temporary);
        fd = OpenNamedTemporary(freshFolder, fresh, freshMode);
    }
    // Locked (flock) up to the rename: the next save tells a temporary in
    // use from one a killed save left. The writing goes through a stream of
    // its own on the file, whose share marks go when it closes, before the
    // rename: a reader that opens the new file at once finds it free.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const std::string shown = freshFolder.Path() + fresh;
    try {
        {
            const int writing =
                ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDWR | O_CLOEXEC);
            if (writing < 0)
                throw EFCreateError(shown, errno);
            TFileStream stream(shown, writing, fmOpenReadWrite | fmShareExclusive);
            writer(stream);
            stream.Flush();
        }
        if (::fsync(fd) != 0)
            throw EWriteError("Stream write error: " + SysErrorMessage(errno));
        if (place.HadOld())
            TakeOverMode(fd, place.st);
        Report(names, rsTemporaryWritten);
        MoveIntoPlace(target, place, freshFolder, fresh, fd, names);
    } catch (...) {
        if (freshFolder.Names(fresh, fd))
            freshFolder.Remove(fresh);
        ::close(fd);
        throw;
    }
    ::close(fd);
}

} // namespace

bool FileExists(const std::string& fileName)
{
    struct stat st {};
    return !fileName.empty() && ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& dir)
{
    struct stat st {};
    return !dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& dir)
{
    if (dir.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return DirectoryExists(dir);
}

bool DeleteFile(const std::string& fileName)
{
    return !fileName.empty() && ::unlink(fileName.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName)
{
    if (oldName.empty() || newName.empty())
        return false;
    if (::renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot refuse to replace by itself.
    return !Exists(newName) && std::rename(oldName.c_str(), newName.c_str()) == 0;
}

std::string ExtractFilePath(const std::string& fileName)
{
    const size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& fileName)
{
    const size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& fileName)
{
    const size_t at = fileName.find_last_of("./");
    return at == std::string::npos || fileName[at] != '.' ? std::string() : fileName.substr(at);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& extension)
{
    const size_t at = fileName.find_last_of("./");
    const size_t end = at == std::string::npos || fileName[at] != '.' ? fileName.size() : at;
    return fileName.substr(0, end) + extension;
}

std::string IncludeTrailingPathDelimiter(const std::string& path)
{
    return !path.empty() && path.back() == '/' ? path : path + '/';
}

std::string ExpandFileName(const std::string& fileName)
{
    if (fileName.empty())
        return {};
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(fileName, ec);
    if (ec)
        full = fileName;
    std::string result = full.lexically_normal().string();
    // "a/b/.." normalises to "a/": keep a trailing "/" only when one was given.
    if (result.size() > 1 && result.back() == '/' && fileName.back() != '/')
        result.pop_back();
    return result;
}

std::string NormalizeStoredPath(const std::string& path)
{
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string ResolveFileNameCase(const std::string& path)
{
    if (path.empty())
        return {};
    if (Exists(path))
        return path;
    std::string resolved = path.front() == '/' ? "/" : "";
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        std::string next = resolved + part;
        if (!Exists(next)) {
            const std::string match = MatchInFolder(resolved, part);
            if (match.empty())
                return {};
            next = resolved + match;
        }
        resolved = next + (end < path.size() ? "/" : "");
    }
    return resolved;
}

std::string FindSiblingFile(const std::string& fileName, const std::string& extension)
{
    const std::string found = ResolveFileNameCase(ChangeFileExt(fileName, extension));
    return FileExists(found) ? found : std::string();
}

std::string BackupFileName(const std::string& fileName)
{
    return fileName + "~";
}

TWindowsError WindowsErrorCode(const EFileStreamError& error)
{
    if (error.IsSharingViolation())
        return weSharingViolation;
    const std::string& name = error.FileName();
    const bool driveName = name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) &&
                           name[1] == ':' && (name[2] == '\\' || name[2] == '/');
    switch (error.OSError()) {
    case ENOENT:
    case ENOTDIR:
        if (driveName)
            return weInvalidDrive;
        if (error.OSError() == ENOTDIR)
            return wePathNotFound;
        {
            const std::string dir = ExtractFilePath(NormalizeStoredPath(name));
            return dir.empty() || DirectoryExists(dir) ? weFileNotFound : wePathNotFound;
        }
    case EACCES:
    case EPERM:
    case EISDIR:
        return weAccessDenied;
    case EROFS:
        return weWriteProtect;
    case EEXIST:
        return weFileExists;
    case ENOSPC:
    case EDQUOT:
        return weDiskFull;
    default:
        return weOther;
    }
}

void SafeReplaceFile(const std::string& target, const std::function<void(TStream&)>& writer,
                     const TReplaceNames& names)
{
    const TReplacePlace place = FindReplaceTarget(target);
    CheckReplaceNames(target, place.Path(), names);
    ReplaceThroughTemporary(target, place, writer, names);
}

void SafeReplaceFile(const std::string& target, const std::function<void(TStream&)>& writer,
                     bool keepBackup)
{
    const TReplacePlace place = FindReplaceTarget(target);
    TReplaceNames names;
    if (keepBackup)
        names.Backup = BackupFileName(place.Path());
    ReplaceThroughTemporary(target, place, writer, names);
}

void SafeReplaceFile(const std::string& target, const std::string& newFile, bool keepBackup)
{
    const TReplacePlace place = FindReplaceTarget(target);
    // The new file is taken by descriptor, and only when it is a file of
    // ours: a name another user could have swapped is never moved in.
    const TFolderHandle newFolder = TFolderHandle::Of(newFile);
    const std::string newName = ExtractFileName(newFile);
    THandleHolder fresh(newFolder.OpenRegular(newName, O_RDONLY));
    struct stat st {};
    if (fresh.Get() < 0 || ::fstat(fresh.Get(), &st) != 0)
        throw EFOpenError(newFile, errno);
    if (!TFolderHandle::Own(st))
        throw EFOpenError("Cannot open file \"" + newFile + "\": another user made it", newFile);
    TReplaceNames names;
    if (keepBackup)
        names.Backup = BackupFileName(place.Path());
    struct stat folder {};
    if (::fstat(place.folder.Handle(), &folder) != 0 || st.st_dev != folder.st_dev) {
        // Another file system: a rename cannot move it, so copy it over.
        ReplaceThroughTemporary(
            target, place, [&fresh](TStream& out) { CopyHandle(fresh.Get(), out); }, names);
        if (newFolder.Names(newName, fresh.Get()))
            newFolder.Remove(newName);
        return;
    }
    if (::fsync(fresh.Get()) != 0)
        throw EWriteError("Stream write error: " + SysErrorMessage(errno));
    if (place.HadOld())
        TakeOverMode(fresh.Get(), place.st);
    MoveIntoPlace(target, place, newFolder, newName, fresh.Get(), names);
}

} // namespace ovl
