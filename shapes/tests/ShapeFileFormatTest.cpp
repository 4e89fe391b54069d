// The bytes of the ESRI triple: golden main, index and table files spelled
// out from the format's layout, and the reader's answers to damaged ones.

#include "platform/rtl/Cp1251.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/files/DbfTable.h"
#include "shapes/files/ShapeFileRecords.h"
#include "shapes/tests/ShapeFileTestSupport.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace ovl::test {

namespace {

// Big-endian 32-bit values after the little-endian ones of TBytesBuilder.
void PutBE(std::vector<std::uint8_t>& Bytes, std::int32_t Value)
{
    // The highest byte goes out first, so 9994 (0x270A) becomes 00 00 27 0A. The cast to unsigned
    // keeps the shift well defined for negative values.
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(Value) >> Shift));
}

// The 100-byte header of both files.
std::vector<std::uint8_t> Header(std::int32_t Words, std::int32_t Code, const double Box[4],
                                 const double Ranges[4])
{
    // The seven big-endian values take 28 bytes, the two little-endian integers 8 and the eight
    // doubles 64, which makes 100. Words is the length of the whole file in 16-bit units, header
    // included, so a file without records passes 50.
    std::vector<std::uint8_t> Bytes;
    PutBE(Bytes, 9994);
    for (int I = 0; I < 5; ++I)
        PutBE(Bytes, 0);
    PutBE(Bytes, Words);
    TBytesBuilder Rest;
    Rest.I32(1000).I32(Code);
    for (int I = 0; I < 4; ++I)
        Rest.F64(Box[I]);
    // The order is lowest Z, highest Z, lowest M, highest M, right after the box.
    for (int I = 0; I < 4; ++I)
        Rest.F64(Ranges[I]);
    Bytes.insert(Bytes.end(), Rest.Bytes.begin(), Rest.Bytes.end());
    return Bytes;
}

// The record content of the sample figure of Code, from the format's
// layout: rings closed by their first point (value included), part starts
// counting the closing points, ranges per block.
struct TGolden {
    std::vector<std::uint8_t> Content;
    // Xmin, Ymin, Xmax, Ymax, in the order in which the header stores them.
    double Box[4];
    // Stays zero for types without heights or measures, because the header is expected to hold
    // zeros there.
    double Ranges[4]{};
};

