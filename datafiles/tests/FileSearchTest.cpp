/*
 * Tests the file name mask, the file search and the history of search folders. Each search test
 * builds a temporary tree, declares some of its folders as disks through a made-up mount table,
 * runs the search over that table and compares what the sink recorded. The machine's real disks
 * therefore play no part in the results. Folders have to be mounted before Table() is called,
 * since it parses the text gathered so far.
 */
#include "datafiles/FileSearch.h"

#include "datafiles/FileNameMask.h"
#include "datafiles/SearchHistory.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovl::test::file_search_test {

namespace fs = std::filesystem;

// Records what a search reports; stops it after StopAfter checks when set.
class RecordingSink : public TFileSearchSink {
public:
    // A negative StopAfter short-circuits, so Checks stays 0 in an unlimited search. With
    // StopAfter = 20, calls 1 to 20 return true and call 21 returns false.
    bool Check() override { return StopAfter < 0 || ++Checks <= StopAfter; }
    void FolderShown(const std::string& Folder) override { Shown.push_back(Folder); }
    void FileFound(const TFoundFile& File) override
    {
        // Folder is joined to the name without a separator, so the expected full names hold only
        // if the search reports folders with a trailing "/".
        Found.push_back(File.Folder + File.Name);
        Files.push_back(File);
    }
    std::vector<std::string> Found;
    std::vector<TFoundFile> Files;
    std::vector<std::string> Shown;
    int StopAfter = -1;
    int Checks = 0;
};

// Temporary trees standing for disks, listed in a mountinfo text of our own.
class FakeDisks {
public:
    FakeDisks() { fs::create_directories(FRoot / "sys"); }
    // A folder of the tree (made), without a trailing "/".
    std::string Dir(const std::string& Relative) const
    {
        // A folder that already exists is no error, so Dir also serves to get the name of a folder
        // made earlier.
        fs::create_directories(FRoot.Path() + "/" + Relative);
        return FRoot.Path() + "/" + Relative;
    }
    // A file of the tree with its folders; its full name.
    std::string File(const std::string& Relative, const std::string& Text = "data") const
    {
        const fs::path Name = FRoot.Path() + "/" + Relative;
        fs::create_directories(Name.parent_path());
        WriteText(Name.string(), Text);
        return Name.string();
    }
    // Lists Relative as a disk of file system Type ("ext4", "nfs4", "iso9660",
    // "tmpfs", "proc"); Removable marks its device so in the fake sysfs.
    void Mount(const std::string& Relative, const std::string& Type, bool Removable = false)
    {
        // Numbers start at 1 and differ for each mount, so no two fake disks share a device
        // number.
        const int Minor = ++FCount;
        const std::string Device = "8:" + std::to_string(Minor);
        // Only removable disks get an entry in the fake sysfs; for the others the flag file is
        // simply absent.
        if (Removable) {
            fs::create_directories(FRoot.Path() + "/sys/dev/block/" + Device);
            WriteText(FRoot.Path() + "/sys/dev/block/" + Device + "/removable", "1\n");
        }
        const std::string Source =
            Type == "nfs4" ? "server:/share" : "/dev/sd" + std::to_string(Minor);
        // One line in mountinfo format. The first mount, Mount("a", "ext4"), gives "21 1 8:1 /
        // <root>/a rw - ext4 /dev/sd1 rw": mount id, parent, device, root, mount point, options,
        // separator, type, source and super options.
        FText += std::to_string(20 + Minor) + " 1 " + Device + " / " + Dir(Relative) + " rw - " +
                 Type + " " + Source + " rw\n";
    }
    TMountTable Table() const { return TMountTable::FromText(FText, FRoot.Path() + "/sys"); }
    const std::string& Path() const { return FRoot.Path(); }

private:
    TestFolder FRoot;
    std::string FText;
    int FCount = 0;
};

std::vector<std::string> Search(const FakeDisks& Disks, const std::string& Name,
                                const std::string& Start,
                                const std::vector<std::string>& History = {})
{
    TFileSearch Search({Name, Start, History, Disks.Table()});
    RecordingSink Sink;
    // This sink never asks for a stop, so Run has to report a search that went to its end.
    EXPECT_TRUE(Search.Run(Sink));
    return Sink.Found;
}

