#include "platform/io/FileUtils.h"

#include "platform/io/FileStream.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ovl {

namespace {

constexpr const char* kReplacePrefix = "~sr";
constexpr const char* kReplaceExtension = ".tmp";
// The four digits after the stem and the extension.
constexpr std::size_t kReplaceSuffixLength = 8;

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

void SyncFolder(const std::string& dir)
{
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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

// Makes names.Backup hold the old contents of `path` while `path` keeps
// them too, so that the target's name is never without a whole file.
void MakeBackup(const std::string& target, const std::string& path, const TReplaceNames& names)
{
    if (names.Backup.empty())
        return;
    if (::unlink(names.Backup.c_str()) != 0 && errno != ENOENT)
        RaiseReplace(target, errno);
    Report(names, rsOldBackupDeleted);
    if (!names.KeepBackup)
        return;
    if (::link(path.c_str(), names.Backup.c_str()) == 0) {
        SyncFolder(ExtractFilePath(names.Backup));
    } else {
        if (!LinksUnsupported(errno))
            RaiseReplace(target, errno);
        SafeReplaceFile(
            names.Backup,
            [&path](TStream& out) {
                TFileStream in(path, fmOpenRead | fmShareDenyWrite);
                out.CopyFrom(in, 0);
            },
            TReplaceNames());
    }
    Report(names, rsBackupMade);
}

// Moves the complete and synced file `fresh` (same file system) over `path`,
// keeping the old contents as the backup first. On failure the old file is
// still under its name and `fresh` is untouched.
void MoveIntoPlace(const std::string& target, const std::string& path, const std::string& fresh,
                   bool hadOld, const TReplaceNames& names)
{
    if (hadOld)
        MakeBackup(target, path, names);
    if (std::rename(fresh.c_str(), path.c_str()) != 0)
        RaiseReplace(target, errno);
    SyncFolder(ExtractFilePath(path));
    Report(names, rsReplaced);
}

// The file that `target` stands for: a symbolic link is followed.
std::string ResolveLink(const std::string& target)
{
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        const auto resolved = std::filesystem::canonical(target, ec);
        if (!ec)
            return resolved.string();
    }
    return target;
}

// The file to replace, symbolic links followed, and whether it exists (its
// mode then in `mode`). Refuses folders and files held with writing denied.
std::string ReplaceTarget(const std::string& target, bool& hadOld, mode_t& mode)
{
    const std::string path = ResolveLink(target);
    struct stat st {};
    hadOld = ::stat(path.c_str(), &st) == 0;
    mode = hadOld ? (st.st_mode & 07777) : 0666;
    if (hadOld && S_ISDIR(st.st_mode))
        RaiseReplace(target, EISDIR);
    // A file we may not write stays as it is, though the folder would let
    // us swap it.
    if (hadOld && ::access(path.c_str(), W_OK) != 0)
        RaiseReplace(target, errno);
    if (hadOld && FileWriteDenied(path))
        throw EFCreateError(target, TSharingViolation{});
    return path;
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
// `path`: "~sr" and a digest of its name, so that the temporaries that a
// killed save left of this very target are found again by the next.
std::string ReplaceStem(const std::string& path)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : ExtractFileName(path)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", hash);
    return ExtractFilePath(path) + kReplacePrefix + digits;
}

// Removes the temporaries named from `stem` that no save holds any more: a
// live save keeps its temporary open, with writing denied, until the rename.
void RemoveStaleTemporaries(const std::string& stem)
{
    const std::string dir = ExtractFilePath(stem);
    const std::string start = ExtractFileName(stem);
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        if (entry.size() == start.size() + kReplaceSuffixLength && entry.starts_with(start) &&
            entry.ends_with(kReplaceExtension) && !FileWriteDenied(dir + entry))
            stale.push_back(dir + entry);
    }
    ::closedir(d);
    // A temporary that cannot go is no reason to refuse the save.
    for (const std::string& name : stale)
        ::unlink(name.c_str());
}

// Creates a new temporary file "<stem>XXXX.tmp" exclusively.
std::string CreateReplaceTemporary(const std::string& stem, mode_t mode)
{
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04X", random() & 0xFFFFu);
        const std::string name = stem + digits + kReplaceExtension;
        const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST || attempt == 1000)
            throw EFCreateError(name, errno);
    }
}

// Creates the caller's temporary file anew: a stale one, perhaps left by a
// crash, may be a link to somewhere else.
std::string CreateNamedTemporary(const std::string& fileName, mode_t mode)
{
    if (::unlink(fileName.c_str()) != 0 && errno != ENOENT)
        throw EFCreateError(fileName, errno);
    const int fd = ::open(fileName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0)
        throw EFCreateError(fileName, errno);
    ::close(fd);
    return fileName;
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
    bool hadOld = false;
    mode_t mode = 0;
    const std::string path = ReplaceTarget(target, hadOld, mode);
    const std::string dir = ExtractFilePath(path);
    CheckReplaceNames(target, path, names);
    // An old file's mode is set once the data are written: it may forbid
    // the writing itself.
    const mode_t freshMode = hadOld ? 0600 : 0666;
    std::string fresh;
    if (names.Temporary.empty()) {
        const std::string stem = ReplaceStem(path);
        RemoveStaleTemporaries(stem);
        fresh = CreateReplaceTemporary(stem, freshMode);
    } else {
        fresh = CreateNamedTemporary(names.Temporary, freshMode);
    }
    try {
        // Held open up to the rename: the next save tells a temporary in use
        // from one a killed save left by the writing it denies.
        TFileStream stream(fresh, fmOpenReadWrite | fmShareExclusive);
        writer(stream);
        if (::fsync(stream.Handle()) != 0)
            throw EWriteError("Stream write error: " + SysErrorMessage(errno));
        if (hadOld)
            ::fchmod(stream.Handle(), mode);
        Report(names, rsTemporaryWritten);
        MoveIntoPlace(target, path, fresh, hadOld, names);
    } catch (...) {
        ::unlink(fresh.c_str());
        throw;
    }
}

void SafeReplaceFile(const std::string& target, const std::function<void(TStream&)>& writer,
                     bool keepBackup)
{
    TReplaceNames names;
    if (keepBackup)
        names.Backup = BackupFileName(ResolveLink(target));
    SafeReplaceFile(target, writer, names);
}

void SafeReplaceFile(const std::string& target, const std::string& newFile, bool keepBackup)
{
    bool hadOld = false;
    mode_t mode = 0;
    const std::string path = ReplaceTarget(target, hadOld, mode);
    const std::string dir = ExtractFilePath(path);

    struct stat fresh {};
    struct stat folder {};
    if (::stat(newFile.c_str(), &fresh) != 0)
        throw EFOpenError(newFile, errno);
    if (::stat(dir.empty() ? "." : dir.c_str(), &folder) != 0 || fresh.st_dev != folder.st_dev) {
        // Another file system: a rename cannot move it, so copy it over.
        SafeReplaceFile(
            target,
            [&](TStream& out) {
                TFileStream in(newFile, fmOpenRead | fmShareDenyWrite);
                out.CopyFrom(in, 0);
            },
            keepBackup);
        ::unlink(newFile.c_str());
        return;
    }
    {
        const int fd = ::open(newFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            throw EWriteError("Stream write error: " + SysErrorMessage(error));
        }
        if (hadOld)
            ::fchmod(fd, mode);
        ::close(fd);
    }
    TReplaceNames names;
    if (keepBackup)
        names.Backup = BackupFileName(path);
    MoveIntoPlace(target, path, newFile, hadOld, names);
}

} // namespace ovl