// The values are spelled out by hand instead of being taken from the encoder, so a mistake made
// alike in writing and reading still shows up. They must match the figure that SampleFile builds
// for the same code.
TGolden GoldenContent(TShapeType Code)
{
    TGolden G;
    TBytesBuilder B;
    const bool HasZ = ShapeTypeHasZ(Code), HasM = ShapeTypeHasM(Code);
    B.I32(Code);
    // The base type picks the layout of the coordinates, while HasZ and HasM only append blocks to
    // it. Heights come before measures in every layout.
    switch (ShapeBaseType(Code)) {
    case stPoint:
        B.F64(1).F64(2);
        if (HasZ)
            B.F64(3);
        if (HasM)
            B.F64(4);
        G.Box[0] = G.Box[2] = 1;
        G.Box[1] = G.Box[3] = 2;
        // A single point stores no range block of its own, yet the file header still needs one, so
        // its only value serves as both ends.
        G.Ranges[0] = G.Ranges[1] = HasZ ? 3 : 0;
        G.Ranges[2] = G.Ranges[3] = HasM ? 4 : 0;
        break;
    case stMultipoint:
        // The box 1, 2, 3, 4 comes first, then the point count, then the two points, which happen
        // to be the corners of that box.
        B.F64(1).F64(2).F64(3).F64(4).I32(2).F64(1).F64(2).F64(3).F64(4);
        if (HasZ)
            B.F64(5).F64(6).F64(5).F64(6);
        if (HasM)
            B.F64(7).F64(8).F64(7).F64(8);
        G.Box[0] = 1, G.Box[1] = 2, G.Box[2] = 3, G.Box[3] = 4;
        if (HasZ)
            G.Ranges[0] = 5, G.Ranges[1] = 6;
        if (HasM)
            G.Ranges[2] = 7, G.Ranges[3] = 8;
        break;
    case stPolyline:
        // After the box come 2 parts, 5 points and the part starts 0 and 2, so the first line has
        // two points and the second has three. With the type code this puts the part count at byte
        // 36 and the first start at byte 44.
        B.F64(0).F64(0).F64(4).F64(2).I32(2).I32(5).I32(0).I32(2);
        B.F64(0).F64(0).F64(1).F64(1).F64(2).F64(2).F64(3).F64(1).F64(4).F64(2);
        // Lowest and highest value first, then one value per point: 1 and 5, followed by 1, 2, 3,
        // 4, 5.
        if (HasZ)
            B.F64(1).F64(5).F64(1).F64(2).F64(3).F64(4).F64(5);
        if (HasM)
            B.F64(10).F64(50).F64(10).F64(20).F64(30).F64(40).F64(50);
        G.Box[0] = 0, G.Box[1] = 0, G.Box[2] = 4, G.Box[3] = 2;
        if (HasZ)
            G.Ranges[0] = 1, G.Ranges[1] = 5;
        if (HasM)
            G.Ranges[2] = 10, G.Ranges[3] = 50;
        break;
    default:
        // The polygon has two rings of 4 and 3 distinct points. Each is stored with its first
        // point repeated, hence 9 points and a second start at 5, not 4.
        B.F64(0).F64(0).F64(4).F64(4).I32(2).I32(9).I32(0).I32(5);
        B.F64(0).F64(0).F64(0).F64(4).F64(4).F64(4).F64(4).F64(0).F64(0).F64(0);
        B.F64(1).F64(1).F64(2).F64(1).F64(2).F64(2).F64(1).F64(1);
        // Nine values follow the range 1 to 7. The fifth repeats the 1 of the first ring and the
        // last repeats the 5 of the second, since a closing point carries the value of the point
        // it repeats.
        if (HasZ)
            B.F64(1).F64(7).F64(1).F64(2).F64(3).F64(4).F64(1).F64(5).F64(6).F64(7).F64(5);
        if (HasM)
            B.F64(10).F64(70).F64(10).F64(20).F64(30).F64(40).F64(10).F64(50).F64(60).F64(70).F64(
                50);
        G.Box[0] = 0, G.Box[1] = 0, G.Box[2] = 4, G.Box[3] = 4;
        if (HasZ)
            G.Ranges[0] = 1, G.Ranges[1] = 7;
        if (HasM)
            G.Ranges[2] = 10, G.Ranges[3] = 70;
        break;
    }
    G.Content = B.Bytes;
    return G;
}

std::vector<std::uint8_t> Ansi(const std::string& Text)
{
    // The literals in this test are UTF-8 while the table stores one byte per letter, so the six
    // letters of the Russian name below must shrink from 12 bytes to 6 for the column widths to
    // hold.
    const std::string Bytes = Utf8ToCp1251(Text);
    return {Bytes.begin(), Bytes.end()};
}

void Append(std::vector<std::uint8_t>& To, const std::vector<std::uint8_t>& Bytes)
{
    To.insert(To.end(), Bytes.begin(), Bytes.end());
}

// A descriptor: name zero-filled to 11 bytes, letter, offset, width, scale.
std::vector<std::uint8_t> Descriptor(const std::string& Name, char Letter, int Offset, int Width,
                                     int Scale)
{
    std::vector<std::uint8_t> Bytes(Name.begin(), Name.end());
    // The resize also cuts a name longer than 11 bytes, so the type letter always lands at byte
    // 11.
    Bytes.resize(11, 0);
    Bytes.push_back(static_cast<std::uint8_t>(Letter));
    TBytesBuilder B;
    B.I32(Offset);
    Append(Bytes, B.Bytes);
    Bytes.push_back(static_cast<std::uint8_t>(Width));
    Bytes.push_back(static_cast<std::uint8_t>(Scale));
    // The fields above fill 18 bytes; zeros complete the fixed 32.
    Bytes.resize(32, 0);
    return Bytes;
}

// Replaces four bytes at Offset.
void Poke(std::vector<std::uint8_t>& Bytes, std::size_t Offset, std::int32_t Value, bool BigEndian)
{
    // Both byte orders are needed because file lengths, record numbers and record lengths are
    // big-endian, while versions, types and counts are little-endian. The at() call throws if a
    // damage offset lies outside the file, so a wrong offset cannot pass unnoticed.
    for (int I = 0; I < 4; ++I) {
        const int Shift = BigEndian ? 24 - 8 * I : 8 * I;
        Bytes.at(Offset + I) =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(Value) >> Shift);
    }
}

