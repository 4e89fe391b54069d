// Small hostile files that announce gigabytes: the readers of shape files in
// their compressed form, of compressed triangulations and of grid
// descriptions refuse them before reserving what they announce, measured by
// the process's peak memory.

#include "base/streams/ZStreams.h"
#include "platform/io/IniFile.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/files/DbfTable.h"
#include "shapes/files/ShapeFile.h"
#include "testsupport/PeakMemory.h"
#include "testsupport/TestFolder.h"
#include "triangulation/files/GridData.h"
#include "triangulation/files/TrnFile.h"
#include "triangulation/kernel/Triangulation.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <zlib.h>

namespace ovl::test {
namespace {

constexpr std::int64_t MiB = 1 << 20;

void PutLength(TStream& Out, std::size_t Length)
{
    for (int Shift = 0; Shift < 32; Shift += 8) {
        const auto Byte = static_cast<std::uint8_t>(Length >> Shift);
        Out.WriteBuffer(&Byte, 1);
    }
}

/// The compressed form of a point file without records whose table announces
/// Records rows and holds Held rows of zeros (they pack well).
std::vector<std::uint8_t> AnnouncingShapeStream(std::int32_t Records, std::int32_t Held)
{
    TShapeFile File;
    File.CreateNewTemporal(1, false);
    File.CreateNewField("F", fkString, 1, 0);
    TBytesStream Main, Index, Table;
    File.WriteTo(Main, Index, Table, 1);
    std::vector<std::uint8_t> Rows = Table.Bytes();
    for (int Shift = 0; Shift < 32; Shift += 8)
        Rows[DbfRecordCountOffset + Shift / 8] = static_cast<std::uint8_t>(Records >> Shift);
    Table.SetPosition(0);
    const TDbfLayout Layout = ReadDbfLayout(Table);
    Rows.resize(static_cast<std::size_t>(Layout.HeaderLength) +
                    static_cast<std::size_t>(Held) * static_cast<std::size_t>(Layout.RecordLength),
                0);
    TBytesStream Packed;
    {
        TZCompressionStream Z(Packed, TZCompressionLevel::Fastest);
        PutLength(Z, Main.Bytes().size());
        Z.WriteBuffer(Main.Bytes().data(), static_cast<std::int64_t>(Main.Bytes().size()));
        PutLength(Z, Rows.size());
        Z.WriteBuffer(Rows.data(), static_cast<std::int64_t>(Rows.size()));
        Z.Finish();
    }
    return Packed.TakeBytes();
}

/// A compressed triangulation of integer sources whose body announces Sources
/// of them and holds ZeroBytes of zeros (records of sources at the origin)
/// followed by NoiseBytes that deflate cannot pack.
std::vector<std::uint8_t> AnnouncingTrnStream(std::int32_t Sources, std::size_t ZeroBytes,
                                              std::size_t NoiseBytes)
{
    TBytesStream Out;
    for (const std::int32_t Word : {TrnFileSignature, TrnFileVersion})
        Out.WriteBuffer(&Word, 4);
    const auto Level = static_cast<std::uint8_t>(TTrnCompressionLevel::Max);
    Out.WriteBuffer(&Level, 1);
    // Integer format, not built, colour 0, the ranges 0, then the counts.
    std::vector<std::uint8_t> Head(1 + 1 + 4 + 6 * 4);
    for (const std::int32_t Count : {Sources, 0, 0, 0, 0, 0, 0, 0})
        Head.insert(Head.end(), reinterpret_cast<const std::uint8_t*>(&Count),
                    reinterpret_cast<const std::uint8_t*>(&Count) + 4);
    std::vector<std::uint8_t> Noise(NoiseBytes);
    std::mt19937 Random(11);
    for (std::uint8_t& Byte : Noise)
        Byte = static_cast<std::uint8_t>(Random());
    {
        TZCompressionStream Z(Out, TZCompressionLevel::Max);
        Z.WriteBuffer(Head.data(), static_cast<std::int64_t>(Head.size()));
        const std::vector<std::uint8_t> Zeros(MiB);
        for (std::size_t Done = 0; Done < ZeroBytes; Done += MiB)
            Z.WriteBuffer(Zeros.data(),
                          static_cast<std::int64_t>(std::min<std::size_t>(MiB, ZeroBytes - Done)));
        Z.WriteBuffer(Noise.data(), static_cast<std::int64_t>(Noise.size()));
        Z.Finish();
    }
    return Out.TakeBytes();
}

/// A compressed triangulation of integer sources whose body announces
/// Sources of them followed by ZeroBytes of zeros, deflated as densely as
/// zlib packs zeros (about a thousandfold) a piece at a time.
std::vector<std::uint8_t> DenseTrnStream(std::int32_t Sources, std::int64_t ZeroBytes)
{
    std::vector<std::uint8_t> Out;
    for (const std::int32_t Word : {TrnFileSignature, TrnFileVersion})
        Out.insert(Out.end(), reinterpret_cast<const std::uint8_t*>(&Word),
                   reinterpret_cast<const std::uint8_t*>(&Word) + 4);
    Out.push_back(static_cast<std::uint8_t>(TTrnCompressionLevel::Max));
    std::vector<std::uint8_t> Head(1 + 1 + 4 + 6 * 4);
    for (const std::int32_t Count : {Sources, 0, 0, 0, 0, 0, 0, 0})
        Head.insert(Head.end(), reinterpret_cast<const std::uint8_t*>(&Count),
                    reinterpret_cast<const std::uint8_t*>(&Count) + 4);
    z_stream Z{};
    deflateInit2(&Z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_RLE);
    std::vector<std::uint8_t> Zeros(MiB), Piece(1 << 16);
    const auto Put = [&](const std::uint8_t* Data, std::size_t Size, int Flush) {
        Z.next_in = const_cast<std::uint8_t*>(Data);
        Z.avail_in = static_cast<uInt>(Size);
        do {
            Z.next_out = Piece.data();
            Z.avail_out = static_cast<uInt>(Piece.size());
            deflate(&Z, Flush);
            Out.insert(Out.end(), Piece.data(), Z.next_out);
        } while (Z.avail_out == 0);
    };
    Put(Head.data(), Head.size(), Z_NO_FLUSH);
    for (std::int64_t Done = 0; Done < ZeroBytes; Done += MiB)
        Put(Zeros.data(), static_cast<std::size_t>(std::min<std::int64_t>(MiB, ZeroBytes - Done)),
            Z_NO_FLUSH);
    Put(nullptr, 0, Z_FINISH);
    deflateEnd(&Z);
    return Out;
}

struct TBomb {
    const char* Name;
    /// Reads the hostile input as a program would; raises when refused.
    std::function<void()> Read;
    /// The most the read may raise the process's peak memory by.
    std::int64_t Bound;
};

TEST(ReaderBombs, AnnouncedCountsAreRefusedBeforeTheyAreReserved)
{
    TestFolder Dir;
    const std::vector<std::uint8_t> Shapes = AnnouncingShapeStream(1 << 24, 1 << 24);
    const std::vector<std::uint8_t> ShapeCount = AnnouncingShapeStream(1 << 30, 1 << 20);
    WriteText(Dir / "empty.raw", "");
    WriteText(Dir / "grid.ini", "[Common]\r\nFileName=empty.raw\r\n[Grid]\r\nDataType=4\r\n"
                                "CountX=11585\r\nCountY=11585\r\nStepX=1\r\nStepY=1\r\n");
    // 82 million sources take 1 GB of records: within deflate's reach of a
    // body of 1 MB, beyond that of 64 KB.
    constexpr std::int32_t Sources = 82'000'000;
    const std::vector<std::uint8_t> SmallTrn = AnnouncingTrnStream(Sources, 64 * MiB, 0);
    const std::vector<std::uint8_t> LargeTrn =
        AnnouncingTrnStream(Sources, 16 * MiB, MiB + MiB / 16);
    // 1 GB of records that are there, in 1 MB: 74 million sources at the
    // origin (of 13 bytes or more), and a body whose records end long before
    // its stream.
    const std::vector<std::uint8_t> DenseTrn = DenseTrnStream(74'000'000, 1000 * MiB);
    const std::vector<std::uint8_t> TrailingTrn = DenseTrnStream(0, 1000 * MiB);
    ASSERT_LE(DenseTrn.size(), std::size_t(MiB));
    const auto LoadTrnRaising = [](const std::vector<std::uint8_t>& Bytes, const char* Part) {
        TBytesStream Stream(Bytes);
        TTriangulation T(nullptr);
        try {
            T.LoadFromStream(Stream);
        } catch (const ETrnFileError& E) {
            EXPECT_NE(E.Message().find(Part), std::string::npos) << E.Message();
            throw;
        }
    };
    const auto LoadTrn = [&](const std::vector<std::uint8_t>& Bytes) {
        LoadTrnRaising(Bytes, "раздел исходных точек");
    };
    const TBomb Bombs[] = {
        // 16M rows announced: 128 MB of figure pointers were reserved.
        {"compressed shape file",
         [&] {
             TBytesStream Stream(Shapes);
             TShapeFile File;
             File.LoadFromStream(Stream);
         },
         8 * MiB},
        // The body of 64 MB was inflated whole to count it, and 82 million
        // list entries reserved.
        {"compressed .trn beyond deflate's reach", [&] { LoadTrn(SmallTrn); }, 4 * MiB},
        // Within reach: the 17 MB the body inflates to are held once to be
        // counted, and go as the count falls short.
        {"compressed .trn that ends early", [&] { LoadTrn(LargeTrn); }, 32 * MiB},
        // Within deflate's reach and held by the stream: 74 million sources
        // were read, gigabytes of them, for a file of 1 MB. It grows by about
        // 4 MB, once by 8 KB more beside other test binaries (the sanitizer's
        // quarantine again), so the bound leaves room while still three
        // orders below the fault.
        {"compressed .trn of dense zero sources", [&] { LoadTrn(DenseTrn); }, 8 * MiB},
        // No records, and 1 GB of zeros after them that were inflated to
        // the end. It grows by 2-4 MB. It once rose by 9.8 MB on a loaded
        // machine: the pipe freed pieces a reader returned after a pause and
        // allocated fresh ones, which the sanitizer's quarantine keeps
        // resident.
        {"compressed .trn that goes on past its records",
         [&] { LoadTrnRaising(TrailingTrn, "сжатое тело"); }, 8 * MiB},
        // 2^30 rows announced, 2^20 held: the table was written out to a
        // temporary file before its count was checked.
        {"compressed shape file, table short of its count",
         [&] {
             TBytesStream Stream(ShapeCount);
             TShapeFile File;
             try {
                 File.LoadFromStream(Stream);
             } catch (const EShapeError& E) {
                 EXPECT_NE(E.Message().find("число записей таблицы"), std::string::npos)
                     << E.Message();
                 throw;
             }
         },
         MiB},
        // 1 GB of cells for a file of none.
        {"grid description",
         [&] {
             TCustomGridData Grid;
             Grid.ReadConfigFile(TIniFile(Dir / "grid.ini"));
         },
         MiB},
    };
    for (const TBomb& Bomb : Bombs) {
        SCOPED_TRACE(Bomb.Name);
        TPeakMemory Peak;
        EXPECT_THROW(Bomb.Read(), Exception);
        EXPECT_LE(Peak.Growth(), Bomb.Bound) << "bytes above the start";
    }
}

} // namespace
} // namespace ovl::test
