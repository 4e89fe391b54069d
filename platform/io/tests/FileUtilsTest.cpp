/*
 * Checks the helpers for paths and folders, the search for names in any letter case, the replacing
 * of a file by SafeReplaceFile, and the mapping of open failures to TWindowsError codes.
 * SafeReplaceFile lets a writer fill a temporary, deals with the backup and only then gives the
 * new contents the target's name, reporting each step through OnStep. The tests stop it at those
 * steps, make the writer fail, or take away rights, and then look at what the folder holds.
 * Crashes and the loss of root rights happen in a child process, where RunInChild returns true if
 * the child was killed.
 */
#include "platform/io/FileUtils.h"

#include "platform/io/FileStream.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ovl::test {
namespace {

TEST(FileUtils, PartsOfAFileName)
{
    // The path keeps its final slash, so path and file joined give the name again. The extension
    // starts at the last dot of the file part: "plan.tar.gz" has ".gz", the dot in "dir.v2/readme"
    // does not count, and ".profile" is all extension, so changing it leaves just ".new".
    const struct {
        const char* name;
        const char* path;
        const char* file;
        const char* ext;
        const char* changed; // ChangeFileExt(name, ".new")
    } cases[] = {
        {"/data/maps/plan.map", "/data/maps/", "plan.map", ".map", "/data/maps/plan.new"},
        {"plan.tar.gz", "", "plan.tar.gz", ".gz", "plan.tar.new"},
        {"dir.v2/readme", "dir.v2/", "readme", "", "dir.v2/readme.new"},
        {"a/.profile", "a/", ".profile", ".profile", "a/.new"},
        {"a/name.", "a/", "name.", ".", "a/name.new"},
        {"a/", "a/", "", "", "a/.new"},
        {"", "", "", "", ".new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ChangeFileExt(c.name, ".new"), c.changed) << c.name;
    }
    EXPECT_EQ(ChangeFileExt("x.shp", ""), "x");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/b"), "a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/b/"), "a/b/");
    // An empty path gets its delimiter too, which turns it into the root folder.
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
}

TEST(FileUtils, ExpandAndNormalisePaths)
{
    const std::string cwd = std::filesystem::current_path().string();
    // Dots are resolved in the text, a final slash is kept if there was one, and a relative name
    // is put after the current folder. An empty name stays empty and does not become the current
    // folder.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"/a/b/../c/./d", "/a/c/d"}, {"/a/b/..", "/a"}, {"/a/b/", "/a/b/"},
        {"x/y", cwd + "/x/y"},       {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ExpandFileName(c.in), c.out) << c.in;
    }
    // Only the separators change: the leading ".." is not resolved, letters outside ASCII pass
    // through, and both slashes before a server name remain.
    EXPECT_EQ(NormalizeStoredPath("..\\Data\\Карта.shp"), "../Data/Карта.shp");
    EXPECT_EQ(NormalizeStoredPath("\\\\server\\share\\x"), "//server/share/x");
}

TEST(FileUtils, ExistsDeleteRenameAndForceDirectories)
{
    TestFolder dir;
    WriteText(dir / "a", "A");
    WriteText(dir / "b", "B");
    EXPECT_TRUE(FileExists(dir / "a"));
    EXPECT_FALSE(FileExists(dir.Path()));
    EXPECT_TRUE(DirectoryExists(dir.Path()));
    EXPECT_FALSE(DirectoryExists(dir / "a"));

    // The system's own rename would replace b without a word, so the refusal has to come from
    // RenameFile.
    EXPECT_FALSE(RenameFile(dir / "a", dir / "b")); // never replaces
    EXPECT_EQ(ReadText(dir / "b"), "B");
    EXPECT_TRUE(RenameFile(dir / "a", dir / "c"));
    EXPECT_EQ(ReadText(dir / "c"), "A");
    EXPECT_FALSE(FileExists(dir / "a"));

    EXPECT_TRUE(ForceDirectories(dir / "x/y/z"));
    // The result tells whether the folder is there, not whether this call made it.
    EXPECT_TRUE(ForceDirectories(dir / "x/y/z"));  // already there
    EXPECT_FALSE(ForceDirectories(dir / "c/sub")); // a file is in the way
    EXPECT_FALSE(ForceDirectories(""));

    EXPECT_FALSE(DeleteFile(dir / "x")); // a folder
    EXPECT_TRUE(DirectoryExists(dir / "x"));
    // Deleting returns true only if a file was removed; the second call finds nothing and returns
    // false instead of raising.
    EXPECT_TRUE(DeleteFile(dir / "c"));
    EXPECT_FALSE(DeleteFile(dir / "c"));
}

TEST(FileUtils, ResolvesNamesWhateverTheirLetterCase)
{
    TestFolder dir;
    ForceDirectories(dir / "Data/Карты");
    // The three files share one stem in three spellings, so a hit cannot come from changing the
    // whole name to upper or lower case.
    WriteText(dir / "Data/Карты/ROADS.SHX", "");
    WriteText(dir / "Data/Карты/roads.shp", "");
    WriteText(dir / "Data/Карты/Roads.dbf", "");
    const std::string base = dir / "Data/Карты/";
    // Folders are matched without regard to case as well, including Cyrillic letters, and the
    // result has the spelling found on disk. If the file or a folder on the way is not there, the
    // result is empty.
    const struct {
        std::string asked;
        std::string found;
    } cases[] = {
        {dir / "data/кАРТЫ/roads.shx", base + "ROADS.SHX"},
        {dir / "Data/Карты/roads.shp", base + "roads.shp"},
        {dir / "DATA/КАРТЫ/ROADS.DBF", base + "Roads.dbf"},
        {dir / "Data/Карты/roads.prj", ""},
        {dir / "Other/roads.shp", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked << " " << c.found);
        EXPECT_EQ(ResolveFileNameCase(c.asked), c.found) << c.asked;
    }
    EXPECT_EQ(FindSiblingFile(base + "roads.shp", ".shx"), base + "ROADS.SHX");
    // Both the stem and the extension differ in case from the file that is found, so swapping the
    // extension alone would not do.
    EXPECT_EQ(FindSiblingFile(base + "ROADS.SHX", ".DBF"), base + "Roads.dbf");
    EXPECT_EQ(FindSiblingFile(base + "roads.shp", ".prj"), "");
}

TEST(FileUtils, ResolveWithSeveralCaseMatchesPrefersTheExactName)
{
    TestFolder dir;
    WriteText(dir / "x.SHX", "upper");
    WriteText(dir / "x.shx", "lower");
    // The exact name wins although "x.SHX" sorts before it.
    EXPECT_EQ(ResolveFileNameCase(dir / "x.shx"), dir / "x.shx");
    // Neither file has this exact spelling. Upper-case letters come before lower-case ones in byte
    // order, so "x.SHX" is the smaller name, and the choice does not depend on the order in which
    // the folder lists its files.
    EXPECT_EQ(ResolveFileNameCase(dir / "X.Shx"), dir / "x.SHX"); // the smallest name
}

// --- safe replacement -------------------------------------------------------

TEST(SafeReplaceFile, NewContentsTakeTheNameAndBackupIsKeptOnRequest)
{
    for (const bool keepBackup : {false, true}) {
        SCOPED_TRACE(keepBackup);
        TestFolder dir;
        const std::string target = dir / "plan.map";
        WriteText(target, "old");
        WriteText(BackupFileName(target), "older backup");
        SafeReplaceFile(
            target, [](TStream& s) { s.WriteBuffer("new", 3); }, keepBackup);
        EXPECT_EQ(ReadText(target), "new");
        // Without a backup request an earlier backup is left as it was, neither deleted nor
        // refreshed.
        EXPECT_EQ(ReadText(dir / "plan.map~"), keepBackup ? "old" : "older backup");
        EXPECT_EQ(dir.Entries().size(), 2u) << "temporary left behind";
    }
}

TEST(SafeReplaceFile, FailingWriterLeavesOldFileAndNoTemporary)
{
    TestFolder dir;
    const std::string target = dir / "plan.map";
    WriteText(target, "old contents");
    EXPECT_THROW(SafeReplaceFile(
                     target,
                     [](TStream& s) {
                         s.WriteBuffer("partial", 7);
                         // Raised after seven bytes have been written. The caller must get this
                         // same exception type, and although a backup is requested none may
                         // appear, since the target was never going to be replaced.
                         throw EWriteError();
                     },
                     true),
                 EWriteError);
    EXPECT_EQ(ReadText(target), "old contents");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"plan.map"});
}

