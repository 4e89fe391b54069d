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
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Format.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// Every character of every code page ezdxf reads texts in (the double-byte
// ones' pairs too) reads as Python's codec, which ezdxf uses, reads it; and
// is written back as bytes that read as it. Kept apart: where one side gives
// a private-use character, which names no character of its own: 249 pairs
// of C6A1..C7FC in 950, private in Windows' own table and ours but the ETEN
// extension's kana and Cyrillic in Python's, and the bytes A0 and FD..FF of
// 932, unassigned in ours (read as the code point of their value, which
// saves them back as they were) and private in Python's.
TEST(DxfPeerTable, EveryCharacterOfEveryCodePageAsEzdxfReadsIt)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    const auto table = RunTool("/usr/bin/python3 " + ShellQuoted(OVL_DXF_CODE_PAGES_SCRIPT));
    ASSERT_TRUE(table);
    std::istringstream lines(*table);
    int pages = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        int number = 0;
        in >> number;
        SCOPED_TRACE(number);
        const std::optional<TCodePage> page = TCodePage::OfWindowsNumber(number);
        ASSERT_TRUE(page);
        ++pages;
        int characters = 0;
        int differing = 0;
        int kept = 0;
        for (std::string entry; in >> entry;) {
            const size_t colon = entry.find(':');
            const unsigned bytes = unsigned(std::stoul(entry.substr(0, colon), nullptr, 16));
            const char32_t expected = char32_t(std::stoul(entry.substr(colon + 1), nullptr, 16));
            std::string raw;
            if (bytes > 0xFF)
                raw += char(bytes >> 8);
            raw += char(bytes & 0xFF);
            size_t pos = 0;
            const char32_t got = page->Next(raw, pos);
            ++characters;
            const auto isPrivate = [](char32_t c) { return c >= 0xE000 && c <= 0xF8FF; };
            if (got != expected && (isPrivate(got) || isPrivate(expected))) {
                ++kept;
                continue;
            }
            if (got != expected || pos != raw.size()) {
                ++differing;
                ADD_FAILURE() << std::hex << "bytes " << bytes << ": " << unsigned(got)
                              << " where the peer reads " << unsigned(expected);
                continue;
            }
            std::string written;
            ASSERT_TRUE(page->Append(written, got)) << std::hex << unsigned(got);
            pos = 0;
            EXPECT_EQ(page->Next(written, pos), got);
        }
        EXPECT_GT(characters, 90);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(kept, number == 950 ? 249 : number == 932 ? 4 : 0);
    }
    EXPECT_EQ(pages, 14);
}

// A SPLINE with fit points only is the curve ezdxf builds through them (its
// construction tool), not straight pieces between them: cases of plane and
// space curves, with end tangents and without.
TEST(DxfPeerTable, FitPointSplinesFollowEzdxfsCurve)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    TestFolder folder;
    const std::string file = folder / "splines.dxf";
    WriteText(folder / "splines.py", R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000")
msp = doc.modelspace()
cases = [
    ([(0, 0), (3, 4), (6, 0), (9, 4)], None),
    ([(0, 0), (1, 5), (2, -5), (3, 5), (4, -5), (5, 0)], None),
    ([(0, 0, 0), (2, 1, 3), (4, 0, 1), (6, 2, 5), (8, 0, 0)], None),
    ([(0, 0), (5, 5), (10, 0)], ((0, 1, 0), (0, -1, 0))),
    ([(1, 1), (4, 2), (5, 6), (2, 8), (-1, 5)], ((1, -1, 0), (-1, -1, 0))),
]
for points, tangents in cases:
    spline = msp.add_spline(points)
    if tangents:
        spline.dxf.start_tangent, spline.dxf.end_tangent = tangents
doc.saveas(sys.argv[1])
for spline in ezdxf.readfile(sys.argv[1]).modelspace().query("SPLINE"):
    assert spline.control_point_count() == 0
    print(";".join("%r,%r,%r" % tuple(p) for p in spline.construction_tool().approximate(4000)))
)PY");
    const auto curves =
        RunTool("/usr/bin/python3 " + ShellQuoted(folder / "splines.py") + " " + ShellQuoted(file));
    ASSERT_TRUE(curves) << "ezdxf could not write the splines";
    std::vector<std::vector<TDrawingPoint>> peer;
    std::istringstream lines(*curves);
    for (std::string line; std::getline(lines, line);) {
        peer.emplace_back();
        std::istringstream in(line);
        for (std::string point; std::getline(in, point, ';');) {
            TDrawingPoint p;
            ASSERT_EQ(std::sscanf(point.c_str(), "%lf,%lf,%lf", &p.X, &p.Y, &p.Z), 3);
            peer.back().push_back(p);
        }
    }
    ASSERT_EQ(peer.size(), 5u);

    TDrawingDatabase db;
    TDxfReader::ReadFile(file, db);
    ASSERT_EQ(db.ModelSpace().Count(), peer.size());
    // The distance of `p` from the chain `chain`.
    const auto distance = [](const TDrawingPoint& p, const std::vector<TDrawingPoint>& chain) {
        double best = INFINITY;
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            const TDrawingPoint& a = chain[i];
            const TDrawingPoint& b = chain[i + 1];
            const double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
            const double length2 = dx * dx + dy * dy + dz * dz;
            double t = length2 > 0
                           ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy + (p.Z - a.Z) * dz) / length2
                           : 0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best,
                            std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy, p.Z - a.Z - t * dz));
        }
        return best;
    };
    for (size_t i = 0; i < peer.size(); ++i) {
        SCOPED_TRACE(i);
        const TDrawingEntity& e = db.ModelSpace().Item(i);
        std::vector<TDrawingPoint> ours;
        if (const auto* d = e.As<TDrawingLwPolylineData>())
            for (const TDrawingVertex& v : d->Vertices)
                ours.push_back({v.X, v.Y, 0});
        else if (const auto* d3 = e.As<TDrawingPolyline3DData>())
            ours = d3->Vertices;
        ASSERT_GE(ours.size(), 32u);
        // Our points lie on the peer's curve, and our chain runs close to
        // every point of it (the sag of our pieces).
        double off = 0;
        for (const TDrawingPoint& p : ours)
            off = std::max(off, distance(p, peer[i]));
        EXPECT_LT(off, 1e-4);
        double sag = 0;
        for (const TDrawingPoint& p : peer[i])
            sag = std::max(sag, distance(p, ours));
        EXPECT_LT(sag, 0.05);
    }
}

} // namespace ovl::test
