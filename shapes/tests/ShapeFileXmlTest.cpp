// The XML form of shape files: the text written, what loads from
// hand-made texts, round trips of every type through memory and disk.

#include "base/streams/PropertyStreamXML.h"
#include "platform/io/FileUtils.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeStreams.h"
#include "shapes/files/ShapeField.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/tests/ShapeFileTestSupport.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace ovl::test {
namespace {

// Saves through a fresh stream and returns its whole text, so two files can be compared by what
// they write. The round trips below use it both as the text to load and as the measure of
// equality.
std::string XmlOf(TShapeFile& File)
{
    TPropertyStreamXML Stream(ShapeFileStreamType);
    File.SaveTo(Stream);
    return Stream.XMLText();
}

// Two points, a string and a numeric column; the second figure has no
// values.
std::unique_ptr<TShapeFile> TwoPoints()
{
    auto File = TShapeFile::CreateInMemory(stPoint, false);
    File->CreateNewField("NAME", fkString, 8, 0);
    File->CreateNewField("N", fkNumeric, 5, 1);
    // One shape object serves both figures: it is filled, appended, filled again and appended
    // again. The expected text holds two different points, so Append has to take the geometry as
    // it stands at the call.
    auto A = File->CreateAloneShape();
    SetGeometry(*A, stPoint, {{{{1, 2}}}, {}, {}});
    File->Shapes().Append(A.get());
    SetGeometry(*A, stPoint, {{{{3, 4.5}}}, {}, {}});
    File->Shapes().Append(A.get());
    // The field setters write to the current figure. Only figure 0 is made current, which leaves
    // figure 1 blank and tests that blank values are left out of the text.
    File->SetCurrent(0);
    File->Fields(0)->SetAsString("ab");
    File->Fields(1)->SetAsString("1.5");
    return File;
}

/// A property stream holding Text.
std::unique_ptr<TPropertyStreamXML> StreamOf(const std::string& Text)
{
    // The bytes are copied out of Text and the byte stream is moved into the property stream, so
    // the result owns its input and Text may be a temporary.
    auto Bytes =
        std::make_unique<TBytesStream>(std::vector<std::uint8_t>(Text.begin(), Text.end()));
    return std::make_unique<TPropertyStreamXML>(std::move(Bytes), ShapeFileStreamType);
}

// Wraps Body in the root element of a shape file. Unlike the written form, this root has no
// Version or Vendor, so the loading cases also show that neither is required.
std::string Document(const std::string& Body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Mirrowal-ShapeFile>" + Body +
           "</Mirrowal-ShapeFile>";
}

TEST(ShapeFileXml, WritesTypeBoundsColumnsAndNonBlankValues)
{
    auto File = TwoPoints();
    // Bounds span both points: X from 1 to 3, Y from 2 to 4.5. The value set as "1.5" is written
    // with a comma, while coordinates keep the point. Column NAME, made with scale 0, has no Scale
    // element, and Point_1 has no Attribute elements because its values are blank.
    EXPECT_EQ(XmlOf(*File), R"(<?xml version="1.0" encoding="UTF-8"?>
<Mirrowal-ShapeFile Version="1.0" Vendor="Trelvanex">
  <ShapeType Value="Point"/>
  <Bounds Xmin="1" Xmax="3" Ymin="2" Ymax="4.5"/>
  <Attributes>
    <Count Value="2"/>
    <Attribute_0>
      <Name Value="NAME"/>
      <Kind Value="2"/>
      <Size Value="8"/>
    </Attribute_0>
    <Attribute_1>
      <Name Value="N"/>
      <Kind Value="0"/>
      <Size Value="5"/>
      <Scale Value="1"/>
    </Attribute_1>
  </Attributes>
  <Shapes>
    <Count Value="2"/>
    <Point_0>
      <Point X="1" Y="2"/>
      <Attribute_0 Value="ab"/>
      <Attribute_1 Value="1,5"/>
    </Point_0>
    <Point_1>
      <Point X="3" Y="4.5"/>
    </Point_1>
  </Shapes>
</Mirrowal-ShapeFile>
)");
}

TEST(ShapeFileXml, EveryShapefileTypeRoundTrips)
{
    for (TShapeType Code : ShapefileTypes) {
        SCOPED_TRACE(static_cast<int>(Code));
        auto File = SampleFile(Code);
        File->CreateNewField("NAME", fkString, 12, 0);
        File->CreateNewField("WHEN", fkDate, 8, 0);
        File->CreateNewField("OK", fkBoolean, 1, 0);
        File->SetCurrent(0);
        // Six Cyrillic letters take 12 bytes in UTF-8, exactly the column's width, so the text
        // fits whether the width counts letters or bytes.
        File->Fields(0)->SetAsString("Дорога");
        File->Fields(1)->SetAsString("20261212");
        File->Fields(2)->SetAsBoolean(true);
        TPropertyStreamXML Stream(ShapeFileStreamType);
        File->SaveTo(Stream);
        // Loads from a new stream built from the text alone, so nothing but the text can carry
        // data from File to Loaded.
        auto Copy = StreamOf(Stream.XMLText());
        TShapeFile Loaded;
        Loaded.LoadFrom(*Copy);
        EXPECT_EQ(Loaded.ShapeType(), Code);
        ASSERT_EQ(Loaded.Shapes().Count(), 1);
        const TSampleGeometry Want = GeometryOf(*File->Shapes().Shapes(0));
        const TSampleGeometry Got = GeometryOf(*Loaded.Shapes().Shapes(0));
        EXPECT_EQ(Coordinates(Got.Parts), Coordinates(Want.Parts));
        // Compared without tolerance: the text must hold enough digits to give back the same
        // numbers.
        EXPECT_EQ(Got.Zs, Want.Zs);
        EXPECT_EQ(Got.Ms, Want.Ms);
        ASSERT_EQ(Loaded.FieldCount(), 3);
        Loaded.SetCurrent(0);
        for (int F = 0; F < 3; ++F) {
            EXPECT_EQ(Loaded.Fields(F)->Name(), File->Fields(F)->Name());
            EXPECT_EQ(Loaded.Fields(F)->FieldKind(), File->Fields(F)->FieldKind());
            EXPECT_EQ(Loaded.Fields(F)->Size(), File->Fields(F)->Size());
            EXPECT_EQ(Loaded.Fields(F)->AsString(), File->Fields(F)->AsString());
        }
    }
}

TEST(ShapeFileXml, LoadsHandMadeTexts)
{
    // An empty Error means that the text must load, and only then are Code, Columns and Figures
    // compared; in failing cases they are fillers. The results show the defaults: no Attributes
    // gives one column "ID", and an undefined column 0 of 2 is named "Attr". A missing figure
    // directory still counts as a figure, so a Count of 2 gives 2.
    struct TCase {
        const char* Name;
        std::string Body;
        std::string Error;
        TShapeType Code;
        std::vector<std::string> Columns;
        int Figures;
    } const Cases[] = {
        {"old key", "<ShapeType Value=\"PolygonZ\"/>", "", 15, {"ID"}, 0},
        {"key in another case", "<ShapeType Value=\"polyline_m\"/>", "", 23, {"ID"}, 0},
        {"type no shape file holds",
         "<ShapeType Value=\"Point_Z\"/>",
         SShapeFileUnsupportedType,
         0,
         {},
         0},
        {"no type", "<Shapes/>", SShapeFileUnsupportedRecords, 0, {}, 0},
        {"unknown type",
         "<ShapeType Value=\"Blob\"/>",
         "Шейп-файл содержит записи неподдерживаемого формата (тип Blob)",
         0,
         {},
         0},
        {"columns without definitions",
         "<ShapeType Value=\"Point\"/><Attributes><Count Value=\"2\"/><Attribute_1><Name "
         "Value=\"ROAD\"/><Kind Value=\"2\"/><Size Value=\"4\"/></Attribute_1></Attributes>",
         "",
         1,
         {"Attr", "ROAD"},
         0},
        {"missing figure directory",
         "<ShapeType Value=\"Polyline\"/><Shapes><Count Value=\"2\"/><Polyline_1><Polyline>"
         "<PartNumber Value=\"0\"/></Polyline></Polyline_1></Shapes>",
         "",
         3,
         {"ID"},
         2},
        {"count beyond what is stored",
         "<ShapeType Value=\"Point\"/><Shapes><Count Value=\"2000000000\"/></Shapes>",
         SShapeStreamBadCount,
         0,
         {},
         0},
        {"figure under its old key",
         "<ShapeType Value=\"Point_MZ\"/><Shapes><Count Value=\"1\"/><PointZ_0/></Shapes>",
         "",
         11,
         {"ID"},
         1},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TShapeFile File;
        auto Stream = StreamOf(Document(c.Body));
        EXPECT_EQ(ErrorOf([&] { File.LoadFrom(*Stream); }), c.Error);
        if (!c.Error.empty())
            continue;
        EXPECT_EQ(File.ShapeType(), c.Code);
        std::vector<std::string> Columns;
        for (int F = 0; F < File.FieldCount(); ++F)
            Columns.push_back(File.Fields(F)->Name());
        EXPECT_EQ(Columns, c.Columns);
        EXPECT_EQ(File.Shapes().Count(), c.Figures);
    }
}

TEST(ShapeFileXml, FilesOnDisk)
{
    TestFolder Folder;
    const std::string Name = Folder.Path() + "/roads.shpx";
    auto File = TwoPoints();
    File->SaveToXml(Name);
    TShapeFile Loaded;
    Loaded.LoadFromXml(Name);
    // Equal texts mean that type, bounds, columns, values and figures came back from disk, the
    // blank values of the second figure included.
    EXPECT_EQ(XmlOf(Loaded), XmlOf(*File));

    const std::string Other = Folder.Path() + "/other.xml";
    {
        // The inner scope closes the file, which flushes the text before LoadFromXml opens it.
        std::ofstream Out(Other);
        Out << "<?xml version=\"1.0\"?><SomethingElse><ShapeType Value=\"Point\"/></SomethingElse>";
    }
    // Well-formed XML with a valid ShapeType inside is still refused when the root has another
    // name.
    EXPECT_ANY_THROW(Loaded.LoadFromXml(Other));
    EXPECT_ANY_THROW(Loaded.LoadFromXml(Folder.Path() + "/missing.shpx"));
}

// The table's code page is the first of ours that holds what its columns
// keep of the texts: a character cut off by the width decides nothing, and
// a second round through the XML form keeps the texts and the code page,
// also where only UTF-8 cut off a letter no other code page has.
TEST(ShapeFileXml, CodePageFromWhatTheColumnsKeep)
{
    // The width counts bytes of the code page. With width 7, "Жé✓x" takes 2 + 2 + 3 bytes in UTF-8
    // and only x is cut. With width 2, a one-byte page would have to hold both letters of "Жé✓"
    // that fit, but CP1251 lacks é and CP1252 lacks Ж. UTF-8 keeps just Ж, and Ж alone fits
    // CP1251, the page expected.
    struct {
        const char* Text;
        int Width;
        const char* Cpg;
        const char* Kept;
        const char* CpgAgain;
        int Kind = 2; // a text column
    } const Cases[] = {
        {"abcde✓", 5, "CP1251", "abcde", "CP1251"},
        {"abcdЖ✓", 5, "CP1251", "abcdЖ", "CP1251"},
        {"Жé✓", 2, "CP1251", "Ж", "CP1251"},
        {"é✓", 1, "CP1252", "é", "CP1252"},
        {"Ж✓", 10, "UTF-8", "Ж✓", "UTF-8"},
        {"abcdefgȏ", 8, "CP1251", "abcdefg", "CP1251"},
        {"éȏ", 2, "CP1252", "é", "CP1252"},
        {"Жé✓x", 7, "UTF-8", "Жé✓", "UTF-8"},
        // A number column keeps no text: the texts decide nothing.
        {"Жé✓x", 7, "CP1251", "", "CP1251", 0},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Text);
        const std::string Body =
            "<ShapeType Value=\"Point\"/><Attributes><Count Value=\"1\"/><Attribute_0><Name "
            "Value=\"NAME\"/><Kind Value=\"" +
            std::to_string(c.Kind) + "\"/><Size Value=\"" + std::to_string(c.Width) +
            "\"/></Attribute_0></Attributes><Shapes><Count Value=\"1\"/><Point_0><Point X=\"1\" "
            "Y=\"2\"/><Attribute_0 Value=\"" +
            c.Text + "\"/></Point_0></Shapes>";
        TShapeFile File;
        File.LoadFrom(*StreamOf(Document(Body)));
        EXPECT_EQ(File.CodePage().CpgText(), c.Cpg);
        File.SetCurrent(0);
        EXPECT_EQ(File.Fields(0)->AsString(), c.Kept);
        TShapeFile Again;
        // XmlOf(File) writes the texts already cut, so the second load chooses its code page from
        // Kept and not from Text, and has to arrive at the same one.
        Again.LoadFrom(*StreamOf(XmlOf(File)));
        EXPECT_EQ(Again.CodePage().CpgText(), c.CpgAgain);
        Again.SetCurrent(0);
        EXPECT_EQ(Again.Fields(0)->AsString(), c.Kept);
    }
}

} // namespace
} // namespace ovl::test