TEST(SafeReplaceFile, CreatesMissingTargetAndKeepsPermissionsOfReplacedOne)
{
    TestFolder dir;
    SafeReplaceFile(
        dir / "fresh.txt", [](TStream& s) { s.WriteBuffer("1", 1); }, true);
    EXPECT_EQ(ReadText(dir / "fresh.txt"), "1");
    // With no old file there is nothing to back up, even on request.
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh.txt~"));

    WriteText(dir / "script", "old");
    ::chmod((dir / "script").c_str(), 0751);
    SafeReplaceFile(
        dir / "script", [](TStream& s) { s.WriteBuffer("new", 3); }, false);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "script").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits. A newly created plain file
    // normally has no execute bits, so 0751 shows that the mode of the old file was carried over.
    EXPECT_EQ(st.st_mode & 07777, 0751u);
}

TEST(SafeReplaceFile, FollowsSymbolicLinks)
{
    TestFolder dir;
    WriteText(dir / "real", "old");
    std::filesystem::create_symlink(dir / "real", dir / "link");
    SafeReplaceFile(
        dir / "link", [](TStream& s) { s.WriteBuffer("new", 3); }, false);
    // Giving the new contents the name "link" would turn the link into a plain file and leave
    // "real" with the old text. The link has to be followed first.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(ReadText(dir / "real"), "new");
}

