// Small hostile files that announce gigabytes: the readers of shape files in
// their compressed form and of grid descriptions refuse them before reserving
// what they announce, measured by the process's peak memory.

#include "base/ZStreams.h"
#include "platform/io/IniFile.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "shapes/DbfTable.h"
#include "shapes/ShapeFile.h"
#include "testsupport/PeakMemory.h"
#include "testsupport/TestFolder.h"
#include "triangulation/GridData.h"

#include <gtest/gtest.h>

#include <functional>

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
/// Records rows of zeros (and holds them: they pack well).
std::vector<std::uint8_t> AnnouncingShapeStream(std::int32_t Records)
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
                    static_cast<std::size_t>(Records) *
                        static_cast<std::size_t>(Layout.RecordLength),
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
    const std::vector<std::uint8_t> Shapes = AnnouncingShapeStream(1 << 24);
    WriteText(Dir / "empty.raw", "");
    WriteText(Dir / "grid.ini", "[Common]\r\nFileName=empty.raw\r\n[Grid]\r\nDataType=4\r\n"
                                "CountX=11585\r\nCountY=11585\r\nStepX=1\r\nStepY=1\r\n");
    const TBomb Bombs[] = {
        // 16M rows announced: 128 MB of figure pointers were reserved.
        {"compressed shape file",
         [&] {
             TBytesStream Stream(Shapes);
             TShapeFile File;
             File.LoadFromStream(Stream);
         },
         8 * MiB},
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
