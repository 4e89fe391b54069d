// Every code page GDAL reads a shape file's table in, stated every way a file
// states one (a ".cpg" name, a ".cpg" Windows number, a language byte): the
// table written by shapelib (which states the code page; the text's bytes
// come from the system's converter, as GDAL's do), read by ours and by
// ogrinfo, and ours' copy read back by ogrinfo, keeping the statement.

#include "platform/io/FileUtils.h"
#include "platform/rtl/Format.h"
#include "shapes/files/DbfTable.h"
#include "shapes/tests/ShapeFileTestSupport.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <map>
#include <set>
#include <shapefil.h>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

// A code page, the names a file may give it and a text it holds.
struct TCodePage {
    const char* Name;  ///< as a ".cpg" names it, and GDAL's name of it
    int Number;        ///< Windows code page number; 0 where it has none
    std::uint8_t Byte; ///< language byte that states it; 0 where none does
    const char* Text;  ///< a text of characters beyond ASCII it holds
};

const TCodePage CodePages[] = {
    {"CP437", 437, 0x01, "Curaçao"},
    {"CP737", 737, 0x6A, "ΑΘΗΝΑ"},
    {"CP850", 850, 0x02, "Curaçao"},
    {"CP852", 852, 0x64, "Łódź"},
    {"CP855", 855, 0, "Москва"},
    {"CP857", 857, 0x6B, "İstanbul"},
    {"CP860", 860, 0x24, "São Paulo"},
    {"CP861", 861, 0x67, "Reykjavík"},
    {"CP862", 862, 0, "ירושלים"},
    {"CP863", 863, 0x6C, "Québec"},
    {"CP865", 865, 0x66, "Tromsø"},
    {"CP866", 866, 0x65, "Москва"},
    {"CP869", 869, 0, "ΑΘΗΝΑ"},
    {"CP874", 874, 0x7C, "กรุงเทพ"},
    {"CP932", 932, 0x7B, "東京 ｶﾀｶﾅ"},
    {"CP936", 936, 0x7A, "北京"},
    {"CP949", 949, 0x79, "서울"},
    {"CP950", 950, 0x78, "臺北"},
    {"CP1250", 1250, 0xC8, "Łódź"},
    {"CP1251", 1251, 0xC9, "Москва"},
    {"CP1252", 1252, 0x03, "Curaçao € – “”"},
    {"CP1253", 1253, 0xCB, "Αθήνα"},
    {"CP1254", 1254, 0xCA, "İstanbul"},
    {"CP1255", 1255, 0, "ירושלים"},
    {"CP1256", 1256, 0, "القاهرة"},
    {"CP1257", 1257, 0xCC, "Rīga"},
    {"CP1258", 1258, 0, "Cà Mau"},
    {"ISO-8859-1", 28591, 0x57, "Curaçao"},
    {"ISO-8859-2", 28592, 0, "Łódź"},
    {"ISO-8859-5", 28595, 0, "Москва"},
    {"ISO-8859-7", 28597, 0, "Αθήνα"},
    {"ISO-8859-15", 28605, 0, "€uro"},
    {"KOI8-R", 20866, 0, "Москва"},
    {"KOI8-U", 21866, 0, "Київ"},
    {"MACINTOSH", 10000, 0x04, "Curaçao"},
    {"BIG5", 0, 0, "臺北"},
    {"UTF-8", 65001, 0, "Москва Curaçao 東京"},
};

// How a file states its code page.
enum TStatement { sCpgName, sCpgNumber, sLanguageByte };

// One file of the table: a code page stated one way.
struct TVariant {
    const TCodePage* Page;
    TStatement Statement;
    std::string Layer; ///< the file's name without extension
    std::string Cpg;   ///< its ".cpg" text; "" where it has none
    std::uint8_t Byte; ///< its language byte
};

std::vector<TVariant> Variants()
{
    std::vector<TVariant> Result;
    for (const TCodePage& Page : CodePages) {
        std::string Base;
        for (const char C : std::string(Page.Name))
            Base.push_back(C == '-' ? '_' : C);
        Result.push_back({&Page, sCpgName, Base + "_name", Page.Name, 0});
        if (Page.Number != 0)
            Result.push_back({&Page, sCpgNumber, Base + "_number", std::to_string(Page.Number), 0});
        if (Page.Byte != 0)
            Result.push_back({&Page, sLanguageByte, Base + "_byte", "", Page.Byte});
    }
    return Result;
}

