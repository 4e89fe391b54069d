/*
 * Checks how temporary files are named, created, protected and cleared in a per-user folder below
 * the system temporary directory. A fixture points TMPDIR at a fresh folder for each test and
 * restores it afterwards, so the calls work on real files without touching the user's own. Results
 * are read back from the file system itself: permission bits, directory listings, file sizes and
 * advisory locks.
 */
#include "base/values/Temporal.h"

#include "platform/io/FileUtils.h"
#include "platform/rtl/Exception.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovl::test {
namespace {

namespace fs = std::filesystem;

/// Points the system temporary folder at a fresh folder for one test.
class TemporalTest : public ::testing::Test {
protected:
    TemporalTest()
    {
        // Copied into a string at once, because the setenv that follows may invalidate the pointer
        // from getenv.
        if (const char* old = std::getenv("TMPDIR"))
            FSaved = old;
        ::setenv("TMPDIR", FSystem.Path().c_str(), 1);
    }
    ~TemporalTest() override
    {
        // The optional tells an unset variable from an empty one, so an unset TMPDIR is removed
        // again and not left empty.
        if (FSaved)
            ::setenv("TMPDIR", FSaved->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    std::string ProductFolder() const
    {
        // The effective user id is part of the name, so two users sharing one temporary directory
        // get separate folders.
        return FSystem / ("Trelvanex-" + std::to_string(::geteuid()));
    }

    static unsigned Mode(const std::string& path)
    {
        struct stat st {};
        ::stat(path.c_str(), &st);
        // The mask drops the file type and keeps the permission bits: 040700 for a folder becomes
        // 0700.
        return st.st_mode & 0777;
    }

    // Built before the constructor body, which needs its path, and destroyed after the destructor
    // body, when TMPDIR no longer points to it.
    TestFolder FSystem;
    std::optional<std::string> FSaved;
};

TEST_F(TemporalTest, ProductFolderIsPrivateAndRefusedWhenSquatted)
{
    const std::string folder = Temporal::GetTmpFilePath();
    EXPECT_EQ(folder, ProductFolder());
    EXPECT_EQ(Mode(folder), 0700u);
    // Asking for the folder also creates this program's lock file, the sign to other programs that
    // the folder is in use.
    EXPECT_TRUE(FileExists(Temporal::InstanceLockName(folder)));
    ::chmod(folder.c_str(), 0755); // made open by someone: closed again
    EXPECT_EQ(Temporal::GetTmpFilePath(), folder);
    EXPECT_EQ(Mode(folder), 0700u);

    fs::remove_all(folder);
    fs::create_directory(FSystem / "elsewhere");
    // The link leads to a real directory owned by the same user, so a check that followed links
    // would accept it.
    fs::create_directory_symlink(FSystem / "elsewhere", folder);
    try {
        Temporal::GetTmpFilePath();
        ADD_FAILURE() << "a folder behind a link must be refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Ошибка получения каталога для хранения временного файла");
    }
}

TEST_F(TemporalTest, UniqueNamesAreCreatedUnderTheirFinalName)
{
    const std::string plain = Temporal::GetTmpFileName("Document");
    EXPECT_EQ(ExtractFilePath(plain), ProductFolder() + "/");
    // The name takes the first three letters of the prefix, so "Document" gives "Doc"; without a
    // prefix it starts with "Tmp".
    EXPECT_EQ(ExtractFileName(plain).substr(0, 3), "Doc");
    EXPECT_EQ(ExtractFileExt(plain), ".tmp");
    EXPECT_TRUE(FileExists(plain));
    EXPECT_EQ(Mode(plain), 0600u);
    EXPECT_EQ(ExtractFileName(Temporal::GetTmpFileName()).substr(0, 3), "Tmp");

    const auto before = fs::directory_iterator(ProductFolder());
    // Counting uses up the single-pass iterator, so the later count needs a new one. A growth of
    // exactly one shows that asking for ".shp" leaves no helper file behind.
    const std::size_t count = std::distance(fs::begin(before), fs::end(before));
    const std::string shp = Temporal::GetTmpFileName("Doc", ".shp");
    EXPECT_EQ(ExtractFileExt(shp), ".shp");
    EXPECT_TRUE(FileExists(shp)); // the name is taken, so nobody else gets it
    EXPECT_FALSE(FileExists(ChangeFileExt(shp, ".tmp")));
    const auto after = fs::directory_iterator(ProductFolder());
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::begin(after), fs::end(after))), count + 1);

    EXPECT_TRUE(FileExists(Temporal::GetTmpFileNameInFolder(FSystem.Path(), "x")));
    // A missing folder is an error and is not created on demand; an empty folder name fails as
    // well.
    EXPECT_THROW(Temporal::GetTmpFileNameInFolder(FSystem / "missing", "x"), Exception);
    EXPECT_THROW(Temporal::GetTmpFileNameInFolder("", "x"), Exception);
}

TEST_F(TemporalTest, TemporalFilesVanishAndReportFailureByTheHandle)
{
    const int nameless = Temporal::CreateTemporalFile();
    ASSERT_GE(nameless, 0);
    EXPECT_EQ(::write(nameless, "abc", 3), 3);
    // Data has been written through the open handle, yet the listing may show nothing except lock
    // files.
    for (const auto& entry : fs::directory_iterator(ProductFolder()))
        EXPECT_EQ(entry.path().extension(), ".instance"); // nothing with a name
    ::close(nameless);

    const std::string named = FSystem / "named.dat";
    test::WriteText(named, "old contents");
    const int fd = Temporal::CreateTemporalFile(named);
    ASSERT_GE(fd, 0);
    // The given name is gone while the handle still works, so closing the handle is enough to free
    // the space.
    EXPECT_FALSE(FileExists(named));
    struct stat st {};
    ::fstat(fd, &st);
    // A size of zero shows that the old contents are not visible through the handle.
    EXPECT_EQ(st.st_size, 0);
    ::close(fd);

    // Failure comes back as -1 here, unlike the naming calls, which throw.
    EXPECT_EQ(Temporal::CreateTemporalFile(FSystem / "missing/x.dat"), -1);
}

TEST_F(TemporalTest, ClearingWaitsForOtherRunningPrograms)
{
    const std::string folder = Temporal::GetTmpFilePath();
    test::WriteText(folder + "/a.tmp", "");
    test::WriteText(folder + "/.hidden", "");
    fs::create_directory(folder + "/sub");
    test::WriteText(folder + "/sub/kept.tmp", "");

    // Another running program: its lock file is held through another open.
    const std::string other = folder + "/4000000000" + kInstanceLockExtension;
    const int lock = ::open(other.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    // A flock lock belongs to the open file description, so one taken through this separate open
    // conflicts with other opens even inside the same process.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(Temporal::IsTmpFilePathFree());
    // A result of -1 means clearing was refused; it differs from 0, which would be a count of
    // removed files.
    EXPECT_EQ(Temporal::ClearTmpPath(), -1);
    EXPECT_TRUE(FileExists(folder + "/a.tmp"));

    // Once it has ended, its lock file is only a leftover.
    ::close(lock);
    EXPECT_TRUE(Temporal::IsTmpFilePathFree());
    // The three are a.tmp, .hidden and the leftover lock file. The program's own lock file and the
    // subfolder with its contents stay.
    EXPECT_EQ(Temporal::ClearTmpPath(), 3);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // Directory listings come in no fixed order, so they are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{ExtractFileName(Temporal::InstanceLockName(folder)),
                                              "sub"}));
    EXPECT_TRUE(FileExists(folder + "/sub/kept.tmp"));
}

} // namespace
} // namespace ovl::test
