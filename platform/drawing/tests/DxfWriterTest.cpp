/*
 * Writes one sample drawing as DXF in several versions and checks what comes out. After a lookup
 * test for version numbers, the first tests write to memory, split the bytes into pairs of group
 * code and value, and look for exact pairs or whole entities. The parameterised tests save the
 * sample to disk once for each SaveAs value, let ezdxf and ogrinfo read it, and search what those
 * tools print. FillSample's coordinates, colours and names are spelled out again in both groups,
 * so a change there has to be followed in the assertions.
 */
#include "platform/drawing/DxfWriter.h"

#include "platform/drawing/DrawingDatabase.h"
#include "platform/drawing/DrawingError.h"
#include "platform/io/MemoryStream.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace ovl::test {

namespace {

/// Every kind the writers know, on two layers and in one block, with
/// Cyrillic names and texts and a character the Cyrillic code page lacks.
void FillSample(TDrawingDatabase& db)
{
    db.AddLayer("Дороги");
    db.SetLayerColor("Дороги", RGB(0, 0, 255));
    db.AddLayer("Water");
    TDrawingTextStyle& style = db.AddTextStyle("Arial_10CC");
    style.Bold = true;
    style.Charset = 204;
    db.ActiveViewport() = {{50, 25, 0}, 300, 150};

    TDrawingBlock& sign = db.AddBlock("Знак");
    sign.Add(TDrawingLineData{{0, 0, 0}, {10, 0, 0}}).SetColor(RGB(0, 255, 0));

    TDrawingBlock& m = db.ModelSpace();
    TDrawingEntity& road = m.Add(TDrawingLwPolylineData{{{0, 0}, {40, 0}, {40, 30}}, true});
    road.SetLayer("Дороги");
    // Close to pure red but not equal to it, so the two colour forms can be told apart: palette
    // number 1, and 0xFA0505 where true colour is written.
    road.SetColor(RGB(250, 5, 5));
    TDrawingHatchData hatch;
    hatch.Loops.push_back({{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true});
    // The hole spans x 2 to 4 and y 2 to 5 of the square. Where the hatch is written as filled
    // quadrilaterals, these edges decide how many pieces there are.
    hatch.Loops.push_back({{{2, 2, 0}, {4, 2, 0}, {4, 5, 0}, {2, 5, 0}}, false});
    TDrawingEntity& lake = m.Add(hatch);
    lake.SetLayer("Water");
    lake.SetColor(RGB(10, 200, 30));
    TDrawingTextData text;
    text.Text = "Улица Ленина α";
    text.Position = {5, 6, 0};
    text.Height = 2.5;
    text.StyleName = "Arial_10CC";
    m.Add(text).SetColor(RGB(0, 0, 0));
    TDrawingMTextData mtext;
    mtext.Text = "Строка 1\r\nStroka 2";
    mtext.Position = {0, 50, 0};
    mtext.Height = 3;
    mtext.Width = 40;
    // Neither this entity nor those below get a layer or colour, so the readers must report layer
    // 0 and colour 256, which is BYLAYER.
    m.Add(mtext);
    m.Add(TDrawingLineData{{0, 0, 0}, {3, 4, 0}});
    m.Add(TDrawingCircleData{{20, 20, 0}, 5});
    m.Add(TDrawingArcData{{20, 20, 0}, 7, 0, std::numbers::pi / 2});
    m.Add(TDrawingEllipseData{{60, 20, 0}, {10, 0, 0}, 0.5});
    // The corners go crosswise, as in a DXF SOLID: the third lies above the first and the fourth
    // above the second. Listed round the edge they would give a bow tie.
    m.Add(TDrawingSolidData{{{70, 0, 0}, {80, 0, 0}, {70, 10, 0}, {80, 10, 0}}});
    m.Add(TDrawingFaceData{{{90, 0, 0}, {100, 0, 0}, {100, 10, 5}, {90, 10, 5}}});
    m.Add(TDrawingPointData{{1, 1, 0}});
    m.Add(TDrawingPolyline3DData{{{0, 0, 1}, {5, 5, 2}, {9, 0, 3}}, false});
    TDrawingInsertData insert;
    insert.BlockName = "Знак";
    insert.Position = {100, 100, 0};
    insert.Scales = {2, 2, 1};
    // Scaling comes before turning: the block line's end (10, 0) becomes (20, 0), then (0, 20),
    // and with the position added lands at (100, 120).
    insert.Rotation = std::numbers::pi / 2;
    m.Add(insert);
    TDrawingRasterData raster;
    raster.FileName = "снимок.png";
    raster.Origin = {200, 0, 0};
    raster.ImageWidth = 40;
    raster.ImageHeight = 20;
    // 400 by 200 pixels over 40 by 20 drawing units make a pixel 0.1 units wide; the ezdxf dump
    // multiplies the two again to get the size back.
    raster.PixelWidth = 400;
    raster.PixelHeight = 200;
    m.Add(raster);
}

std::string WrittenAs(const TDrawingDatabase& db, TDxfVersion version)
{
    TMemoryStream stream;
    TDxfWriter(db, version).Write(stream);
    return {reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size())};
}

/// The lines of the file as group-code and value pairs, joined "code|value".
std::vector<std::string> Pairs(const std::string& dxf)
{
    std::vector<std::string> pairs;
    std::istringstream in(dxf);
    std::string code, value;
    // Lines are cut at the line feed and otherwise kept, so padding before a code or a carriage
    // return after a value would defeat the exact comparisons. A last code without a value is
    // dropped.
    while (std::getline(in, code) && std::getline(in, value))
        pairs.push_back(code + "|" + value);
    return pairs;
}

bool HasPair(const std::vector<std::string>& pairs, const std::string& pair)
{
    return std::find(pairs.begin(), pairs.end(), pair) != pairs.end();
}

/// The pairs from the first "0|<type>" through the next "0|..." pair.
std::string EntityFragment(const std::vector<std::string>& pairs, const std::string& type,
                           int skip = 0)
{
    auto it = pairs.begin();
    // Each further round starts one past the previous hit, so skip = 1 gives the second entity of
    // the type. The earlier ones must exist; with skip = 0 a missing type gives an empty string.
    for (int i = 0; i <= skip; ++i)
        it = std::find(i == 0 ? it : it + 1, pairs.end(), "0|" + type);
    std::string fragment;
    for (; it != pairs.end(); ++it) {
        // The entity's own opening pair starts with "0|" too, hence the check that something has
        // been gathered already.
        if (!fragment.empty() && it->starts_with("0|"))
            break;
        fragment += *it + "\n";
    }
    return fragment;
}

} // namespace

