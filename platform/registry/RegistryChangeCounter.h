#pragma once
// A change counter kept in a small file beside a hive file: every writer bumps
// it after it replaced the hive, and every reader maps it and compares it with
// one memory load instead of looking at the hive file on each read.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace ovl {

/// One hive's change counter as one client maps it. Not shared between
/// threads; any number of clients in any number of processes may map the same
/// file. The file holds a signature and a 64-bit count and is never truncated
/// or rewritten in place except for the count.
class TRegistryChangeCounter {
public:
    /// The counter file of the hive file at hivePath (a path with symbolic
    /// links already followed): ".<name>.changes" in the same folder.
    static std::string PathFor(const std::string& hivePath);

    TRegistryChangeCounter() = default;
    ~TRegistryChangeCounter();
    TRegistryChangeCounter(const TRegistryChangeCounter&) = delete;
    TRegistryChangeCounter& operator=(const TRegistryChangeCounter&) = delete;

    /// Maps the counter file at path for reading, unless the file already
    /// mapped is the one found there. False (and nothing mapped) when the file
    /// is missing, cannot be read, or is not a counter file.
    bool Attach(const std::string& path);
    /// Unmaps the file.
    void Detach();
    /// Whether a counter file is mapped.
    bool Attached() const { return FCount != nullptr; }
    /// The count as the last writer left it. Only while Attached().
    std::uint64_t Value() const
    {
        return std::atomic_ref<std::uint64_t>(*FCount).load(std::memory_order_acquire);
    }

    /// Makes a counter file at path, readable and writable as mode says (and,
    /// for root, owned by owner and group), unless a file is there already.
    /// False when none was made.
    static bool Create(const std::string& path, mode_t mode, uid_t owner, gid_t group);

    /// For a writer holding the hive's folder lock, after it replaced the hive:
    /// adds one to the count in the file at path and answers the new count. A
    /// missing, unwritable or damaged counter file is first replaced by a fresh
    /// one with the given mode (and, for root, owner). std::nullopt when that
    /// fails; readers then notice the change by looking at the hive file.
    static std::optional<std::uint64_t> Bump(const std::string& path, mode_t mode, uid_t owner,
                                             gid_t group);

private:
    std::uint64_t* FCount = nullptr; // inside the mapping
    void* FMapping = nullptr;
    dev_t FDev = 0;
    ino_t FIno = 0;
};

} // namespace ovl