TEST(FileNameMaskTest, MatchesWholeNamesWithoutRegardToCase)
{
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Matches;
    };
    // The pairs fix the edges of matching: the pattern must cover the whole name, case is ignored
    // beyond ASCII too, and "*" may match nothing. "*a*b*c" fails on "xxaYYcZZb" because nothing
    // after the last "c" may be left over.
    const Case Cases[] = {
        {"map.shp", "MAP.SHP", true},
        {"map.shp", "map.shpx", false},
        {"map.shp", "amap.shp", false},
        {"карта.shp", "КАРТА.SHP", true},
        {"КАРТА.SHP", "карта.shp", true},
        {"карта.shp", "карты.shp", false},
        {"*.shp", "дороги.SHP", true},
        {"*.shp", "shp", false},
        {"m?p.*", "MAP.dbf", true},
        // "?" is one character, also when it takes two bytes.
        {"?.shp", "ж.shp", true},
        {"??.shp", "ж.shp", false},
        {"*a*b*c", "xxaYYbZZc", true},
        {"*a*b*c", "xxaYYcZZb", false},
        {"*", "", true},
        {"", "a", false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(TFileNameMask(C.Pattern).Matches(C.Name), C.Matches)
            << C.Pattern << " / " << C.Name;
    }
    EXPECT_TRUE(TFileNameMask("*.shp").HasWildcards());
    EXPECT_FALSE(TFileNameMask("map.shp").HasWildcards());
}

TEST(FileSearchTest, LikelyPlacesComeBeforeEveryWalkAndDisksInKindOrder)
{
    FakeDisks Disks;
    // Listed out of order: the search orders disks by kind, then by name.
    Disks.Mount("ram", "tmpfs");
    Disks.Mount("net", "nfs4");
    Disks.Mount("cd", "iso9660");
    Disks.Mount("b", "ext4");
    Disks.Mount("a", "ext4");
    Disks.Mount("proc", "proc");
    Disks.Mount("stick", "vfat", true);
    // The order of this list is the expected order of the results. First the start folder, then
    // the history folder, then the start folder's path tried on disk b. After them come the walks
    // of a and b, and last the network disk, the CD and the memory disk.
    const std::vector<std::string> Places = {
        "a/data/maps/map.shp", "a/hist/map.shp",  "b/data/maps/map.shp",
        "a/zz/deep/map.shp",   "b/other/map.shp", "net/data/maps/map.shp",
        "net/x/map.shp",       "cd/map.shp",      "ram/map.shp"};
    for (const std::string& Place : Places)
        Disks.File(Place);
    // Pseudo file systems and removable disks are never searched.
    Disks.File("proc/map.shp");
    Disks.File("stick/map.shp");

    // The start folder is given with a trailing "/" and the history folder without, so both
    // spellings have to work.
    const std::vector<std::string> Found =
        Search(Disks, "map.shp", Disks.Path() + "/a/data/maps/", {Disks.Path() + "/a/hist"});
    std::vector<std::string> Expected;
    for (const std::string& Place : Places)
        Expected.push_back(Disks.Path() + "/" + Place);
    // Each file once: the walks skip the folders already looked in.
    EXPECT_EQ(Found, Expected);
}

TEST(FileSearchTest, FindsNamesInAnyCaseAndReportsSizeAndTime)
{
    FakeDisks Disks;
    Disks.Mount("a", "ext4");
    // 2048 bytes make the expected size exactly 2.0 KB.
    const std::string Upper = Disks.File("a/Карты/КАРТА.SHP", std::string(2048, 'x'));
    Disks.File("a/Карты/карта.shx");
    Disks.Dir("a/Карты/карта.shp.d");
    // A folder of the name is no file.
    Disks.Dir("a/other/карта.shp");
    const std::time_t Now = std::time(nullptr);

    // The start folder does not exist, so the file can only turn up in the walk of the disk, under
    // a name in the other case.
    TFileSearch Search({"карта.shp", Disks.Path() + "/a/gone", {}, Disks.Table()});
    RecordingSink Sink;
    ASSERT_TRUE(Search.Run(Sink));
    ASSERT_EQ(Sink.Found, std::vector<std::string>{Upper});
    EXPECT_EQ(Sink.Files[0].Name, "КАРТА.SHP");
    EXPECT_EQ(Sink.Files[0].Folder, Disks.Path() + "/a/Карты/");
    EXPECT_DOUBLE_EQ(Sink.Files[0].SizeKb, 2.0);
    // Five seconds of tolerance cover the time between writing the file and reading the clock, and
    // the rounding to whole seconds.
    EXPECT_NEAR(static_cast<double>(Sink.Files[0].Modified), static_cast<double>(Now), 5);
    EXPECT_EQ(Search.StartFilePath(), Disks.Path() + "/a/gone/");
}

