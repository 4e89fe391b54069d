#include "base/streams/ZStreams.h"

#include "base/streams/InflatePipe.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "testsupport/ThreadCount.h"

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
        // zlib's own uncompress reads what the stream wrote at every level
        // (the fastest is ISA-L's).
        for (const TZCompressionLevel Level :
             {TZCompressionLevel::Fastest, TZCompressionLevel::Default, TZCompressionLevel::Max}) {
            SCOPED_TRACE(static_cast<int>(Level));
            const auto Packed = Deflate(Data, Level);
            std::vector<std::uint8_t> Plain(Size + 1);
            uLongf PlainSize = Plain.size();
            ASSERT_EQ(uncompress(Plain.data(), &PlainSize, Packed.data(), Packed.size()), Z_OK);
            Plain.resize(PlainSize);
            EXPECT_EQ(Plain, Data);
        }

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

// Streams as zlib writes them with other settings than ours: stored,
// fixed and run-length blocks, and windows smaller than 32 KB, which the
// header announces.
TEST(ZStreams, ReadsWhatZlibWritesWithAnySettings)
{
    const auto Data = Sample(200000);
    struct TCase {
        int Level, Strategy, WindowBits;
    };
    const TCase Cases[] = {
        {0, Z_DEFAULT_STRATEGY, 15},
        {1, Z_DEFAULT_STRATEGY, 15},
        {9, Z_FILTERED, 15},
        {6, Z_HUFFMAN_ONLY, 15},
        {6, Z_RLE, 15},
        {6, Z_FIXED, 15},
        {9, Z_DEFAULT_STRATEGY, 9},
        {6, Z_DEFAULT_STRATEGY, 12},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "level " << C.Level << ", strategy " << C.Strategy
                                        << ", window " << C.WindowBits);
        z_stream Z{};
        ASSERT_EQ(deflateInit2(&Z, C.Level, Z_DEFLATED, C.WindowBits, 8, C.Strategy), Z_OK);
        std::vector<std::uint8_t> Packed(deflateBound(&Z, Data.size()));
        Z.next_in = const_cast<Bytef*>(Data.data());
        Z.avail_in = static_cast<uInt>(Data.size());
        Z.next_out = Packed.data();
        Z.avail_out = static_cast<uInt>(Packed.size());
        ASSERT_EQ(deflate(&Z, Z_FINISH), Z_STREAM_END);
        Packed.resize(Z.total_out);
        deflateEnd(&Z);

        TBytesStream Source(Packed);
        const TByteBlock Block = InflateAll(Source, 1);
        EXPECT_EQ(std::vector<std::uint8_t>(Block.Data(), Block.Data() + Block.Size()), Data);
        EXPECT_EQ(Source.Position(), static_cast<int64_t>(Packed.size()));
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

// Data deflated in two blocks, the first ending at a full flush after At
// bytes; Split is where the second block starts in the result.
std::vector<std::uint8_t> DeflateSplit(const std::vector<std::uint8_t>& Data, std::size_t At,
                                       std::size_t& Split)
{
    z_stream Z{};
    EXPECT_EQ(deflateInit(&Z, 9), Z_OK);
    std::vector<std::uint8_t> Out(compressBound(Data.size()) + 64);
    Z.next_in = const_cast<Bytef*>(Data.data());
    Z.avail_in = static_cast<uInt>(At);
    Z.next_out = Out.data();
    Z.avail_out = static_cast<uInt>(Out.size());
    EXPECT_EQ(deflate(&Z, Z_FULL_FLUSH), Z_OK);
    Split = Z.total_out;
    Z.avail_in = static_cast<uInt>(Data.size() - At);
    EXPECT_EQ(deflate(&Z, Z_FINISH), Z_STREAM_END);
    Out.resize(Z.total_out);
    deflateEnd(&Z);
    return Out;
}

// A source that hands out at most Most bytes a read, as a pipe or a slow
// device does.
class TDribbleStream : public TStreamAdapter {
public:
    TDribbleStream(TStream& Source, int64_t Most) : TStreamAdapter(Source), FMost(Most) {}
    int64_t Read(void* buffer, int64_t count) override
    {
        return TStreamAdapter::Read(buffer, std::min(count, FMost));
    }

private:
    int64_t FMost;
};

// However the source's bytes come, the inflated ones are the same and the
// source is left right after the zlib stream: the inflater reads ahead and
// gives back what it took beyond.
TEST(ZStreams, TheSourceIsLeftRightAfterTheStreamHoweverItsBytesCome)
{
    for (std::size_t Size : {std::size_t{0}, std::size_t{100}, std::size_t{70000}}) {
        SCOPED_TRACE(Size);
        const auto Data = Sample(Size);
        auto Packed = Deflate(Data, TZCompressionLevel::Max);
        const auto End = static_cast<int64_t>(Packed.size());
        Packed.insert(Packed.end(), {0xDE, 0xAD, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        for (int64_t Most : {1, 3, 8, 9, 255, 333, 65536}) {
            SCOPED_TRACE(testing::Message() << Size << " bytes, " << Most << " a read");
            TBytesStream Memory(Packed);
            TDribbleStream Source(Memory, Most);
            TZDecompressionStream Z(Source);
            std::vector<std::uint8_t> Back(Size + 1);
            EXPECT_EQ(Z.Read(Back.data(), static_cast<int64_t>(Back.size())),
                      static_cast<int64_t>(Size));
            Back.pop_back();
            EXPECT_TRUE(Z.Ended());
            EXPECT_EQ(Back, Data);
            EXPECT_EQ(Memory.Position(), End);
        }
    }
}

// A reader that asks for little at a time still gets every byte inflated
// before damage or a cut, and the damage only after them, though the
// inflater runs ahead of it.
TEST(ZStreams, SmallReadsGetEveryGoodByteBeforeDamageOrACut)
{
    const auto Data = Sample(300000);
    for (std::size_t At : {std::size_t{1000}, std::size_t{70000}, std::size_t{262145}}) {
        SCOPED_TRACE(At);
        for (bool Cut : {false, true}) {
            SCOPED_TRACE(testing::Message() << At << " " << Cut);
            std::size_t Split = 0;
            auto Packed = DeflateSplit(Data, At, Split);
            if (Cut)
                Packed.resize(Split + 3);
            else
                Packed[Split] = 0xFF; // a block of no known type
            for (int64_t Ask : {1, 100, 4096, 300000}) {
                SCOPED_TRACE(testing::Message()
                             << (Cut ? "cut" : "damaged") << " after " << At << ", " << Ask);
                TBytesStream Source(Packed);
                TZDecompressionStream Z(Source);
                std::vector<std::uint8_t> Back;
                std::vector<std::uint8_t> Piece(static_cast<std::size_t>(Ask));
                bool Damaged = false;
                for (;;) {
                    const int64_t Got = Z.ReadToDamage(Piece.data(), Ask, Damaged);
                    Back.insert(Back.end(), Piece.begin(), Piece.begin() + Got);
                    if (Got < Ask || Damaged)
                        break;
                }
                EXPECT_EQ(Damaged, !Cut);
                EXPECT_FALSE(Z.Ended());
                EXPECT_EQ(Back, std::vector<std::uint8_t>(Data.begin(),
                                                          Data.begin() + static_cast<long>(At)));
            }
        }
    }
}

// Everything a pipe hands out, and whether it ended in EZLibError.
struct TDrained {
    std::vector<std::uint8_t> Bytes;
    std::vector<std::size_t> Pieces;
    bool Failed = false;
};

TDrained Drain(TInflatePipe& Pipe)
{
    TDrained D;
    try {
        for (auto Piece = Pipe.Next(); !Piece.empty(); Piece = Pipe.Next()) {
            D.Bytes.insert(D.Bytes.end(), Piece.begin(), Piece.end());
            D.Pieces.push_back(Piece.size());
        }
        Pipe.Finish();
    } catch (const EZLibError&) {
        D.Failed = true;
    }
    return D;
}

// A stream that cannot tell its size.
class TUnsizedStream : public TStreamAdapter {
public:
    using TStreamAdapter::TStreamAdapter;
    int64_t Size() override { throw EStreamError("no size"); }
};

constexpr std::size_t Piece = TInflatePipe::PieceSize;

TEST(InflatePipe, HandsOutWhatInflateAllGives)
{
    for (std::size_t Size :
         {std::size_t{0}, std::size_t{1}, Piece - 1, Piece, Piece + 1, 3 * Piece + 5}) {
        SCOPED_TRACE(Size);
        auto Packed = Deflate(Sample(Size), TZCompressionLevel::Max);
        const auto End = static_cast<int64_t>(Packed.size());
        Packed.insert(Packed.end(), {0xDE, 0xAD});
        TBytesStream Whole(Packed);
        const TByteBlock Block = InflateAll(Whole, 1);
        const std::vector<std::uint8_t> Expected(Block.Data(), Block.Data() + Block.Size());
        for (bool Worker : {false, true}) {
            SCOPED_TRACE(testing::Message() << Size << (Worker ? " worker" : " caller"));
            TBytesStream Source(Packed);
            TInflatePipe Pipe(Source, Worker);
            const TDrained D = Drain(Pipe);
            EXPECT_FALSE(D.Failed);
            EXPECT_EQ(D.Bytes, Expected);
            for (std::size_t i = 0; i + 1 < D.Pieces.size(); ++i)
                EXPECT_EQ(D.Pieces[i], Piece);
            // The tail stays for the next reader.
            EXPECT_EQ(Source.Position(), End);
        }
    }
}

// Bytes inflated before damage reach the reader; the error comes when it
// asks for more.
TEST(InflatePipe, DamageRaisesWhereTheReaderGetsThere)
{
    const auto Data = Sample(3 * Piece);
    const std::size_t At = 2 * Piece + 100;
    std::size_t Split = 0;
    const auto Packed = DeflateSplit(Data, At, Split);
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        std::size_t Good; // bytes handed out before the error
    };
    TCase Cases[] = {
        {"a block of no known type", Packed, At},
        {"cut after a block", {Packed.begin(), Packed.begin() + static_cast<long>(Split)}, At},
        {"a wrong checksum", Packed, Data.size()},
    };
    Cases[0].Bytes[Split] = 0xFF;
    Cases[2].Bytes.back() ^= 1;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (bool Worker : {false, true}) {
            SCOPED_TRACE(testing::Message() << C.Name << (Worker ? " worker" : " caller"));
            TBytesStream Source(C.Bytes);
            TInflatePipe Pipe(Source, Worker);
            const TDrained D = Drain(Pipe);
            EXPECT_TRUE(D.Failed);
            EXPECT_EQ(D.Bytes, std::vector<std::uint8_t>(Data.begin(),
                                                         Data.begin() + static_cast<long>(C.Good)));
            // Asked again, it says the same.
            EXPECT_THROW(Pipe.Next(), EZLibError);
            EXPECT_THROW(Pipe.Finish(), EZLibError);
        }
    }
}

// Claims are taken at once while the compressed bytes could inflate to
// them; beyond that, or without a known size, they wait for the bytes.
TEST(InflatePipe, ClaimsBeyondTheBytesAreRefused)
{
    const auto Data = Sample(2 * Piece + 3);
    std::size_t Split = 0;
    const auto Packed = DeflateSplit(Data, Piece, Split);
    auto Damaged = Packed;
    Damaged[Split] = 0xFF;
    const std::uint64_t Plausible = Packed.size() * TInflatePipe::MaxRatio;
    enum TAnswer { Yes, No, Raises };
    struct TCase {
        const char* Name;
        bool Sized;
        const std::vector<std::uint8_t>* Bytes;
        std::uint64_t Count;
        TAnswer Answer;
    };
    const TCase Cases[] = {
        {"every byte, no size", false, &Packed, Data.size(), Yes},
        {"one more, no size", false, &Packed, Data.size() + 1, No},
        {"plausible", true, &Packed, Plausible, Yes},
        {"past plausible", true, &Packed, Plausible + 1, No},
        {"past plausible and the damage", true, &Damaged, Plausible + 1, Raises},
        {"the good bytes before damage", false, &Damaged, Piece, Yes},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (bool Worker : {false, true}) {
            SCOPED_TRACE(testing::Message() << C.Name << (Worker ? " worker" : " caller"));
            TBytesStream Memory(*C.Bytes);
            TUnsizedStream NoSize(Memory);
            TInflatePipe Pipe(C.Sized ? static_cast<TStream&>(Memory) : NoSize, Worker);
            if (C.Answer == Raises) {
                EXPECT_THROW(Pipe.CanFollow(C.Count), EZLibError);
            } else {
                EXPECT_EQ(Pipe.CanFollow(C.Count), C.Answer == Yes);
                // And counted from the bytes already handed out.
                const std::size_t First = Pipe.Next().size();
                EXPECT_EQ(Pipe.CanFollow(C.Count - First), C.Answer == Yes);
            }
        }
    }
}

TEST(InflatePipe, AReaderThatStopsEarlyLeavesNoWorker)
{
    const int Before = ThreadCount();
    const auto Packed = Deflate(Sample(16 * Piece), TZCompressionLevel::Fastest);
    {
        TBytesStream Source(Packed);
        TInflatePipe Pipe(Source, true);
        EXPECT_EQ(Pipe.Next().size(), Piece);
        EXPECT_LE(ThreadCount(), Before + 1);
    }
    EXPECT_EQ(SettledThreadCount(Before), Before);
}

} // namespace
} // namespace ovl::test
