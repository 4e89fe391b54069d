/*
 * Exercises the in-memory streams: how writes, seeks and size changes move the position and the
 * end, and what a failed load leaves behind. The tests compare the complete contents with an
 * expected string, so a lost, shifted or stale byte shows.
 */
#include "platform/io/MemoryStream.h"

#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace ovl::test {
namespace {

// Builds the string from pointer and size, so zero bytes inside the contents are kept.
std::string TextOf(TMemoryStream& s)
{
    const auto* first = reinterpret_cast<const char*>(s.Memory());
    return {first, first + s.Size()};
}

TEST(MemoryStream, GrowsByWritesOfAnySizeAndKeepsEveryByte)
{
    TMemoryStream s;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 36, so empty writes are included; the loop adds 359830 bytes in
        // all.
        const std::string piece(size_t(i % 37), char('a' + i % 26));
        s.WriteBuffer(piece.data(), int64_t(piece.size()));
        expected += piece;
    }
    EXPECT_EQ(s.Size(), int64_t(expected.size()));
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(TextOf(s), expected);
}

TEST(MemoryStream, WritingBeyondTheEndFillsTheGapWithZeros)
{
    TMemoryStream s;
    s.WriteBuffer("ab", 2);
    // Three past the end of 2 is position 5: bytes 2 to 4 become zeros and z lands at 5, giving
    // size 6.
    s.Seek(3, soEnd);
    s.WriteBuffer("z", 1);
    EXPECT_EQ(TextOf(s), std::string("ab\0\0\0z", 6));
    char c;
    s.SetPosition(100);
    // Reading beyond the end returns 0 and does not raise.
    EXPECT_EQ(s.Read(&c, 1), 0);
}

TEST(MemoryStream, SetSizeMovesOnlyAPositionBeyondTheNewEnd)
{
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    s.SetPosition(2);
    s.SetSize(4);
    EXPECT_EQ(s.Position(), 2);
    s.SetPosition(4);
    // Position 4 lies past the new end 1, so it is pulled back to 1.
    s.SetSize(1);
    EXPECT_EQ(s.Position(), 1);
    // Growing again must give zeros, not the "bc" that stood there before the cut.
    s.SetSize(3);
    EXPECT_EQ(TextOf(s), std::string("a\0\0", 3));
    EXPECT_EQ(s.Position(), 1);
    EXPECT_THROW(s.SetSize(-1), EStreamError);
    EXPECT_EQ(s.Size(), 3);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

TEST(MemoryStream, FailedLoadFromStreamKeepsTheOldContents)
{
    // A source that claims more bytes than it can deliver.
    class Liar : public TBytesStream {
    public:
        Liar() : TBytesStream({1, 2, 3}) {}
        int64_t Size() override { return 10; }
    } liar;
    TMemoryStream s;
    s.WriteBuffer("keep", 4);
    // Three of the ten claimed bytes arrive, so the load raises and must not have replaced "keep".
    EXPECT_THROW(s.LoadFromStream(liar), EReadError);
    EXPECT_EQ(TextOf(s), "keep");
}

TEST(MemoryStream, LoadFromStreamTakesTheWholeSource)
{
    TBytesStream source({'x', 'y', 'z'});
    // The load ignores this position and reads from the source's start.
    source.SetPosition(2);
    TMemoryStream s;
    s.WriteBuffer("old contents", 12);
    s.LoadFromStream(source);
    EXPECT_EQ(TextOf(s), "xyz");
    EXPECT_EQ(s.Position(), 0);
}

TEST(MemoryStream, FileRoundTripAndMissingFile)
{
    test::TestFolder dir;
    TMemoryStream s;
    s.WriteBuffer("\0\1\2data", 7);
    s.SaveToFile(dir / "m.bin");
    TMemoryStream back;
    back.LoadFromFile(dir / "m.bin");
    EXPECT_EQ(TextOf(back), TextOf(s));
    EXPECT_THROW(back.LoadFromFile(dir / "missing.bin"), EFOpenError);
    // A failed open leaves the earlier contents in place.
    EXPECT_EQ(TextOf(back), TextOf(s));
    EXPECT_THROW(s.SaveToFile(dir / "no/such/folder.bin"), EFCreateError);
}

TEST(BytesStream, StartsOverTheGivenBytesAndHandsThemOver)
{
    TBytesStream s({1, 2, 3});
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Position(), 0);
    // The stream starts at position 0, so without this seek the write would overwrite 1 and 2.
    s.Seek(0, soEnd);
    const uint8_t more[] = {4, 5};
    s.WriteBuffer(more, 2);
    EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // Unlike Bytes, TakeBytes empties the stream and resets its position.
    EXPECT_EQ(s.TakeBytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

} // namespace
} // namespace ovl::test