TEST(FileSearchTest, WildcardsListEveryMatchOnce)
{
    FakeDisks Disks;
    Disks.Mount("a", "ext4");
    Disks.File("a/x/one.shp");
    Disks.File("a/x/two.SHP");
    Disks.File("a/x/two.dbf");
    Disks.File("a/y/three.shp");
    std::vector<std::string> Found = Search(Disks, "*.shp", Disks.Path() + "/a/x");
    // Fatal on a mismatch, because the partial sort and the indexes below need three elements. The
    // sort itself is needed since the order of files within a folder is not fixed.
    ASSERT_EQ(Found.size(), 3u);
    // The expected folder's files come first.
    std::sort(Found.begin(), Found.begin() + 2);
    EXPECT_EQ(Found[0], Disks.Path() + "/a/x/one.shp");
    EXPECT_EQ(Found[1], Disks.Path() + "/a/x/two.SHP");
    EXPECT_EQ(Found[2], Disks.Path() + "/a/y/three.shp");
}

TEST(FileSearchTest, SymbolicLinksAreNotFollowedSoLoopsEnd)
{
    FakeDisks Disks;
    Disks.Mount("a", "ext4");
    const std::string Real = Disks.File("a/loop/sub/map.shp");
    // The target is relative to the link's own folder, so from a/loop/sub it leads up to a.
    // Following it would enter the same tree again without end.
    fs::create_directory_symlink("../..", Disks.Dir("a/loop/sub") + "/back");
    fs::create_directory_symlink(Disks.Dir("a/loop"), Disks.Dir("a") + "/again");
    // A folder outside the disks, reachable only through a link.
    Disks.File("outside/map.shp");
    fs::create_directory_symlink(Disks.Dir("outside"), Disks.Dir("a") + "/out");
    // A link to a file counts as the file; a dangling one does not.
    const std::string Alias = Disks.Dir("a/alias") + "/map.shp";
    fs::create_symlink(Real, Alias);
    fs::create_symlink(Disks.Path() + "/nowhere", Disks.Dir("a/dangling") + "/map.shp");

    // The start folder does not exist, so both files must come from the walk; its order is not
    // fixed, hence the sort.
    std::vector<std::string> Found = Search(Disks, "map.shp", Disks.Path() + "/elsewhere");
    std::sort(Found.begin(), Found.end());
    EXPECT_EQ(Found, (std::vector<std::string>{Alias, Real}));
}