// Returns the message of the exception, or an empty string when the read succeeds. An exception of
// an unrelated type is not caught here and fails the calling test.
std::string ReadError(const TTriple& Triple, bool UseIndex = false)
{
    TShapeFile File;
    try {
        ReadTriple(File, Triple, UseIndex);
    } catch (const Exception& E) {
        EXPECT_EQ(File.Shapes().Count(), 0) << "a failed read leaves the file closed";
        EXPECT_EQ(File.FieldCount(), 0);
        return E.Message();
    }
    return {};
}

// The error of reading Triple, else what the read left out.
std::string ReadErrorOrNotes(const TTriple& Triple, bool UseIndex)
{
    // A read that succeeds may still have skipped something, and ReadError keeps its file to
    // itself, so the triple is read a second time to collect the notes. An empty result means a
    // complete read without remarks.
    const std::string Error = ReadError(Triple, UseIndex);
    if (!Error.empty())
        return Error;
    TShapeFile File;
    ReadTriple(File, Triple, UseIndex);
    std::string Notes;
    for (const std::string& Note : File.LastOpenNotes())
        Notes += Note;
    return Notes;
}

} // namespace

class ShapefileGoldenTest : public ::testing::TestWithParam<TShapeType> {};

// Writing is compared byte by byte with the golden content, then the same bytes are read back with
// and without the index. The first half catches errors that a mere round trip would hide.
TEST_P(ShapefileGoldenTest, OneFigureWritesTheFormatsBytesAndReadsBack)
{
    const TShapeType Code = GetParam();
    auto File = SampleFile(Code);
    const TTriple Triple = WriteTriple(*File);

    const TGolden Golden = GoldenContent(Code);
    // Lengths count 16-bit words. A plain point has 4 + 16 = 20 content bytes, or 10 words, so its
    // main file is 50 + 4 + 10 = 64 words long; the 4 are the record's own header.
    const auto Words = static_cast<std::int32_t>(Golden.Content.size() / 2);
    std::vector<std::uint8_t> Shp = Header(50 + 4 + Words, Code, Golden.Box, Golden.Ranges);
    PutBE(Shp, 1);
    PutBE(Shp, Words);
    Append(Shp, Golden.Content);
    // The index repeats the main header except for the length, which covers one 8-byte entry, or 4
    // words.
    std::vector<std::uint8_t> Shx = Header(50 + 4, Code, Golden.Box, Golden.Ranges);
    // The entry gives the offset of the record in words: the first one starts right after the
    // 100-byte header, at word 50.
    PutBE(Shx, 50);
    PutBE(Shx, Words);
    EXPECT_EQ(Triple.Shp, Shp);
    EXPECT_EQ(Triple.Shx, Shx);

    for (const bool UseIndex : {false, true}) {
        SCOPED_TRACE(UseIndex);
        TShapeFile Read;
        ReadTriple(Read, Triple, UseIndex);
        EXPECT_EQ(Read.ShapeType(), Code);
        ASSERT_EQ(Read.Shapes().Count(), 1);
        const TSampleGeometry Expected = SampleGeometry(Code);
        const TSampleGeometry Got = GeometryOf(*Read.Shapes().Shapes(0));
        // Coordinates yields only X and Y, so heights and measures need the separate comparisons
        // below, and only for types that store them.
        EXPECT_EQ(Coordinates(Got.Parts), Coordinates(Expected.Parts));
        if (ShapeTypeHasZ(Code)) {
            EXPECT_EQ(Got.Zs, Expected.Zs);
        }
        if (ShapeTypeHasM(Code)) {
            EXPECT_EQ(Got.Ms, Expected.Ms);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ShapefileGoldenTest, ::testing::ValuesIn(ShapefileTypes));

TEST(ShapefileTable, ColumnsOfEveryKindWriteTheFormatsBytes)
{
    auto File = SampleFile(stPoint, true);
    File->CreateNewField("Num", fkNumeric, 6, 1);
    File->CreateNewField("Day", fkDate, 8, 0);
    File->CreateNewField("Flag", fkBoolean, 1, 0);
    File->CreateNewField("Name", fkString, 10, 0);
    // The names are looked up in upper case here and in lower case after reading, although the
    // columns were created in mixed case, so the lookup must ignore case.
    File->FieldByName("ID")->SetAsInteger(7);
    File->FieldByName("NUM")->SetAsDouble(12.5);
    File->FieldByName("DAY")->SetAsDate(EncodeDate(2010, 9, 7));
    File->FieldByName("FLAG")->SetAsBoolean(true);
    File->FieldByName("NAME")->SetAsString("Москва");
    const TTriple Triple = WriteTriple(*File);

    std::vector<std::uint8_t> Dbf{3, 126, 12, 12};
    TBytesBuilder Counts;
    Counts.I32(1);
    Append(Dbf, Counts.Bytes);
    // Two little-endian lengths: the header takes 32 + 5 * 32 + 1 = 193 bytes, and a row takes 1 +
    // 8 + 6 + 8 + 1 + 10 = 34.
    Append(Dbf, {193, 0, 34, 0});
    Dbf.resize(32, 0);
    // The resize above must come first, as it creates the byte that is set here.
    Dbf[DbfLanguageDriverOffset] = 0xC9; // Windows-1251
    // Offsets start at 1 because byte 0 of a row is its deletion mark. Each next offset adds the
    // width before it: 1, 9, 15, 23, 24.
    Append(Dbf, Descriptor("ID", 'N', 1, 8, 0));
    Append(Dbf, Descriptor("Num", 'N', 9, 6, 1));
    Append(Dbf, Descriptor("Day", 'D', 15, 8, 0));
    Append(Dbf, Descriptor("Flag", 'L', 23, 1, 0));
    Append(Dbf, Descriptor("Name", 'C', 24, 10, 0));
    Dbf.push_back(0x0D);
    // The row begins with a space for "not deleted". Numbers are aligned right and text left, both
    // padded with spaces to the full width.
    Append(Dbf, Ansi(" "
                     "       7"
                     "  12.5"
                     "20100907"
                     "Y"
                     "Москва    "));
    Dbf.push_back(DbfEndOfFile);
    EXPECT_EQ(Triple.Dbf, Dbf);

    TShapeFile Read;
    ReadTriple(Read, Triple);
    Read.SetCurrent(0);
    EXPECT_EQ(Read.FieldByName("name")->AsString(), "Москва");
    // The table stores a decimal point, but the text handed to the caller has a decimal comma.
    EXPECT_EQ(Read.FieldByName("num")->AsString(), "12,5");
    EXPECT_EQ(Read.FieldByName("num")->AsInteger(), 12);
    EXPECT_EQ(Read.FieldByName("day")->AsDate(), EncodeDate(2010, 9, 7));
    EXPECT_TRUE(Read.FieldByName("flag")->AsBoolean());
}

TEST(ShapefileTable, EmptyFileWritesZeroBoundsAndRanges)
{
    auto File = SampleFile(stPolygon + 10);
    // Without figures there is nothing to take bounds from, and the header must then hold zeros
    // instead of some starting value of a minimum search. The type stays 15 although no record
    // shows it.
    File->Shapes().Clear();
    const TTriple Triple = WriteTriple(*File);
    const double Zero[4]{};
    EXPECT_EQ(Triple.Shp, Header(50, 15, Zero, Zero));
    TShapeFile Read;
    ReadTriple(Read, Triple);
    EXPECT_EQ(Read.Shapes().Count(), 0);
}

TEST(ShapefileTable, HeaderHoldsTheUnionOfAllFigures)
{
    // The sample polygon (box 0..4, Z 1..7, M 10..70) and an appended copy
    // moved by (10, -5) with its values raised by 100.
    auto File = SampleFile(stPolygon + 10);
    // The copy spans X 10..14, Y -5..-1, Z 101..107 and M 110..170. Each end of the expected union
    // thus comes from a definite figure: Xmax 14 and Ymin -5 from the copy, Xmin 0 and Ymax 4 from
    // the original.
    TShapeFigure* Copy = File->Shapes().Append(File->Shapes().Shapes(0));
    Copy->MoveDelta(10, -5);
    // The cast relies on the appended figure being of the same multipart type as the polygon it
    // was copied from.
    auto* Multipart = static_cast<TShapeMultipart*>(Copy);
    TSampleGeometry G = SampleGeometry(stPolygon + 10);
    for (auto* Rows : {&G.Zs, &G.Ms})
        for (auto& Row : *Rows)
            for (double& V : Row)
                V += 100;
    Multipart->SetAllZs(G.Zs);
    Multipart->SetAllMs(G.Ms);
    const TTriple Triple = WriteTriple(*File);
    TShapefileHeader Header;
    TBytesStream Main(Triple.Shp);
    Header = ReadShapefileHeader(Main);
    EXPECT_EQ(Header.Bounds.Xmin, 0);
    EXPECT_EQ(Header.Bounds.Ymin, -5);
    EXPECT_EQ(Header.Bounds.Xmax, 14);
    EXPECT_EQ(Header.Bounds.Ymax, 4);
    EXPECT_EQ(Header.Zmin, 1);
    EXPECT_EQ(Header.Zmax, 107);
    EXPECT_EQ(Header.Mmin, 10);
    EXPECT_EQ(Header.Mmax, 170);
}

TEST(ShapefileRecords, RingsAndNullShapesOfForeignFiles)
{
    // A ring stored A, B, C, A reads A, B, C and writes A, B, C, A again; a
    // type-0 record reads as an empty figure and writes as type 0; an open
    // ring keeps its last point; an empty part is left out.
    auto File = SampleFile(stPolygon);
    TShapefileHeader Ranges;
    std::vector<std::uint8_t> Content;
    EncodeShapeRecord(*File->Shapes().Shapes(0), stPolygon, Content, Ranges);

    auto Decoded = File->CreateAloneShape();
    DecodeShapeRecord(Content.data(), static_cast<std::int64_t>(Content.size()), stPolygon,
                      *Decoded);
    EXPECT_EQ(Coordinates(GeometryOf(*Decoded).Parts),
              Coordinates(SampleGeometry(stPolygon).Parts));

    TBytesBuilder Open;
    // Both starts are 0, so the first part covers no points and the second covers all four. The
    // last point (0, 1) differs from the first (0, 0), so it is no closing point and must survive.
    Open.I32(5).F64(0).F64(0).F64(1).F64(1).I32(2).I32(4).I32(0).I32(0);
    Open.F64(0).F64(0).F64(1).F64(0).F64(1).F64(1).F64(0).F64(1);
    DecodeShapeRecord(Open.Bytes.data(), static_cast<std::int64_t>(Open.Bytes.size()), stPolygon,
                      *Decoded);
    EXPECT_EQ(Coordinates(GeometryOf(*Decoded).Parts),
              (std::vector<std::vector<double>>{{0, 0, 1, 0, 1, 1, 0, 1}}));

    TBytesBuilder Null;
    Null.I32(0);
    // Type 0 is accepted whatever type the file has. The figure still holds the open ring from the
    // step before, so this also checks that decoding replaces the old geometry.
    DecodeShapeRecord(Null.Bytes.data(), 4, stPolygon, *Decoded);
    EXPECT_EQ(GeometryOf(*Decoded).Parts.size(), 0u);
    Content.clear();
    EncodeShapeRecord(*Decoded, stPolygon, Content, Ranges);
    EXPECT_EQ(Content, Null.Bytes);

    // A point has no parts that could be missing, so its emptiness must be kept in some other way
    // for it to be written back as type 0.
    auto Point = CreateShapeByType(stPoint + 10, nullptr);
    DecodeShapeRecord(Null.Bytes.data(), 4, stPoint + 10, *Point);
    Content.clear();
    EncodeShapeRecord(*Point, stPoint + 10, Content, Ranges);
    EXPECT_EQ(Content, Null.Bytes);
}

TEST(ShapefileRecords, MissingMeasuresReadAsNoneAndStayLeftOut)
{
    // Writers may leave out the measure block of records with heights.
    for (const TShapeType Code : {TShapeType{11}, TShapeType{13}, TShapeType{18}}) {
        SCOPED_TRACE(static_cast<int>(Code));
        auto File = SampleFile(Code);
        TShapefileHeader Ranges;
        std::vector<std::uint8_t> Content;
        EncodeShapeRecord(*File->Shapes().Shapes(0), Code, Content, Ranges);
        // The count decides how much to cut off. A single point has just one 8-byte measure; the
        // others have a 16-byte range and 8 bytes per point, which gives 32 bytes for type 18 and
        // 56 for type 13.
        const std::size_t Points = Code == 11 ? 1 : Code == 18 ? 2 : 5;
        Content.resize(Content.size() - (Code == 11 ? 8 : 16 + 8 * Points));
        auto Decoded = File->CreateAloneShape();
        DecodeShapeRecord(Content.data(), static_cast<std::int64_t>(Content.size()), Code,
                          *Decoded);
        const TSampleGeometry G = GeometryOf(*Decoded);
        EXPECT_EQ(G.Zs, SampleGeometry(Code).Zs) << int(Code);
        // A missing measure reads as NaN. NaN never equals itself, so the values are tested with
        // isnan and not compared.
        for (const auto& Row : G.Ms)
            for (double M : Row)
                EXPECT_TRUE(std::isnan(M)) << int(Code);
        std::vector<std::uint8_t> Again;
        // Measures that are all missing must not be written as a block, or the record would grow
        // on each save.
        EncodeShapeRecord(*Decoded, Code, Again, Ranges);
        EXPECT_EQ(Again, Content) << int(Code);
        // A block cut inside is damage, not an omission.
        Content.resize(Content.size() + 4, 0);
        // Four extra bytes are neither no block nor a whole one, so the length alone shows the
        // damage.
        EXPECT_THROW(DecodeShapeRecord(Content.data(), static_cast<std::int64_t>(Content.size()),
                                       Code, *Decoded),
                     EShapeError)
            << int(Code);
    }
}

TEST(ShapefileRecords, CountsAndStartsBeyondTheRecordAreRefused)
{
    // Each case breaks one rule: counts must fit the record, the first start is 0, and later
    // starts neither fall nor pass the point count. The count 1 << 28 is chosen with overflow in
    // mind: at 16 bytes per point it makes 2^32, which is 0 in 32-bit arithmetic and would seem to
    // fit.
    struct TCase {
        const char* What;
        std::size_t Offset;
        std::int32_t Value;
        const char* Message;
    };
    // The sample polyline record: parts at 36, points at 40, starts at 44.
    const TCase Cases[] = {
        {"part count beyond", 36, 1000, SShpBadShape},
        {"negative part count", 36, -1, SShpBadShape},
        {"point count beyond", 40, 1 << 28, SShpBadShape},
        {"first start not 0", 44, 1, SShpBadShape},
        {"start beyond the points", 48, 9, SShpBadShape},
        {"starts falling", 48, -1, SShpBadShape},
    };
    auto File = SampleFile(stPolyline);
    TShapefileHeader Ranges;
    std::vector<std::uint8_t> Content;
    EncodeShapeRecord(*File->Shapes().Shapes(0), stPolyline, Content, Ranges);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // A fresh copy per case keeps the damages from adding up.
        std::vector<std::uint8_t> Bad = Content;
        Poke(Bad, Case.Offset, Case.Value, false);
        auto Figure = File->CreateAloneShape();
        try {
            DecodeShapeRecord(Bad.data(), static_cast<std::int64_t>(Bad.size()), stPolyline,
                              *Figure);
            // Reached only if the decoder accepted the damaged record.
            ADD_FAILURE() << Case.What;
        } catch (const EShapeError& E) {
            EXPECT_EQ(E.Message(), Case.Message) << Case.What;
        }
    }
}

TEST(ShapefileReader, RefusalsNameTheirCause)
{
    struct TCase {
        const char* What;
        // A plain function pointer, so the lambdas in the table cannot capture anything and work
        // on their argument alone.
        void (*Damage)(TTriple&);
        // Damage to the index can only be noticed by a read that uses it.
        bool UseIndex;
        std::string Message;
    };
    // Offsets 0, 24, 28 and 32 are the file code, length, version and type in the shared header.
    // Byte 100 starts the first record header, its content starts at 108, and the part count lies
    // 36 bytes into that.
    const TCase Cases[] = {
        {"file code", [](TTriple& T) { Poke(T.Shp, 0, 9995, true); }, false, SShpBadHeader},
        {"length one word more",
         [](TTriple& T) { Poke(T.Shp, 24, int(T.Shp.size() / 2 + 1), true); }, false,
         SShpBadFileLength},
        {"length one word less cuts the last record",
         [](TTriple& T) { Poke(T.Shp, 24, int(T.Shp.size() / 2 - 1), true); }, false,
         SShapeFileReadError},
        {"version", [](TTriple& T) { Poke(T.Shp, 28, 999, false); }, false,
         "Шейп-файл имеет неподдерживаемую версию (версия 999)"},
        {"type", [](TTriple& T) { Poke(T.Shp, 32, 4, false); }, false,
         "Шейп-файл содержит записи неподдерживаемого формата (тип 4)"},
        {"index type", [](TTriple& T) { Poke(T.Shx, 32, 3, false); }, true,
         SShapeFileIndexFormatMismatch},
        {"index header", [](TTriple& T) { Poke(T.Shx, 0, 1, true); }, true, SShpBadHeader},
        {"record number", [](TTriple& T) { Poke(T.Shp, 100, 2, true); }, false,
         SShapeFileBadRecordNumber},
        {"polygon without parts", [](TTriple& T) { Poke(T.Shp, 108 + 36, 0, false); }, false,
         SShpBadPolygon},
        {"table version", [](TTriple& T) { T.Dbf[0] = 4; }, false, SDbfBadFormat},
        {"unknown letter", [](TTriple& T) { T.Dbf[32 + 11] = 'X'; }, false,
         SDbfUnsupportedFieldType},
        {"more rows than records",
         [](TTriple& T) {
             // The claimed second row gets its nine bytes, one mark and eight of ID, so the table
             // is long enough and only the disagreement with the single main record is left to
             // report.
             Poke(T.Dbf, 4, 2, false);
             T.Dbf.insert(T.Dbf.end(), 9, ' ');
         },
         false, SShapeFileRecordCountMismatch},
    };
    auto File = SampleFile(stPolygon, true);
    const TTriple Good = WriteTriple(*File);
    // The undamaged triple must read without error, otherwise the messages below would prove
    // nothing about the damage.
    ASSERT_EQ(ReadError(Good), "");
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        TTriple Bad = Good;
        Case.Damage(Bad);
        EXPECT_EQ(ReadError(Bad, Case.UseIndex), Case.Message) << Case.What;
    }
}

