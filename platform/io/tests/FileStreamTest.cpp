#include "platform/io/FileStream.h"

#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace ovl::test {
namespace {

TEST(FileStream, MissingFileRaisesNamingFileAndCause)
{
    TestFolder dir;
    const std::string name = dir / "absent.dat";
    try {
        TFileStream s(name, fmOpenRead | fmShareDenyNone);
        FAIL() << "opened";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.FileName(), name);
        EXPECT_NE(e.Message().find(name), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("No such file or directory"), std::string::npos) << e.Message();
    }
    EXPECT_THROW(TFileStream(dir / "no/folder.dat", fmCreate), EFCreateError);
}

TEST(FileStream, RefusesFoldersAndInvalidModes)
{
    TestFolder dir;
    WriteText(dir / "f", "x");
    EXPECT_THROW(TFileStream(dir.Path(), fmOpenRead | fmShareDenyNone), EFOpenError);
    EXPECT_THROW(TFileStream(dir.Path(), fmCreate), EFCreateError);
    EXPECT_THROW(TFileStream(dir / "f", 3), EFOpenError);
    EXPECT_THROW(TFileStream(dir / "f", fmOpenRead | 0x50), EFOpenError);
}

TEST(FileStream, CreateMakesNewFileOrEmptiesExistingOne)
{
    TestFolder dir;
    WriteText(dir / "old", "previous contents");
    for (const char* name : {"new", "old"}) {
        TFileStream s(dir / name, fmCreate);
        EXPECT_EQ(s.Size(), 0) << name;
        s.WriteBuffer("abc", 3);
    }
    EXPECT_EQ(ReadText(dir / "old"), "abc");
    EXPECT_EQ(ReadText(dir / "new"), "abc");
}

TEST(FileStream, ReadWriteSeekAndSize)
{
    TestFolder dir;
    TFileStream s(dir / "f", fmCreate);
    s.WriteBuffer("hello", 5);
    EXPECT_EQ(s.Seek(-2, soEnd), 3);
    char buf[4] = {};
    EXPECT_EQ(s.Read(buf, 4), 2);
    EXPECT_EQ(std::string(buf, 2), "lo");
    EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
    EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
    EXPECT_EQ(s.Position(), 5);

    s.SetSize(2); // the position follows the new end
    EXPECT_EQ(s.Size(), 2);
    EXPECT_EQ(s.Position(), 2);
    s.SetSize(4);
    EXPECT_EQ(ReadText(dir / "f"), std::string("he\0\0", 4));
    EXPECT_THROW(s.SetSize(-1), EStreamError);
}

TEST(FileStream, WritingAReadOnlyStreamRaisesWithTheCause)
{
    TestFolder dir;
    WriteText(dir / "f", "data");
    TFileStream s(dir / "f", fmOpenRead | fmShareDenyNone);
    EXPECT_THROW(s.WriteBuffer("x", 1), EWriteError);
    EXPECT_THROW(s.SetSize(0), EStreamError);
    EXPECT_EQ(ReadText(dir / "f"), "data");
}

TEST(FileStream, ShareModesBetweenTwoStreamsOnOneFile)
{
    struct Case {
        uint16_t first;
        uint16_t second;
        bool secondOpens;
    };
    const Case cases[] = {
        {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
        {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyNone, false},
        {fmOpenRead | fmShareDenyWrite, fmOpenWrite | fmShareDenyNone, false},
        {fmOpenReadWrite | fmShareDenyNone, fmOpenRead | fmShareDenyWrite, false},
        {fmOpenWrite | fmShareDenyNone, fmOpenRead | fmShareDenyWrite, false},
        {fmOpenRead | fmShareDenyNone, fmOpenRead | fmShareDenyWrite, true},
        {fmOpenReadWrite | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
        {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
        {fmOpenRead, fmOpenRead | fmShareDenyNone, false}, // share bits 0: exclusive
        {fmOpenRead | fmShareDenyNone, fmOpenRead, false},
        {fmOpenWrite | fmShareDenyRead, fmOpenRead | fmShareDenyNone, false},
        {fmOpenWrite | fmShareDenyRead, fmOpenWrite | fmShareDenyNone, true},
        {fmOpenRead | fmShareDenyNone, fmCreate | fmShareDenyNone, true},
    };
    TestFolder dir;
    const std::string name = dir / "shared.dat";
    for (const Case& c : cases) {
        WriteText(name, "content");
        SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
        {
            TFileStream first(name, c.first);
            if (c.secondOpens)
                EXPECT_NO_THROW(TFileStream(name, c.second));
            else
                EXPECT_THROW(TFileStream(name, c.second), EFOpenError);
        }
        EXPECT_NO_THROW(TFileStream(name, c.second)); // free once the first is closed
    }
}

TEST(FileStream, CreateOverAFileHeldWithWriteDeniedLeavesItIntact)
{
    TestFolder dir;
    const std::string name = dir / "held.dat";
    WriteText(name, "precious");
    TFileStream reader(name, fmOpenRead | fmShareDenyWrite);
    try {
        TFileStream s(name, fmCreate);
        FAIL() << "created";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find("sharing violation"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(ReadText(name), "precious");
    EXPECT_TRUE(FileWriteDenied(name));
}

TEST(FileStream, DenyWriteHoldsAgainstAnotherProcess)
{
    TestFolder dir;
    const std::string name = dir / "shared.dat";
    WriteText(name, "content");
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 1;
        try {
            TFileStream held(name, fmOpenRead | fmShareDenyWrite);
            char c = 1;
            status = ::write(ready[1], &c, 1) == 1 && ::read(done[0], &c, 1) == 1 ? 0 : 1;
        } catch (...) {
        }
        ::_exit(status);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_TRUE(FileWriteDenied(name));
    EXPECT_THROW(TFileStream(name, fmOpenReadWrite | fmShareDenyNone), EFOpenError);
    EXPECT_NO_THROW(TFileStream(name, fmOpenRead | fmShareDenyWrite));
    ASSERT_EQ(::write(done[1], &c, 1), 1);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    EXPECT_NO_THROW(TFileStream(name, fmOpenReadWrite | fmShareDenyNone));
    EXPECT_FALSE(FileWriteDenied(name));
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);
}

TEST(HandleStream, ClosesTheHandleOnlyWhenOwned)
{
    TestFolder dir;
    WriteText(dir / "f", "x");
    const int borrowed = ::open((dir / "f").c_str(), O_RDONLY);
    {
        THandleStream s(borrowed);
    }
    EXPECT_NE(::fcntl(borrowed, F_GETFD), -1);
    const int owned = ::dup(borrowed);
    {
        THandleStream s(owned, true);
    }
    EXPECT_EQ(::fcntl(owned, F_GETFD), -1);
    ::close(borrowed);
}

} // namespace
} // namespace ovl::test
