// The class table of DXF drawings from the wider world: every entity kind
// that lies in a plane x extrusion (up, mirrored down, tilted) x code page
// (every one ezdxf knows) x version, written by ezdxf
// (tests/dxf_peer_table.py). What ours reads must be what ezdxf reads (world
// coordinates by the arbitrary axis rule, texts and layer names in the code
// page, widths); what ours saves must read in ezdxf as the original did; and
// ours must read its own save as it read the original.

#include "platform/drawing/DrawingOcs.h"
#include "platform/drawing/DxfMText.h"
#include "platform/drawing/DxfReader.h"
#include "platform/rtl/Format.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <vector>

namespace ovl::test {

namespace {

using TLines = std::vector<std::string>;

std::string Number(double v)
{
    return Format("%.5f", std::abs(v) < 5e-6 ? 0.0 : v);
}

std::string Pt(const TDrawingPoint& p)
{
    return Number(p.X) + "," + Number(p.Y) + "," + Number(p.Z);
}

std::string Unit(const TDrawingPoint& p)
{
    const double length = std::sqrt(p.X * p.X + p.Y * p.Y + p.Z * p.Z);
    return Pt({p.X / length, p.Y / length, p.Z / length});
}

std::string Degrees(double radians)
{
    return Number(std::fmod(radians * 180 / std::numbers::pi + 720.0, 360.0));
}

std::string Joined(const std::vector<std::string>& parts, const char* separator)
{
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : separator) + part;
    return out;
}

/// Ours' view of one entity, in the peer script's form.
struct TEntityLines {
    const TDrawingEntity& E;
    /// Whether the file had light-weight polylines (their widths are shown).
    bool Modern;
    TLines& Out;

    const std::string& L() const { return E.Layer(); }

    void operator()(const TDrawingCircleData& d)
    {
        Out.push_back("CIRCLE " + L() + " c=" + Pt(d.Center) + " r=" + Number(d.Radius) +
                      " n=" + Unit(d.Extrusion));
    }
    void operator()(const TDrawingArcData& d)
    {
        Out.push_back("ARC " + L() + " c=" + Pt(d.Center) + " r=" + Number(d.Radius) +
                      " n=" + Unit(d.Extrusion) + " a=" + Degrees(d.StartAngle) + "," +
                      Degrees(d.EndAngle));
    }
    void operator()(const TDrawingLwPolylineData& d)
    {
        const TDrawingOcs ocs(d.Extrusion);
        std::vector<std::string> points;
        std::vector<std::string> widths;
        for (const TDrawingVertex& v : d.Vertices) {
            points.push_back(Pt(ocs.OnPlane(v.X, v.Y, d.Elevation)));
            widths.push_back(Number(v.StartWidth) + "," + Number(v.EndWidth));
        }
        Out.push_back("CHAIN " + L() + " closed=" + (d.Closed ? "1" : "0") +
                      " v=" + Joined(points, ";"));
        if (Modern)
            Out.push_back("WIDTHS " + L() + " const=" + Number(d.ConstantWidth) +
                          " w=" + Joined(widths, ";"));
    }
    void operator()(const TDrawingPolyline3DData& d)
    {
        std::vector<std::string> points;
        for (const TDrawingPoint& p : d.Vertices)
            points.push_back(Pt(p));
        Out.push_back("CHAIN " + L() + " closed=" + (d.Closed ? "1" : "0") +
                      " v=" + Joined(points, ";"));
    }
    void operator()(const TDrawingTextData& d)
    {
        Out.push_back("TEXT " + L() + " p=" + Pt(d.Position) + " rot=" + Degrees(d.Rotation) +
                      " n=" + Unit(d.Extrusion) + " t=" + d.Text);
    }
    void operator()(const TDrawingMTextData& d)
    {
        std::string text = MTextPlainText(d.Text);
        for (char& c : text)
            if (c == '\n')
                c = '|';
        const TDrawingPoint along =
            TDrawingOcs(d.Extrusion).ToWcs({std::cos(d.Rotation), std::sin(d.Rotation), 0});
        Out.push_back("MTEXT " + L() + " p=" + Pt(d.Position) + " d=" + Unit(along) +
                      " n=" + Unit(d.Extrusion) + " t=" + text);
    }
    void operator()(const TDrawingInsertData& d)
    {
        Out.push_back("INSERT " + L() + " " + d.BlockName + " p=" + Pt(d.Position) +
                      " rot=" + Degrees(d.Rotation) + " n=" + Unit(d.Extrusion));
    }
    void operator()(const TDrawingSolidData& d)
    {
        // ezdxf gives the corners around the edge: the third and fourth swap.
        Out.push_back(
            "SOLID " + L() + " v=" +
            Joined({Pt(d.Corners[0]), Pt(d.Corners[1]), Pt(d.Corners[3]), Pt(d.Corners[2])}, ";") +
            " n=" + Unit(d.Extrusion));
    }
    void operator()(const TDrawingEllipseData& d)
    {
        Out.push_back("ELLIPSE " + L() + " c=" + Pt(d.Center) + " m=" + Pt(d.MajorAxis) +
                      " r=" + Number(d.Ratio) + " n=" + Unit(d.Extrusion));
    }
    void operator()(const TDrawingHatchData& d)
    {
        std::vector<std::string> loops;
        for (const TDrawingHatchLoop& loop : d.Loops) {
            std::vector<std::string> points;
            for (const TDrawingPoint& p : loop.Points)
                points.push_back(Pt(p));
            loops.push_back(Joined(points, ";"));
        }
        Out.push_back("HATCH " + L() + " n=" + Unit(d.Extrusion) + " loops=" + Joined(loops, "|"));
    }
    template <class T> void operator()(const T&) { Out.push_back("OTHER " + L()); }
};

/// Ours' view of a drawing read from a file of `version`, in the peer
/// script's form.
TLines OursLines(const TDrawingDatabase& db, const std::string& version)
{
    TLines out{Format("CODEPAGE ANSI_%d", db.CodePage().Number()), "ERRORS 0"};
    for (size_t i = 0; i < db.ModelSpace().Count(); ++i) {
        const TDrawingEntity& e = db.ModelSpace().Item(i);
        std::visit(TEntityLines{e, version >= "AC1015", out}, e.Geometry());
    }
    return out;
}

/// ezdxf's view of `files`, by file name.
std::map<std::string, TLines> PeerLines(const std::vector<std::string>& files)
{
    std::string command = "/usr/bin/python3 " + ShellQuoted(OVL_DXF_PEER_TABLE_SCRIPT) + " show";
    for (const std::string& file : files)
        command += " " + ShellQuoted(file);
    std::map<std::string, TLines> lines;
    const auto out = RunTool(command);
    EXPECT_TRUE(out) << "ezdxf could not read the files";
    std::istringstream in(out.value_or(""));
    TLines* current = nullptr;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("FILE ", 0) == 0)
            current = &lines[line.substr(5)];
        else if (current)
            current->push_back(line);
    return lines;
}