TEST(DxfWriter, SaveAsValuesMapToTheirVersions)
{
    struct TCase {
        int SaveAs;
        TDxfVersion Version;
    };
    for (const TCase& c : {TCase{49, TDxfVersion::dxf2010}, TCase{37, TDxfVersion::dxf2007},
                           TCase{25, TDxfVersion::dxf2004}, TCase{13, TDxfVersion::dxf2000},
                           TCase{9, TDxfVersion::dxfR14}, TCase{5, TDxfVersion::dxfR13},
                           TCase{1, TDxfVersion::dxfR12}, TCase{-4, TDxfVersion::dxfR10},
                           TCase{-5, TDxfVersion::dxfR9}}) {
        SCOPED_TRACE(c.SaveAs);
        TDxfVersion v{};
        // A refused value ends the test, because comparing v makes sense only after success.
        ASSERT_TRUE(TDxfWriter::VersionOfSaveAsType(c.SaveAs, v)) << c.SaveAs;
        EXPECT_EQ(v, c.Version) << c.SaveAs;
    }
    TDxfVersion v{};
    // Neighbours of accepted values: 48 and 50 surround 49, while 0, 2 and -1 lie around 1. A
    // range check in place of exact matching would let some of them through.
    for (int other : {48, 50, 0, 2, -1}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(TDxfWriter::VersionOfSaveAsType(other, v)) << other;
    }
}

