/*
 * Turns the kernel's mountinfo text into a list of mounts, each with a disk kind, and finds the
 * mount that a path lies on. The text is parsed line by line, and each mount is classified once,
 * during parsing, so later queries only search the list. List order matters, because a later mount
 * on the same point hides an earlier one. When no mount is known or none covers a path, the answer
 * falls back to a fixed disk.
 */
#include "platform/io/MountTable.h"

#include "platform/io/FileUtils.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace ovl {

namespace {

constexpr const char* kMountInfo = "/proc/self/mountinfo";

// Types of file systems that live on another machine.
constexpr std::array<std::string_view, 19> kNetworkTypes = {
    "nfs",        "nfs4",           "cifs",        "smb3",      "smbfs",      "ncpfs", "ncp",
    "afs",        "ceph",           "glusterfs",   "9p",        "lustre",     "davfs", "coda",
    "fuse.sshfs", "fuse.glusterfs", "fuse.davfs2", "fuse.s3fs", "fuse.rclone"};
constexpr std::array<std::string_view, 2> kRamTypes = {"tmpfs", "ramfs"};
constexpr std::array<std::string_view, 2> kOpticalTypes = {"iso9660", "udf"};

template <size_t N> bool OneOf(const std::array<std::string_view, N>& list, std::string_view s)
{
    for (const std::string_view item : list)
        if (item == s)
            return true;
    return false;
}

// mountinfo writes space, tab, newline and backslash in names as \ooo.
std::string Unescape(const std::string& field)
{
    std::string result;
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash that does not start a full three-digit octal code is copied as it is. The
        // first digit stops at 3 so that the value fits a byte: "\040" gives 0 * 64 + 4 * 8 + 0 =
        // 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            result += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                        (field[i + 3] - '0'));
            // Together with the loop's own increment this passes all four characters of the code.
            i += 3;
        } else {
            result += field[i];
        }
    }
    return result;
}

bool ReadFlag(const std::string& fileName)
{
    std::ifstream in(fileName);
    int value = 0;
    // A file that is missing or holds no number counts as false, so the caller can probe paths
    // that may not exist.
    return in >> value && value == 1;
}

// A partition has no flag of its own; its disk, one folder up, has it.
bool DeviceRemovable(const std::string& device, const std::string& sysRoot)
{
    // Major number 0 is used for mounts with no block device behind them, so sysfs has no disk to
    // ask about.
    if (device.empty() || device.starts_with("0:"))
        return false;
    const std::string base = sysRoot + "/dev/block/" + device;
    // The "major:minor" entry in sysfs is a link to the device's folder, and ".." is taken from
    // the link's target: for a partition such as sda1 that leads to the folder of sda.
    return ReadFlag(base + "/removable") || ReadFlag(base + "/../removable");
}

// One line of mountinfo: "id parent major:minor root mountpoint options
// [optional fields] - type source superoptions". False for a line that
// does not have that shape.
bool ParseLine(const std::string& line, const std::string& sysRoot, TMount& mount)
{
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;)
        fields.push_back(field);
    // Six fixed fields come first, then any number of optional ones up to "-". In "36 35 8:1 /
    // /mnt rw shared:1 - ext4 /dev/sda1 rw" the dash is field 7, so the type is field 8 and the
    // source field 9.
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-")
        ++dash;
    // Without a "-" the search ends at fields.size(), which fails the second test too; passing it
    // guarantees that both fields read after the dash exist.
    if (fields.size() < 6 || dash + 2 >= fields.size())
        return false;
    // Unescaping has to follow the split at blanks, or a mount point with a space in it would fall
    // into two fields.
    mount.MountPoint = Unescape(fields[4]);
    mount.FileSystem = fields[dash + 1];
    mount.Source = Unescape(fields[dash + 2]);
    if (mount.MountPoint.empty() || mount.MountPoint.front() != '/')
        return false;
    mount.Kind =
        ClassifyMount(mount.FileSystem, mount.Source, mount.MountPoint, fields[2], sysRoot);
    return true;
}

bool Covers(const std::string& mountPoint, const std::string& path)
{
    // The root needs its own case: the test below would look for a "/" at index 1 and reject
    // "/home".
    if (mountPoint == "/")
        return true;
    // The match must end at a whole folder name: "/home" covers "/home" and "/home/a" but not
    // "/homework".
    return path.starts_with(mountPoint) &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

} // namespace

TMountKind ClassifyMount(const std::string& fileSystem, const std::string& source,
                         const std::string& mountPoint, const std::string& device,
                         const std::string& sysRoot)
{
    // The first match wins, so the order sets the priority: an optical file system on a removable
    // device is mkOptical. A source such as "//server/share" counts as a network share even when
    // its type is not listed.
    if (OneOf(kNetworkTypes, fileSystem) || source.starts_with("//"))
        return mkNetwork;
    if (OneOf(kRamTypes, fileSystem))
        return mkRam;
    if (OneOf(kOpticalTypes, fileSystem))
        return mkOptical;
    // The mount point also decides, which catches media that sysfs does not mark as removable.
    if (DeviceRemovable(device, sysRoot) || mountPoint.starts_with("/media/") ||
        mountPoint.starts_with("/run/media/"))
        return mkRemovable;
    return mkFixed;
}

TMountTable TMountTable::Current()
{
    std::ifstream in(kMountInfo);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    if (!in || text.str().empty()) {
        TMountTable table;
        table.FProblem = std::string("Cannot read ") + kMountInfo + ": every disk counts as fixed";
        std::fprintf(stderr, "ovl: %s\n", table.FProblem.c_str());
        return table;
    }
    return FromText(text.str());
}

TMountTable TMountTable::FromText(const std::string& mountInfo, const std::string& sysRoot)
{
    TMountTable table;
    std::istringstream in(mountInfo);
    for (std::string line; std::getline(in, line);) {
        TMount mount;
        // A line of another shape is skipped without losing the mounts around it.
        if (ParseLine(line, sysRoot, mount))
            table.FMounts.push_back(std::move(mount));
    }
    if (table.FMounts.empty()) {
        table.FProblem = "The mount table lists no mount: every disk counts as fixed";
        std::fprintf(stderr, "ovl: %s\n", table.FProblem.c_str());
    }
    return table;
}

const TMount* TMountTable::MountOf(const std::string& path) const
{
    std::error_code ec;
    // Links are resolved in the part of the path that exists and the rest is appended, so a file
    // yet to be created can be asked about. On an error the merely expanded name is used.
    std::string full = std::filesystem::weakly_canonical(ExpandFileName(path), ec).string();
    if (ec || full.empty())
        full = ExpandFileName(path);
    if (full.size() > 1 && full.back() == '/')
        full.pop_back();
    // The last mount on the longest covering point is the one in sight.
    const TMount* found = nullptr;
    for (const TMount& mount : FMounts)
        if (Covers(mount.MountPoint, full) &&
            (!found || mount.MountPoint.size() >= found->MountPoint.size()))
            found = &mount;
    // Points into FMounts, so it must not be used after the table is gone.
    return found;
}

TMountKind TMountTable::KindOf(const std::string& path) const
{
    const TMount* mount = MountOf(path);
    return mount ? mount->Kind : mkFixed;
}

std::string GetComputerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The zeroed buffer and the length reduced by one keep the name terminated even if the system
    // cuts it short.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace ovl