// The value of NAME of the first feature of each layer ogrinfo lists in
// Folder, by layer name.
std::map<std::string, std::string> ReadWithOgrinfo(const std::string& Folder)
{
    std::map<std::string, std::string> Names;
    const std::string Output = RunCommand("ogrinfo -ro -al -q " + Folder);
    std::string Layer;
    std::size_t Pos = 0;
    while (Pos < Output.size()) {
        std::size_t End = Output.find('\n', Pos);
        if (End == std::string::npos)
            End = Output.size();
        const std::string Line = Output.substr(Pos, End - Pos);
        Pos = End + 1;
        const std::string LayerTag = "Layer name: ";
        const std::string NameTag = "NAME (String) = ";
        if (Line.rfind(LayerTag, 0) == 0)
            Layer = Line.substr(LayerTag.size());
        else if (const std::size_t At = Line.find(NameTag); At != std::string::npos)
            Names.emplace(Layer, Line.substr(At + NameTag.size()));
    }
    return Names;
}

// Text in the code page the converter calls Name.
std::string Encoded(const std::string& Text, const char* Name)
{
    iconv_t Conversion = iconv_open(Name, "UTF-8");
    EXPECT_NE(Conversion, reinterpret_cast<iconv_t>(-1)) << Name;
    std::string Out(Text.size() * 4 + 16, '\0');
    char* In = const_cast<char*>(Text.data());
    std::size_t Left = Text.size();
    char* To = Out.data();
    std::size_t Room = Out.size();
    EXPECT_NE(iconv(Conversion, &In, &Left, &To, &Room), static_cast<std::size_t>(-1)) << Name;
    iconv(Conversion, nullptr, nullptr, &To, &Room);
    iconv_close(Conversion);
    Out.resize(Out.size() - Room);
    return Out;
}

// A point and its row of Page's text written by shapelib as Layer in Folder,
// the code page stated as Variant says.
void WriteVariant(const TVariant& Variant, const std::string& Folder)
{
    const std::string Shp = Folder + "/" + Variant.Layer + ".shp";
    const std::string Statement =
        Variant.Cpg.empty() ? "LDID/" + std::to_string(int{Variant.Byte}) : Variant.Cpg;
    SHPHandle Main = SHPCreate(Shp.c_str(), SHPT_POINT);
    DBFHandle Table = DBFCreateEx(ChangeFileExt(Shp, ".dbf").c_str(), Statement.c_str());
    ASSERT_TRUE(Main && Table);
    double X = 1, Y = 2;
    SHPObject* Point = SHPCreateSimpleObject(SHPT_POINT, 1, &X, &Y, nullptr);
    SHPWriteObject(Main, -1, Point);
    SHPDestroyObject(Point);
    DBFAddField(Table, "NAME", FTString, 40, 0);
    DBFWriteStringAttribute(Table, 0, 0, Encoded(Variant.Page->Text, Variant.Page->Name).c_str());
    SHPClose(Main);
    DBFClose(Table);
}

class ShapeFileCodePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GDAL reads the tables; shapelib and the converter write them.
        if (RunCommand("command -v ogrinfo").empty())
            GTEST_SKIP() << "ogrinfo of gdal-bin is needed (scripts/install-deps)";
    }
    TestFolder Folder;
};

} // namespace

