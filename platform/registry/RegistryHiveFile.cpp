/*
 * Keeps an in-memory hive in step with its text file and writes changes back by replacing that
 * file. Readers go through Refresh, which reloads when UpToDate finds the change counter moved on
 * or the file's Signature different. Modify takes the folder lock, loads afresh, applies the
 * caller's change and hands the text to WriteFile, after which Announce raises the counter that
 * other objects watch. FDamage ties the two paths together: Load sets it, and while it is not
 * empty Writable refuses changes though reading goes on.
 */
#include "platform/registry/RegistryHiveFile.h"

#include "platform/registry/RegistryHive.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace ovl {

namespace {

std::string ErrnoText(int err)
{
    return std::strerror(err);
}

// Gives the folder part of a path: "/etc/a.reg" becomes "/etc", "/a.reg" becomes "/" and a bare
// "a.reg" becomes ".". Both "/" and "." map to themselves, which is what ends the upward walks in
// MakeFolders and PathWritable.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return ".";
}

// Writable by access(2) and by the mode's write bits: root passes access(2)
// for everything, so a file without write bits counts as read-only for all.
bool CanWrite(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || (st.st_mode & 0222) == 0)
        return false;
    const int mode = S_ISDIR(st.st_mode) ? (W_OK | X_OK) : W_OK;
    return ::access(path.c_str(), mode) == 0;
}

// Creates missing parents first, from the top down. They get 0755 whatever mode says, and just the
// last folder gets mode. EEXIST counts as success because another process may create the folder
// between the stat and the mkdir.
bool MakeFolders(const std::string& folder, mode_t mode)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = FolderOf(folder);
    if (parent != folder && !MakeFolders(parent, 0755))
        return false;
    return ::mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const std::string& text)
{
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Holds an exclusive advisory lock on the hive's folder while a change is
// read, applied and written, so that two writers never lose each other's
// changes. The lock goes with the descriptor.
class FolderLock {
public:
    // The folder is locked rather than the hive file because WriteFile's rename puts a new inode
    // at the file's name, and a lock held on the old one would no longer keep other writers out.
    explicit FolderLock(const std::string& folder)
        : FFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (FFd >= 0)
            while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int Fd() const { return FFd; }

private:
    int FFd;
};

} // namespace

// What stat tells about the file, used to notice a change without reading it. A default one stands
// for a missing file. The inode shows a replacement by rename, and the change time shows an edit
// that kept the size and modification time.
struct TRegistryHiveFile::Signature {
    bool Exists = false;
    dev_t Dev = 0;
    ino_t Ino = 0;
    off_t Size = 0;
    timespec MTime{};
    timespec CTime{};

    static Signature Of(const struct stat& st)
    {
        return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const Signature& o) const
    {
        return Exists == o.Exists && Dev == o.Dev && Ino == o.Ino && Size == o.Size &&
               MTime.tv_sec == o.MTime.tv_sec && MTime.tv_nsec == o.MTime.tv_nsec &&
               CTime.tv_sec == o.CTime.tv_sec && CTime.tv_nsec == o.CTime.tv_nsec;
    }
};

std::string TRegistryHiveFile::DefaultPath(TRegistryScope scope)
{
    const char* file = scope == TRegistryScope::User ? "user.reg" : "machine.reg";
    if (const char* dir = std::getenv("OVL_REGISTRY_DIR"); dir && *dir)
        return std::string(dir) + '/' + file;
    if (scope == TRegistryScope::Machine)
        return std::string("/etc/ostravelin/") + file;
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else
        config = HomeFolder() + "/.config";
    return config + "/ostravelin/" + file;
}