TEST(FileSearchTest, ABindMountIsWalkedOnce)
{
    FakeDisks Disks;
    Disks.Mount("a", "ext4");
    Disks.Mount("b", "ext4");
    const std::string Real = Disks.File("a/shared/map.shp");
    const std::string Bound = Disks.Dir("b/bound");
    // Mounting needs privileges that an ordinary user or a container may lack; the test is then
    // skipped, not failed. The bind is not entered in the fake mount table, so the search is not
    // told of it.
    if (mount(Disks.Dir("a/shared").c_str(), Bound.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mount here (" << std::strerror(errno) << ")";
    const std::vector<std::string> Found = Search(Disks, "map.shp", Disks.Path() + "/c");
    // Detached before Disks goes out of scope, so no live mount is left in the temporary tree.
    // MNT_DETACH works even while the mount is busy.
    umount2(Bound.c_str(), MNT_DETACH);
    EXPECT_EQ(Found, std::vector<std::string>{Real});
}

TEST(FileSearchTest, UnreadableFoldersAreSkipped)
{
    FakeDisks Disks;
    Disks.Mount("a", "ext4");
    Disks.File("a/locked/map.shp");
    const std::string Open = Disks.File("a/open/map.shp");
    // Opens the tree to other users whatever the umask, since the search may run under another
    // user id.
    for (const auto& Entry : fs::recursive_directory_iterator(Disks.Path()))
        fs::permissions(Entry.path(), fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    // The iterator does not visit the folder it starts from, so the root gets its rights
    // separately.
    fs::permissions(Disks.Path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Must come after the loop, which would otherwise unlock the folder again.
    fs::permissions(Disks.Path() + "/a/locked", fs::perms::none);
    // The superuser reads every folder: the search runs as nobody.
    int Pipe[2];
    ASSERT_EQ(pipe(Pipe), 0);
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[0]);
        // The group is dropped first: once the user id is no longer 0, the process may not change
        // its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        TFileSearch Search({"map.shp", Disks.Path() + "/x", {}, Disks.Table()});
        RecordingSink Sink;
        const bool Ended = Search.Run(Sink);
        std::string Text;
        for (const std::string& Name : Sink.Found)
            Text += Name + "\n";
        (void)!write(Pipe[1], Text.data(), Text.size());
        // _exit ends the child without running destructors, so its copies of Disks and of the
        // test's state clean up nothing the parent still uses.
        _exit(Ended ? 0 : 1);
    }
    // Without this the parent would hold a write end itself, and the read loop would never see the
    // end of the pipe.
    close(Pipe[1]);
    std::string Text;
    char Buffer[256];
    for (ssize_t N; (N = read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Text.append(Buffer, static_cast<std::size_t>(N));
    close(Pipe[0]);
    int Status = 0;
    // Waited for only after the pipe is drained: a child blocked on a full pipe would never exit.
    waitpid(Child, &Status, 0);
    // Restored before the fatal checks, so the folder is accessible again even when one of them
    // ends the test.
    fs::permissions(Disks.Path() + "/a/locked", fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(Status));
    // 0 means the search ran to its end, 1 that it reported a stop, and 2 that the child could not
    // give up its rights.
    ASSERT_EQ(WEXITSTATUS(Status), 0);
    EXPECT_EQ(Text, Open + "\n");
}

TEST(FileSearchTest, AStoppedSearchEndsAtItsNextCheck)
{
    FakeDisks Disks;
    Disks.Mount("a", "ext4");
    for (int I = 0; I < 50; ++I)
        Disks.File("a/d" + std::to_string(I) + "/map.shp");
    TFileSearch Search({"map.shp", Disks.Path() + "/x", {}, Disks.Table()});
    RecordingSink Sink;
    Sink.StopAfter = 20;
    EXPECT_FALSE(Search.Run(Sink));
    // The 21st check is the one refused, and the count shows that the search asks no more after a
    // refusal.
    EXPECT_EQ(Sink.Checks, 21);
    EXPECT_LT(Sink.Found.size(), 20u);
}

TEST(FileSearchTest, NothingFoundReportsNothing)
{
    FakeDisks Disks;
    Disks.Mount("a", "ext4");
    Disks.File("a/x/other.shp");
    // The disk holds only a file of another name, so an empty result still goes with a search that
    // ran to its end.
    EXPECT_TRUE(Search(Disks, "map.shp", Disks.Path() + "/a/x").empty());
    // A start outside every disk still looks in its own folder.
    const std::string Loose = Disks.File("loose/map.shp");
    EXPECT_EQ(Search(Disks, "map.shp", Disks.Path() + "/loose"), std::vector<std::string>{Loose});
}

TEST(SearchHistoryTest, KeepsTheTenNewestFoldersOnceEach)
{
    TSearchHistory History;
    // Eleven folders, 0 to 10, are one more than the history keeps, so /data/0/ drops out and
    // /data/1/ becomes the oldest.
    for (int I = 0; I < 11; ++I)
        History.Remember("/data/" + std::to_string(I));
    ASSERT_EQ(History.Folders().size(), 10u);
    EXPECT_EQ(History.Folders().front(), "/data/10/");
    EXPECT_EQ(History.Folders().back(), "/data/1/");
    // Already stored from the name without the slash: the entry moves to the front instead of
    // being added, and the size stays 10.
    History.Remember("/data/5/");
    EXPECT_EQ(History.Folders().front(), "/data/5/");
    EXPECT_EQ(History.Folders().size(), 10u);
    EXPECT_EQ(std::count(History.Folders().begin(), History.Folders().end(), "/data/5/"), 1);
    // Folders differing in case are two folders here.
    History.Remember("/DATA/5");
    EXPECT_EQ(History.Folders()[0], "/DATA/5/");
    EXPECT_EQ(History.Folders()[1], "/data/5/");
}

} // namespace ovl::test::file_search_test