TEST(ShapefileReader, TablesOf255And256Columns)
{
    for (const int Columns : {255, 256}) {
        SCOPED_TRACE(Columns);
        auto File = SampleFile(stPoint);
        for (int I = 0; I < 255; ++I)
            File->AddField("F" + std::to_string(I), fkString, 1, 0, true, false);
        TTriple Triple = WriteTriple(*File);
        if (Columns == 256) {
            // One more descriptor by hand: the writer refuses to make one.
            std::vector<std::uint8_t> Extra = Descriptor("EXTRA", 'C', 256, 1, 0);
            // The new descriptor goes right after the 255 others, at byte 8192, just before the
            // byte that ends the descriptor list.
            Triple.Dbf.insert(Triple.Dbf.begin() + 32 + 32 * 255, Extra.begin(), Extra.end());
            // 33 + 32 * 256 = 8225, or 0x2021, stored as 0x21 and then 0x20.
            const int HeaderLength = 33 + 32 * 256;
            Triple.Dbf[8] = static_cast<std::uint8_t>(HeaderLength);
            Triple.Dbf[9] = static_cast<std::uint8_t>(HeaderLength >> 8);
            // The row length grows from 256 to 257, which is 0x0101, so both of its bytes are 1.
            Triple.Dbf[10] = 1, Triple.Dbf[11] = 1;
            // One more byte of data gives the only row room for the added column, so that the
            // column count is the sole reason for refusal.
            Triple.Dbf.push_back(' ');
            EXPECT_EQ(ReadError(Triple), SDbfTooManyFields);
            EXPECT_THROW(File->AddField("EXTRA", fkString, 1, 0, true, false), EShapeError);
            EXPECT_EQ(File->FieldCount(), 255);
        } else {
            TShapeFile Read;
            ReadTriple(Read, Triple);
            EXPECT_EQ(Read.FieldCount(), 255);
        }
    }
}