TEST(DxfWriter, R12HoldsChainsPaletteColoursAndFilledQuadrilaterals)
{
    TDrawingDatabase db;
    FillSample(db);
    const std::string dxf = WrittenAs(db, TDxfVersion::dxfR12);
    const auto pairs = Pairs(dxf);
    EXPECT_TRUE(HasPair(pairs, "1|AC1009"));
    EXPECT_TRUE(HasPair(pairs, "3|ANSI_1251"));
    EXPECT_EQ(dxf.find("LWPOLYLINE"), std::string::npos);
    EXPECT_EQ(dxf.find("HATCH"), std::string::npos);
    // Group code 420 carries the true colour; the line feeds on both sides keep it from matching
    // inside a longer number.
    EXPECT_EQ(dxf.find("\n420\n"), std::string::npos);
    EXPECT_TRUE(std::none_of(pairs.begin(), pairs.end(), [](const std::string& p) {
        return p.starts_with("5|");
    })) << "no handles before R13";
    // The road: a closed POLYLINE with VERTEX entities, in palette colour 1.
    EXPECT_EQ(EntityFragment(pairs, "POLYLINE"),
              "0|POLYLINE\n8|\xC4\xEE\xF0\xEE\xE3\xE8\n62|1\n66|1\n10|0.0\n20|0.0\n30|0.0\n70|1\n");
    // Skip 1 picks the second vertex, at (40, 0). It repeats the road's layer, here in
    // Windows-1251 with one byte per letter, but not its colour.
    EXPECT_EQ(EntityFragment(pairs, "VERTEX", 1),
              "0|VERTEX\n8|\xC4\xEE\xF0\xEE\xE3\xE8\n10|40.0\n20|0.0\n30|0.0\n");
    // The hatch with its hole: three bands, the middle one split in two.
    // The hatch with its hole: three bands, the middle one split in two, in
    // the nearest palette colour; and the sample's own filled quadrilateral.
    EXPECT_EQ(std::count(pairs.begin(), pairs.end(), "0|SOLID"), 4 + 1);
    // The cuts at y = 2 and y = 5 give three bands, and the middle one keeps x 0 to 2 and 4 to 10.
    // The first piece is the lowest band, 10 wide and 2 high, with its third corner (0, 2) above
    // the first.
    EXPECT_EQ(EntityFragment(pairs, "SOLID"),
              "0|SOLID\n8|Water\n62|102\n10|0.0\n20|0.0\n30|0.0\n11|10.0\n21|0.0\n31|0.0\n12|"
              "0.0\n22|2.0\n32|0.0\n13|10.0\n23|2.0\n33|0.0\n");
}

TEST(DxfWriter, TrueColourFrom2004AndTextInTheVersionsCodePage)
{
    TDrawingDatabase db;
    FillSample(db);
    const auto r2000 = Pairs(WrittenAs(db, TDxfVersion::dxf2000));
    EXPECT_EQ(EntityFragment(r2000, "LWPOLYLINE").find("420|"), std::string::npos);
    EXPECT_TRUE(HasPair(r2000, "3|ANSI_1251"));
    // Cyrillic as Windows-1251 bytes, the Greek letter escaped.
    EXPECT_TRUE(HasPair(r2000, "1|\xD3\xEB\xE8\xF6\xE0 \xCB\xE5\xED\xE8\xED\xE0 \\U+03B1"));
    // The line break becomes \P, which keeps the text on one value line; a raw break would put
    // every later code and value out of step.
    EXPECT_TRUE(HasPair(r2000, "1|\xD1\xF2\xF0\xEE\xEA\xE0 1\\PStroka 2"));

    const auto r2004 = Pairs(WrittenAs(db, TDxfVersion::dxf2004));
    const std::string road = EntityFragment(r2004, "LWPOLYLINE");
    // 16385285 is 250 * 65536 + 5 * 256 + 5, with red in the high byte, whereas the COLORREF given
    // to SetColor has red in the low one.
    EXPECT_NE(road.find("62|1\n420|16385285\n"), std::string::npos) << road;

    const auto r2007 = Pairs(WrittenAs(db, TDxfVersion::dxf2007));
    EXPECT_TRUE(HasPair(r2007, "1|Улица Ленина α"));
    EXPECT_TRUE(HasPair(r2007, "1|AC1021"));
}

