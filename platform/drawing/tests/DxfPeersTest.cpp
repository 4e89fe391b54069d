// Drawings the peers write, read by ours, saved by ours and read back by
// them: ezdxf writes each case's drawing and reads our save (with its
// audit), GDAL reads the colours. Each case shows a way a drawing lost
// something on its way through ours.

#include "platform/drawing/DrawingPalette.h"
#include "platform/drawing/DxfMText.h"
#include "platform/drawing/DxfReader.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <vector>

namespace ovl::test {

namespace {

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// The output of a python script run with ezdxf on its arguments; nullopt
/// when it failed.
std::optional<std::string> RunEzdxf(const TestFolder& folder, const std::string& script,
                                    const std::string& arguments)
{
    WriteText(folder / "peer.py", "import sys, ezdxf\n" + script);
    return RunTool("/usr/bin/python3 " + ShellQuoted(folder / "peer.py") + " " + arguments);
}

/// The model space's entities of kind T.
template <class T> std::vector<const TDrawingEntity*> EntitiesOf(const TDrawingDatabase& db)
{
    std::vector<const TDrawingEntity*> found;
    for (size_t i = 0; i < db.ModelSpace().Count(); ++i)
        if (db.ModelSpace().Item(i).As<T>())
            found.push_back(&db.ModelSpace().Item(i));
    return found;
}

/// A drawing ezdxf writes, what ours must read from it, and what ezdxf must
/// read back from ours' save.
struct TDxfPeerCase {
    const char* Name;
    /// The python (after "import sys, ezdxf") writing the drawing to argv[1];
    /// what it prints is handed to Check as the peer's own view.
    const char* Write;
    /// Checks what ours read; Peer holds the lines the writing script printed.
    std::function<void(const TDrawingDatabase& Db, const std::vector<std::string>& Peer)> Check;
    /// The python reading ours' save (argv[1]) and printing what Expected
    /// lists, line by line, after the audit's error count.
    const char* ReadBack;
    std::vector<std::string> Expected;
};

void PrintTo(const TDxfPeerCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

std::string DxfCaseName(const testing::TestParamInfo<TDxfPeerCase>& Info)
{
    return Info.param.Name;
}

const TDxfPeerCase DxfPeerCases[] = {
    {"ImageReference",
     R"PY(
doc = ezdxf.new("R2000")
# A Russian drawing: saved before 2007, ours keeps its code page, which holds the name.
doc.encoding = "cp1251"
definition = doc.add_image_def(filename="снимок.png", size_in_pixel=(640, 480))
doc.modelspace().add_image(definition, insert=(10, 20), size_in_units=(64, 48), rotation=30)
doc.saveas(sys.argv[1])
)PY",
     [](const TDrawingDatabase& Db, const std::vector<std::string>&) {
         const auto images = EntitiesOf<TDrawingRasterData>(Db);
         ASSERT_EQ(images.size(), 1u);
         const TDrawingRasterData& d = *images[0]->As<TDrawingRasterData>();
         EXPECT_EQ(d.FileName, "снимок.png");
         EXPECT_DOUBLE_EQ(d.Origin.X, 10);
         EXPECT_DOUBLE_EQ(d.Origin.Y, 20);
         EXPECT_NEAR(d.ImageWidth * d.ScaleFactor, 64, 1e-9);
         EXPECT_NEAR(d.ImageHeight * d.ScaleFactor, 48, 1e-9);
         EXPECT_NEAR(d.Rotation, 30 * std::numbers::pi / 180, 1e-12);
         EXPECT_EQ(d.PixelWidth, 640);
         EXPECT_EQ(d.PixelHeight, 480);
     },
     R"PY(
for e in ezdxf.readfile(sys.argv[1]).modelspace().query("IMAGE"):
    u, v = e.dxf.u_pixel, e.dxf.v_pixel
    print(e.image_def.dxf.filename, "%g %g" % (e.dxf.insert.x, e.dxf.insert.y),
          "%g %g" % (e.dxf.image_size.x, e.dxf.image_size.y),
          "%.6f %.6f %.3f" % (u.magnitude * e.dxf.image_size.x, v.magnitude * e.dxf.image_size.y,
                              u.angle_deg))
)PY",
     {"снимок.png 10 20 640 480 64.000000 48.000000 30.000"}},
    {"MultiLineTextCodes",
     R"PY(
doc = ezdxf.new("R2018")
doc.encoding = "cp1251"
text = doc.modelspace().add_mtext(
    "{\\fArial|b1;Жирный}\\PСтрока \\H2x;90%%d \\\\P \\{x\\} \\C1;red \\Lu\\l \\W0.8;w \\S1/2;",
    dxfattribs={"char_height": 2})
doc.saveas(sys.argv[1])
print(text.plain_text())
)PY",
     [](const TDrawingDatabase& Db, const std::vector<std::string>& Peer) {
         const auto texts = EntitiesOf<TDrawingMTextData>(Db);
         ASSERT_EQ(texts.size(), 1u);
         const std::string& record = texts[0]->As<TDrawingMTextData>()->Text;
         EXPECT_EQ(record, "{\\fArial|b1;Жирный}\nСтрока \\H2x;90%%d \\\\P \\{x\\} \\C1;red "
                           "\\Lu\\l \\W0.8;w \\S1/2;");
         // What is drawn is what ezdxf takes for the visible text.
         std::string peer;
         for (const std::string& line : Peer)
             peer += (peer.empty() ? "" : "\n") + line;
         EXPECT_EQ(MTextPlainText(record), peer);
     },
     R"PY(
for e in ezdxf.readfile(sys.argv[1]).modelspace().query("MTEXT"):
    print(e.text)
)PY",
     {"{\\fArial|b1;Жирный}\\PСтрока \\H2x;90%%d \\\\P \\{x\\} \\C1;red \\Lu\\l \\W0.8;w "
      "\\S1/2;"}},
};