/// The save-as value of ours for a case's version.
int SaveAsOf(const std::string& caseName)
{
    if (caseName.rfind("R12-", 0) == 0)
        return 1;
    if (caseName.rfind("R2000-", 0) == 0)
        return 13;
    if (caseName.rfind("R2007-", 0) == 0)
        return 37;
    return 49;
}

void ExpectSameLines(const TLines& ours, const TLines& peer, const std::string& what)
{
    EXPECT_EQ(ours.size(), peer.size()) << what;
    for (size_t i = 0; i < std::min(ours.size(), peer.size()); ++i)
        EXPECT_EQ(ours[i], peer[i]) << what << ", line " << i;
}

} // namespace

TEST(DxfPeerTable, EveryPlaneKindExtrusionCodePageAndVersionAsEzdxfReadsIt)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    TestFolder folder;
    const auto written = RunTool("/usr/bin/python3 " + ShellQuoted(OVL_DXF_PEER_TABLE_SCRIPT) +
                                 " write " + ShellQuoted(folder.Path()));
    ASSERT_TRUE(written) << "ezdxf could not write the table";
    TLines cases;
    std::istringstream in(*written);
    for (std::string line; std::getline(in, line);)
        cases.push_back(line);
    // 4 versions x 3 extrusions x (14 code pages before 2007, 2 after).
    ASSERT_EQ(cases.size(), 96u);

    std::vector<std::string> originals;
    std::vector<std::string> saves;
    for (const std::string& name : cases) {
        originals.push_back(folder / (name + ".dxf"));
        saves.push_back(folder / (name + ".ours.dxf"));
    }
    std::map<std::string, TLines> peer = PeerLines(originals);
    std::map<std::string, TLines> ours;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i]);
        TDrawingDatabase db;
        const TDxfFileInfo info = TDxfReader::ReadFile(originals[i], db);
        ours[cases[i]] = OursLines(db, info.Version);
        ExpectSameLines(ours[cases[i]], peer[cases[i] + ".dxf"], "read by ours");
        db.SaveAs(saves[i], SaveAsOf(cases[i]));

        TDrawingDatabase again;
        const TDxfFileInfo infoAgain = TDxfReader::ReadFile(saves[i], again);
        ExpectSameLines(OursLines(again, infoAgain.Version), ours[cases[i]],
                        "ours' save read by ours");
    }
    const std::map<std::string, TLines> back = PeerLines(saves);
    for (const std::string& name : cases)
        ExpectSameLines(back.at(name + ".ours.dxf"), peer[name + ".dxf"], name + " saved by ours");
}

} // namespace ovl::test
