#include "base/values/Temporal.h"

#include "base/ProductFacts.h"
#include "platform/io/FileUtils.h"
#include "platform/io/TempFile.h"
#include "platform/rtl/Exception.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl {

namespace {

/// The instance locks this process holds, one per temporary folder it used.
/// The descriptors stay open until the process ends, which releases them.
class TInstanceLocks {
public:
    void Hold(const std::string& folder)
    {
        std::lock_guard guard(FLock);
        auto it = FHeld.find(folder);
        if (it != FHeld.end()) {
            struct stat st {};
            // A folder removed and made again needs a new lock file.
            if (::fstat(it->second, &st) == 0 && st.st_nlink > 0)
                return;
            ::close(it->second);
            FHeld.erase(it);
        }
        const std::string name = Temporal::InstanceLockName(folder);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return; // the folder still works; only the clean-up cannot see us
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return;
        }
        FHeld.emplace(folder, fd);
    }

private:
    std::mutex FLock;
    std::map<std::string, int> FHeld;
};

TInstanceLocks& InstanceLocks()
{
    // The process's, not a program's: the lock tells other processes that
    // this one still uses the folder, so it must hold until the process has
    // ended (never destroyed), whichever program took it.
    static TInstanceLocks* const locks = new TInstanceLocks;
    return *locks;
}

bool IsInstanceLockFile(const std::string& name)
{
    const std::string ext = kInstanceLockExtension;
    return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

/// True when a program holds the lock file `fileName`.
bool LockHeld(const std::string& fileName)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

/// Names of the plain files directly in `folder`.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::lstat((folder + "/" + name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

/// Makes `folder` when missing and checks that it is a real folder of the
/// calling user, open to its owner only.
bool PrepareFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

} // namespace

std::string Temporal::InstanceLockName(const std::string& Folder)
{
    return IncludeTrailingPathDelimiter(Folder) + std::to_string(::getpid()) +
           kInstanceLockExtension;
}

std::string Temporal::GetTmpFilePath()
{
    const std::string system = GetTempFolder();
    if (!ForceDirectories(system))
        throw Exception(STmpFilePathError);
    const std::string folder =
        IncludeTrailingPathDelimiter(system) + kProductCompany + "-" + std::to_string(::geteuid());
    if (!PrepareFolder(folder))
        throw Exception(STmpFilePathError);
    InstanceLocks().Hold(folder);
    return folder;
}

std::string Temporal::GetTmpFileName(const std::string& Prefix)
{
    return GetTmpFileNameInFolder(GetTmpFilePath(), Prefix);
}

std::string Temporal::GetTmpFileName(const std::string& Prefix, const std::string& Extension)
{
    const std::string folder = GetTmpFilePath();
    try {
        return GetTempFileName(folder, Prefix, Extension);
    } catch (const Exception&) {
        throw Exception(STmpFileNameError);
    }
}

std::string Temporal::GetTmpFileNameInFolder(const std::string& Folder, const std::string& Prefix)
{
    if (Folder.empty())
        throw Exception(STmpFileNameError);
    try {
        return GetTempFileName(Folder, Prefix, ".tmp");
    } catch (const Exception&) {
        throw Exception(STmpFileNameError);
    }
}

int Temporal::CreateTemporalFile(const std::string& FileName)
{
    try {
        return CreateDeleteOnCloseFile(FileName);
    } catch (const Exception&) {
        return -1;
    }
}

int Temporal::CreateTemporalFile(const std::string& Prefix, const std::string& Extension)
{
    try {
        return OpenTemporaryFile(GetTmpFilePath());
    } catch (const Exception&) {
        return -1;
    }
}

int Temporal::CreateTemporalFile()
{
    return CreateTemporalFile("Temp", ".tmp");
}

bool Temporal::IsTmpFilePathFree()
{
    const std::string folder = GetTmpFilePath();
    const std::string own = ExtractFileName(InstanceLockName(folder));
    for (const std::string& name : FilesIn(folder)) {
        if (name != own && IsInstanceLockFile(name) && LockHeld(folder + "/" + name))
            return false;
    }
    return true;
}

int Temporal::ClearTmpPath()
{
    if (!IsTmpFilePathFree())
        return -1;
    const std::string folder = GetTmpFilePath();
    const std::string own = ExtractFileName(InstanceLockName(folder));
    int tried = 0;
    for (const std::string& name : FilesIn(folder)) {
        if (name == own)
            continue;
        ++tried;
        DeleteFile(folder + "/" + name);
    }
    return tried;
}

} // namespace ovl