class DxfPeersTest : public testing::TestWithParam<TDxfPeerCase> {
protected:
    TestFolder Folder;
};

} // namespace

TEST_P(DxfPeersTest, ReadAndSavedAsEzdxfWrote)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    const TDxfPeerCase& Case = GetParam();
    const std::string in = Folder / "in.dxf";
    const auto written = RunEzdxf(Folder, Case.Write, ShellQuoted(in));
    ASSERT_TRUE(written) << "ezdxf could not write the drawing";
    TDrawingDatabase db;
    TDxfReader::ReadFile(in, db);
    Case.Check(db, SplitLines(*written));

    for (const int version : {9, 13, 49}) {
        SCOPED_TRACE(version);
        const std::string out = Folder / ("out" + std::to_string(version) + ".dxf");
        db.SaveAs(out, version);
        const auto read = RunEzdxf(
            Folder,
            std::string("print('errors', len(ezdxf.readfile(sys.argv[1]).audit().errors))\n") +
                Case.ReadBack,
            ShellQuoted(out));
        ASSERT_TRUE(read) << "ezdxf could not read ours";
        std::vector<std::string> expected = Case.Expected;
        expected.insert(expected.begin(), "errors 0");
        EXPECT_EQ(SplitLines(*read), expected);
        // Read again by ours, the drawing is what it was.
        TDrawingDatabase again;
        TDxfReader::ReadFile(out, again);
        Case.Check(again, SplitLines(*written));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DxfPeersTest, testing::ValuesIn(DxfPeerCases), DxfCaseName);

// Every colour index reads as the colour GDAL gives it, but for 7, the
// foreground, which our white paper shows black; and a drawing saved with
// those colours gives GDAL the same indexes back.
TEST(DxfPalette, ColourIndexesAreTheOnesGdalReads)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    OVL_REQUIRE_TOOL("command -v ogrinfo", "gdal-bin");
    TestFolder folder;
    const std::string in = folder / "colours.dxf";
    ASSERT_TRUE(RunEzdxf(folder,
                         "doc = ezdxf.new('R2000')\n"
                         "for i in range(1, 256):\n"
                         "    doc.modelspace().add_line((0, i), (1, i), "
                         "dxfattribs={'color': i})\n"
                         "doc.saveas(sys.argv[1])\n",
                         ShellQuoted(in)));
    // GDAL's pen colour of each line, in the drawing's order.
    const auto gdalColours = [](const std::string& file) {
        std::vector<COLORREF> colours;
        const auto out = RunTool("ogrinfo -al -q " + ShellQuoted(file));
        for (const std::string& line : SplitLines(out.value_or(""))) {
            const size_t at = line.find("PEN(c:#");
            if (at != std::string::npos) {
                const unsigned long rgb = std::stoul(line.substr(at + 7, 6), nullptr, 16);
                colours.push_back(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
            }
        }
        return colours;
    };
    const std::vector<COLORREF> gdal = gdalColours(in);
    ASSERT_EQ(gdal.size(), 255u);

    TDrawingDatabase db;
    TDxfReader::ReadFile(in, db);
    ASSERT_EQ(db.ModelSpace().Count(), 255u);
    for (int index = 1; index <= 255; ++index) {
        SCOPED_TRACE(index);
        const COLORREF expected = index == 7 ? RGB(0, 0, 0) : gdal[size_t(index - 1)];
        EXPECT_EQ(DrawingPaletteColor(index), expected);
        EXPECT_EQ(db.ModelSpace().Item(size_t(index - 1)).Color(), expected);
        if (index != 7)
            EXPECT_EQ(DrawingPaletteColor(NearestDrawingPaletteIndex(expected)), expected);
    }

    const std::string out = folder / "saved.dxf";
    db.SaveAs(out, 13);
    std::vector<COLORREF> back = gdalColours(out);
    // The foreground goes out as index 7, which GDAL shows white.
    ASSERT_EQ(back.size(), 255u);
    back[6] = gdal[6];
    EXPECT_EQ(back, gdal);
}

} // namespace ovl::test