TEST(ShapefileReader, IndexModeDropsDamagedRecordsWithTheirRows)
{
    // Three points with IDs 1, 2, 3; record 2 carries a wrong number. With
    // the index it is counted and dropped, and figure 1 keeps ID 3.
    auto File = SampleFile(stPoint, true);
    File->Shapes().Add();
    File->Shapes().Add();
    for (int I = 0; I < 3; ++I) {
        // Fields read and write the row of the current figure, so it has to be selected first.
        File->SetCurrent(I);
        File->Fields(0)->SetAsInteger(I + 1);
    }
    TTriple Triple = WriteTriple(*File);
    // The first record takes 28 bytes, 8 of header and 20 of content, so the second record's
    // number lies at byte 128.
    Poke(Triple.Shp, 100 + 28, 7, true);
    EXPECT_EQ(ReadError(Triple), SShapeFileBadRecordNumber);

    TShapeFile Read;
    ReadTriple(Read, Triple, true);
    EXPECT_EQ(Read.LastOpenErrorCount(), 1);
    ASSERT_EQ(Read.Shapes().Count(), 2);
    // Figure 1 is the former third one. Had only the figure been dropped and not its row, the ID
    // here would be 2.
    Read.SetCurrent(1);
    EXPECT_EQ(Read.Fields(0)->AsInteger(), 3);

    // An index entry whose length disagrees with its record counts the same.
    TTriple Sized = WriteTriple(*File);
    // Index entries are 8 bytes long and hold offset, then length, so this changes the length in
    // the second entry. No point record has 3 words: a filled one has 10 and an empty one 2.
    Poke(Sized.Shx, 100 + 8 + 4, 3, true);
    // The same object is read into again. The error count is expected to be 1, not 2, so opening
    // must start it afresh.
    ReadTriple(Read, Sized, true);
    EXPECT_EQ(Read.LastOpenErrorCount(), 1);
    EXPECT_EQ(Read.Shapes().Count(), 2);
}