TEST(SafeReplaceFile, RefusesAFileHeldWithWritingDenied)
{
    TestFolder dir;
    const std::string target = dir / "locked.map";
    WriteText(target, "old");
    // Held until the test ends, so the save meets the share mode although the file's permissions
    // would allow writing.
    TFileStream lock(target, fmOpenRead | fmShareDenyWrite);
    EXPECT_THROW(SafeReplaceFile(
                     target, [](TStream& s) { s.WriteBuffer("new", 3); }, false),
                 EFCreateError);
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"locked.map"});
}

// Runs the save in a child process, as nobody when this is root (who may
// write anything); true when it was refused with EFCreateError.
bool RefusedWithoutRoot(const std::function<void()>& save)
{
    // The answer travels in how the child ends. A refused save lets it return normally, an
    // accepted one makes it kill itself, and so the result of RunInChild is negated.
    return !RunInChild([&] {
        // Giving up root cannot be undone, so it is done in the child and the test process keeps
        // its rights.
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            throw std::runtime_error("cannot drop root rights");
        try {
            save();
        } catch (const EFCreateError&) {
            return;
        }
        KillThisProcess(); // the answer: accepted
    });
}

TEST(SafeReplaceFile, RefusesAFileWithoutWriteRights)
{
    TestFolder dir;
    ::chmod(dir.Path().c_str(), 0777);
    // The folder is open to everyone, which is all that a rename over the file requires. Only the
    // file's own mode, set below, speaks against the save, so SafeReplaceFile must check it
    // itself.
    const std::string target = dir / "readonly.map";
    WriteText(target, "old");
    ::chmod(target.c_str(), 0444);
    EXPECT_TRUE(RefusedWithoutRoot([&] {
        SafeReplaceFile(
            target, [](TStream& s) { s.WriteBuffer("new", 3); }, false);
    }));
    EXPECT_EQ(ReadText(target), "old");
}

TEST(SafeReplaceFile, MovesAPreparedFileIntoPlace)
{
    TestFolder dir;
    const std::string target = dir / "plan.map";
    WriteText(target, "old");
    WriteText(dir / "prepared", "new");
    SafeReplaceFile(target, dir / "prepared", true);
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(ReadText(BackupFileName(target)), "old");
    // The prepared file is used up: it takes the target's name and no copy stays behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "prepared"));
    // The prepared file is gone now, so the same call must fail before it touches the target.
    EXPECT_THROW(SafeReplaceFile(target, dir / "missing", true), EFOpenError);
    EXPECT_EQ(ReadText(target), "new");
}