TEST_F(ShapeFileCodePagesTest, EveryCodePageEveryStatementReadAsGdalReadsAndCopiedAsStated)
{
    const std::string In = Folder / "in";
    const std::string Out = Folder / "out";
    ForceDirectories(In);
    ForceDirectories(Out);
    const std::vector<TVariant> Cases = Variants();
    for (const TVariant& Variant : Cases)
        ASSERT_NO_FATAL_FAILURE(WriteVariant(Variant, In));
    const std::map<std::string, std::string> Gdal = ReadWithOgrinfo(In);

    // What GDAL 3.6 does not read as the file states it: Windows numbers of
    // ISO, KOI8 and Mac code pages, and the language byte of the Mac's (it
    // asks the converter for them by names it does not know); and Hebrew and
    // Vietnamese, whose converter holds a letter back for a combining mark
    // to come, which GDAL never asks for (the last letter is lost, or all).
    const std::set<std::string> GdalCannot = {
        "ISO_8859_1_number",  "ISO_8859_2_number", "ISO_8859_5_number", "ISO_8859_7_number",
        "ISO_8859_15_number", "KOI8_R_number",     "KOI8_U_number",     "MACINTOSH_number",
        "MACINTOSH_byte",     "CP1255_name",       "CP1255_number",     "CP1258_name",
        "CP1258_number"};
    std::set<std::string> GdalDiffers;
    for (const TVariant& Variant : Cases) {
        SCOPED_TRACE(Variant.Layer);
        const auto Peer = Gdal.find(Variant.Layer);
        if (Peer == Gdal.end() || Peer->second != Variant.Page->Text)
            GdalDiffers.insert(Variant.Layer);

        TShapeFile File;
        File.OpenFromFile(In + "/" + Variant.Layer + ".shp");
        EXPECT_TRUE(File.LastOpenNotes().empty());
        File.SetCurrent(0);
        EXPECT_EQ(File.FieldByName("NAME")->AsString(), Variant.Page->Text);

        // The copy states the code page as the file did, and the language
        // byte that states it where the file gave none.
        const std::string Copy = Out + "/" + Variant.Layer + ".shp";
        File.SaveCopyTo(Copy);
        const std::string CopyCpg = ReadText(ChangeFileExt(Copy, ".cpg"));
        EXPECT_EQ(CopyCpg, Variant.Cpg.empty() ? Variant.Page->Name : Variant.Cpg);
        const std::uint8_t Byte = FileBytes(ChangeFileExt(Copy, ".dbf"))[DbfLanguageDriverOffset];
        EXPECT_EQ(Byte, Variant.Page->Byte);
    }
    EXPECT_EQ(GdalDiffers, GdalCannot);

    // GDAL reads ours' copies as ours read the files, but where it cannot
    // read the statement.
    const std::map<std::string, std::string> Back = ReadWithOgrinfo(Out);
    for (const TVariant& Variant : Cases) {
        SCOPED_TRACE(Variant.Layer);
        if (GdalCannot.count(Variant.Layer) == 0)
            EXPECT_EQ(Back.count(Variant.Layer) ? Back.at(Variant.Layer) : "", Variant.Page->Text);
    }
    // 37 code pages by name, 36 of them by number, 23 by a language byte.
    EXPECT_EQ(Cases.size(), 37u + 36u + 23u);
}

// A code page no converter knows is said, not guessed: the texts read as
// Windows-1251 and a copy keeps the statement and the bytes as they were.
TEST_F(ShapeFileCodePagesTest, StatementNoConverterKnowsIsSaidAndKept)
{
    struct {
        const char* Cpg;
        std::uint8_t Byte;
        const char* Said;
    } const Cases[] = {{"NO-SUCH-PAGE", 0, "NO-SUCH-PAGE"},
                       {"", 0x99, "0x99"},
                       {"", 0x68, "0x68"}, // Kamenicky: GDAL's CP895, which no converter has
                       {"12345", 0xC9, "12345"}};
    const std::string Text = "Москва";
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Said);
        const TCodePage Page{"CP1251", 1251, 0xC9, Text.c_str()};
        const std::string In = Folder / "in";
        ForceDirectories(In);
        const TVariant Variant{&Page, sCpgName, "unknown", Case.Cpg, Case.Byte};
        ASSERT_NO_FATAL_FAILURE(WriteVariant(Variant, In));
        if (Case.Cpg[0] != 0) {
            // shapelib states a ".cpg" alone; the byte beside it is ours.
            std::vector<std::uint8_t> Bytes = FileBytes(In + "/unknown.dbf");
            Bytes[DbfLanguageDriverOffset] = Case.Byte;
            WriteText(In + "/unknown.dbf", std::string(Bytes.begin(), Bytes.end()));
        }
        TShapeFile File;
        File.OpenFromFile(In + "/unknown.shp");
        ASSERT_EQ(File.LastOpenNotes().size(), 1u);
        EXPECT_EQ(File.LastOpenNotes()[0], Format(SDbfCodePageUnknown, Case.Said));
        File.SetCurrent(0);
        EXPECT_EQ(File.FieldByName("NAME")->AsString(), Text);
        const std::string Copy = Folder / "copy.shp";
        File.SaveCopyTo(Copy);
        EXPECT_EQ(FileExists(ChangeFileExt(Copy, ".cpg")), Case.Cpg[0] != 0);
        if (Case.Cpg[0] != 0)
            EXPECT_EQ(ReadText(ChangeFileExt(Copy, ".cpg")), Case.Cpg);
        EXPECT_EQ(FileBytes(ChangeFileExt(Copy, ".dbf")), FileBytes(In + "/unknown.dbf"));
        DeleteFile(In + "/unknown.shp");
    }
}

} // namespace ovl::test