// A code page the caller names is the one written: its header, its bytes
// (here Windows-1253 Greek, which the Cyrillic page lacks) and \U+ for the
// rest; one the system cannot convert is refused, changing nothing.
TEST(DxfWriter, WritesTheCodePageTheDrawingNames)
{
    TDrawingDatabase db;
    FillSample(db);
    db.SetCodePage(1253);
    const auto r2000 = Pairs(WrittenAs(db, TDxfVersion::dxf2000));
    EXPECT_TRUE(HasPair(r2000, "3|ANSI_1253"));
    // Alpha is the single byte E1 in Windows-1253, while the Cyrillic letters fall outside that
    // page and become escapes: the reverse of the 1251 case.
    EXPECT_TRUE(HasPair(r2000, "1|\\U+0423\\U+043B\\U+0438\\U+0446\\U+0430 "
                               "\\U+041B\\U+0435\\U+043D\\U+0438\\U+043D\\U+0430 \xE1"));
    // From 2007 on the texts are UTF-8; the header still names the page.
    const auto r2007 = Pairs(WrittenAs(db, TDxfVersion::dxf2007));
    EXPECT_TRUE(HasPair(r2007, "3|ANSI_1253"));
    EXPECT_TRUE(HasPair(r2007, "1|Улица Ленина α"));

    EXPECT_THROW(db.SetCodePage(12345), EDrawingError);
    EXPECT_EQ(db.CodePage().Number(), 1253);
}

// A tab and a caret in a one-line text go out in the caret code, which
// ezdxf and GDAL read back as them; the text "^I" typed as such survives.
TEST(DxfWriter, OneLineTextControlsInTheCaretCode)
{
    TDrawingDatabase db;
    TDrawingTextData text;
    text.Text = "a\tb ^I";
    db.ModelSpace().Add(text);
    const auto pairs = Pairs(WrittenAs(db, TDxfVersion::dxf2000));
    EXPECT_TRUE(HasPair(pairs, "1|a^Ib ^ I"));
}

// Programs that add entities take new handles from $HANDSEED upwards, so a seed at or below a used
// handle would lead to duplicates. Handles are hexadecimal, under code 5 or, for dimension styles,
// 105.
TEST(DxfWriter, HandleSeedLiesAboveEveryHandle)
{
    TDrawingDatabase db;
    FillSample(db);
    const auto pairs = Pairs(WrittenAs(db, TDxfVersion::dxf2010));
    unsigned long seed = 0, highest = 0;
    for (size_t i = 0; i + 1 < pairs.size(); ++i) {
        // The seed's value pair starts with "5|" as well. The ++i steps over it; counted as a
        // handle, it would make highest at least equal to the seed.
        if (pairs[i] == "9|$HANDSEED")
            seed = std::stoul(pairs[++i].substr(2), nullptr, 16);
        else if (pairs[i].starts_with("5|") || pairs[i].starts_with("105|"))
            highest =
                std::max(highest, std::stoul(pairs[i].substr(pairs[i].find('|') + 1), nullptr, 16));
    }
    // Without this, a file in which no handle was found would pass the next check.
    EXPECT_GT(highest, 0u);
    EXPECT_GT(seed, highest);
}

// ---- read back by the other readers

namespace {

/// What ezdxf finds: audit errors, layers, blocks and the model space's
/// entities with their colours and texts, one per line.
const char* const kEzdxfDump = R"PY(
import re, sys, ezdxf
def decoded(text):  # the escapes of characters beyond the code page
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("errors", len(auditor.errors))
for layer in doc.layers:
    print("layer", layer.dxf.name)
for block in doc.blocks:
    if not block.name.lower().startswith("*"):
        print("block", block.name, len(block))
for e in doc.modelspace():
    tc = e.dxf.get("true_color")
    line = ["entity", e.dxftype(), e.dxf.layer, str(e.dxf.get("color", 256)),
            "-" if tc is None else "%06x" % tc]
    if e.dxftype() in ("TEXT", "MTEXT"):
        line.append(decoded(e.dxf.text))
    if e.dxftype() == "IMAGE":
        line += [e.image_def.dxf.filename, "%g,%g" % (e.dxf.image_size.x, e.dxf.image_size.y),
                 "%g,%g" % (e.dxf.u_pixel.x * e.dxf.image_size.x, e.dxf.v_pixel.y * e.dxf.image_size.y)]
    if e.dxftype() == "INSERT":
        line += [e.dxf.name, "%g,%g" % (e.dxf.insert.x, e.dxf.insert.y)]
    print("|".join(line))
)PY";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

