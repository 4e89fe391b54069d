// Other GIS programs and our files: GDAL's ogrinfo and shapelib's shpdump
// and dbfdump read what we write, and we read what ogr2ogr writes.

#include "platform/io/FileUtils.h"
#include "platform/rtl/Cp1251.h"
#include "shapes/tests/ShapeFileTestSupport.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ovl::test {

namespace {

// Checks shape files in both directions, one test instance per shape type. One test saves a
// one-figure sample with its attributes and searches the text the command-line tools print for the
// expected values. The other builds GeoJSON from the same sample geometry, has it converted to a
// shape file, opens that and compares vertices and attributes. The helpers turn tool output and
// geometry into plain vectors that can be compared exactly. A needed tool counts as present when
// the shell's lookup prints something; the fixture skips the test otherwise.
bool HaveTool(const char* Tool)
{
    return !RunCommand(std::string("command -v ") + Tool).empty();
}

// Picks the numbers out of free text in order, so "POLYGON ((0 0,0 4" gives 0, 0, 0, 4.
std::vector<double> NumbersIn(const std::string& Text)
{
    std::vector<double> Values;
    const char* P = Text.c_str();
    while (*P) {
        // A minus counts only with a digit after it. A lone "-" would make strtod consume nothing,
        // leaving P where it was and the loop endless.
        const bool Starts = std::isdigit(static_cast<unsigned char>(*P)) ||
                            (*P == '-' && std::isdigit(static_cast<unsigned char>(P[1])));
        if (!Starts) {
            ++P;
            continue;
        }
        char* End = nullptr;
        Values.push_back(std::strtod(P, &End));
        P = End;
    }
    return Values;
}

// The numbers a reader prints for the sample figure of Code: every vertex
// as X, Y, then Z and M where the type has them, rings closed.
std::vector<double> SampleNumbers(TShapeType Code, bool WithZ, bool WithM)
{
    const TSampleGeometry G = SampleGeometry(Code);
    std::vector<double> Values;
    for (std::size_t Part = 0; Part < G.Parts.size(); ++Part) {
        std::vector<std::size_t> Order(G.Parts[Part].size());
        for (std::size_t I = 0; I < Order.size(); ++I)
            Order[I] = I;
        // The sample keeps its rings open while the reader prints them closed, so the first index
        // is repeated: four vertices are visited as 0, 1, 2, 3, 0.
        if (IsPolygonShapeType(Code))
            Order.push_back(0);
        for (std::size_t I : Order) {
            Values.push_back(G.Parts[Part][I].X);
            Values.push_back(G.Parts[Part][I].Y);
            if (WithZ)
                Values.push_back(G.Zs[Part][I]);
            if (WithM)
                Values.push_back(G.Ms[Part][I]);
        }
    }
    return Values;
}

// The lines of Text.
std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> Result;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Result.push_back(Line);
    return Result;
}

// The value after "  NAME (Type) = " in ogrinfo's output.
std::string OgrValue(const std::string& Output, const std::string& Name)
{
    for (const std::string& Line : Lines(Output)) {
        // The " (" after the name keeps "ID" from matching a longer column name that begins the
        // same way.
        if (Line.rfind("  " + Name + " (", 0) != 0)
            continue;
        const std::size_t At = Line.find(") = ");
        if (At != std::string::npos)
            return Line.substr(At + 4);
    }
    // A text no column is expected to hold, so a missing column fails the comparison; where the
    // caller passes it to std::stod, that throws and the test fails too.
    return "<none>";
}

// The geometry line of ogrinfo's output.
std::string OgrGeometry(const std::string& Output)
{
    // Prefixes are enough because the dimension suffix follows the kind: "  POINT" also finds "
    // POINT ZM (".
    for (const std::string& Line : Lines(Output))
        for (const char* Kind : {"  POINT", "  MULTIPOINT", "  LINESTRING", "  MULTILINESTRING",
                                 "  POLYGON", "  MULTIPOLYGON"})
            if (Line.rfind(Kind, 0) == 0)
                return Line;
    return {};
}

