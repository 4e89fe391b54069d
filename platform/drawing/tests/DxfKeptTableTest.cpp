// What a drawing read and saved again must keep, in drawings ezdxf writes
// (tests/dxf_kept_table.py): elliptic hatch edges, polyface and polygon
// meshes, the width, slant and mirroring of one-line texts and their line
// breaks, 3D faces' hidden edges, line types and weights of entities and
// layers with the line type table, attributes of multi-line text, widths of
// 2D polylines and of chains in upright planes. Ours must read what ezdxf
// reads, and ezdxf must read ours' save as it read the original, audit
// clean.

#include "platform/drawing/DrawingOcs.h"
#include "platform/drawing/DxfMText.h"
#include "platform/drawing/DxfReader.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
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

// A namespace of its own: the unity build joins this file with the others.
namespace ovl::dxf_kept {
namespace {

using namespace ovl::test;
using TLines = std::vector<std::string>;

// Five decimals, so both sides round alike. Anything under 5e-6 in size becomes plain zero first:
// -0.000003 would otherwise print as -0.00000 and differ from 0.00000 as text.
std::string Number(double v)
{
    return Format("%.5f", std::abs(v) < 5e-6 ? 0.0 : v);
}

std::string Pt(const TDrawingPoint& p)
{
    return Number(p.X) + "," + Number(p.Y) + "," + Number(p.Z);
}

// Points are parted by semicolons and coordinates by commas, the form ParsePoints takes apart
// again; an empty list gives an empty string.
std::string Points(const std::vector<TDrawingPoint>& points)
{
    std::string out;
    for (const TDrawingPoint& p : points)
        out += (out.empty() ? "" : ";") + Pt(p);
    return out;
}

std::string Widths(const std::vector<std::pair<double, double>>& pairs)
{
    std::string out;
    for (const auto& [start, end] : pairs)
        out += (out.empty() ? "" : ";") + Number(start) + "," + Number(end);
    return out;
}

// Used for names whose letter case must not count in the comparison, and as the sorting key of the
// tables.
std::string Lower(const std::string& s)
{
    return AnsiLowerCase(s);
}

/// Ours' view of one entity, in the peer script's form.
struct TEntityLines {
    // Both members only refer to the caller's objects, so a visitor must not outlive the entity
    // and the list it was made with.
    const TDrawingEntity& E;
    TLines& Out;