/// Numbers of a text, in order.
std::vector<double> NumbersIn(const std::string& text)
{
    std::vector<double> values;
    const char* p = text.c_str();
    while (*p) {
        // A number begins at a digit or at a minus directly before one, so strtod always moves
        // forward. It takes decimals and exponents along: "(0 0 1,5 5 2)" gives 0, 0, 1, 5, 5, 2.
        if (!std::isdigit(static_cast<unsigned char>(*p)) &&
            !(*p == '-' && std::isdigit(static_cast<unsigned char>(p[1])))) {
            ++p;
            continue;
        }
        char* end = nullptr;
        values.push_back(std::strtod(p, &end));
        p = end;
    }
    return values;
}

/// True when one geometry line of the dump has these numbers (within 1e-6).
bool HasGeometry(const std::vector<std::string>& lines, const std::string& kind,
                 const std::vector<double>& numbers)
{
    for (const auto& line : lines) {
        // The kind must begin within the first three columns, since ogrinfo indents geometry by
        // two spaces. This keeps POLYGON from matching inside MULTIPOLYGON.
        const size_t at = line.find(kind + " ");
        if (at == std::string::npos || at > 2)
            continue;
        const auto got = NumbersIn(line.substr(at + kind.size()));
        // Equal counts keep flat and spatial results apart: a line of two points has four numbers
        // without heights and six with them.
        if (got.size() != numbers.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < got.size() && same; ++i)
            same = std::abs(got[i] - numbers[i]) < 1e-6;
        if (same)
            return true;
    }
    return false;
}

class DxfReadBackTest : public testing::TestWithParam<int> {
protected:
    /// The sample saved in the version under test.
    std::string SavedSample()
    {
        TDrawingDatabase db;
        FillSample(db);
        const std::string file = FDir / "sample.dxf";
        db.SaveAs(file, GetParam());
        return file;
    }
    /// True for R12 and the older versions.
    bool BeforeR13() const { return GetParam() == 1 || GetParam() < 0; }

    // SavedSample returns a path inside this folder, so the folder is a member and lasts for the
    // whole test.
    TestFolder FDir;
};

} // namespace