const char* TRegistryHiveFile::RootName(TRegistryScope scope)
{
    return scope == TRegistryScope::User ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

TRegistryHiveFile::TRegistryHiveFile(TRegistryScope scope, std::string path)
    : FScope(scope), FPath(std::move(path))
{
}

TRegistryHiveFile::TRegistryHiveFile(TRegistryScope scope)
    : TRegistryHiveFile(scope, DefaultPath(scope))
{
}

// Defaulted here because the unique_ptr members need TRegistryHive and Signature as complete types
// to delete them, and the header only declares both.
TRegistryHiveFile::~TRegistryHiveFile() = default;

void TRegistryHiveFile::Refresh()
{
    if (!UpToDate())
        Load();
}

bool TRegistryHiveFile::UpToDate()
{
    if (!FHive || !FSignature)
        return false;
    // A damaged file is mended by hand, never by a writer that would count it.
    if (FCounter.Attached() && FDamage.empty()) {
        if (FCounter.Value() != FSeenChanges)
            return false;
        const std::int64_t now = ClockSecond();
        if (now == FLookSecond)
            return true;
        FLookSecond = now;
    }
    return *FSignature == CurrentSignature();
}

// An error other than a missing file gives the same odd signature each time, so a file that stays
// out of reach is not loaded again on each call.
TRegistryHiveFile::Signature TRegistryHiveFile::CurrentSignature() const
{
    struct stat st {};
    Signature now;
    if (::stat(FPath.c_str(), &st) == 0)
        now = Signature::Of(st);
    else if (errno != ENOENT)
        now.Ino = static_cast<ino_t>(-1); // cannot be looked at: unlike any file or none
    return now;
}

// Leaves a hive to read even on failure: an empty one for a missing or unreadable file, or
// whatever Parse could make out of a damaged one. FSignature and FLookSecond are set on the way so
// that UpToDate can judge this reading later.
void TRegistryHiveFile::Load()
{
    ++FGeneration;
    FHive = std::make_unique<TRegistryHive>(RootName(FScope));
    FDamage.clear();
    // The count is taken before the file is read: a change made meanwhile
    // shows as a count that moved on, and the file is read again.
    AttachCounter();
    if (FCounter.Attached())
        FSeenChanges = FCounter.Value();
    FLookSecond = ClockSecond();
    FSignature = std::make_unique<Signature>(CurrentSignature());
    const int fd = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file yet is a valid empty hive, so FDamage stays empty and a first Modify can create
        // it.
        if (errno != ENOENT)
            FDamage = "registry file " + FPath + " cannot be read: " + ErrnoText(errno);
    } else {
        struct stat st {};
        std::string text;
        bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (!ok)
            FDamage = "registry file " + FPath + " is not a regular file";
        char buf[65536];
        while (ok) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                FDamage = "registry file " + FPath + " cannot be read: " + ErrnoText(errno);
                ok = false;
            } else if (n == 0) {
                break;
            } else {
                text.append(buf, static_cast<std::size_t>(n));
            }
        }
        ::close(fd);
        if (ok) {
            // The signature of what was read, should the file have been replaced meanwhile.
            *FSignature = Signature::Of(st);
            TRegistryParseError error;
            *FHive = TRegistryHive::Parse(text, RootName(FScope), error);
            if (error)
                FDamage = "registry file " + FPath + " is damaged at line " +
                          std::to_string(error.Line) + " (" + error.Message +
                          "); it is left unchanged";
        }
    }
    if (!FDamage.empty())
        std::fprintf(stderr, "ovl: %s\n", FDamage.c_str());
}

std::string TRegistryHiveFile::TargetPath() const
{
    // A linked hive (e.g. kept with the user's other settings) stays linked:
    // the file it points to, existing or not yet, is the one replaced.
    std::string path = FPath;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        // readlink cuts a long target short without an error, so a result that fills the buffer is
        // treated as possibly incomplete.
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            return {};
        link.resize(static_cast<std::size_t>(n));
        // A relative link counts from the folder that holds it: /a/b/user.reg linking to
        // ../c/user.reg becomes /a/b/../c/user.reg.
        path = link.front() == '/' ? link : FolderOf(path) + '/' + link;
    }
    return {}; // a loop of links
}

// An existing file needs a writable folder too, because WriteFile makes a temporary file there and
// renames it. For a missing one the walk climbs to the nearest path that exists: with
// /home/u/.config/ostravelin absent, /home/u/.config is tested.
bool TRegistryHiveFile::PathWritable() const
{
    const std::string target = TargetPath();
    if (target.empty())
        return false;
    const std::string folder = FolderOf(target);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        return CanWrite(target) && CanWrite(folder);
    std::string existing = folder;
    while (::stat(existing.c_str(), &st) != 0) {
        const std::string parent = FolderOf(existing);
        if (parent == existing)
            return false;
        existing = parent;
    }
    return S_ISDIR(st.st_mode) && CanWrite(existing);
}