TEST(SafeReplaceFile, CallersNamesForTemporaryAndBackup)
{
    TestFolder dir;
    const std::string target = dir / "base.gdi";
    WriteText(target, "old");
    WriteText(dir / "base.gd~", "older backup");
    // A temporary of a fixed name may be left from an earlier save. It must not stop this one, and
    // it is gone afterwards.
    WriteText(dir / "base.g~~", "stale temporary");
    SafeReplaceFile(
        target, [](TStream& s) { s.WriteBuffer("new", 3); },
        TReplaceNames(dir / "base.g~~", dir / "base.gd~"));
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(ReadText(dir / "base.gd~"), "old");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"base.gdi", "base.gd~"}));

    // A font drops its stale backup and keeps none.
    const std::string font = dir / "roman.xfn";
    WriteText(font, "old font");
    WriteText(font + "~", "stale backup");
    // With the last argument false the old backup is deleted and no new one made. This differs
    // from a plain save without a backup, which leaves an earlier backup alone.
    const TReplaceNames names(dir / "roman.x~~", font + "~", false);
    SafeReplaceFile(
        font, [](TStream& s) { s.WriteBuffer("new font", 8); }, names);
    EXPECT_EQ(ReadText(font), "new font");
    EXPECT_FALSE(std::filesystem::exists(font + "~"));
    EXPECT_FALSE(std::filesystem::exists(dir / "roman.x~~"));

    // Names that would remove or overwrite the file being saved are refused.
    const std::string same[][2] = {
        {font, ""},
        {"", font},
        {dir / "x~~", dir / "x~~"},
        {dir / ("../" + ExtractFileName(dir.Path()) + "/roman.xfn"), ""}};
    for (const auto& names : same) {
        EXPECT_THROW(SafeReplaceFile(
                         font, [](TStream& s) { s.WriteBuffer("lost", 4); },
                         TReplaceNames(names[0], names[1])),
                     EFCreateError)
            << names[0] << " " << names[1];
        EXPECT_EQ(ReadText(font), "new font");
    }
}

