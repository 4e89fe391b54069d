// The compressed form of shape files: its content, round trips, damaged
// input, and the files on disk it must leave alone.

#include "base/streams/ZStreams.h"
#include "platform/io/FileUtils.h"
#include "shapes/files/ShapeField.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/tests/ShapeFileTestSupport.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// Temporary files are made in the test's own folder while it runs, so that
// what is left behind can be seen.
class ShapeFileStreamTest : public ::testing::Test {
protected:
    // A file of Code with the sample figure, an empty one and two columns
    // whose values differ between them.
    static std::unique_ptr<TShapeFile> Sample(TShapeType Code)
    {
        auto File = SampleFile(Code, true);
        File->CreateNewField("NAME", fkString, 12, 0);
        File->Shapes().Add();
        File->SetCurrent(0);
        File->Fields(0)->SetAsInteger(7);
        File->Fields(1)->SetAsString("Мост");
        File->SetCurrent(1);
        File->Fields(1)->SetAsString("b");
        return File;
    }

    static std::vector<std::uint8_t> Packed(TShapeFile& File)
    {
        TBytesStream Stream;
        File.SaveToStream(Stream);
        return Stream.Bytes();
    }

    // The inflated content of a compressed form.
    static std::vector<std::uint8_t> Inflated(const std::vector<std::uint8_t>& Bytes)
    {
        TBytesStream Source(Bytes);
        TZDecompressionStream Z(Source);
        std::vector<std::uint8_t> Out;
        std::uint8_t Buffer[4096];
        for (std::int64_t Got; (Got = Z.Read(Buffer, sizeof Buffer)) > 0;)
            Out.insert(Out.end(), Buffer, Buffer + Got);
        return Out;
    }

    TestFolder Folder;
    RedirectedTempFolder Temp;
};

std::vector<std::uint8_t> LengthBytes(std::size_t Length)
{
    return {static_cast<std::uint8_t>(Length), static_cast<std::uint8_t>(Length >> 8),
            static_cast<std::uint8_t>(Length >> 16), static_cast<std::uint8_t>(Length >> 24)};
}

TEST_F(ShapeFileStreamTest, ContentIsTheMainFileAndTheTableAfterTheirLengths)
{
    auto File = Sample(stPolygon);
    const TTriple Triple = WriteTriple(*File);
    std::vector<std::uint8_t> Expected = LengthBytes(Triple.Shp.size());
    Expected.insert(Expected.end(), Triple.Shp.begin(), Triple.Shp.end());
    const std::vector<std::uint8_t> TableLength = LengthBytes(Triple.Dbf.size());
    Expected.insert(Expected.end(), TableLength.begin(), TableLength.end());
    Expected.insert(Expected.end(), Triple.Dbf.begin(), Triple.Dbf.end());

    const std::vector<std::uint8_t> Bytes = Packed(*File);
    EXPECT_EQ(Inflated(Bytes), Expected);
    // The highest level: zlib's header says so.
    ASSERT_GE(Bytes.size(), 2u);
    EXPECT_EQ(Bytes[0], 0x78);
    EXPECT_EQ(Bytes[1], 0xDA);
}

TEST_F(ShapeFileStreamTest, EveryTypeRoundTripsWithItsValues)
{
    for (TShapeType Code : ShapefileTypes) {
        SCOPED_TRACE(int{Code});
        auto File = Sample(Code);
        TBytesStream Stream(Packed(*File));
        // What follows the compressed form is left for the next reader.
        Stream.Seek(0, soEnd);
        Stream.WriteBuffer("tail", 4);
        Stream.SetPosition(0);

        auto Read = TShapeFile::CreateFromStream(Stream);
        EXPECT_EQ(Read->ShapeType(), Code);
        ASSERT_EQ(Read->Shapes().Count(), 2);
        EXPECT_EQ(WriteTriple(*Read).Shp, WriteTriple(*File).Shp);
        Read->SetCurrent(0);
        EXPECT_EQ(Read->FieldByName("ID")->AsInteger(), 7);
        EXPECT_EQ(Read->FieldByName("NAME")->AsString(), "Мост");
        Read->SetCurrent(1);
        EXPECT_EQ(Read->FieldByName("NAME")->AsString(), "b");
        EXPECT_FALSE(Read->Modified());
        char Tail[4];
        Stream.ReadBuffer(Tail, 4);
        EXPECT_EQ(std::string(Tail, 4), "tail");
    }
}

TEST_F(ShapeFileStreamTest, FilesUnderTheFileNameStayUntouched)
{
    const std::string Name = Folder / "a.shp";
    auto File = Sample(stPoint);
    File->SaveAsToFile(Name);
    const std::vector<std::string> OnDisk = Folder.Entries();
    const TTriple Saved{FileBytes(Name), FileBytes(Folder / "a.shx"), FileBytes(Folder / "a.dbf")};

    // Saving to a stream saves nothing, and keeps no backup.
    File->Shapes().Delete(1);
    const std::vector<std::uint8_t> OneFigure = Packed(*File);
    EXPECT_EQ(Folder.Entries(), OnDisk);
    EXPECT_EQ(FileBytes(Name), Saved.Shp);
    EXPECT_TRUE(File->Modified());

    // Loading a stream into the named file unpacks into a temporary file.
    auto Opened = TShapeFile::CreateFromFile(Name);
    TBytesStream Stream(OneFigure);
    Opened->LoadFromStream(Stream);
    EXPECT_EQ(Opened->Shapes().Count(), 1);
    EXPECT_NE(Opened->FileName(), Name);
    EXPECT_EQ(ExtractFileExt(Opened->FileName()), ".SHP");
    EXPECT_EQ(FileBytes(Name), Saved.Shp);
    EXPECT_EQ(FileBytes(Folder / "a.dbf"), Saved.Dbf);
    EXPECT_EQ(FileBytes(Folder / "a.shx"), Saved.Shx);

    // The temporary file is the loaded one's: a save writes it, a close
    // removes it.
    Opened->Save();
    EXPECT_FALSE(Temp.Entries().empty());
    Opened->Close();
    EXPECT_EQ(Temp.Entries(), std::vector<std::string>{});
    EXPECT_EQ(Folder.Entries(), OnDisk);
}