// The vertices of each part as (X, Y, Z) rows; a ring starts at its
// smallest vertex and runs the way whose second vertex is smaller.
std::vector<std::vector<std::array<double, 3>>> Vertices(const TSampleGeometry& G, bool WithZ,
                                                         bool Rings)
{
    std::vector<std::vector<std::array<double, 3>>> Parts;
    for (std::size_t Part = 0; Part < G.Parts.size(); ++Part) {
        std::vector<std::array<double, 3>> Row;
        // Without heights Z is a constant 0, so Zs is not indexed and may be empty.
        for (std::size_t I = 0; I < G.Parts[Part].size(); ++I)
            Row.push_back({G.Parts[Part][I].X, G.Parts[Part][I].Y, WithZ ? G.Zs[Part][I] : 0});
        if (Rings && !Row.empty()) {
            // Arrays compare by X, then Y, then Z, which gives both sides of a comparison the same
            // starting vertex wherever the writer began the ring.
            std::rotate(Row.begin(), std::min_element(Row.begin(), Row.end()), Row.end());
            // With the start fixed, only the direction is left to settle. The ring (0,0), (4,0),
            // (4,4), (0,4) ends on (0,4), which is less than (4,0), so the tail is reversed to
            // (0,4), (4,4), (4,0). Two vertices or fewer have no direction.
            if (Row.size() > 2 && Row.back() < Row[1])
                std::reverse(Row.begin() + 1, Row.end());
        }
        Parts.push_back(Row);
    }
    return Parts;
}

class ShapefileInteropTest : public ::testing::TestWithParam<TShapeType> {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running.
        if (!HaveTool("ogrinfo") || !HaveTool("shpdump") || !HaveTool("ogr2ogr"))
            GTEST_SKIP() << "gdal-bin and shapelib are needed (scripts/install-deps)";
    }

    TestFolder Folder;
};

} // namespace

TEST_P(ShapefileInteropTest, PeersReadWhatWeWrite)
{
    const TShapeType Code = GetParam();
    auto File = SampleFile(Code, true);
    File->CreateNewField("Num", fkNumeric, 6, 1);
    File->CreateNewField("Name", fkString, 10, 0);
    File->CreateNewField("Day", fkDate, 8, 0);
    File->CreateNewField("Flag", fkBoolean, 1, 0);
    // The setters below write to the current record, so it is chosen first.
    File->SetCurrent(0);
    File->FieldByName("ID")->SetAsInteger(7);
    // The column was created as "Num": lookup has to ignore case, while the peers must still see
    // the name as it was given.
    File->FieldByName("NUM")->SetAsDouble(12.5);
    File->FieldByName("NAME")->SetAsString("Москва");
    File->FieldByName("DAY")->SetAsDate(EncodeDate(2010, 9, 7));
    File->FieldByName("FLAG")->SetAsBoolean(true);
    // Upper-case triples for the types with measures, lower-case for others.
    const std::string Name = Folder / (ShapeTypeHasM(Code) ? "S.SHP" : "s.shp");
    File->SaveCopyTo(Name);

    // The code page is passed explicitly, so this check of the Cyrillic text does not depend on
    // how the table declares its encoding.
    const std::string Ogr = RunCommand("ogrinfo -al -q --config SHAPE_ENCODING CP1251 " + Name);
    EXPECT_EQ(OgrValue(Ogr, "ID"), "7");
    // Compared as a number, because the count of decimals printed is the tool's choice.
    EXPECT_EQ(std::stod(OgrValue(Ogr, "Num")), 12.5);
    EXPECT_EQ(OgrValue(Ogr, "Name"), "Москва");
    EXPECT_EQ(OgrValue(Ogr, "Day"), "2010/09/07");
    const std::string Geometry = OgrGeometry(Ogr);
    EXPECT_EQ(NumbersIn(Geometry), SampleNumbers(Code, ShapeTypeHasZ(Code), ShapeTypeHasM(Code)))
        << Geometry;

    const std::string Shp = RunCommand("shpdump " + Name);
    EXPECT_NE(Shp.find("# of Shapes: 1"), std::string::npos) << Shp;
    // dbfdump passes the table's CP1251 bytes through, so its output is converted before being
    // searched for the UTF-8 literals below. The extension follows the case of the main file's
    // name, which matters on case-sensitive file systems.
    const std::string Dbf = Cp1251ToUtf8(
        RunCommand("dbfdump -r -m " + ChangeFileExt(Name, ShapeTypeHasM(Code) ? ".DBF" : ".dbf")));
    for (const char* Line : {"ID: 7", "Num: 12.5", "Name: Москва", "Day: 20100907", "Flag: Y"}) {
        SCOPED_TRACE(Line);
        EXPECT_NE(Dbf.find(Line), std::string::npos) << Line << "\n" << Dbf;
    }
}

