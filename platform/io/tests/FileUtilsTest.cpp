#include "platform/io/FileUtils.h"

#include "platform/io/FileStream.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl::test {
namespace {

TEST(FileUtils, PartsOfAFileName)
{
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
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ChangeFileExt(c.name, ".new"), c.changed) << c.name;
    }
    EXPECT_EQ(ChangeFileExt("x.shp", ""), "x");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/b"), "a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/b/"), "a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
}

TEST(FileUtils, ExpandAndNormalisePaths)
{
    const std::string cwd = std::filesystem::current_path().string();
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"/a/b/../c/./d", "/a/c/d"}, {"/a/b/..", "/a"}, {"/a/b/", "/a/b/"},
        {"x/y", cwd + "/x/y"},       {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandFileName(c.in), c.out) << c.in;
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

    EXPECT_FALSE(RenameFile(dir / "a", dir / "b")); // never replaces
    EXPECT_EQ(ReadText(dir / "b"), "B");
    EXPECT_TRUE(RenameFile(dir / "a", dir / "c"));
    EXPECT_EQ(ReadText(dir / "c"), "A");
    EXPECT_FALSE(FileExists(dir / "a"));

    EXPECT_TRUE(ForceDirectories(dir / "x/y/z"));
    EXPECT_TRUE(ForceDirectories(dir / "x/y/z"));  // already there
    EXPECT_FALSE(ForceDirectories(dir / "c/sub")); // a file is in the way
    EXPECT_FALSE(ForceDirectories(""));

    EXPECT_FALSE(DeleteFile(dir / "x")); // a folder
    EXPECT_TRUE(DirectoryExists(dir / "x"));
    EXPECT_TRUE(DeleteFile(dir / "c"));
    EXPECT_FALSE(DeleteFile(dir / "c"));
}

TEST(FileUtils, ResolvesNamesWhateverTheirLetterCase)
{
    TestFolder dir;
    ForceDirectories(dir / "Data/Карты");
    WriteText(dir / "Data/Карты/ROADS.SHX", "");
    WriteText(dir / "Data/Карты/roads.shp", "");
    WriteText(dir / "Data/Карты/Roads.dbf", "");
    const std::string base = dir / "Data/Карты/";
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
    for (const auto& c : cases)
        EXPECT_EQ(ResolveFileNameCase(c.asked), c.found) << c.asked;
    EXPECT_EQ(FindSiblingFile(base + "roads.shp", ".shx"), base + "ROADS.SHX");
    EXPECT_EQ(FindSiblingFile(base + "ROADS.SHX", ".DBF"), base + "Roads.dbf");
    EXPECT_EQ(FindSiblingFile(base + "roads.shp", ".prj"), "");
}

TEST(FileUtils, ResolveWithSeveralCaseMatchesPrefersTheExactName)
{
    TestFolder dir;
    WriteText(dir / "x.SHX", "upper");
    WriteText(dir / "x.shx", "lower");
    EXPECT_EQ(ResolveFileNameCase(dir / "x.shx"), dir / "x.shx");
    EXPECT_EQ(ResolveFileNameCase(dir / "X.Shx"), dir / "x.SHX"); // the smallest name
}

// --- safe replacement -------------------------------------------------------

TEST(SafeReplaceFile, NewContentsTakeTheNameAndBackupIsKeptOnRequest)
{
    for (const bool keepBackup : {false, true}) {
        TestFolder dir;
        const std::string target = dir / "plan.map";
        WriteText(target, "old");
        WriteText(BackupFileName(target), "older backup");
        SafeReplaceFile(
            target, [](TStream& s) { s.WriteBuffer("new", 3); }, keepBackup);
        EXPECT_EQ(ReadText(target), "new");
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
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh.txt~"));

    WriteText(dir / "script", "old");
    ::chmod((dir / "script").c_str(), 0751);
    SafeReplaceFile(
        dir / "script", [](TStream& s) { s.WriteBuffer("new", 3); }, false);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "script").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0751u);
}

TEST(SafeReplaceFile, FollowsSymbolicLinks)
{
    TestFolder dir;
    WriteText(dir / "real", "old");
    std::filesystem::create_symlink(dir / "real", dir / "link");
    SafeReplaceFile(
        dir / "link", [](TStream& s) { s.WriteBuffer("new", 3); }, false);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(ReadText(dir / "real"), "new");
}

TEST(SafeReplaceFile, RefusesAFileHeldWithWritingDenied)
{
    TestFolder dir;
    const std::string target = dir / "locked.map";
    WriteText(target, "old");
    TFileStream lock(target, fmOpenRead | fmShareDenyWrite);
    EXPECT_THROW(SafeReplaceFile(
                     target, [](TStream& s) { s.WriteBuffer("new", 3); }, false),
                 EFCreateError);
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"locked.map"});
}

TEST(SafeReplaceFile, RefusesAFileWithoutWriteRights)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    TestFolder dir;
    const std::string target = dir / "readonly.map";
    WriteText(target, "old");
    ::chmod(target.c_str(), 0444);
    EXPECT_THROW(SafeReplaceFile(
                     target, [](TStream& s) { s.WriteBuffer("new", 3); }, false),
                 EFCreateError);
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
    EXPECT_FALSE(std::filesystem::exists(dir / "prepared"));
    EXPECT_THROW(SafeReplaceFile(target, dir / "missing", true), EFOpenError);
    EXPECT_EQ(ReadText(target), "new");
}

} // namespace
} // namespace ovl::test
