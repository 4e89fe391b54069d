/*
 * Checks the temporary-file functions against real folders: where the temp folder comes from, how
 * unique names are built, and that files meant to vanish leave no entry behind. Tests that make
 * files work in a TestFolder of their own, so its entries come only from the calls under test. The
 * TMPDIR test changes the process environment instead, one case at a time, through a guard that
 * puts the old value back.
 */
#include "platform/io/TempFile.h"

#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <unistd.h>

namespace ovl::test {
namespace {

// Sets or clears TMPDIR for one scope.
class TmpDirOverride {
public:
    explicit TmpDirOverride(const char* value)
    {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // getenv returned. FOld stays empty when the variable was unset, and the destructor then
        // unsets it again.
        if (const char* old = std::getenv("TMPDIR"))
            FOld = old;
        if (value)
            ::setenv("TMPDIR", value, 1);
        else
            ::unsetenv("TMPDIR");
    }
    ~TmpDirOverride()
    {
        if (FOld)
            ::setenv("TMPDIR", FOld->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> FOld;
};

TEST(TempFile, TempFolderComesFromTmpDirOrDefaultsToTmp)
{
    const struct {
        const char* tmpdir;
        // An empty value counts as unset, and a trailing slash is cut unless it is the whole path.
        const char* expected;
    } cases[] = {{nullptr, "/tmp"}, {"", "/tmp"}, {"/var/x/", "/var/x"}, {"/", "/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        TmpDirOverride env(c.tmpdir);
        EXPECT_EQ(GetTempFolder(), c.expected) << (c.tmpdir ? c.tmpdir : "(unset)");
    }
}

TEST(TempFile, UniqueNamesTakeThreeCharactersOfThePrefixAndTheExtension)
{
    TestFolder dir;
    const struct {
        const char* prefix;
        // What is left of the prefix: three characters, not bytes, so "Файлы" keeps "Фай", which
        // is six bytes in UTF-8.
        std::string head;
        std::string extension;
    } cases[] = {{"Rstmp", "Rst", ".tmp"}, {"Tmp", "Tmp", ".tmp"},   {"a", "a", ".tmp"},
                 {"", "", ".tmp"},         {"Файлы", "Фай", ".tmp"}, {"Tmp", "Tmp", ".Tmp"},
                 {"Tmp", "Tmp", ".shp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prefix << " " << c.head << " " << c.extension);
        const std::string name = GetTempFileName(dir.Path(), c.prefix, c.extension);
        const std::string head = dir / c.head;
        ASSERT_EQ(name.size(), head.size() + 4 + c.extension.size()) << name;
        EXPECT_EQ(name.substr(0, head.size()), head);
        // The first character after the head that is no uppercase hex digit must be four places
        // on, where the extension's dot stands.
        EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", head.size()), head.size() + 4) << name;
        EXPECT_EQ(name.substr(head.size() + 4), c.extension);
        EXPECT_TRUE(std::filesystem::is_regular_file(name));
        EXPECT_EQ(std::filesystem::file_size(name), 0u);
    }
}

TEST(TempFile, NamesNeverRepeatWhileTheirFilesExist)
{
    TestFolder dir;
    std::set<std::string> names;
    for (int i = 0; i < 500; ++i)
        names.insert(GetTempFileName(dir.Path(), "abc"));
    EXPECT_EQ(names.size(), 500u);
    EXPECT_EQ(dir.Entries().size(), 500u);
}

TEST(TempFile, UniqueNameInMissingFolderRaises)
{
    TestFolder dir;
    EXPECT_THROW(GetTempFileName(dir / "missing", "Tmp"), EFCreateError);
    EXPECT_THROW(OpenTemporaryFile(dir / "missing"), EFCreateError);
}

TEST(TempFile, NamelessTemporaryStreamLeavesNothingBehind)
{
    TestFolder dir;
    {
        std::unique_ptr<THandleStream> s = CreateTemporaryStream(dir.Path());
        EXPECT_TRUE(dir.Entries().empty());
        s->WriteBuffer("scratch", 7);
        s->SetPosition(0);
        char buf[7];
        s->ReadBuffer(buf, 7);
        EXPECT_EQ(std::string(buf, 7), "scratch");
    }
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(TempFile, DeleteOnCloseFileReplacesAnExistingOneAndIsGone)
{
    TestFolder dir;
    const std::string name = dir / "Temp.tmp";
    test::WriteText(name, "older file");
    const int fd = CreateDeleteOnCloseFile(name);
    // The name is gone while the descriptor is still open; the file lives on through `fd` alone,
    // as the write and the sizes below show.
    EXPECT_FALSE(std::filesystem::exists(name));
    THandleStream s(fd, true);
    EXPECT_EQ(s.Size(), 0);
    s.WriteBuffer("new", 3);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_THROW(CreateDeleteOnCloseFile(dir / "missing/x.tmp"), EFCreateError);
}

} // namespace
} // namespace ovl::test
