#include "base/ZStreams.h"

#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>
#include <zlib.h>

namespace ovl::test {
namespace {

std::vector<std::uint8_t> Sample(std::size_t Size)
{
    std::vector<std::uint8_t> Data(Size);
    std::uint32_t X = 12345;
    for (auto& B : Data) {
        X = X * 1103515245u + 12345u;
        B = static_cast<std::uint8_t>((X >> 16) % 7); // compressible but not trivial
    }
    return Data;
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& Data, TZCompressionLevel Level)
{
    TBytesStream Out;
    TZCompressionStream Z(Out, Level);
    // Odd pieces cross the internal chunks.
    std::size_t At = 0;
    for (std::size_t Piece = 1; At < Data.size(); Piece = Piece * 3 + 1) {
        const std::size_t N = std::min(Piece, Data.size() - At);
        Z.WriteBuffer(Data.data() + At, static_cast<int64_t>(N));
        At += N;
    }
    EXPECT_EQ(Z.Position(), static_cast<int64_t>(Data.size()));
    Z.Finish();
    return Out.Bytes();
}

TEST(ZStreams, RoundTripAgreesWithZlib)
{
    for (std::size_t Size :
         {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{300001}}) {
        SCOPED_TRACE(Size);
        const auto Data = Sample(Size);
        const auto Packed = Deflate(Data, TZCompressionLevel::Max);

        // zlib's own uncompress reads what the stream wrote.
        std::vector<std::uint8_t> Plain(Size + 1);
        uLongf PlainSize = Plain.size();
        ASSERT_EQ(uncompress(Plain.data(), &PlainSize, Packed.data(), Packed.size()), Z_OK);
        Plain.resize(PlainSize);
        EXPECT_EQ(Plain, Data);

        // And the decompression stream reads zlib's compress, with a tail
        // after it that stays for the next reader.
        std::vector<std::uint8_t> Theirs(compressBound(Size));
        uLongf TheirsSize = Theirs.size();
        ASSERT_EQ(compress2(Theirs.data(), &TheirsSize, Data.data(), Size, 9), Z_OK);
        Theirs.resize(TheirsSize);
        Theirs.insert(Theirs.end(), {0xDE, 0xAD});
        TBytesStream Source(Theirs);
        TZDecompressionStream Z(Source);
        std::vector<std::uint8_t> Back(Size);
        Z.ReadBuffer(Back.data(), static_cast<int64_t>(Size));
        std::uint8_t Extra = 0;
        EXPECT_EQ(Z.Read(&Extra, 1), 0);
        EXPECT_TRUE(Z.Ended());
        EXPECT_EQ(Back, Data);
        EXPECT_EQ(Source.Position(), static_cast<int64_t>(TheirsSize));

        // Whole into one block, from a hint far too small: it grows.
        TBytesStream Again(Theirs);
        const TByteBlock Block = InflateAll(Again, 1);
        EXPECT_EQ(std::vector<std::uint8_t>(Block.Data(), Block.Data() + Block.Size()), Data);
        EXPECT_EQ(Again.Position(), static_cast<int64_t>(TheirsSize));
    }
}

TEST(ZStreams, DamagedAndCutDataFailClearly)
{
    const auto Data = Sample(100000);
    const auto Packed = Deflate(Data, TZCompressionLevel::Default);
    std::vector<std::uint8_t> Back(Data.size());

    auto Flipped = Packed;
    Flipped[Flipped.size() / 2] ^= 0xFF;
    Flipped[Flipped.size() - 2] ^= 0xFF; // the checksum at least is wrong
    TBytesStream Bad(Flipped);
    TZDecompressionStream BadZ(Bad);
    // Reading on to the end reaches the checksum at the latest.
    EXPECT_THROW(while (BadZ.Read(Back.data(), static_cast<int64_t>(Back.size())) > 0){},
                 EZLibError);

    const std::vector<std::uint8_t> Cut(Packed.begin(), Packed.begin() + Packed.size() / 3);
    TBytesStream Short(Cut);
    TZDecompressionStream ShortZ(Short);
    EXPECT_LT(ShortZ.Read(Back.data(), static_cast<int64_t>(Back.size())),
              static_cast<int64_t>(Back.size()));
    EXPECT_FALSE(ShortZ.Ended());
    TBytesStream ShortAgain(Cut);
    EXPECT_THROW(InflateAll(ShortAgain, Data.size()), EZLibError);
    TBytesStream BadAgain(Flipped);
    EXPECT_THROW(InflateAll(BadAgain, Data.size()), EZLibError);

    const std::vector<std::uint8_t> Garbage{'T', 'R', 'N', 'G', 1, 2, 3};
    TBytesStream NotZlib(Garbage);
    TZDecompressionStream NotZlibZ(NotZlib);
    EXPECT_THROW(NotZlibZ.ReadBuffer(Back.data(), 4), EZLibError);
}

TEST(ZStreams, ForwardSeekSkipsAndOthersRaise)
{
    const auto Data = Sample(5000);
    TBytesStream Source(Deflate(Data, TZCompressionLevel::Fastest));
    TZDecompressionStream Z(Source);
    EXPECT_EQ(Z.Seek(1000, soCurrent), 1000);
    EXPECT_EQ(Z.Seek(1500, soBeginning), 1500);
    std::uint8_t B = 0;
    Z.ReadBuffer(&B, 1);
    EXPECT_EQ(B, Data[1500]);
    EXPECT_THROW(Z.Seek(0, soBeginning), EStreamError);
    EXPECT_THROW(Z.Size(), EStreamError);
    EXPECT_THROW(Z.Write(&B, 1), EStreamError);
}

} // namespace
} // namespace ovl::test
