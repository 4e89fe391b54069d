/*
 * Exercises TFileStream and THandleStream on real files: failures to open and create, transfers,
 * sizes, share modes, and who closes a descriptor. A stream may hold small transfers in a buffer,
 * so there are two views of one file to compare: what the stream reports through Size and
 * Position, and what ReadText or fstat finds on disk. That makes the order of writing, flushing,
 * closing and checking part of what is tested. Sharing is tried between two streams in one process
 * and, by way of fork and two pipes, between two processes.
 */
#include "platform/io/FileStream.h"

#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ovl::test {
namespace {

TEST(FileStream, MissingFileRaisesNamingFileAndCause)
{
    TestFolder dir;
    const std::string name = dir / "absent.dat";
    try {
        TFileStream s(name, fmOpenRead | fmShareDenyNone);
        // FAIL returns from the test at once, so a wrongly successful open also skips the create
        // check at the end.
        FAIL() << "opened";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.FileName(), name);
        EXPECT_NE(e.Message().find(name), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("No such file or directory"), std::string::npos) << e.Message();
    }
    // Creating a file does not create its folder, and the failure has its own type, EFCreateError,
    // not the EFOpenError of a failed open.
    EXPECT_THROW(TFileStream(dir / "no/folder.dat", fmCreate), EFCreateError);
}

TEST(FileStream, RefusesFoldersAndInvalidModes)
{
    TestFolder dir;
    WriteText(dir / "f", "x");
    EXPECT_THROW(TFileStream(dir.Path(), fmOpenRead | fmShareDenyNone), EFOpenError);
    EXPECT_THROW(TFileStream(dir.Path(), fmCreate), EFCreateError);
    // The file exists and can be read, so in these two lines only the mode value can be the reason
    // for the refusal.
    EXPECT_THROW(TFileStream(dir / "f", 3), EFOpenError);
    EXPECT_THROW(TFileStream(dir / "f", fmOpenRead | 0x50), EFOpenError);
}