    std::string Head() const
    {
        // An entity without a line type of its own is written as bylayer, so an empty name and an
        // explicit one in any letter case compare equal.
        return E.Layer() + " lt=" + (E.LineType().empty() ? "bylayer" : Lower(E.LineType())) +
               Format(" lw=%d", E.LineWeight()) + " ls=" + Number(E.LineTypeScale());
    }
    void operator()(const TDrawingLineData&) { Out.push_back("LINE " + Head()); }
    void operator()(const TDrawingCircleData&) { Out.push_back("CIRCLE " + Head()); }
    void operator()(const TDrawingTextData& d)
    {
        std::string text = d.Text;
        // A line break inside the text would split the entry in two, as the peer's output is cut
        // at line ends.
        std::replace(text.begin(), text.end(), '\n', '|');
        // Radians to degrees, brought into 0 to 360. Adding 360 before fmod is needed for slants
        // to the other side: -15 degrees becomes 345, where fmod alone would leave -15.
        const double oblique = std::fmod(d.Oblique * 180 / std::numbers::pi + 360, 360);
        Out.push_back("TEXT " + Head() + " t=" + text + " w=" + Number(d.WidthFactor) +
                      " ob=" + Number(oblique) +
                      Format(" flags=%d", (d.Backward ? 2 : 0) | (d.UpsideDown ? 4 : 0)) +
                      " style=" + Lower(d.StyleName));
    }
    void operator()(const TDrawingMTextData& d)
    {
        std::string text = MTextPlainText(d.Text);
        std::replace(text.begin(), text.end(), '\n', '|');
        Out.push_back("MTEXT " + E.Layer() + " t=" + text);
    }
    void operator()(const TDrawingFaceData& d)
    {
        Out.push_back("FACE v=" + Points({d.Corners[0], d.Corners[1], d.Corners[2], d.Corners[3]}) +
                      Format(" hidden=%d", d.InvisibleEdges));
    }
    void operator()(const TDrawingInsertData& d)
    {
        Out.push_back("INSERT " + E.Layer() + " " + d.BlockName);
    }
    void operator()(const TDrawingLwPolylineData& d)
    {
        // The vertices are flat coordinates in the entity's own plane. Lifting them by the
        // elevation into world coordinates lets this kind share the CHAIN form with the 3D
        // polylines below.
        const TDrawingOcs ocs(d.Extrusion);
        std::vector<TDrawingPoint> points;
        std::vector<std::pair<double, double>> widths;
        for (const TDrawingVertex& v : d.Vertices) {
            points.push_back(ocs.OnPlane(v.X, v.Y, d.Elevation));
            // The constant width steps in only when both of the vertex's widths are zero. With a
            // constant width of 2, a vertex with 0 and 0.5 keeps 0,0.5, while one with 0 and 0
            // shows 2,2.
            const bool own = v.StartWidth != 0 || v.EndWidth != 0;
            widths.emplace_back(own ? v.StartWidth : d.ConstantWidth,
                                own ? v.EndWidth : d.ConstantWidth);
        }
        Out.push_back("CHAIN " + Head() + " v=" + Points(points) + " w=" + Widths(widths));
    }
    void operator()(const TDrawingPolyline3DData& d)
    {
        std::vector<std::pair<double, double>> widths;
        // Widths exist only for a chain that carries plane data; without it the list after w=
        // stays empty. The fallback to the constant width is the same as for the light-weight
        // polyline.
        if (d.Plane)
            for (const auto& [start, end] : d.Plane->Widths) {
                const bool own = start != 0 || end != 0;
                widths.emplace_back(own ? start : d.Plane->ConstantWidth,
                                    own ? end : d.Plane->ConstantWidth);
            }
        Out.push_back("CHAIN " + Head() + " v=" + Points(d.Vertices) + " w=" + Widths(widths));
    }
    void operator()(const TDrawingHatchData& d)
    {
        // One head line and then one line per loop, so a lost or added loop changes the line count
        // as well.
        Out.push_back("HATCH " + Head());
        for (const TDrawingHatchLoop& loop : d.Loops) {
            // The peer gives a boundary closed: its first point again at its end.
            std::vector<TDrawingPoint> points = loop.Points;
            if (!points.empty())
                points.push_back(points.front());
            Out.push_back("BOUNDARY " + Points(points));
        }
    }
    // Overload resolution prefers the exact overloads above, so this takes just the kinds without
    // one. Such an entity still yields a line, which keeps the later lines in step and shows an
    // unexpected kind as a difference.
    template <class T> void operator()(const T&) { Out.push_back("OTHER " + E.Layer()); }
};

/// Ours' view of a drawing, in the peer script's form.
TLines OursLines(const TDrawingDatabase& db)
{
    // The comparison goes line by line from the top, so this first line also demands that the peer
    // report no errors for the file.
    TLines out{"ERRORS 0"};
    std::vector<const TDrawingLineType*> types;
    for (const TDrawingLineType& type : db.LineTypes())
        types.push_back(&type);
    // Both tables are sorted by lower-case name so that the order of their records does not
    // matter. The lists hold pointers into the database, which must stay unchanged until they are
    // used.
    std::sort(types.begin(), types.end(),
              [](const auto* a, const auto* b) { return Lower(a->Name) < Lower(b->Name); });
    for (const TDrawingLineType* type : types) {
        std::string dashes;
        for (const double dash : type->Pattern)
            dashes += (dashes.empty() ? "" : ",") + Number(dash);
        out.push_back("LTYPE " + Lower(type->Name) + " " + dashes);
    }
    std::vector<const TDrawingLayer*> layers;
    for (const TDrawingLayer& layer : db.Layers())
        layers.push_back(&layer);
    std::sort(layers.begin(), layers.end(),
              [](const auto* a, const auto* b) { return Lower(a->Name) < Lower(b->Name); });
    for (const TDrawingLayer* layer : layers)
        out.push_back("LAYER " + layer->Name + " lt=" + Lower(layer->LineType) +
                      Format(" lw=%d", layer->LineWeight));
    std::vector<std::string> styles;
    for (const TDrawingTextStyle& style : db.TextStyles())
        styles.push_back(Lower(style.Name));
    std::sort(styles.begin(), styles.end());
    for (const std::string& style : styles)
        out.push_back("STYLE " + style);
    // Entities are not sorted: their order in the model space is part of what is compared.
    for (size_t i = 0; i < db.ModelSpace().Count(); ++i) {
        const TDrawingEntity& e = db.ModelSpace().Item(i);
        std::visit(TEntityLines{e, out}, e.Geometry());
    }
    return out;
}

/// ezdxf's view of `files`, by file name.
std::map<std::string, TLines> PeerLines(const std::vector<std::string>& files)
{
    // All files go into one command, so Python and ezdxf start once per call and not once per
    // file.
    std::string command = "/usr/bin/python3 " + ShellQuoted(OVL_DXF_KEPT_TABLE_SCRIPT) + " show";
    for (const std::string& file : files)
        command += " " + ShellQuoted(file);
    std::map<std::string, TLines> lines;
    const auto out = RunTool(command);
    // An ASSERT cannot be used in a function that returns a value. After a failure the text is
    // taken as empty and the map comes back empty.
    EXPECT_TRUE(out) << "ezdxf could not read the files";
    std::istringstream in(out.value_or(""));
    // Points at the list of the file being read. Map nodes do not move when others are added, so
    // it stays valid; lines before the first FILE header are dropped.
    TLines* current = nullptr;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("FILE ", 0) == 0)
            current = &lines[line.substr(5)];
        else if (current)
            current->push_back(line);
    return lines;
}

std::vector<TDrawingPoint> ParsePoints(const std::string& text)
{
    std::vector<TDrawingPoint> points;
    std::istringstream in(text);
    for (std::string point; std::getline(in, point, ';');) {
        TDrawingPoint p;
        // A piece that does not hold three numbers is left out, so a garbled boundary shows up as
        // too few points or a wrong shape.
        if (std::sscanf(point.c_str(), "%lf,%lf,%lf", &p.X, &p.Y, &p.Z) == 3)
            points.push_back(p);
    }
    return points;
}

/// The distance of `p` from the chain `chain`.
double Distance(const TDrawingPoint& p, const std::vector<TDrawingPoint>& chain)
{
    // A single point has no segment to measure against, so its own distance counts. An empty chain
    // leaves infinity, which fails any limit.
    double best = chain.size() == 1
                      ? std::hypot(p.X - chain[0].X, p.Y - chain[0].Y, p.Z - chain[0].Z)
                      : INFINITY;
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        const TDrawingPoint& a = chain[i];
        const TDrawingPoint& b = chain[i + 1];
        const double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
        const double length2 = dx * dx + dy * dy + dz * dz;
        // The foot of the perpendicular as a fraction of the segment, clamped to its ends. From
        // (6,3,0) to the segment (0,0,0)-(4,0,0) t is 24/16 = 1.5, cut to 1, and the distance is
        // about 3.61. A zero-length segment counts as its first point.
        double t =
            length2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy + (p.Z - a.Z) * dz) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best =
            std::min(best, std::hypot(p.X - a.X - t * dx, p.Y - a.Y - t * dy, p.Z - a.Z - t * dz));
    }
    return best;
}