TEST(ShapefileReader, MainRecordsBeyondTheTableAreCounted)
{
    auto File = SampleFile(stPoint, true);
    File->Shapes().Add();
    TTriple Triple = WriteTriple(*File);
    // The table now claims one row for two main records. Unlike the opposite case, more rows than
    // records, this is not refused: the surplus figure is left out and counted.
    Poke(Triple.Dbf, 4, 1, false);
    for (const bool UseIndex : {false, true}) {
        SCOPED_TRACE(UseIndex);
        TShapeFile Read;
        ReadTriple(Read, Triple, UseIndex);
        EXPECT_EQ(Read.Shapes().Count(), 1) << UseIndex;
        EXPECT_EQ(Read.LastOpenErrorCount(), 1) << UseIndex;
    }
}

TEST(ShapefileReader, CutFilesGiveAnErrorAtEveryLength)
{
    auto File = SampleFile(stPolygon + 10, true);
    File->Shapes().Add();
    const TTriple Good = WriteTriple(*File);
    for (const int Which : {0, 1, 2}) {
        SCOPED_TRACE(Which);
        const std::size_t Size = Which == 0   ? Good.Shp.size()
                                 : Which == 1 ? Good.Shx.size()
                                              : Good.Dbf.size();
        // A table that lacks only its end-of-file byte is whole.
        const std::size_t Last = Which == 2 ? Size - 1 : Size;
        // Length 0 is included, so an empty file must be reported as well.
        for (std::size_t Length = 0; Length < Last; ++Length) {
            TTriple Cut = Good;
            std::vector<std::uint8_t>& Bytes = Which == 0   ? Cut.Shp
                                               : Which == 1 ? Cut.Shx
                                                            : Cut.Dbf;
            Bytes.resize(Length);
            // A table cut short is read as far as it goes, and says so.
            EXPECT_NE(ReadErrorOrNotes(Cut, Which == 1), "") << Which << " cut at " << Length;
        }
    }
}

TEST(ShapefileReader, RandomByteFlipsNeverCrash)
{
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 Random(52);
    for (const TShapeType Code : ShapefileTypes) {
        auto File = SampleFile(Code, true);
        const TTriple Good = WriteTriple(*File);
        for (int Round = 0; Round < 200; ++Round) {
            TTriple Bad = Good;
            // The remainder by 3 picks the file and the remainder by 2 below picks the index mode,
            // so every combination comes up within six rounds.
            std::vector<std::uint8_t>& Bytes = Round % 3 == 0   ? Bad.Shp
                                               : Round % 3 == 1 ? Bad.Shx
                                                                : Bad.Dbf;
            for (int Flip = 0; Flip < 3; ++Flip)
                Bytes[Random() % Bytes.size()] ^= static_cast<std::uint8_t>(1 + Random() % 255);
            // The result is ignored because a flip may hit a byte that does no harm. ReadError
            // still checks that a failed read leaves the file closed.
            ReadError(Bad, Round % 2 == 0);
        }
    }
}

} // namespace ovl::test