TEST_F(ShapeFileStreamTest, DamagedStreamsFailAndLeaveTheFileClosed)
{
    auto File = Sample(stPolyline);
    const std::vector<std::uint8_t> Good = Packed(*File);
    const TTriple Triple = WriteTriple(*File);

    // Compressed forms of hand-made contents.
    auto Pack = [](const std::vector<std::uint8_t>& Content) {
        TBytesStream Out;
        TZCompressionStream Z(Out, TZCompressionLevel::Max);
        Z.WriteBuffer(Content.data(), static_cast<std::int64_t>(Content.size()));
        Z.Finish();
        return Out.Bytes();
    };
    std::vector<std::uint8_t> NegativeLength = {0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<std::uint8_t> NoTable = LengthBytes(Triple.Shp.size());
    NoTable.insert(NoTable.end(), Triple.Shp.begin(), Triple.Shp.end());
    std::vector<std::uint8_t> BadMain = LengthBytes(4);
    BadMain.insert(BadMain.end(), {1, 2, 3, 4});
    const std::vector<std::uint8_t> TableLength = LengthBytes(Triple.Dbf.size());
    BadMain.insert(BadMain.end(), TableLength.begin(), TableLength.end());
    BadMain.insert(BadMain.end(), Triple.Dbf.begin(), Triple.Dbf.end());
    std::vector<std::uint8_t> Flipped = Good;
    Flipped[Flipped.size() / 2] ^= 0x55;

    struct TCase {
        const char* What;
        std::vector<std::uint8_t> Bytes;
    };
    const TCase Cases[] = {
        {"empty", {}},
        {"cut in the zlib header", {Good.begin(), Good.begin() + 1}},
        {"cut in the middle", {Good.begin(), Good.begin() + Good.size() / 2}},
        {"cut before the checksum", {Good.begin(), Good.end() - 2}},
        {"a damaged byte", Flipped},
        {"a negative length", Pack(NegativeLength)},
        {"no table", Pack(NoTable)},
        {"a main file without header", Pack(BadMain)},
        {"not compressed", {Triple.Shp.begin(), Triple.Shp.end()}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        auto Target = Sample(stPoint);
        TBytesStream Stream(C.Bytes);
        EXPECT_THROW(Target->LoadFromStream(Stream), Exception);
        EXPECT_EQ(Target->FileName(), "");
        EXPECT_EQ(Target->FieldCount(), 0);
        EXPECT_EQ(Target->Shapes().Count(), 0);
        Target.reset();
        EXPECT_EQ(Temp.Entries(), std::vector<std::string>{});
    }
}

/// Bytes this process has written so far (to files, pipes, anything).
std::int64_t BytesWritten()
{
    std::ifstream Io("/proc/self/io");
    std::string Key;
    std::int64_t Value = 0;
    while (Io >> Key >> Value)
        if (Key == "wchar:")
            return Value;
    return -1;
}

// A table announcing more rows than the main file can hold records is
// refused before the table is written out: its zeros would inflate to as
// much as the compressed form reaches (a gigabyte from a megabyte).
TEST_F(ShapeFileStreamTest, ATableAnnouncingRowsTheMainFileCannotHoldIsRefusedBeforeWriting)
{
    auto File = Sample(stPolyline);
    const TTriple Triple = WriteTriple(*File);
    std::vector<std::uint8_t> Table = Triple.Dbf;
    // 4 million rows: some 100 MB of zeros after the header.
    constexpr std::uint32_t Rows = 1u << 22;
    for (int I = 0; I < 4; ++I)
        Table[4 + I] = static_cast<std::uint8_t>(Rows >> (8 * I));
    const std::size_t HeaderLength = Table[8] | Table[9] << 8;
    const std::size_t RecordLength = Table[10] | Table[11] << 8;
    Table.resize(HeaderLength + Rows * RecordLength, 0);
    std::vector<std::uint8_t> Content = LengthBytes(Triple.Shp.size());
    Content.insert(Content.end(), Triple.Shp.begin(), Triple.Shp.end());
    const std::vector<std::uint8_t> TableLength = LengthBytes(Table.size());
    Content.insert(Content.end(), TableLength.begin(), TableLength.end());
    Content.insert(Content.end(), Table.begin(), Table.end());
    TBytesStream Packed;
    {
        TZCompressionStream Z(Packed, TZCompressionLevel::Max);
        Z.WriteBuffer(Content.data(), static_cast<std::int64_t>(Content.size()));
        Z.Finish();
    }
    Content = {};
    Table = {};
    ASSERT_LE(Packed.Size(), 1 << 20);
    Packed.SetPosition(0);
    auto Target = Sample(stPoint);
    const std::int64_t Before = BytesWritten();
    EXPECT_THROW(Target->LoadFromStream(Packed), Exception);
    EXPECT_LT(BytesWritten() - Before, 1 << 20);
    EXPECT_EQ(Target->Shapes().Count(), 0);
}

TEST_F(ShapeFileStreamTest, ClosedFileHasNoCompressedForm)
{
    TShapeFile File;
    TBytesStream Stream;
    EXPECT_THROW(File.SaveToStream(Stream), Exception);
    EXPECT_EQ(Stream.Size(), 0);
}

} // namespace
} // namespace ovl::test
