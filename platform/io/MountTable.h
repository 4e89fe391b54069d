#pragma once
// The process's mounts and what kind of disk each is, where the system asked
// for the type of a drive: files are locked only on local disks, and
// searches visit likely places first.

#include <string>
#include <vector>

namespace ovl {

/// What kind of disk a mount is.
enum TMountKind {
    mkFixed,     ///< a local disk, and anything not known to be another kind
    mkRam,       ///< memory (tmpfs, ramfs)
    mkRemovable, ///< a removable device (a USB stick, a memory card)
    mkOptical,   ///< a CD or DVD file system
    mkNetwork,   ///< a file system of another machine (NFS, SMB, ...)
};

/// One mount of the table.
struct TMount {
    std::string MountPoint; ///< absolute, without a trailing "/" (but "/")
    std::string FileSystem; ///< the kernel's type name ("ext4", "nfs4", "fuse.sshfs")
    std::string Source;     ///< the device or remote share ("/dev/sda1", "srv:/home")
    TMountKind Kind = mkFixed;
};

/// The mounts of a process as the kernel lists them (its mountinfo).
class TMountTable {
public:
    /// The mounts of this process ("/proc/self/mountinfo"). A table that
    /// cannot be read holds no mounts and says why (Problem), which is also
    /// written to the standard error.
    static TMountTable Current();
    /// The mounts listed by `mountInfo`, text in the kernel's mountinfo
    /// layout. Removable devices are looked up under `sysRoot` (the sysfs
    /// folder, "/sys" on a running system; a fixture folder in tests).
    static TMountTable FromText(const std::string& mountInfo, const std::string& sysRoot = "/sys");

    /// The mounts in the order listed; later mounts hide earlier ones.
    const std::vector<TMount>& Mounts() const { return FMounts; }
    /// Why the table holds nothing ("" when it was read).
    const std::string& Problem() const { return FProblem; }

    /// The mount that holds `path` (made absolute, symbolic links followed
    /// where it exists); nullptr when no mount covers it.
    const TMount* MountOf(const std::string& path) const;
    /// The kind of the mount that holds `path`; mkFixed when none does.
    TMountKind KindOf(const std::string& path) const;

private:
    std::vector<TMount> FMounts;
    std::string FProblem;
};

/// The kind of a mount from its file-system type, its source, its mount
/// point and, for block devices, whether sysfs under `sysRoot` marks the
/// device ("major:minor") removable.
TMountKind ClassifyMount(const std::string& fileSystem, const std::string& source,
                         const std::string& mountPoint, const std::string& device,
                         const std::string& sysRoot);

/// The name of this machine (the host name); "" when it cannot be read.
std::string GetComputerName();

} // namespace ovl