namespace ovl::test {

// Letters a table's code page lacks are written as "?", as GDAL writes them
// (with a warning): the save names the column and how many values lost
// letters, in every code page and every way of saving; GDAL reads the "?"
// ours wrote. A value written again as the code page holds it no longer
// counts, and a code page that holds everything says nothing.
TEST_F(ShapeFileCodePagesTest, LettersTheCodePageLacksAreNamedInTheSaveNotes)
{
    const std::string In = Folder / "in";
    const std::string Out = Folder / "out";
    ForceDirectories(In);
    ForceDirectories(Out);
    // A letter no code page but UTF-8 holds.
    const std::string Lacking = "\xF0\x9F\x98\x80";
    for (const TVariant& Variant : Variants()) {
        if (Variant.Statement != sCpgName)
            continue;
        SCOPED_TRACE(Variant.Layer);
        ASSERT_NO_FATAL_FAILURE(WriteVariant(Variant, In));
        TShapeFile File;
        File.OpenFromFile(In + "/" + Variant.Layer + ".shp");
        File.Shapes().Add();
        const bool Utf8 = File.CodePage() == TDbfCodePage::Utf8();
        TShapeField& Name = *File.FieldByName("NAME");
        for (int R = 0; R < 2; ++R) {
            File.SetCurrent(R);
            Name.SetAsString(std::string(Variant.Page->Text) + " " + Lacking);
        }
        const std::string Copy = Out + "/" + Variant.Layer + ".shp";
        File.SaveCopyTo(Copy);
        const std::vector<std::string> Said = {
            Format(SShapeFileUnheldLetters, "NAME", 2, File.CodePage().CpgText())};
        EXPECT_EQ(File.LastSaveNotes(), Utf8 ? std::vector<std::string>{} : Said);
        // Saved to the XML form, the same is said.
        File.SaveCopyTo(Out + "/" + Variant.Layer + ".shpx");
        EXPECT_EQ(File.LastSaveNotes(), Utf8 ? std::vector<std::string>{} : Said);

        // Written again as the code page holds it, a value no longer counts.
        File.SetCurrent(1);
        Name.SetAsString(Variant.Page->Text);
        File.SaveCopyTo(Out + "/again.shp");
        EXPECT_EQ(File.LastSaveNotes().size(), Utf8 ? 0u : 1u);
        File.SetCurrent(0);
        Name.SetAsString(Variant.Page->Text);
        File.SaveCopyTo(Out + "/again.shp");
        EXPECT_TRUE(File.LastSaveNotes().empty());
    }
    // An export of a UTF-8 table into a new one (Windows-1251) says so too.
    TShapeFile Source;
    Source.OpenFromFile(In + "/UTF_8_name.shp");
    TShapeFile Export;
    Export.CreateNew(Out + "/export.shp", stPoint, false);
    Export.AddField("NAME", fkString, 40, 0, false, false);
    Export.CopyFigures(Source, true);
    Export.Save();
    EXPECT_EQ(Export.LastSaveNotes(),
              std::vector<std::string>{Format(SShapeFileUnheldLetters, "NAME", 1, "CP1251")});

    // GDAL reads the "?" ours wrote in place of the letter, the rest as it was.
    // (But where GDAL 3.6 cannot read the code page as the file states it.)
    const std::set<std::string> GdalCannot = {"CP1255_name", "CP1258_name"};
    const std::map<std::string, std::string> Gdal = ReadWithOgrinfo(Out);
    for (const TVariant& Variant : Variants()) {
        if (Variant.Statement != sCpgName || GdalCannot.count(Variant.Layer) != 0)
            continue;
        SCOPED_TRACE(Variant.Layer);
        const bool Utf8 = std::string(Variant.Page->Name) == "UTF-8";
        ASSERT_EQ(Gdal.count(Variant.Layer), 1u);
        EXPECT_EQ(Gdal.at(Variant.Layer),
                  std::string(Variant.Page->Text) + " " + (Utf8 ? Lacking : "?"));
    }
}

} // namespace ovl::test