TEST(SafeReplaceFile, BackupOnAnotherFileSystemIsACopy)
{
    TestFolder dir;
    // The process id keeps test runs at the same time from using one another's backup.
    const std::string other = "/dev/shm/ovl-backup-" + std::to_string(::getpid());
    struct stat here {};
    struct stat there {};
    // A file cannot be renamed or hard-linked from one file system to another, so only there does
    // the backup have to be copied. Equal device numbers mean the case cannot be set up, and the
    // test is skipped.
    if (::stat(dir.Path().c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 ||
        here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to hold the backup";
    const std::string target = dir / "plan.map";
    WriteText(target, "old");
    SafeReplaceFile(
        target, [](TStream& s) { s.WriteBuffer("new", 3); }, TReplaceNames("", other));
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(ReadText(other), "old");
    ::unlink(other.c_str());
}

// Whatever step a crash comes after, the target holds the whole old or the
// whole new contents, and the backup, once made, the old ones.
TEST(SafeReplaceFile, KilledAfterAnyStepLeavesAWholeFile)
{
    TestFolder dir;
    const std::string target = dir / "base.gdi";
    const std::string backup = dir / "base.gd~";
    // The old and new contents differ in letter and in length, so a mixture or a file cut short
    // equals neither. Both are larger than the 64 KiB stream buffer, which means more than one
    // write.
    const std::string oldBytes(300000, 'o');
    const std::string newBytes(500000, 'n');
    // Removes everything, including a temporary left by a killed save, so each attempt starts from
    // the same two files.
    const auto reset = [&] {
        for (const auto& name : dir.Entries())
            std::filesystem::remove(dir / name);
        WriteText(target, oldBytes);
        WriteText(backup, "older backup");
    };
    const auto save = [&](const std::function<void(TReplaceStep)>& onStep) {
        TReplaceNames names(dir / "base.g~~", backup);
        names.OnStep = onStep;
        SafeReplaceFile(
            target,
            [&](TStream& s) {
                s.WriteBuffer(newBytes.data(), static_cast<int64_t>(newBytes.size()));
            },
            names);
    };
    for (const TReplaceStep killAt :
         {rsTemporaryWritten, rsOldBackupDeleted, rsBackupMade, rsReplaced}) {
        SCOPED_TRACE(killAt);
        reset();
        // The child works in the parent's folder, so what it leaves behind can be examined here. A
        // true result also proves that the step was reached, since otherwise nothing would have
        // killed the child.
        EXPECT_TRUE(RunInChild([&] {
            save([killAt](TReplaceStep step) {
                if (step == killAt)
                    KillThisProcess();
            });
        }));
        // Until the last step the target's name must still stand for the old file.
        EXPECT_EQ(ReadText(target), killAt == rsReplaced ? newBytes : oldBytes);
        const std::string kept = ReadText(backup);
        // Relies on the order of the enum, with rsReplaced after rsBackupMade. Between deleting
        // the old backup and making the new one there is no backup at all, which is what the last
        // branch expects.
        if (killAt >= rsBackupMade)
            EXPECT_EQ(kept, oldBytes);
        else if (killAt == rsTemporaryWritten)
            EXPECT_EQ(kept, "older backup");
        else
            EXPECT_FALSE(std::filesystem::exists(backup));
    }

    // No step hook is set here, so the check below cannot know how far a save got and has to
    // accept every valid state.
    const std::function<void()> saves[] = {[&] { save({}); }};
    KillSavesAtRandom(saves, reset, [&] {
        const std::string now = ReadText(target);
        EXPECT_TRUE(now == oldBytes || now == newBytes) << now.size() << " bytes";
        const std::string kept = ReadText(backup);
        // An empty backup text is accepted only while the target is still the old file: the new
        // backup must exist before the target is replaced, or the old contents could be lost.
        EXPECT_TRUE(kept == oldBytes || kept == "older backup" || (kept.empty() && now == oldBytes))
            << kept.size() << " bytes";
    });
}

// The temporaries a save leaves beside the target when killed before its
// rename: each later save removes them, so they never pile up.
TEST(SafeReplaceFile, TemporariesOfKilledSavesGoWithTheNextSave)
{
    TestFolder dir;
    const std::string target = dir / "plan.dxf";
    const std::string other = dir / "other.dxf";
    WriteText(target, "old");
    const auto temporaries = [&] {
        int count = 0;
        for (const auto& name : dir.Entries())
            count += name.ends_with(".tmp") ? 1 : 0;
        return count;
    };
    const auto save = [&](const std::string& name, const std::string& text, bool killed) {
        TReplaceNames names;
        // The kill comes once the temporary is complete but before the target changes, which is
        // the moment that leaves a file behind.
        if (killed)
            names.OnStep = [](TReplaceStep step) {
                if (step == rsTemporaryWritten)
                    KillThisProcess();
            };
        SafeReplaceFile(
            name, [&](TStream& s) { s.WriteBuffer(text.data(), std::int64_t(text.size())); },
            names);
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(RunInChild([&] { save(target, "killed", true); }));
        EXPECT_EQ(ReadText(target), "old");
        // Still one after the second kill, not two: the second save removed what the first left
        // before leaving its own.
        EXPECT_EQ(temporaries(), 1) << "after kill " << round + 1;
    }
    // Another target's save leaves this one's temporary alone.
    save(other, "other", false);
    // Leftovers are told apart by their target. Removing every file that ends in ".tmp" would also
    // hit saves of other files in the folder.
    EXPECT_EQ(temporaries(), 1);
    // A save that completes clears the leftover and leaves no temporary of its own.
    save(target, "new", false);
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(temporaries(), 0);
}

// A save in progress holds its temporary: another save of the same target
// that starts meanwhile leaves it to finish.
TEST(SafeReplaceFile, ASaveInProgressKeepsItsTemporary)
{
    TestFolder dir;
    const std::string target = dir / "plan.dxf";
    WriteText(target, "old");
    SafeReplaceFile(
        target,
        [&](TStream& outer) {
            outer.WriteBuffer("outer", 5);
            // Runs while the outer save is still in its writer. If the inner save took the outer
            // temporary for a leftover and removed it, the outer save would have nothing to put in
            // place.
            SafeReplaceFile(
                target, [](TStream& inner) { inner.WriteBuffer("inner", 5); }, false);
            EXPECT_EQ(ReadText(target), "inner");
        },
        false);
    // Both saves succeed, and the one that finishes last decides the contents.
    EXPECT_EQ(ReadText(target), "outer");
    for (const auto& name : dir.Entries())
        EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

TEST(SafeReplaceFile, ReadOnlyFolderRefusesAndLeavesTheOldFile)
{
    TestFolder dir;
    const std::string folder = dir / "locked";
    ASSERT_TRUE(ForceDirectories(folder));
    const std::string target = folder + "/plan.map";
    // The modes set below let any user write the file and enter the outer folder, so only the
    // folder's lack of write rights can cause the refusal: the temporary cannot be created there.
    WriteText(target, "old");
    ::chmod(target.c_str(), 0666);
    ::chmod(folder.c_str(), 0555);
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_TRUE(RefusedWithoutRoot([&] {
        SafeReplaceFile(
            target, [](TStream& s) { s.WriteBuffer("new", 3); }, true);
    }));
    EXPECT_EQ(ReadText(target), "old");
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(std::filesystem::directory_iterator(folder)->path().filename(), "plan.map");
}

// --- failures of opening and creating ---------------------------------------

// The code a failed open or create gets, from real failures where the
// machine can make them and from the system error alone where it cannot.
TEST(WindowsErrorCode, FileFailuresAreToldApart)
{
    TestFolder dir;
    WriteText(dir / "held.map", "old");
    // Stays open through the whole table; the sharing violations below depend on it.
    TFileStream holder(dir / "held.map", fmOpenRead | fmShareDenyWrite);
    const auto codeOf = [](const std::string& name, uint16_t mode) {
        try {
            TFileStream stream(name, mode);
        } catch (const EFileStreamError& e) {
            return std::pair(WindowsErrorCode(e), e.OSError());
        }
        // An open that succeeds gives -1 as system error, which no row expects, so it cannot pass
        // for a failure.
        return std::pair(weOther, -1);
    };
    // The system error alone does not decide the code. ENOENT stands for a missing file, a missing
    // folder or a drive letter, depending on the name. A sharing violation has system error 0,
    // because the refusal comes from the share check and not from a failed system call.
    const struct {
        std::string name;
        uint16_t mode;
        TWindowsError code;
        int osError;
    } cases[] = {
        {dir / "missing.map", fmOpenRead, weFileNotFound, ENOENT},
        {dir / "no/such/folder/plan.map", fmCreate, wePathNotFound, ENOENT},
        {dir / "held.map/plan.map", fmCreate, wePathNotFound, ENOTDIR},
        {"X:\\Maps\\plan.map", fmOpenRead, weInvalidDrive, ENOENT},
        {"d:/maps/plan.map", fmCreate, weInvalidDrive, ENOENT},
        {dir / "held.map", fmCreate, weSharingViolation, 0},
        {dir / "held.map", fmOpenReadWrite | fmShareDenyWrite, weSharingViolation, 0},
        {dir.Path(), fmOpenRead, weAccessDenied, EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [code, osError] = codeOf(c.name, c.mode);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(osError, c.osError) << c.name;
    }

    // A read-only mount or a full disk cannot be made here.
    const struct {
        int osError;
        TWindowsError code;
    } bySystem[] = {{EROFS, weWriteProtect},
                    {ENOSPC, weDiskFull},
                    {EACCES, weAccessDenied},
                    {EEXIST, weFileExists},
                    {EIO, weOther}};
    for (const auto& c : bySystem) {
        SCOPED_TRACE(c.osError);
        // The exception is built directly and no file is opened, so the mapping is tested on the
        // error number alone.
        EXPECT_EQ(WindowsErrorCode(EFCreateError(dir / "plan.map", c.osError)), c.code)
            << c.osError;
    }
    // Made from a message without a system error, so there is no cause to map and the general code
    // is the answer.
    EXPECT_EQ(WindowsErrorCode(EFOpenError("wrong mode", "plan.map")), weOther);
}

} // namespace
} // namespace ovl::test
