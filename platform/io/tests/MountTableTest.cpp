/*
 * Checks how a mount table in the mountinfo text format turns a path into a mount and a kind such
 * as fixed, removable or network. Most cases parse fixed text, with a temporary folder standing in
 * for sysfs, so their results don't depend on the machine. The last test reads the running
 * system's table and therefore mostly compares answers with each other instead of with fixed
 * values.
 */
#include "platform/io/MountTable.h"

#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ovl::test {
namespace {

// A desktop: a disk, a USB stick (removable by sysfs), a DVD, memory, a
// Windows share and a folder with a space in its name.
constexpr const char* kDesktop =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
    "24 22 0:5 / /dev rw,nosuid shared:2 - devtmpfs udev rw\n"
    "25 22 0:25 / /run rw,nosuid shared:5 - tmpfs tmpfs rw,size=1635804k\n"
    "26 22 8:1 / /boot/efi rw,relatime shared:6 - vfat /dev/sda1 rw\n"
    "27 22 8:17 / /mnt/stick rw,nosuid shared:7 - vfat /dev/sdb1 rw\n"
    "28 25 11:0 / /run/media/anna/DISC ro,nosuid shared:8 - iso9660 /dev/sr0 ro\n"
    "29 22 0:50 / /mnt/office rw,relatime shared:9 - cifs //server/maps rw,vers=3.0\n"
    "30 22 8:2 /data /home/anna/My\\040Maps rw,relatime shared:1 - ext4 /dev/sda2 rw\n";

// A home folder on NFS, and an automounter point that the real mount hides.
constexpr const char* kNfsHome =
    "20 1 253:0 / / rw,relatime shared:1 - xfs /dev/mapper/root rw\n"
    "40 20 0:44 / /home rw,relatime shared:20 - autofs systemd-1 rw,fd=43\n"
    "41 40 0:52 / /home rw,relatime shared:21 - nfs4 fs1:/export/home rw,vers=4.2\n";

// A container: an overlay root, its own /tmp in memory, a bind mount of
// the host's disk and a 9p share.
constexpr const char* kContainer =
    "500 400 0:120 / / rw,relatime master:1 - overlay overlay rw,lowerdir=/l,upperdir=/u\n"
    "501 500 0:121 / /tmp rw,nosuid,nodev - tmpfs tmpfs rw\n"
    "502 500 259:2 /srv/work /work rw,relatime - ext4 /dev/nvme0n1p2 rw\n"
    "503 500 0:122 / /mnt/host rw,relatime - 9p hostshare rw,trans=virtio\n";

TEST(MountTable, FixturesClassEachPath)
{
    // A small copy of the sysfs layout: dev/block maps a device number to its device folder, and
    // the removable flag lies in the disk's folder, one level above the partition.
    TestFolder sys;
    std::filesystem::create_directories(sys / "devices/sdb/sdb1");
    std::filesystem::create_directories(sys / "devices/sda/sda1");
    std::filesystem::create_directories(sys / "dev/block");
    WriteText(sys / "devices/sdb/removable", "1\n");
    WriteText(sys / "devices/sda/removable", "0\n");
    // The link target is relative to dev/block, so two steps up reach the root of the tree. The
    // number 8:17 is the one kDesktop gives for /mnt/stick; its disk sdb says 1, which makes the
    // mount removable. 8:1 leads to sda, which says 0, so /boot/efi stays fixed.
    std::filesystem::create_directory_symlink("../../devices/sdb/sdb1", sys / "dev/block/8:17");
    std::filesystem::create_directory_symlink("../../devices/sda/sda1", sys / "dev/block/8:1");

    // The deepest mount point that contains the path wins, compared by whole names: /mnt/stickier
    // is not under /mnt/stick and falls back to the root. Parent steps are resolved first, so
    // /mnt/office/../stick/a belongs to the stick. Where two mounts share /home, the later nfs4
    // line decides, and the \040 in the table must come back as a space.
    const struct {
        const char* table;
        const char* path;
        TMountKind kind;
        const char* mountPoint;
    } cases[] = {
        {kDesktop, "/home/anna/plan.map", mkFixed, "/"},
        {kDesktop, "/boot/efi/x", mkFixed, "/boot/efi"},
        {kDesktop, "/mnt/stick/maps/a.shp", mkRemovable, "/mnt/stick"},
        {kDesktop, "/mnt/stickier/a.shp", mkFixed, "/"},
        {kDesktop, "/run/media/anna/DISC/a.shp", mkOptical, "/run/media/anna/DISC"},
        {kDesktop, "/run/user/1000/x", mkRam, "/run"},
        {kDesktop, "/mnt/office/roads.shp", mkNetwork, "/mnt/office"},
        {kDesktop, "/home/anna/My Maps/a.map", mkFixed, "/home/anna/My Maps"},
        {kDesktop, "/mnt/office/../stick/a", mkRemovable, "/mnt/stick"},
        {kNfsHome, "/home/anna/plan.map", mkNetwork, "/home"},
        {kNfsHome, "/home", mkNetwork, "/home"},
        {kNfsHome, "/var/tmp/x", mkFixed, "/"},
        {kContainer, "/tmp/x.map", mkRam, "/tmp"},
        {kContainer, "/work/main/x.map", mkFixed, "/work"},
        {kContainer, "/mnt/host/x.map", mkNetwork, "/mnt/host"},
        {kContainer, "/usr/share/x", mkFixed, "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const TMountTable table = TMountTable::FromText(c.table, sys.Path());
        EXPECT_EQ(table.KindOf(c.path), c.kind) << c.path;
        // Stops the test on a null mount, since the next line dereferences it.
        ASSERT_NE(table.MountOf(c.path), nullptr) << c.path;
        EXPECT_EQ(table.MountOf(c.path)->MountPoint, c.mountPoint) << c.path;
        EXPECT_EQ(table.Problem(), "");
    }
    const TMountTable desktop = TMountTable::FromText(kDesktop, sys.Path());
    // All nine lines must parse before index 7, the cifs line, is looked at. Its source and file
    // system stand after the lone dash, because the number of optional fields before the dash
    // varies.
    ASSERT_EQ(desktop.Mounts().size(), 9u);
    EXPECT_EQ(desktop.Mounts()[7].Source, "//server/maps");
    EXPECT_EQ(desktop.Mounts()[7].FileSystem, "cifs");
}

TEST(MountTable, AnUnreadableTableClassesEverythingFixed)
{
    // The last text has all its fields, but its mount point is not an absolute path, so the line
    // is rejected too.
    for (const char* text :
         {"", "garbage\n", "1 2 3\n", "1 0 8:1 / relative rw - ext4 /dev/x rw\n"}) {
        SCOPED_TRACE(text);
        const TMountTable table = TMountTable::FromText(text);
        EXPECT_TRUE(table.Mounts().empty()) << text;
        // Problem tells an unreadable table apart from a good one, as KindOf still answers mkFixed
        // and MountOf gives null.
        EXPECT_NE(table.Problem(), "") << text;
        EXPECT_EQ(table.KindOf("/home/x"), mkFixed) << text;
        EXPECT_EQ(table.MountOf("/home/x"), nullptr) << text;
    }
}

TEST(MountTable, TheMachinesOwnTable)
{
    const TMountTable table = TMountTable::Current();
    EXPECT_EQ(table.Problem(), "");
    // The root is always mounted; a path resolves through symbolic links.
    ASSERT_NE(table.MountOf("/"), nullptr);
    TestFolder dir;
    // Pointers are compared, so both paths must reach the same entry. The second path doesn't
    // exist, and its missing parts must not prevent the lookup.
    EXPECT_EQ(table.MountOf(dir.Path()), table.MountOf(dir / "not/yet/made"));
    std::filesystem::create_directory_symlink("/dev/shm", dir / "shm");
    // The path must be followed through the link to /dev/shm; judged by its spelling alone it
    // would get the kind of the temporary folder.
    EXPECT_EQ(table.KindOf(dir / "shm/x"), table.KindOf("/dev/shm/x"));
    EXPECT_FALSE(GetComputerName().empty());
}

} // namespace
} // namespace ovl::test