bool TRegistryHiveFile::Writable()
{
    Refresh();
    return FDamage.empty() && PathWritable();
}

// Leaves FProblem empty when false comes from a plain lack of rights. The callback gets the hive
// just loaded under the lock, and it must return false only if it left that hive as it was, since
// no reread follows.
bool TRegistryHiveFile::Modify(const std::function<bool(TRegistryHive&)>& change)
{
    FProblem.clear();
    if (!Writable()) {
        FProblem = FDamage;
        return false;
    }
    const std::string folder = FolderOf(FPath);
    if (!MakeFolders(folder, FScope == TRegistryScope::User ? 0700 : 0755)) {
        FProblem = "folder " + folder + " cannot be created: " + ErrnoText(errno);
        return false;
    }
    const std::string target = TargetPath();
    FolderLock lock(FolderOf(target.empty() ? FPath : target));
    // Another process may have written since we last looked.
    Load();
    // Checked once more because the file or its rights may have changed during the wait for the
    // lock.
    if (!FDamage.empty() || target.empty() || !PathWritable()) {
        FProblem = FDamage;
        return false;
    }
    bool changed = false;
    try {
        changed = change(*FHive);
    } catch (...) {
        // The callback may have changed part of the hive before it threw; without a signature
        // UpToDate answers false and the next look loads the file again.
        FSignature.reset();
        throw;
    }
    if (!changed)
        return true;
    if (!WriteFile(FHive->Format(), target, lock.Fd())) {
        FSignature.reset(); // memory is ahead of the file: read it again next time
        return false;
    }
    // Raised after the rename: a count raised earlier could make a reader load the old file and
    // take the new count as already seen.
    Announce(target);
    *FSignature = CurrentSignature();
    return true;
}

void TRegistryHiveFile::AttachCounter()
{
    const std::string target = TargetPath();
    if (target.empty()) {
        FCounter.Detach();
        return;
    }
    const std::string path = TRegistryChangeCounter::PathFor(target);
    if (FCounter.Attach(path))
        return;
    // A hive written before it had a counter (or by hand) gets one from its
    // first reader that may write it.
    struct stat st {};
    if (PathWritable() && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        TRegistryChangeCounter::Create(path, st.st_mode & 0666, st.st_uid, st.st_gid))
        FCounter.Attach(path);
}

void TRegistryHiveFile::Announce(const std::string& target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return;
    const std::string path = TRegistryChangeCounter::PathFor(target);
    // Bump may replace a damaged counter file, so the path is attached again below before the new
    // count is taken as seen.
    const auto count = TRegistryChangeCounter::Bump(path, st.st_mode & 0666, st.st_uid, st.st_gid);
    // Our own change needs no reading again.
    if (count && FCounter.Attach(path))
        FSeenChanges = *count;
}

bool TRegistryHiveFile::WriteFile(const std::string& text, const std::string& target, int dirFd)
{
    const std::string folder = FolderOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // Placed in the target's own folder because rename is atomic within one file system. For
    // user.reg the template is .user.reg.XXXXXX, whose six X's mkostemp overwrites in place.
    std::string temp = folder + "/." + base + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        FProblem = "cannot create a temporary file in " + folder + ": " + ErrnoText(errno);
        return false;
    }
    struct stat old {};
    mode_t mode = FScope == TRegistryScope::User ? 0600 : 0644;
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    if (hadOld)
        mode = old.st_mode & 07777;
    bool ok = ::fchmod(fd, mode) == 0;
    if (ok && hadOld && ::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0))
        (void)!::fchown(fd, old.st_uid, old.st_gid); // keep the owner's file the owner's
    ok = ok && WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved now, as close and unlink may overwrite errno before the message is built.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        FProblem = "cannot write registry file " + target + ": " + ErrnoText(err);
        return false;
    }
    // Makes the rename itself last through a crash. Its result is not used, for the new file is
    // already in place.
    if (dirFd >= 0)
        ::fsync(dirFd);
    return true;
}

} // namespace ovl
