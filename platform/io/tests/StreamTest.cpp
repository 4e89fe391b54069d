/*
 * Tests what the stream base class builds on the basic Read, Write and Seek: calls that must
 * transfer every byte or raise, the size found by seeking, and copying between streams. A
 * capacity-limited stream provokes short writes and the base defaults, while byte streams serve
 * the read, copy and seek cases.
 */
#include "platform/io/Stream.h"

#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// A stream that accepts at most `capacity` bytes and relies on the base for
// Size and SetSize: it shows what the base class itself does.
class BoundedStream : public TStream {
public:
    explicit BoundedStream(int64_t capacity) : FCapacity(capacity) {}

    int64_t Read(void* buffer, int64_t count) override
    {
        // At or past the end the difference is zero or negative, and the clamp turns it into a
        // read of 0 bytes.
        const int64_t n = std::clamp<int64_t>(int64_t(FData.size()) - FPos, 0, count);
        if (n > 0)
            std::memcpy(buffer, FData.data() + FPos, size_t(n));
        FPos += n;
        return n;
    }
    int64_t Write(const void* buffer, int64_t count) override
    {
        // Gives a short count instead of raising: with capacity 4 and position 3, a write of 3
        // stores 1 byte. WriteBuffer has to notice the difference.
        const int64_t n = std::clamp<int64_t>(FCapacity - FPos, 0, count);
        // Grows only when the write passes the end, so overwriting earlier bytes never shortens
        // the data.
        if (FPos + n > int64_t(FData.size()))
            FData.resize(size_t(FPos + n));
        if (n > 0)
            std::memcpy(FData.data() + FPos, buffer, size_t(n));
        FPos += n;
        return n;
    }
    // Returns the new position; seeking to offset 0 from the end therefore yields the size.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        FPos = (origin == soBeginning ? 0
                : origin == soCurrent ? FPos
                                      : int64_t(FData.size())) +
               offset;
        return FPos;
    }

private:
    int64_t FCapacity;
    int64_t FPos = 0;
    std::vector<char> FData;
};

// The stream starts at position 0, so a test that wants to append must seek to the end first.
TBytesStream BytesOf(const std::string& s)
{
    return TBytesStream({s.begin(), s.end()});
}

std::string TextOf(const TBytesStream& s)
{
    return {s.Bytes().begin(), s.Bytes().end()};
}

TEST(Stream, ReadBufferRaisesOnShortReadAndLeavesPositionWhereReadStopped)
{
    TBytesStream s = BytesOf("abcde");
    s.SetPosition(2);
    char buf[8] = {};
    try {
        s.ReadBuffer(buf, 4);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
    // Four bytes were asked from position 2 of five: "cde" is delivered before the raise, and the
    // position stays at 5.
    EXPECT_EQ(std::string(buf, 3), "cde");
    EXPECT_EQ(s.Position(), 5);
    EXPECT_NO_THROW(s.ReadBuffer(buf, 0)); // nothing asked, nothing missing
    EXPECT_THROW(s.ReadBuffer(buf, -1), EReadError);
}

TEST(Stream, WriteBufferRaisesOnShortWrite)
{
    BoundedStream s(4);
    s.WriteBuffer("abc", 3);
    try {
        // Only one byte of room is left, so Write takes "d" and reports 1 of 3.
        s.WriteBuffer("def", 3);
        FAIL() << "no exception";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
    EXPECT_THROW(s.WriteBuffer("x", -1), EWriteError);
}

TEST(Stream, BaseSizeSeeksToEndAndBackAndSetSizeRefuses)
{
    BoundedStream s(100);
    s.WriteBuffer("hello", 5);
    // Moves away from both ends, so that a Size which failed to restore the position would show.
    s.SetPosition(1);
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Position(), 1);
    EXPECT_THROW(s.SetSize(2), EStreamError);
}

TEST(Stream, CopyFromCountZeroCopiesWholeSourceFromItsStart)
{
    TBytesStream source = BytesOf("0123456789");
    // A count of 0 means the whole source: copying from here would give only 3 bytes, not 10.
    source.SetPosition(7);
    TBytesStream target = BytesOf(">");
    target.Seek(0, soEnd);
    EXPECT_EQ(target.CopyFrom(source, 0), 10);
    EXPECT_EQ(TextOf(target), ">0123456789");
    EXPECT_EQ(source.Position(), 10);
}

TEST(Stream, CopyFromCopiesCountBytesFromSourcePosition)
{
    std::string big(200000, '\0');
    // The pattern repeats after 256 bytes, so a chunk copied from a wrong offset shows unless it
    // is off by a multiple of 256.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    TBytesStream source = BytesOf(big);
    // With a count above 0 the copy starts here and takes bytes 3 to 150002.
    source.SetPosition(3);
    TBytesStream target;
    EXPECT_EQ(target.CopyFrom(source, 150000), 150000); // more than one chunk
    EXPECT_EQ(TextOf(target), big.substr(3, 150000));
}

TEST(Stream, CopyFromRaisesOnShortSourceOrNegativeCount)
{
    TBytesStream source = BytesOf("abc");
    TBytesStream target;
    EXPECT_THROW(target.CopyFrom(source, 4), EReadError);
    // A negative count is an error, not another way to ask for the whole source.
    EXPECT_THROW(target.CopyFrom(source, -1), EStreamError);
}

TEST(Stream, SeekFromEachOrigin)
{
    struct Case {
        int64_t start;
        int64_t offset;
        TSeekOrigin origin;
        std::optional<int64_t> expected; // nullopt: raises
    };
    // The target is the origin plus the offset. Past the end is allowed, as 10 + 7 gives 17, but
    // below zero raises, as 3 - 4 and 10 - 11 do.
    const Case cases[] = {
        {3, 2, soBeginning, 2},
        {3, 2, soCurrent, 5},
        {3, -2, soEnd, 8},
        {3, 0, soEnd, 10},
        {3, 7, soEnd, 17},
        {3, -3, soCurrent, 0},
        {3, -4, soCurrent, std::nullopt},
        {3, -11, soEnd, std::nullopt},
        {3, -1, soFromBeginning, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.offset);
        // A new stream for each case keeps one seek from affecting the next.
        TBytesStream s = BytesOf("0123456789");
        s.SetPosition(c.start);
        if (c.expected) {
            EXPECT_EQ(s.Seek(c.offset, c.origin), *c.expected) << c.offset << " " << c.origin;
        } else {
            EXPECT_THROW(s.Seek(c.offset, c.origin), EStreamError) << c.offset << " " << c.origin;
            // A refused seek must leave the position untouched.
            EXPECT_EQ(s.Position(), c.start);
        }
    }
}

} // namespace
} // namespace ovl::test
