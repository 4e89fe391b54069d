// Small hostile streams that stand for gigabytes: every property stream
// reader that inflates a block is either refused or read within a memory
// bound proportional to the block read or to what the caller asked, measured
// by the process's peak memory.

#include "base/streams/BinaryText.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamOld.h"
#include "base/streams/PropertyStreamXML.h"
#include "base/streams/StreamPicture.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "testsupport/PeakMemory.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <span>
#include <zlib.h>

namespace ovl::test {
namespace {

constexpr std::int64_t MiB = 1 << 20;
/// The plain size of the zero blocks: their packed form is about 64 KB.
constexpr int ZeroBlock = 64 * MiB;

/// A stream of Format holding ZeroBlock zeros under "Large".
std::vector<std::uint8_t> ZeroBlockStream(const TPropertyStreamClass& Format)
{
    TBytesStream Bytes;
    {
        auto Stream = Format.Create(BorrowStream(Bytes), "");
        const std::vector<std::uint8_t> Zeros(ZeroBlock);
        Stream->WriteBinary("Large", Zeros.data(), ZeroBlock);
        Stream->CloseAll();
    }
    return Bytes.TakeBytes();
}

/// An XML stream whose block "Big" announces 1 GiB: its packed text is large
/// enough for that at the densest deflate, but holds 1.5 MB of noise.
std::vector<std::uint8_t> AnnouncingXmlStream()
{
    std::vector<std::uint8_t> Noise(3 * MiB / 2);
    std::mt19937 Random(7);
    for (std::uint8_t& Byte : Noise)
        Byte = static_cast<std::uint8_t>(Random());
    const std::string Text = CompressToText(Noise.data(), Noise.size());
    const std::string Xml = "<?xml version=\"1.0\"?><PropertyStream>"
                            "<Big Size=\"1073741824\" Data=\"" +
                            Text + "\"/><Pic ImageClass=\"Bitmap\" Size=\"1073741824\" Data=\"" +
                            Text + "\"/></PropertyStream>";
    return {Xml.begin(), Xml.end()};
}

struct TBomb {
    const char* Name;
    std::function<std::vector<std::uint8_t>()> Make;
    const TPropertyStreamClass* Format;
    /// Reads the stream as a program would; true when it read the block.
    std::function<bool(TPropertyStream&)> Read;
    bool Reads;
    /// The most the read may raise the process's peak memory by.
    std::int64_t Bound;
    /// The least it must: a read of the whole block shows it was measured.
    std::int64_t Least = 0;
};

/// ReadStream asks for the whole block: one copy of it, not two.
bool ReadWhole(TPropertyStream& S)
{
    TMemoryStream Memory;
    const bool Read = S.ReadStream("Large", &Memory);
    return Read && Memory.Size() == ZeroBlock;
}

/// A caller that asks for 1 MB gets no more inflated.
bool ReadMegabyte(TPropertyStream& S)
{
    std::vector<std::uint8_t> Buffer(MiB);
    const bool Read = S.ReadBinary("Large", Buffer.data(), MiB);
    return Read;
}

TEST(ReaderBombs, EveryPropertyStreamReaderStaysWithinItsBound)
{
    const std::int64_t Whole = ZeroBlock + ZeroBlock / 4 + 8 * MiB;
    const std::int64_t Small = 8 * MiB;
    const TBomb Bombs[] = {
        {"binary, whole block", [] { return ZeroBlockStream(TPropertyStreamBinary::Class()); },
         &TPropertyStreamBinary::Class(), ReadWhole, true, Whole, ZeroBlock},
        {"binary, 1 MB asked", [] { return ZeroBlockStream(TPropertyStreamBinary::Class()); },
         &TPropertyStreamBinary::Class(), ReadMegabyte, false, Small},
        {"old, whole block", [] { return ZeroBlockStream(TPropertyStreamOld::Class()); },
         &TPropertyStreamOld::Class(), ReadWhole, true, Whole, ZeroBlock},
        {"old, 1 MB asked", [] { return ZeroBlockStream(TPropertyStreamOld::Class()); },
         &TPropertyStreamOld::Class(), ReadMegabyte, false, Small},
        {"old, size asked", [] { return ZeroBlockStream(TPropertyStreamOld::Class()); },
         &TPropertyStreamOld::Class(),
         [](TPropertyStream& S) { return S.GetItemSize("Large") == ZeroBlock; }, true, Small},
        {"XML, announced block", AnnouncingXmlStream, &TPropertyStreamXML::Class(),
         [](TPropertyStream& S) {
             TMemoryStream Memory;
             return S.GetItemSize("Big") != 0 || S.ReadStream("Big", &Memory);
         },
         false, 16 * MiB},
        {"XML, announced picture", AnnouncingXmlStream, &TPropertyStreamXML::Class(),
         [](TPropertyStream& S) {
             TPictureBytes Picture;
             return S.ReadImage("Pic", &Picture);
         },
         false, 16 * MiB},
    };
    for (const TBomb& Bomb : Bombs) {
        SCOPED_TRACE(Bomb.Name);
        TBytesStream Bytes(Bomb.Make());
        auto Stream = Bomb.Format->Create(BorrowStream(Bytes), "");
        TPeakMemory Peak;
        EXPECT_EQ(Bomb.Read(*Stream), Bomb.Reads);
        const std::int64_t Growth = Peak.Growth();
        EXPECT_LE(Growth, Bomb.Bound) << "bytes above the start";
        EXPECT_GE(Growth, Bomb.Least) << "bytes above the start";
    }
}

/// Packed bytes of Size zeros, deflated a piece at a time as densely as zlib
/// packs them (about a thousandfold).
std::vector<std::uint8_t> PackedZeros(std::int64_t Size)
{
    z_stream Z{};
    deflateInit2(&Z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_RLE);
    std::vector<std::uint8_t> Zeros(MiB), Packed, Piece(1 << 16);
    for (std::int64_t Done = 0; Done < Size; Done += MiB) {
        Z.next_in = Zeros.data();
        Z.avail_in = static_cast<uInt>(std::min<std::int64_t>(MiB, Size - Done));
        const int Flush = Done + MiB >= Size ? Z_FINISH : Z_NO_FLUSH;
        do {
            Z.next_out = Piece.data();
            Z.avail_out = static_cast<uInt>(Piece.size());
            deflate(&Z, Flush);
            Packed.insert(Packed.end(), Piece.data(), Z.next_out);
        } while (Z.avail_out == 0);
    }
    deflateEnd(&Z);
    return Packed;
}

/// A stream that only counts what is written to it.
class TCountingStream : public TStream {
public:
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void*, int64_t Count) override
    {
        FSize += Count;
        return Count;
    }
    int64_t Seek(int64_t, TSeekOrigin) override { return FSize; }
    int64_t Size() override { return FSize; }

private:
    int64_t FSize = 0;
};

/// Each read of block "Huge", whose packed form is Stored bytes, refused as
/// too large to read whole into memory.
void ExpectRefusedWhole(std::span<const std::function<void()>> Reads, std::int64_t Stored)
{
    const std::string Refusal =
        "Сжатый блок \"Huge\" слишком велик для чтения в память: " + std::to_string(Stored) +
        " байт в потоке раскрываются " + "более чем в 67108864 байт";
    for (std::size_t I = 0; I < Reads.size(); ++I) {
        SCOPED_TRACE("read " + std::to_string(I));
        try {
            Reads[I]();
            ADD_FAILURE() << "read whole";
        } catch (const EPropertyStreamError& E) {
            EXPECT_EQ(E.Message(), Refusal);
        }
    }
}

// A packed block of 512 MiB in half a megabyte: whoever asks for it whole in
// memory gets a clear error at once, and a caller that streams it gets every
// byte a piece at a time.
TEST(ReaderBombs, PackedBlockFarBeyondItsStoredSizeIsStreamedOrRefused)
{
    constexpr std::int64_t Plain = 512 * MiB;
    TBytesStream Bytes;
    std::int64_t PackedSize = 0;
    {
        const std::vector<std::uint8_t> Packed = PackedZeros(Plain);
        PackedSize = static_cast<std::int64_t>(Packed.size());
        ASSERT_LE(PackedSize, MiB);
        TPropertyStreamBinary Stream(BorrowStream(Bytes), "");
        Stream.WriteBinaryDirect("Huge~", Packed.data(), static_cast<int>(Packed.size()));
        Stream.CloseAll();
    }
    Bytes.SetPosition(0);
    TPropertyStreamBinary Stream(BorrowStream(Bytes), "");
    TPeakMemory Peak;
    const std::function<void()> WholeInMemory[] = {
        [&] { Stream.GetItemSize("Huge"); },
        [&] {
            TMemoryStream Memory;
            Stream.ReadStream("Huge", &Memory);
        },
        [&] { Stream.BeginReadStream("Huge"); },
    };
    ExpectRefusedWhole(WholeInMemory, PackedSize);
    std::vector<std::uint8_t> Small(MiB);
    EXPECT_FALSE(Stream.ReadBinary("Huge", Small.data(), MiB));
    TCountingStream Sink;
    EXPECT_TRUE(Stream.ReadStream("Huge", &Sink));
    EXPECT_EQ(Sink.Size(), Plain);
    // The heap holds about 2 MiB at its peak here; under the sanitizers the
    // resident peak adds 4-7 MiB of their runtime's own (the worker's
    // allocator cache, freed pieces held back), more while other tests run
    // beside it. A bound of 16 MiB still refuses a block read whole by 32
    // times over.
    EXPECT_LE(Peak.Growth(), 16 * MiB);
}

// The XML stream reads a block only whole: one that truly inflates far beyond
// its text is refused before anyone allocates it.
TEST(ReaderBombs, XmlBlockFarBeyondItsTextIsRefused)
{
    constexpr std::int64_t Plain = 512 * MiB;
    const std::vector<std::uint8_t> Packed = PackedZeros(Plain);
    const std::string Text = EncodeBinaryText(Packed.data(), Packed.size());
    const std::string Xml = "<?xml version=\"1.0\"?><PropertyStream><Huge Size=\"" +
                            std::to_string(Plain) + "\" Data=\"" + Text + "\"/></PropertyStream>";
    TBytesStream Bytes(std::vector<std::uint8_t>(Xml.begin(), Xml.end()));
    TPropertyStreamXML Stream(BorrowStream(Bytes), "");
    TPeakMemory Peak;
    const std::function<void()> Reads[] = {
        [&] { Stream.GetItemSize("Huge"); },
        [&] {
            TMemoryStream Memory;
            Stream.ReadStream("Huge", &Memory);
        },
    };
    ExpectRefusedWhole(Reads, static_cast<std::int64_t>(Text.size()));
    EXPECT_LE(Peak.Growth(), 16 * MiB);
}

} // namespace
} // namespace ovl::test
