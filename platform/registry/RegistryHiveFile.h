#pragma once
// One hive kept in a text file: where the file lives, re-reading it when
// another process changed it, and replacing it atomically under a lock.

#include "platform/registry/RegistryChangeCounter.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace ovl {

class TRegistryHive;

/// The two hives: the current user's and the machine's (all users').
enum class TRegistryScope { User, Machine };

/// The file of one hive as seen by one client. Not shared between threads;
/// several objects (in one process or many) may work on the same file.
class TRegistryHiveFile {
public:
    /// The file of a scope: "user.reg" / "machine.reg" in $OVL_REGISTRY_DIR when
    /// that is set; otherwise $XDG_CONFIG_HOME (or ~/.config)/ostravelin/user.reg
    /// and /etc/ostravelin/machine.reg.
    static std::string DefaultPath(TRegistryScope scope);
    /// The name of the hive's root in the file's key headers.
    static const char* RootName(TRegistryScope scope);

    /// A hive file at path; nothing is read until first used.
    TRegistryHiveFile(TRegistryScope scope, std::string path);
    /// The hive file of the scope at its DefaultPath.
    explicit TRegistryHiveFile(TRegistryScope scope);
    ~TRegistryHiveFile();
    TRegistryHiveFile(const TRegistryHiveFile&) = delete;
    TRegistryHiveFile& operator=(const TRegistryHiveFile&) = delete;

    TRegistryScope Scope() const { return FScope; }
    const std::string& Path() const { return FPath; }

    /// The hive as the file holds it now; the file is read again when it
    /// changed since the last look. A missing file is an empty hive. The
    /// reference is valid until the next call on this object.
    ///
    /// Writers announce their changes through the hive's change counter, so
    /// a look costs one memory load; without a counter (none yet, or one that
    /// cannot be mapped) and while the file is damaged, each look asks for the
    /// file's status instead. A file changed by anything but this class is
    /// noticed within a second.
    const TRegistryHive& Hive()
    {
        if (!Announced())
            Refresh();
        return *FHive;
    }

    /// A number that changes whenever the hive Hive() answers is read again
    /// or changed: what was found in it stays valid while this stays equal.
    unsigned long long Generation() const { return FGeneration; }
    /// Whether a change may be written: the file was read cleanly, and the
    /// file and its folder (for a missing file: the nearest existing folder)
    /// are writable by access(2) and have a write bit in their mode (so a file
    /// of mode 0444 is read-only even for root).
    bool Writable();

    /// Why the file cannot be written beyond a plain lack of rights: a damaged
    /// or unreadable file, or the failure of the last write. Empty otherwise.
    const std::string& Problem() const { return FProblem; }

    /// Reads the file again under an exclusive lock, applies change and, when
    /// change returns true, replaces the file atomically (temporary file in
    /// the same folder, fsync, rename). False when the hive is not Writable or
    /// the write failed; the file is then as it was.
    bool Modify(const std::function<bool(TRegistryHive&)>& change);

private:
    struct Signature;

    // A hive announced unchanged by its counter is trusted until the second of
    // the clock moves on, then its file is looked at anyway (hand edits, a
    // counter file deleted or replaced): a change shows within a second. time()
    // reads one word the kernel maps, cheaper than any finer clock; a clock set
    // back or forth only brings the look sooner.
    static std::int64_t ClockSecond() { return static_cast<std::int64_t>(std::time(nullptr)); }
    // Whether the hive read is up to date by its counter within this second.
    bool Announced() const
    {
        return FHive && FSignature && FCounter.Attached() && FDamage.empty() &&
               FCounter.Value() == FSeenChanges && ClockSecond() == FLookSecond;
    }
    void Refresh();
    bool UpToDate();
    Signature CurrentSignature() const;
    void Load();
    std::string TargetPath() const; // FPath with a symbolic link followed; "" if dangling
    bool PathWritable() const;
    bool WriteFile(const std::string& text, const std::string& target, int dirFd);
    void AttachCounter();                     // maps FCounter, making it when missing
    void Announce(const std::string& target); // bumps the counter after a write

    TRegistryScope FScope;
    std::string FPath;
    std::unique_ptr<TRegistryHive> FHive;
    std::unique_ptr<Signature> FSignature; // of the file FHive was read from
    std::string FDamage;                   // why the file's content cannot be trusted
    std::string FProblem;
    unsigned long long FGeneration = 0;
    TRegistryChangeCounter FCounter; // beside the file FHive was read from
    std::uint64_t FSeenChanges = 0;  // FCounter's count before FHive was read
    std::int64_t FLookSecond = 0;    // clock second of the last look at the file's status
};

} // namespace ovl
