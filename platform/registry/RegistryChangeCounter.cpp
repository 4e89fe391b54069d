#include "platform/registry/RegistryChangeCounter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl {

namespace {

// The file: this signature, then the count in the machine's byte order (the
// file never leaves the machine).
constexpr char kSignature[8] = {'O', 'V', 'L', 'R', 'E', 'G', 'C', '1'};
constexpr std::size_t kCountOffset = sizeof kSignature;
constexpr std::size_t kFileSize = kCountOffset + sizeof(std::uint64_t);

// Whether fd is a counter file that may be mapped: a regular file of exactly
// the counter's size (so that no access through the mapping lies past its end)
// that starts with the signature.
bool IsCounterFile(int fd, struct stat& st)
{
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != static_cast<off_t>(kFileSize))
        return false;
    char head[sizeof kSignature];
    return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           std::memcmp(head, kSignature, sizeof head) == 0;
}

// Makes a fresh counter file at path, written whole under a temporary name
// first so that no one sees it half made. Without replace an existing file is
// kept (and false answered).
bool MakeCounterFile(const std::string& path, mode_t mode, uid_t owner, gid_t group, bool replace)
{
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    char bytes[kFileSize] = {};
    std::memcpy(bytes, kSignature, sizeof kSignature);
    bool ok = ::fchmod(fd, mode) == 0 &&
              ::pwrite(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes);
    if (ok && ::geteuid() == 0 && (owner != 0 || group != 0))
        (void)!::fchown(fd, owner, group); // the hive's owner must be able to bump it too
    ::close(fd);
    // link() never replaces: a reader making the file at the same time wins.
    ok = ok &&
         (replace ? ::rename(temp.c_str(), path.c_str()) : ::link(temp.c_str(), path.c_str())) == 0;
    if (!ok || !replace)
        ::unlink(temp.c_str());
    return ok;
}

// A descriptor of the counter file at path when it is sound, opened with
// flags (O_RDONLY or O_RDWR); -1 otherwise.
int OpenCounterFile(const std::string& path, int flags, struct stat& st)
{
    // Never a link, and never waiting on a pipe put in its place.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0 && !IsCounterFile(fd, st)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::atomic_ref<std::uint64_t> CountAt(std::uint64_t* count)
{
    return std::atomic_ref<std::uint64_t>(*count);
}

} // namespace

std::string TRegistryChangeCounter::PathFor(const std::string& hivePath)
{
    const std::size_t slash = hivePath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return hivePath.substr(0, nameStart) + '.' + hivePath.substr(nameStart) + ".changes";
}

TRegistryChangeCounter::~TRegistryChangeCounter()
{
    Detach();
}

bool TRegistryChangeCounter::Attach(const std::string& path)
{
    struct stat st {};
    if (Attached() && ::stat(path.c_str(), &st) == 0 && st.st_dev == FDev && st.st_ino == FIno)
        return true;
    Detach();
    const int fd = OpenCounterFile(path, O_RDONLY, st);
    if (fd < 0)
        return false;
    void* mapping = ::mmap(nullptr, kFileSize, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapping == MAP_FAILED)
        return false;
    FMapping = mapping;
    FCount = reinterpret_cast<std::uint64_t*>(static_cast<char*>(mapping) + kCountOffset);
    FDev = st.st_dev;
    FIno = st.st_ino;
    return true;
}

bool TRegistryChangeCounter::Create(const std::string& path, mode_t mode, uid_t owner, gid_t group)
{
    return MakeCounterFile(path, mode, owner, group, false);
}

void TRegistryChangeCounter::Detach()
{
    if (FMapping)
        ::munmap(FMapping, kFileSize);
    FMapping = nullptr;
    FCount = nullptr;
}

std::optional<std::uint64_t> TRegistryChangeCounter::Bump(const std::string& path, mode_t mode,
                                                          uid_t owner, gid_t group)
{
    struct stat st {};
    int fd = OpenCounterFile(path, O_RDWR, st);
    // Missing: made here, or meanwhile by a reader.
    if (fd < 0) {
        MakeCounterFile(path, mode, owner, group, false);
        fd = OpenCounterFile(path, O_RDWR, st);
    }
    // Damaged, or not ours to write: a fresh one takes its place.
    if (fd < 0 && MakeCounterFile(path, mode, owner, group, true))
        fd = OpenCounterFile(path, O_RDWR, st);
    if (fd < 0)
        return std::nullopt;
    void* mapping = ::mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapping == MAP_FAILED)
        return std::nullopt;
    auto* count = reinterpret_cast<std::uint64_t*>(static_cast<char*>(mapping) + kCountOffset);
    const std::uint64_t now = CountAt(count).fetch_add(1, std::memory_order_acq_rel) + 1;
    ::munmap(mapping, kFileSize);
    return now;
}

} // namespace ovl