/// Lines equal, but boundaries: the same curve within what cutting it into
/// pieces leaves (each side's points on the other's chain).
void ExpectSameLines(const TLines& got, const TLines& want, const std::string& what)
{
    // A differing count does not stop the check: the lines both sides have are still compared,
    // which helps to find where they part.
    EXPECT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        const std::string boundary = "BOUNDARY ";
        // Text comparison applies unless both lines are boundaries, so a boundary facing another
        // kind of line fails here.
        if (got[i].rfind(boundary, 0) != 0 || want[i].rfind(boundary, 0) != 0) {
            EXPECT_EQ(got[i], want[i]) << what << ", line " << i;
            continue;
        }
        const std::vector<TDrawingPoint> a = ParsePoints(got[i].substr(boundary.size()));
        const std::vector<TDrawingPoint> b = ParsePoints(want[i].substr(boundary.size()));
        // This leaves only this function; the calling test goes on with its next case.
        ASSERT_GE(a.size(), 2u) << what << ", line " << i;
        ASSERT_GE(b.size(), 2u) << what << ", line " << i;
        // Both directions are needed: a chain covering just half the boundary has every point on
        // the other and off near 0, but sag grows large. The limit for sag is wider because a
        // chain of straight pieces cuts inside the curve between its points.
        double off = 0, sag = 0;
        for (const TDrawingPoint& p : a)
            off = std::max(off, Distance(p, b));
        for (const TDrawingPoint& p : b)
            sag = std::max(sag, Distance(p, a));
        EXPECT_LT(off, 2e-3) << what << ", line " << i;
        EXPECT_LT(sag, 0.05) << what << ", line " << i;
    }
}