TEST_P(DxfReadBackTest, EzdxfFindsWhatWasWritten)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    TestFolder dir;
    TDrawingDatabase db;
    FillSample(db);
    const std::string file = dir / "sample.dxf";
    db.SaveAs(file, GetParam());
    WriteText(dir / "dump.py", kEzdxfDump);
    const auto out =
        RunTool("/usr/bin/python3 " + ShellQuoted(dir / "dump.py") + " " + ShellQuoted(file));
    // The lines below dereference out, so a failed run has to end the test here.
    ASSERT_TRUE(out) << "ezdxf could not read the file";
    const auto lines = Lines(*out);
    const bool r12 = BeforeR13();
    // These values are 2004, 2007 and 2010. For the others the script prints a dash in the true
    // colour field.
    const bool trueColour = GetParam() == 25 || GetParam() == 37 || GetParam() == 49;
    EXPECT_TRUE(Contains(lines, "errors 0")) << *out;
    for (const char* layer : {"layer 0", "layer Дороги", "layer Water"}) {
        SCOPED_TRACE(layer);
        EXPECT_TRUE(Contains(lines, layer)) << layer << "\n" << *out;
    }
    EXPECT_TRUE(Contains(lines, "block Знак 1")) << *out;
    const std::string red = trueColour ? "fa0505" : "-";
    // R13 and older hold the road as POLYLINE, R14 and later as LWPOLYLINE, with the same layer
    // and palette colour.
    EXPECT_TRUE(Contains(lines, (GetParam() == 5 || r12 ? "entity|POLYLINE|Дороги|1|"
                                                        : "entity|LWPOLYLINE|Дороги|1|") +
                                    red))
        << *out;
    // Colour 7 is the palette's own (black on white, white on black): never
    // a true black.
    EXPECT_TRUE(Contains(lines, "entity|TEXT|0|7|-|Улица Ленина α")) << *out;
    EXPECT_TRUE(Contains(lines, "entity|INSERT|0|256|-|Знак|100,100")) << *out;
    // Before R13 the first line of the MTEXT is found as a TEXT of its own, and the hatch as SOLID
    // pieces that keep its layer and colour.
    if (r12) {
        EXPECT_TRUE(Contains(lines, "entity|TEXT|0|256|-|Строка 1")) << *out;
        EXPECT_TRUE(Contains(lines, "entity|SOLID|Water|102|-")) << *out;
    } else {
        EXPECT_TRUE(Contains(lines, "entity|MTEXT|0|256|-|Строка 1\\PStroka 2")) << *out;
        EXPECT_TRUE(
            Contains(lines, "entity|HATCH|Water|102|" + std::string(trueColour ? "0ac81e" : "-")))
            << *out;
        EXPECT_TRUE(Contains(lines, "entity|ELLIPSE|0|256|-")) << *out;
    }
    if (GetParam() != 5 && !r12) {
        EXPECT_TRUE(Contains(lines, "entity|IMAGE|0|256|-|снимок.png|400,200|40,20")) << *out;
    }
    // Layer 0 and colour 256 make SOLID mean the sample's own one, not the pieces of the hatch on
    // Water.
    for (const char* kind : {"LINE", "CIRCLE", "ARC", "SOLID", "3DFACE", "POINT"}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(Contains(lines, std::string("entity|") + kind + "|0|256|-")) << kind;
    }
}

TEST_P(DxfReadBackTest, OgrinfoFindsTheSameGeometry)
{
    OVL_REQUIRE_TOOL("command -v ogrinfo", "gdal-bin");
    const std::string file = SavedSample();
    // GDAL takes the code page's word even where the version makes the text UTF-8.
    const bool utf8 = GetParam() == 37 || GetParam() == 49;
    // ISO WKT puts a Z after the type name when there are heights, which is the form the expected
    // kinds below use.
    const auto out = RunTool(std::string("ogrinfo -al -geom=ISO_WKT ") +
                             (utf8 ? "--config DXF_ENCODING UTF-8 " : "") + ShellQuoted(file));
    ASSERT_TRUE(out) << "ogrinfo could not read the file";
    const auto lines = Lines(*out);
    EXPECT_TRUE(HasGeometry(lines, "LINESTRING Z", {0, 0, 0, 3, 4, 0})) << *out;
    // The block's line, placed by the insert: turned a quarter and doubled.
    EXPECT_TRUE(HasGeometry(lines, "LINESTRING Z", {100, 100, 0, 100, 120, 0})) << *out;
    EXPECT_TRUE(HasGeometry(lines, "LINESTRING Z", {0, 0, 1, 5, 5, 2, 9, 0, 3})) << *out;
    EXPECT_TRUE(HasGeometry(lines, "POINT Z", {1, 1, 0})) << *out;
    EXPECT_NE(out->find("Улица Ленина"), std::string::npos) << *out;
    // Each ring repeats its first corner at the end, so two rings of five points give twenty
    // numbers. Older versions have only the SOLID pieces, not a polygon with a hole.
    if (!BeforeR13()) {
        EXPECT_TRUE(HasGeometry(lines, "POLYGON",
                                {0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 2, 2, 4, 2, 4, 5, 2, 5, 2, 2}))
            << *out;
    }
}

// Names of parameterised tests may hold only letters, digits and underscores, so -4 becomes
// Minus4.
INSTANTIATE_TEST_SUITE_P(SaveAsValues, DxfReadBackTest,
                         testing::Values(49, 37, 25, 13, 9, 5, 1, -4, -5),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param < 0 ? "Minus" + std::to_string(-info.param)
                                                   : std::to_string(info.param);
                         });

} // namespace ovl::test