TEST(FileStream, CreateMakesNewFileOrEmptiesExistingOne)
{
    TestFolder dir;
    WriteText(dir / "old", "previous contents");
    // One name does not exist yet and the other holds 17 bytes. Each stream closes at the end of
    // its round, so the ReadText calls after the loop see finished files.
    for (const char* name : {"new", "old"}) {
        SCOPED_TRACE(name);
        TFileStream s(dir / name, fmCreate);
        // Checked before the first write, so the old contents must go when the file is opened, not
        // when new bytes arrive.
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
    // Two back from the end of five bytes is offset 3. Only "lo" is left from there, so the
    // request for four bytes returns 2 without raising.
    EXPECT_EQ(s.Seek(-2, soEnd), 3);
    char buf[4] = {};
    EXPECT_EQ(s.Read(buf, 4), 2);
    EXPECT_EQ(std::string(buf, 2), "lo");
    // At the end of the file ReadBuffer raises, where Read just returns fewer bytes. Neither this
    // failure nor the refused seek below may move the position from 5.
    EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
    EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
    EXPECT_EQ(s.Position(), 5);

    s.SetSize(2); // the position follows the new end
    EXPECT_EQ(s.Size(), 2);
    EXPECT_EQ(s.Position(), 2);
    // Growing fills the new part with zero bytes. The expected string is built with its length of
    // 4, because the literal alone would end at the first zero.
    s.SetSize(4);
    EXPECT_EQ(ReadText(dir / "f"), std::string("he\0\0", 4));
    EXPECT_THROW(s.SetSize(-1), EStreamError);
}

TEST(FileStream, WritingAReadOnlyStreamRaisesWithTheCause)
{
    TestFolder dir;
    WriteText(dir / "f", "data");
    for (uint16_t share : {fmShareDenyNone, fmShareDenyWrite, fmShareExclusive}) {
        SCOPED_TRACE(share);
        TFileStream s(dir / "f", fmOpenRead | share);
        // The write and the flush share one try block because the error may come from either: a
        // stream that buffers can accept the byte and fail only when it is passed on to the
        // descriptor.
        try {
            s.WriteBuffer("x", 1);
            s.Flush();
            // ADD_FAILURE does not return, unlike FAIL, so the remaining share modes are still
            // tried.
            ADD_FAILURE() << "wrote, share " << share;
        } catch (const EWriteError& e) {
            EXPECT_NE(e.Message().find("Bad file descriptor"), std::string::npos) << e.Message();
        }
        EXPECT_THROW(s.SetSize(0), EStreamError);
        EXPECT_EQ(ReadText(dir / "f"), "data");
    }
}

// Every share mode buffers differently; each must behave as the plain
// stream of bytes a memory stream is.
TEST(FileStream, AnyMixOfOperationsMatchesAMemoryStream)
{
    TestFolder dir;
    // The two modes that open an existing file rely on the WriteText below, which also empties
    // what the previous mode left, so the file and the model both start with no bytes.
    for (uint16_t mode : {uint16_t(fmCreate), uint16_t(fmOpenReadWrite | fmShareDenyWrite),
                          uint16_t(fmOpenReadWrite | fmShareDenyNone)}) {
        SCOPED_TRACE(mode);
        WriteText(dir / "f", "");
        std::vector<uint8_t> model;
        int64_t at = 0;
        // The mode is the seed, so a failing step number comes up again with the same data on the
        // next run.
        std::mt19937 random(mode);
        {
            TFileStream s(dir / "f", mode);
            for (int step = 0; step < 3000; ++step) {
                // Mostly small transfers, now and then one above the buffer.
                const int64_t count =
                    random() % 50 == 0 ? 70000 + random() % 100000 : random() % 300;
                // Two of the six values write, so the file tends to grow and the reads have
                // something to find.
                switch (random() % 6) {
                case 0:
                case 1: {
                    std::vector<uint8_t> data(static_cast<size_t>(count));
                    for (auto& b : data)
                        b = static_cast<uint8_t>(random());
                    s.WriteBuffer(data.data(), count);
                    // A seek may have left the position past the end. With 100 bytes, a position
                    // of 150 and a write of 10, the model grows to 160 and bytes 100 to 149 are
                    // zero, which is what the file must hold too.
                    if (model.size() < static_cast<size_t>(at + count))
                        model.resize(static_cast<size_t>(at + count));
                    std::copy(data.begin(), data.end(), model.begin() + at);
                    at += count;
                    break;
                }
                case 2: {
                    std::vector<uint8_t> got(static_cast<size_t>(count));
                    const int64_t n = s.Read(got.data(), count);
                    // What is left after the position, limited to the request. With 100 bytes in
                    // the model, position 90 and a request for 300 give 10; position 150 gives
                    // -50, which is raised to 0.
                    const int64_t expected =
                        std::clamp<int64_t>(static_cast<int64_t>(model.size()) - at, 0, count);
                    ASSERT_EQ(n, expected) << "step " << step;
                    ASSERT_TRUE(std::equal(got.begin(), got.begin() + n, model.begin() + at));
                    at += n;
                    break;
                }
                case 3:
                    // The target may lie up to 499 bytes past the end. Seeking there is allowed
                    // and does not by itself change the size.
                    at = s.Seek(static_cast<int64_t>(random() % (model.size() + 500)), soBeginning);
                    break;
                case 4:
                    // Resizing is kept rare, about 25 times in 3000 steps, because it can throw
                    // most of the contents away. The new size may be smaller or larger, and the
                    // position moves to the new end either way.
                    if (random() % 20 == 0) {
                        model.resize(random() % (model.size() + 1000));
                        s.SetSize(static_cast<int64_t>(model.size()));
                        at = static_cast<int64_t>(model.size());
                    }
                    break;
                default:
                    ASSERT_EQ(s.Size(), static_cast<int64_t>(model.size()));
                    ASSERT_EQ(s.Position(), at);
                    // Asking for the size and position must leave the stream
                    // where it was for the transfers that follow.
                    if (random() % 2 == 0)
                        break;
                    ASSERT_EQ(s.Seek(0, soEnd), static_cast<int64_t>(model.size()));
                    at = s.Seek(-static_cast<int64_t>(random() % (model.size() + 1)), soEnd);
                }
            }
        }
        // The stream has been closed by now, so this also catches bytes that were still in the
        // buffer and never reached the file.
        EXPECT_EQ(ReadText(dir / "f"), std::string(model.begin(), model.end())) << mode;
    }
}

// Small ReadBuffer and WriteBuffer calls are served from the stream's buffer
// without a call of Read or Write; these cases walk them across the edge of
// the 64 KiB buffer, and mix them with the calls that must see where they
// left the position.
TEST(FileStream, SmallTransfersAcrossTheBufferEdge)
{
    constexpr int64_t kEdge = 64 * 1024;
    struct Case {
        const char* name;
        int64_t start; // where the transfers begin
        int64_t step;  // bytes per call
    };
    // The edge is offset 65536. Single bytes start at 65531 and step over it; the first record of
    // ten covers 65529 to 65538, seven bytes before the edge and three after; the second record of
    // eight ends exactly on it, 65520 + 16.
    const Case cases[] = {
        {"bytes up to and over the edge", kEdge - 5, 1},
        {"records straddling the edge", kEdge - 7, 10},
        {"a record ending on the edge", kEdge - 16, 8},
        {"records over two edges", 3, 4093},
    };
    // Multiplying by 7 alone would repeat every 256 bytes, and so also every 64 KiB, which would
    // hide a read from the wrong buffer load. The division breaks that up: pattern(0) is 0, while
    // pattern(65536) is 261 & 0xFF, or 5.
    auto pattern = [](int64_t at) { return static_cast<uint8_t>((at * 7 + at / 251) & 0xFF); };
    TestFolder dir;
    const int64_t size = 3 * kEdge;
    std::string bytes(static_cast<size_t>(size), '\0');
    for (int64_t i = 0; i < size; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(pattern(i));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Half a buffer and four steps past the start. For the single bytes that is 65531 + 4 +
        // 32768 = 98303, well inside the 196608 bytes of the file.
        const int64_t end = std::min(size, c.start + 4 * c.step + kEdge / 2);
        // Reads, through the buffer of a reading and of a writing stream.
        WriteText(dir / "in", bytes);
        for (uint16_t mode : {uint16_t(fmOpenRead | fmShareDenyWrite),
                              uint16_t(fmOpenReadWrite | fmShareExclusive)}) {
            SCOPED_TRACE(mode);
            TFileStream s(dir / "in", mode);
            s.Seek(c.start, soBeginning);
            std::vector<uint8_t> got(static_cast<size_t>(c.step));
            // Only whole records are read, and end is never above the file size, so ReadBuffer has
            // no reason to raise here.
            for (int64_t at = c.start; at + c.step <= end; at += c.step) {
                s.ReadBuffer(got.data(), c.step);
                for (int64_t k = 0; k < c.step; ++k)
                    ASSERT_EQ(got[static_cast<size_t>(k)], pattern(at + k)) << "at " << at + k;
                // The position must count the bytes handed out so far, not how far the descriptor
                // has been read ahead to fill the buffer.
                ASSERT_EQ(s.Position(), at + c.step);
            }
        }
        // Writes of a new file, then an overwrite within the written bytes
        // and a read of them back through the same stream.
        {
            TFileStream s(dir / "out", fmCreate);
            std::vector<uint8_t> chunk(static_cast<size_t>(c.step));
            for (int64_t at = 0; at + c.step <= end; at += c.step) {
                for (int64_t k = 0; k < c.step; ++k)
                    chunk[static_cast<size_t>(k)] = pattern(at + k);
                s.WriteBuffer(chunk.data(), c.step);
                // Size has to include bytes that are still waiting in the buffer.
                ASSERT_EQ(s.Size(), at + c.step);
            }
            // The last whole record before end. With records of ten, end is 98337 and the file
            // stops at 98330.
            const int64_t written = s.Position();
            s.Seek(c.start, soBeginning);
            s.WriteBuffer("XY", 2);
            EXPECT_EQ(s.Position(), c.start + 2);
            EXPECT_EQ(s.Size(), written);
            // Starts one byte before the overwrite and reads one byte beyond it, so damage to
            // either neighbour shows as well as the new bytes.
            s.Seek(c.start - 1, soBeginning);
            char back[4] = {};
            s.ReadBuffer(back, 4);
            EXPECT_EQ(static_cast<uint8_t>(back[0]), pattern(c.start - 1));
            EXPECT_EQ(std::string(back + 1, 2), "XY");
            EXPECT_EQ(static_cast<uint8_t>(back[3]), pattern(c.start + 2));
            s.Seek(0, soEnd);
            s.WriteBuffer("Z", 1);
            EXPECT_EQ(s.Size(), written + 1);
            // The start, the two overwritten bytes, the untouched rest and the appended one add up
            // to written + 1. For the single bytes that is 65531 + 2 + 32770 + 1 = 98304.
            const std::string expected = bytes.substr(0, static_cast<size_t>(c.start)) + "XY" +
                                         bytes.substr(static_cast<size_t>(c.start + 2),
                                                      static_cast<size_t>(written - c.start - 2)) +
                                         "Z";
            // The stream is still open when the file is read back, so what it holds must be passed
            // on first.
            s.Flush();
            EXPECT_EQ(ReadText(dir / "out"), expected);
        }
    }
}

TEST(FileStream, AShortReadBufferLeavesThePositionWhereTheReadStopped)
{
    TestFolder dir;
    WriteText(dir / "f", "abcdef");
    TFileStream s(dir / "f", fmOpenRead | fmShareDenyWrite);
    char buf[8] = {};
    s.ReadBuffer(buf, 2); // fills the buffer: the rest is served from it
    // Four of the five bytes asked for are left. They are used up before the call raises, so the
    // position is 6 afterwards and not 2 as before the call.
    EXPECT_THROW(s.ReadBuffer(buf, 5), EReadError);
    EXPECT_EQ(s.Position(), 6);
    EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
    // A failed read does not spoil the stream: after a seek back, the same bytes can be read.
    s.Seek(4, soBeginning);
    s.ReadBuffer(buf, 2);
    EXPECT_EQ(std::string(buf, 2), "ef");
}

TEST(FileStream, BufferedBytesReachTheFileForOtherReaders)
{
    TestFolder dir;
    {
        TFileStream s(dir / "f", fmCreate);
        s.WriteBuffer("abc", 3);
        EXPECT_EQ(s.Size(), 3);
        // Whatever works on the descriptor sees the bytes.
        struct stat st {};
        ASSERT_EQ(::fstat(s.Handle(), &st), 0);
        EXPECT_EQ(st.st_size, 3);
        // Written after the handle was asked for and with no Flush, so closing the stream has to
        // deliver it.
        s.WriteBuffer("d", 1);
    }
    EXPECT_EQ(ReadText(dir / "f"), "abcd");

    // Others may read while this stream writes: they see each write at once.
    TFileStream w(dir / "f", fmOpenReadWrite | fmShareDenyWrite);
    w.Seek(0, soEnd);
    // Neither Flush nor closing comes before the check. Denying only writing lets others read
    // meanwhile, so this mode may not hold bytes back.
    w.WriteBuffer("e", 1);
    EXPECT_EQ(ReadText(dir / "f"), "abcde");
}

TEST(FileStream, AFailedFlushRaisesWithTheCause)
{
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    TFileStream s("/dev/full", fmOpenWrite | fmShareExclusive);
    // Outside the try block on purpose: the byte must be accepted into the buffer, and the
    // device's refusal must appear only at Flush.
    s.WriteBuffer("x", 1);
    try {
        s.Flush();
        FAIL() << "flushed";
    } catch (const EWriteError& e) {
        EXPECT_NE(e.Message().find("No space left on device"), std::string::npos) << e.Message();
    }
    // More than the 64 KiB buffer can take, so the call has to reach the device and raises by
    // itself, without a Flush.
    EXPECT_THROW(s.WriteBuffer(std::string(100000, 'x').data(), 100000), EWriteError);
}

TEST(FileStream, ShareModesBetweenTwoStreamsOnOneFile)
{
    struct Case {
        uint16_t first;
        uint16_t second;
        bool secondOpens;
    };
    // The check works in both directions. The second stream is refused when the first denies the
    // access it wants, and also when it would deny an access the first already has, as with a
    // writer that denies nothing followed by a reader that denies writing.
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
        // The sharing check has to come before the file is emptied; in the other order the create
        // would still be refused, but the contents would be gone.
        TFileStream s(name, fmCreate);
        FAIL() << "created";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find("sharing violation"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(ReadText(name), "precious");
    // The reader's hold must outlast both the refused create and the opening and closing of the
    // file by ReadText.
    EXPECT_TRUE(FileWriteDenied(name));
}

TEST(FileStream, DenyWriteHoldsAgainstAnotherProcess)
{
    TestFolder dir;
    const std::string name = dir / "shared.dat";
    WriteText(name, "content");
    // The child writes to ready once it holds the file, and waits on done until the parent has
    // made its checks. No timing is involved: the hold is in place throughout the checks.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ends through _exit, so it does not go on to run the rest of the tests as a copy of
    // the parent.
    if (child == 0) {
        int status = 1;
        try {
            TFileStream held(name, fmOpenRead | fmShareDenyWrite);
            char c = 1;
            status = ::write(ready[1], &c, 1) == 1 && ::read(done[0], &c, 1) == 1 ? 0 : 1;
        } catch (...) {
            // Swallowed: status stays 1: the parent sees the failure.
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
    // Waiting for the child to end guarantees that its stream is gone before the file is opened
    // for writing below.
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
    // F_GETFD fails with -1 on a closed descriptor, so it tells whether the number is still open
    // without touching the file.
    EXPECT_NE(::fcntl(borrowed, F_GETFD), -1);
    // A duplicate has a number of its own, so closing it leaves the borrowed one open. No file may
    // be opened between the close and the check, since the system would hand out the freed number
    // again.
    const int owned = ::dup(borrowed);
    {
        THandleStream s(owned, true);
    }
    EXPECT_EQ(::fcntl(owned, F_GETFD), -1);
    ::close(borrowed);
}

} // namespace
} // namespace ovl::test