// The save-as value comes from the ending of the case name; a name with neither ending gets the
// last value.
int SaveAsOf(const std::string& caseName)
{
    if (caseName.ends_with("-R12"))
        return 1;
    if (caseName.ends_with("-R2000"))
        return 13;
    return 49;
}

} // namespace

TEST(DxfKeptTable, ReadAndSavedAgainAsEzdxfReadsTheOriginal)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    TestFolder folder;
    const auto written = RunTool("/usr/bin/python3 " + ShellQuoted(OVL_DXF_KEPT_TABLE_SCRIPT) +
                                 " write " + ShellQuoted(folder.Path()));
    ASSERT_TRUE(written) << "ezdxf could not write the table";
    TLines cases;
    std::istringstream in(*written);
    for (std::string line; std::getline(in, line);)
        cases.push_back(line);
    // Guards against a script that writes fewer cases, which the loops below would pass without
    // notice.
    ASSERT_EQ(cases.size(), 15u);

    std::vector<std::string> originals;
    std::vector<std::string> saves;
    for (const std::string& name : cases) {
        originals.push_back(folder / (name + ".dxf"));
        saves.push_back(folder / (name + ".ours.dxf"));
    }
    std::map<std::string, TLines> peer = PeerLines(originals);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i]);
        TDrawingDatabase db;
        const TDxfFileInfo info = TDxfReader::ReadFile(originals[i], db);
        EXPECT_EQ(info.SkippedEntities, 0);
        // Indexing the map makes an empty list for a file the peer did not report, which then
        // fails on the line count.
        ExpectSameLines(OursLines(db), peer[cases[i] + ".dxf"], "read by ours");
        // Saved in the version the case was written in, so that the save can be held against the
        // original line for line.
        db.SaveAs(saves[i], SaveAsOf(cases[i]));
    }
    // Runs after the loop because it reads all the saves at once. Here both sides are ezdxf's own
    // view, and a save missing from its output makes at() throw, which fails the test.
    const std::map<std::string, TLines> back = PeerLines(saves);
    for (const std::string& name : cases)
        ExpectSameLines(back.at(name + ".ours.dxf"), peer[name + ".dxf"], name + " saved by ours");
}

} // namespace ovl::dxf_kept