TEST_P(ShapefileInteropTest, WeReadWhatOgr2ogrWrites)
{
    const TShapeType Code = GetParam();
    const TSampleGeometry G = SampleGeometry(Code);
    const bool WithZ = ShapeTypeHasZ(Code);
    // The stream prints six significant digits by default, so sample coordinates must fit in that
    // to pass the exact comparison later. GeoJSON carries no measures, hence M is neither written
    // here nor compared.
    auto Position = [&](std::size_t Part, std::size_t I) {
        std::ostringstream Text;
        Text << "[" << G.Parts[Part][I].X << "," << G.Parts[Part][I].Y;
        if (WithZ)
            Text << "," << G.Zs[Part][I];
        Text << "]";
        return Text.str();
    };
    // GeoJSON wants a polygon's ring to repeat its first position at the end; Close adds it, and
    // lines and multipoints go without.
    auto Ring = [&](std::size_t Part, bool Close) {
        std::string Text = "[";
        for (std::size_t I = 0; I < G.Parts[Part].size(); ++I)
            Text += (I ? "," : "") + Position(Part, I);
        if (Close)
            Text += "," + Position(Part, 0);
        return Text + "]";
    };
    std::string Geometry;
    const char* Shpt = "";
    switch (ShapeBaseType(Code)) {
    case stPoint:
        Geometry = R"("type":"Point","coordinates":)" + Position(0, 0);
        Shpt = "POINT";
        break;
    case stMultipoint:
        Geometry = R"("type":"MultiPoint","coordinates":)" + Ring(0, false);
        Shpt = "MULTIPOINT";
        break;
    // Lines and polygons take parts 0 and 1, so their samples must have at least two parts.
    case stPolyline:
        Geometry = R"("type":"MultiLineString","coordinates":[)" + Ring(0, false) + "," +
                   Ring(1, false) + "]";
        Shpt = "ARC";
        break;
    default:
        Geometry =
            R"("type":"Polygon","coordinates":[)" + Ring(0, true) + "," + Ring(1, true) + "]";
        Shpt = "POLYGON";
        break;
    }
    // Codes above 20 have measures only and those from 11 to 20 have heights and measures: 25
    // gives POLYGONM, 15 POLYGONZM and 5 plain POLYGON.
    const std::string Suffix = Code > 20 ? "M" : Code > 10 ? "ZM" : "";
    {
        // The enclosing block closes the stream, so the text is on disk before ogr2ogr starts.
        std::ofstream Json(Folder / "in.geojson");
        Json << R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
             << R"("properties":{"NUM":12.5,"NAME":"Москва"},"geometry":{)" << Geometry << "}}]}";
    }
    const std::string Out = Folder / "OUT.SHP";
    RunCommand("ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=CP1251 -lco SHPT=" + std::string(Shpt) +
               Suffix + " " + Out + " " + (Folder / "in.geojson"));
    // The file may be on disk in another letter case than requested, so the name actually found is
    // the one opened.
    std::string Written = ResolveFileNameCase(Out);
    ASSERT_FALSE(Written.empty()) << "ogr2ogr wrote nothing";

    // The records must come out the same whether or not the index file is used; the choice is made
    // before opening.
    for (const bool UseIndex : {false, true}) {
        SCOPED_TRACE(UseIndex);
        TShapeFile Read;
        Read.SetUseIndexFile(UseIndex);
        Read.OpenFromFile(Written);
        EXPECT_EQ(Read.ShapeType(), Code);
        // Fatal on failure, since the figure at index 0 is dereferenced next.
        ASSERT_EQ(Read.Shapes().Count(), 1);
        // Writers orient rings as they see fit: rings compare as rings.
        const TSampleGeometry Got = GeometryOf(*Read.Shapes().Shapes(0));
        EXPECT_EQ(Vertices(Got, WithZ, IsPolygonShapeType(Code)),
                  Vertices(G, WithZ, IsPolygonShapeType(Code)));
        Read.SetCurrent(0);
        EXPECT_EQ(Read.FieldByName("NAME")->AsString(), "Москва");
        EXPECT_EQ(Read.FieldByName("NUM")->AsDouble(), 12.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ShapefileInteropTest, ::testing::ValuesIn(ShapefileTypes));

} // namespace ovl::test
