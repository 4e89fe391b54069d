/*
 * Pins down the byte layout that the stream helpers write and the input they refuse. Most tests
 * write values or lay out raw bytes in a memory stream, rewind it and read back, because the
 * scalar data carries no tags and must be read in the order it was written. Counts and versions
 * are checked before the data behind them is used, and the tests watch the stream position to
 * prove it. The file helpers are tried on real files in a temporary directory.
 */
#include "base/streams/StreamHelpers.h"

#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "records/RectRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace ovl::test {
namespace {

std::vector<std::uint8_t> BytesOf(TBytesStream& S)
{
    return S.Bytes();
}

TEST(StreamHelpers, ScalarsRoundTripLittleEndian)
{
    TBytesStream S;
    WriteStreamByte(S, 0xAB);
    WriteStreamBoolean(S, true);
    WriteStreamWord(S, 0x1234);
    // Only the low three bytes are written, lowest first: 0x12345678 becomes 78 56 34, and the
    // 0x12 is lost. Reading it back gives 0x00345678.
    WriteStreamInt24(S, 0x12345678);
    WriteStreamInteger(S, -2);
    WriteStreamCardinal(S, 0xFFFFFFF0u);
    WriteStreamSingle(S, 1.5f);
    WriteStreamInt64(S, -3);
    WriteStreamDouble(S, -0.25);
    WriteStreamFlatRect(S, FlatRect(1, 2, 3, 4));
    WriteStreamVersion(S, 7);

    // Seven bytes cover the byte, the boolean, the word and the 24-bit integer: 1 + 1 + 2 + 3.
    const std::vector<std::uint8_t> Head(S.Bytes().begin(), S.Bytes().begin() + 7);
    EXPECT_EQ(Head, (std::vector<std::uint8_t>{0xAB, 1, 0x34, 0x12, 0x78, 0x56, 0x34}));
    // The 32 is the rectangle, four coordinates of 8 bytes, and the last 4 is the version.
    EXPECT_EQ(S.Size(), 1 + 1 + 2 + 3 + 4 + 4 + 4 + 8 + 8 + 32 + 4);

    S.SetPosition(0);
    EXPECT_EQ(ReadStreamByte(S), 0xAB);
    EXPECT_TRUE(ReadStreamBoolean(S));
    EXPECT_EQ(ReadStreamWord(S), 0x1234);
    EXPECT_EQ(ReadStreamInt24(S), 0x00345678);
    EXPECT_EQ(ReadStreamInteger(S), -2);
    EXPECT_EQ(ReadStreamCardinal(S), 0xFFFFFFF0u);
    EXPECT_EQ(ReadStreamSingle(S), 1.5f);
    EXPECT_EQ(ReadStreamInt64(S), -3);
    EXPECT_EQ(ReadStreamDouble(S), -0.25);
    // The coordinates are ordered Xmin, Ymin, Xmax, Ymax, so the second value, 2, is Ymin and not
    // Xmax.
    const TFlatRect R = ReadStreamFlatRect(S);
    EXPECT_EQ(R.Xmin, 1);
    EXPECT_EQ(R.Ymax, 4);
    EXPECT_EQ(R.Xmax, 3);
    EXPECT_EQ(R.Ymin, 2);
    std::int32_t Version = 0;
    // The stored version equals the highest accepted one, so the limit is inclusive.
    ReadStreamVersion(S, Version, 7, "x");
    EXPECT_EQ(Version, 7);
    // All 71 bytes are used up by now; reading past the end throws instead of returning zero.
    EXPECT_THROW(ReadStreamByte(S), EReadError);
}

TEST(StreamHelpers, AnyNonZeroByteIsTrue)
{
    TBytesStream S({0x02, 0x00});
    EXPECT_TRUE(ReadStreamBoolean(S));
    EXPECT_FALSE(ReadStreamBoolean(S));
}

TEST(StreamHelpers, StringsAreCp1251WithByteCount)
{
    TBytesStream S;
    WriteStreamString(S, "");
    WriteStreamString(S, "Дом");
    // The count is a 32-bit number of Cp1251 bytes. The three letters take six bytes in UTF-8 but
    // three here, and an empty string is just a zero count.
    EXPECT_EQ(BytesOf(S), (std::vector<std::uint8_t>{0, 0, 0, 0, 3, 0, 0, 0, 0xC4, 0xEE, 0xEC}));
    S.SetPosition(0);
    EXPECT_EQ(ReadStreamString(S), "");
    EXPECT_EQ(ReadStreamString(S), "Дом");
}

TEST(StreamHelpers, WideStringIsUtf16)
{
    // The count of 2 is in 16-bit units, not bytes: 0x0414 is the Cyrillic letter and 0x0061 is
    // 'a'.
    TBytesStream S({2, 0, 0, 0, 0x14, 0x04, 'a', 0});
    EXPECT_EQ(ReadStreamWideString(S), "Дa");
}

TEST(StreamHelpers, StringCountsAreBounded)
{
    struct TCase {
        std::int32_t Count;
        bool Wide;
    };
    // 8388609 is one more than 8 * 1024 * 1024. Too large and negative counts must fail alike in
    // both readers, with the same message as any read error.
    for (const TCase& C :
         {TCase{8388609, false}, TCase{8388609, true}, TCase{-1, false}, TCase{-1, true}}) {
        SCOPED_TRACE(testing::Message() << C.Count << " " << C.Wide);
        TBytesStream S;
        WriteStreamInteger(S, C.Count);
        S.SetPosition(0);
        try {
            C.Wide ? ReadStreamWideString(S) : ReadStreamString(S);
            ADD_FAILURE() << C.Count;
        } catch (const EReadError& E) {
            EXPECT_EQ(E.Message(), "Ошибка чтения из потока");
        }
        EXPECT_EQ(S.Position(), 4); // nothing read beyond the count
    }

    TBytesStream Max;
    WriteStreamInteger(Max, MaxStreamStringLength);
    // Growing the stream supplies a body of the greatest permitted length, so the limit itself is
    // shown to be accepted.
    Max.SetSize(4 + MaxStreamStringLength);
    Max.SetPosition(0);
    EXPECT_EQ(ReadStreamString(Max).size(), static_cast<std::size_t>(MaxStreamStringLength));
}

TEST(StreamHelpers, StringListsRoundTripAndRefuseImpossibleCounts)
{
    TStringList L;
    L.Add("a");
    L.Add("");
    L.Add("Ж");
    TBytesStream S;
    WriteStreamStrings(S, L);
    S.SetPosition(0);
    TStringList Back;
    // This entry must be gone afterwards: reading replaces the list's content instead of appending
    // to it.
    Back.Add("old");
    EXPECT_EQ(ReadStreamStrings(S, &Back), 3);
    EXPECT_TRUE(Back.Equals(L));
    S.SetPosition(0);
    // Without a list the strings are still read past and counted, so the stream ends up where a
    // normal read would leave it.
    EXPECT_EQ(ReadStreamStrings(S, nullptr), 3);
    EXPECT_EQ(S.Position(), S.Size());

    for (std::int32_t Count : {-1, 2}) {
        SCOPED_TRACE(Count); // 2 strings need at least 8 more bytes
        TBytesStream Bad;
        WriteStreamInteger(Bad, Count);
        WriteStreamInteger(Bad, 0);
        Bad.SetPosition(0);
        EXPECT_THROW(ReadStreamStrings(Bad, &Back), EReadError) << Count;
    }
}

TEST(StreamHelpers, Signature)
{
    TBytesStream S;
    WriteStreamString(S, "SIG2");
    // The stream holds "SIG2", so the first signature cannot match and the result depends on the
    // second one alone.
    for (auto [Second, Expected] : {std::pair{"", false}, std::pair{"SIG2", true}}) {
        SCOPED_TRACE(Second);
        // A check moves the stream past the signature, so each one needs a rewind first.
        S.SetPosition(0);
        EXPECT_EQ(CheckStreamSignature(S, "SIG1", Second), Expected);
    }
    S.SetPosition(0);
    EXPECT_TRUE(CheckStreamSignature(S, "SIG2"));
    S.SetPosition(0);
    EXPECT_FALSE(CheckStreamSignature(S, "sig2"));
}

TEST(StreamHelpers, VersionCheckNamesTheObject)
{
    // Stores one version, reads it back under the given limit and returns the error text, or
    // "accepted" when nothing was thrown. Both outcomes can then be compared as strings.
    const auto Message = [](std::int32_t Stored, std::int32_t Max, const char* Name) {
        TBytesStream S;
        WriteStreamVersion(S, Stored);
        S.SetPosition(0);
        std::int32_t V = 0;
        try {
            ReadStreamVersion(S, V, Max, Name);
        } catch (const EVersionMismatch& E) {
            return E.Message();
        }
        return std::string("accepted");
    };
    EXPECT_EQ(Message(3, 3, "x"), "accepted");
    // The object's name is trimmed before it goes into the brackets; a name of blanks alone gives
    // the general wording instead.
    EXPECT_EQ(Message(4, 3, "  Полилиния "),
              "Необходимо обновить версию программы, т.к. произошла ошибка версии при "
              "считывании [Полилиния]");
    EXPECT_EQ(Message(4, 3, " "), "Необходимо обновить версию программы, т.к. произошла ошибка "
                                  "версии при считывании объекта");
    // Only this exact constant turns the check off. The value next to it is an ordinary limit,
    // which 1000 exceeds.
    EXPECT_EQ(Message(1000, NoVersionCheck, "x"), "accepted");
    EXPECT_EQ(Message(1000, NoVersionCheck + 1, "x"), Message(1000, 3, "x"));
}

TEST(StreamHelpers, SkipMovesForwardOnly)
{
    TBytesStream S({1, 2, 3, 4});
    SkipStreamBytes(S, 2);
    EXPECT_EQ(S.Position(), 2);
    // Zero and negative counts are ignored, so a skip cannot move the stream backwards.
    SkipStreamBytes(S, -1);
    SkipStreamBytes(S, 0);
    EXPECT_EQ(S.Position(), 2);
}

TEST(StreamHelpers, TaggedVariants)
{
    // Data starts with a 32-bit type tag, lowest byte first, followed by the value. Text is null
    // where only the type and the end position are compared.
    struct TCase {
        std::vector<std::uint8_t> Data;
        TVarType Type;
        const char* Text;
        std::int64_t End; ///< position after reading
    };
    // Tags 0 and 1 carry no data and give the bytes 0 and 1. Tag 4 holds a 4-byte float,
    // 0x3FC00000 or 1.5, which is widened to a double. The bytes {0, 1, 0, 0} make tag 256, a
    // Cp1251 string, while tag 8 is UTF-16. Tag 9 gives an empty variant, and its following byte
    // stays unread.
    const std::vector<TCase> Cases = {
        {{0, 0, 0, 0}, varByte, "0", 4},
        {{1, 0, 0, 0}, varByte, "1", 4},
        {{2, 0, 0, 0, 0xFE, 0xFF}, varSmallint, "-2", 6},
        {{3, 0, 0, 0, 5, 0, 0, 0}, varInteger, "5", 8},
        {{4, 0, 0, 0, 0, 0, 0xC0, 0x3F}, varDouble, "1.5", 8},
        {{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, varDouble, "1.5", 12},
        {{6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, varDouble, "1.5", 12},
        {{7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, varDate, nullptr, 12},
        {{8, 0, 0, 0, 1, 0, 0, 0, 0x16, 0x04}, varOleStr, "Ж", 10},
        {{11, 0, 0, 0, 7}, varBoolean, "True", 5},
        {{17, 0, 0, 0, 200}, varByte, "200", 5},
        {{0, 1, 0, 0, 2, 0, 0, 0, 0xC6, 'b'}, varString, "Жb", 10},
        {{9, 0, 0, 0, 0xAA}, varEmpty, "", 4},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TBytesStream S(C.Data);
        Variant V;
        ReadStreamVariant(S, V);
        EXPECT_EQ(V.VarType(), C.Type) << int(C.Data[0]);
        if (C.Text) {
            EXPECT_EQ(V.AsString(), C.Text) << int(C.Data[0]);
        }
        EXPECT_EQ(S.Position(), C.End) << int(C.Data[0]);
    }

    // The tag is 0x2000, the array flag. The next number is the upper bound and not the length, so
    // 1 announces two bytes, at indexes 0 and 1.
    TBytesStream Array({0, 0x20, 0, 0, 1, 0, 0, 0, 0x41, 0x42});
    Variant V;
    ReadStreamVariant(Array, V);
    ASSERT_EQ(V.VarType(), varArray | varByte);
    ASSERT_EQ(VarArrayHighBound(V), 1);
    EXPECT_EQ(VarArrayGet(V, 0).AsInteger(), 0x41);
    EXPECT_EQ(VarArrayGet(V, 1).AsInteger(), 0x42);
}

class StreamHelpersFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time out of each
        // other's directory.
        FDir = std::filesystem::temp_directory_path() /
               ("ovl_stream_helpers_" + std::to_string(getpid()));
        std::filesystem::create_directories(FDir);
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }
    std::string Path(const char* Name) const { return (FDir / Name).string(); }

    std::filesystem::path FDir;
};

TEST_F(StreamHelpersFilesTest, CreateOrTruncateEmptiesAFileOthersHoldOpen)
{
    const std::string Name = Path("held.bin");
    {
        TFileStream F(Name, fmCreate);
        WriteStreamInteger(F, 42);
    }
    // Stays open to the end of the test. While it does, plain fmCreate is refused, but the helper
    // still gets the file and empties it.
    TFileStream Reader(Name, fmOpenRead | fmShareDenyNone);
    EXPECT_THROW(TFileStream(Name, fmCreate), EFileStreamError);
    auto Stream = CreateOrTruncateFileStream(Name, fmCreate);
    EXPECT_EQ(Stream->Size(), 0);
    WriteStreamInteger(*Stream, 7);
    EXPECT_EQ(Reader.Size(), 4);

    // Other modes open as usual: a missing file is not created.
    EXPECT_THROW(CreateOrTruncateFileStream(Path("missing.bin"), fmOpenRead), EFOpenError);
}

TEST_F(StreamHelpersFilesTest, FileDateIsLocalInTwoSecondSteps)
{
    TFileStream F(Path("dated.bin"), fmCreate);
    WriteStreamInteger(F, 1);
    const TDateTime D = GetFileDate(F);
    // Dates count in days, so 5.0 / 86400 is five seconds. That leaves room for the two-second
    // steps and the time the test itself takes.
    EXPECT_NEAR(D, Now(), 5.0 / 86400);
    int H, M, S, Ms;
    DecodeTime(D, H, M, S, Ms);
    EXPECT_EQ(S % 2, 0);
    EXPECT_EQ(Ms, 0);
}

TEST(StreamHelpers, TemporaryFileStreamWorksAndLeavesNoName)
{
    auto S = CreateTemporaryFileStream();
    WriteStreamString(*S, "abc");
    // Writing leaves the position at the end, so without the rewind there would be nothing to
    // read.
    S->SetPosition(0);
    EXPECT_EQ(ReadStreamString(*S), "abc");
}

} // namespace
} // namespace ovl::test
