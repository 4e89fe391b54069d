/*
 * Creates temporary files whose names are claimed by exclusive creation or dropped while the
 * descriptor stays open. An empty folder argument falls back to the environment's choice.
 * OpenTemporaryFile first asks the file system for a nameless file and otherwise goes through
 * GetTempFileName, and CreateTemporaryStream wraps its descriptor.
 */
#include "platform/io/TempFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl {

namespace {

constexpr const char* kDefaultTempFolder = "/tmp";
constexpr unsigned kUniqueLimit = 0xFFFF;

// The first `count` UTF-8 characters of `s` (a continuation byte never
// starts a character).
std::string FirstCharacters(const std::string& s, int count)
{
    // Stops at the first byte of character count + 1, so a multi-byte character is never split:
    // "éabc" with count 3 gives the four bytes of "éab".
    size_t end = 0;
    for (int seen = 0; end < s.size(); ++end) {
        const bool starts = (static_cast<unsigned char>(s[end]) & 0xC0) != 0x80;
        if (starts && seen++ == count)
            break;
    }
    return s.substr(0, end);
}

// The result is never empty, which GetTempFileName relies on when it calls back() on it.
std::string FolderOrTemp(const std::string& folder)
{
    return folder.empty() ? GetTempFolder() : folder;
}

// A signal can interrupt an open, so EINTR alone is retried; for other failures errno is left for
// the caller to read.
int OpenRetrying(const char* path, int flags, mode_t mode)
{
    int fd;
    do
        fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

[[noreturn]] void RaiseTempCreate(const std::string& folder, int osError)
{
    throw EFCreateError("Cannot create a temporary file in \"" + folder +
                            "\": " + SysErrorMessage(osError),
                        folder);
}

} // namespace

std::string GetTempFolder()
{
    const char* env = std::getenv("TMPDIR");
    std::string folder = env && *env ? env : kDefaultTempFolder;
    // A lone "/" is kept, since stripping it would leave an empty path.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string GetTempFileName(const std::string& folder, const std::string& prefix,
                            const std::string& extension, unsigned mode)
{
    const std::string dir = FolderOrTemp(folder);
    const std::string head = dir + (dir.back() == '/' ? "" : "/") + FirstCharacters(prefix, 3);
    // Start anywhere so that callers do not walk the same names in step.
    std::random_device seed;
    unsigned unique = std::uniform_int_distribution<unsigned>(1, kUniqueLimit)(seed);
    for (unsigned tries = 0; tries < kUniqueLimit; ++tries) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", unique);
        const std::string name = head + digits + extension;
        // O_EXCL makes the creation itself the test for a free name, leaving no gap between
        // checking and claiming.
        const int fd = OpenRetrying(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        // Only a taken name is worth another try; other errors are raised at once.
        if (errno != EEXIST)
            RaiseTempCreate(dir, errno);
        // Steps through 1 to 0xFFFF and wraps from 0xFFFF to 1, so the loop tries each number once
        // from any start.
        unique = unique % kUniqueLimit + 1;
    }
    RaiseTempCreate(dir, EEXIST);
}

int OpenTemporaryFile(const std::string& folder)
{
    const std::string dir = FolderOrTemp(folder);
    const int fd = OpenRetrying(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // Not every file system offers nameless files: make a name and drop it.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        RaiseTempCreate(dir, errno);
    const std::string name = GetTempFileName(dir, "tmp");
    const int named = OpenRetrying(name.c_str(), O_RDWR | O_CLOEXEC, 0);
    // Saved before unlink, which may overwrite errno. The name is removed even when the reopening
    // failed.
    const int openError = errno;
    ::unlink(name.c_str());
    if (named < 0)
        RaiseTempCreate(dir, openError);
    return named;
}

int CreateDeleteOnCloseFile(const std::string& fileName)
{
    // Exclusive creation: the descriptor is surely the file we then unlink.
    int fd = OpenRetrying(fileName.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    for (int tries = 0; fd < 0 && errno == EEXIST && tries < 8; ++tries) {
        // ENOENT means the name has already gone, so creation is tried again. On another error the
        // loop ends with unlink's errno, which the exception below reports.
        if (::unlink(fileName.c_str()) != 0 && errno != ENOENT)
            break;
        fd = OpenRetrying(fileName.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        throw EFCreateError(fileName, errno);
    ::unlink(fileName.c_str());
    return fd;
}

std::unique_ptr<THandleStream> CreateTemporaryStream(const std::string& folder)
{
    const int fd = OpenTemporaryFile(folder);
    return std::make_unique<THandleStream>(fd, true);
}

} // namespace ovl
