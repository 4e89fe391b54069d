/*
 * Turns the entity records of a DXF file, one call at a time, into entities of a drawing database.
 * Read picks the target block, opens a source that collects the entity's records and hands the
 * record to a reader for its kind. That reader gathers the groups in one pass, converts plane
 * coordinates to world ones where the kind needs it, and ends in Put, which adds the layer, line
 * and colour properties and the open source. A POLYLINE waits in FPolyline until its SEQEND, the
 * next entity or FinishEntity. So FinishEntity must follow the last record of a block or section,
 * and ResolveImages comes once the picture definitions are known.
 */
#include "platform/drawing/DxfEntityReader.h"

#include "platform/drawing/DrawingOcs.h"
#include "platform/drawing/DrawingPalette.h"
#include "platform/drawing/DxfHatches.h"
#include "platform/drawing/DxfMText.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace ovl::dxf {

namespace {

/// The Z of a plane's normal below which the plane counts as upright.
constexpr double kUprightPlane = 1e-9;
/// Beyond any vertex number of a mesh a file can hold.
constexpr long long kMaxMeshIndex = 1LL << 40;

} // namespace

// The result tells whether the group was consumed: Text and EmbeddedMText use it to leave such
// groups out of their own handling. Layer and LineType are kept as views, so the text of the file
// must outlive `c`.
bool TDxfEntityReader::CommonGroup(const TDxfGroup& g, TDxfCommon& c)
{
    switch (g.Code) {
    case 8:
        c.Layer = g.Value;
        return true;
    case 62:
        c.ColorIndex = Integer(g);
        return true;
    // Kept beside the index, not in place of it: Put prefers this colour whichever of the two
    // groups came first.
    case 420:
        c.TrueColor = Integer(g);
        return true;
    case 67:
        c.Paper = Integer(g) != 0;
        return true;
    case 60:
        c.Invisible = Integer(g) != 0;
        return true;
    case 6:
        c.LineType = Trim(g.Value);
        return true;
    case 370:
        c.LineWeight = Integer(g);
        return true;
    case 48:
        c.LineTypeScale = Real(g);
        return true;
    }
    return false;
}

// Groups that are absent leave the defaults of TDxfCommon; of a repeated group the last one
// counts.
TDxfCommon TDxfEntityReader::Common(const TDxfRecord& r)
{
    TDxfCommon c;
    for (const TDxfGroup& g : r.Groups)
        CommonGroup(g, c);
    return c;
}

// A block given by the caller wins over group 67, which matters only for entities outside blocks.
TDrawingBlock& TDxfEntityReader::Target(const TDxfCommon& c, TDrawingBlock* block) const
{
    if (block)
        return *block;
    return c.Paper ? FDatabase.PaperSpace() : FDatabase.ModelSpace();
}

// The one way by which the readers add entities. Image keeps the address of the returned entity
// until ResolveImages, so a block must not move its entities as it grows.
TDrawingEntity& TDxfEntityReader::Put(TDrawingBlock& block, const TDxfCommon& c,
                                      TDrawingGeometry geometry)
{
    TDrawingEntity& e = block.Add(std::move(geometry));
    // Layer "0" is left as the new entity has it, with no lookup.
    if (c.Layer != "0") {
        // Runs of entities on one layer are common, so the last name is remembered and decoded,
        // cleaned and looked up once per run. The comparison is on the raw spelling, before
        // decoding.
        if (c.Layer != FLastLayerRaw || !FLastLayerValid) {
            FLastLayer = SafeName(Decoded(c.Layer), false);
            if (!FDatabase.FindLayer(FLastLayer))
                FDatabase.AddLayer(FLastLayer);
            // A copy, since the group's value is only a view.
            FLastLayerRaw = std::string(c.Layer);
            FLastLayerValid = true;
        }
        e.SetLayer(FLastLayer);
    }
    if (!c.LineType.empty()) {
        std::string name = SafeName(Decoded(c.LineType), false);
        // An explicit "ByLayer", in any case of letters, is stored as the empty name, the same as
        // an entity without the group.
        e.SetLineType(AnsiSameText(name, "ByLayer") ? std::string() : std::move(name));
    }
    // The clamp keeps the conversion to int in range: 5000 becomes 211, -10 becomes -3.
    e.SetLineWeight(int(std::clamp(c.LineWeight, -3LL, 211LL)));
    e.SetLineTypeScale(c.LineTypeScale);
    // True colour comes first, then index 0 for the block's colour. Index 256 sets nothing and
    // leaves the entity's default. Other indexes lose their sign and are held to the palette: -7
    // gives 7, 300 gives 255.
    if (c.TrueColor)
        e.SetColor(FromTrueColor(*c.TrueColor));
    else if (c.ColorIndex == 0)
        e.SetColorByBlock();
    else if (c.ColorIndex != 256)
        e.SetColor(DrawingPaletteColor(int(std::clamp(std::abs(c.ColorIndex), 1LL, 255LL))));
    // One record can become several entities, as an array of references or a mesh does. They share
    // one source, and the first one put is marked as its holder.
    if (FSource) {
        e.SetSource(FSource, !FSourcePut);
        FSourcePut = true;
    }
    return e;
}

// The previous source must be closed before this, or its records would be replaced without an
// entity to hold them; Read calls FinishEntity first. The target and common groups are kept for
// EndSource, which may run many records later.
void TDxfEntityReader::BeginSource(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    FSource = std::make_shared<TDrawingSource>(Spelled(r));
    FSourcePut = false;
    FSourceTarget = &target;
    FSourceType = std::string(r.Type);
    // Its views into the file hold while the file is read.
    FSourceCommon = c;
}

void TDxfEntityReader::EndSource()
{
    if (!FSource)
        return;
    // Nothing was put for these records, so a foreign entity carries them. Put attaches FSource
    // itself, which is why the source is released only afterwards.
    if (!FSourcePut && FSourceTarget)
        Put(*FSourceTarget, FSourceCommon, TDrawingForeignData{FSourceType});
    FSource.reset();
    FSourceTarget = nullptr;
}

// The order matters: the pending polyline must be put while its source is still open. The other
// way round, EndSource would find nothing put and add a foreign entity beside the polyline.
void TDxfEntityReader::FinishEntity()
{
    FinishPolyline();
    EndSource();
}

void TDxfEntityReader::Skipped(std::string_view type)
{
    ++FSkippedEntities;
    // A linear search over a plain list keeps the kinds in the order they first came.
    const auto found = std::find_if(FSkippedKinds.begin(), FSkippedKinds.end(),
                                    [&](const auto& kind) { return kind.first == type; });
    if (found != FSkippedKinds.end())
        ++found->second;
    else
        FSkippedKinds.emplace_back(std::string(type), 1);
}

// Calls must follow the order of the file, since VERTEX, ATTRIB and SEQEND records are tied to
// whatever entity came before them.
void TDxfEntityReader::Read(const TDxfRecord& r, TDrawingBlock* block)
{
    const std::string_view t = r.Type;
    // The records that belong to the entity before them join its records.
    const bool belongs = t == "VERTEX" || t == "SEQEND" || t == "ATTRIB";
    if (belongs && FSource)
        FSource->Append(Spelled(r));
    if (t == "VERTEX") {
        Vertex(r);
        return;
    }
    // Ends a POLYLINE as well as the attributes of an INSERT; without a pending polyline only the
    // source is closed.
    if (t == "SEQEND") {
        FinishEntity();
        return;
    }
    const TDxfCommon c = Common(r);
    TDrawingBlock& target = Target(c, block);
    // An ATTRIB that follows an open entity, as after its INSERT, stays in that entity's source.
    // One that comes with no source open starts its own.
    if (!belongs || !FSource) {
        FinishEntity();
        BeginSource(r, c, target);
    }
    // Handled ahead of the invisibility test, because Text and EmbeddedMText read the common
    // groups again and test them themselves. An ATTDEF puts nothing, so EndSource later keeps it
    // as a foreign entity.
    if (t == "ATTRIB" || t == "ATTDEF") {
        // Attribute definitions are templates; attributes are the texts shown.
        if (t == "ATTRIB" && !EmbeddedMText(r, block))
            Text(r, block, true);
        return;
    }
    // Returns after BeginSource, so the records survive as a foreign entity. An invisible POLYLINE
    // starts no pending polyline; its vertices then only join the source.
    if (c.Invisible)
        return;
    // Stands outside the table below because Text takes the caller's block and works out its own
    // common groups.
    if (t == "TEXT") {
        Text(r, block, false);
        return;
    }
    // The reader of each kind drawn into the target block.
    using TKindReader =
        void (TDxfEntityReader::*)(const TDxfRecord&, const TDxfCommon&, TDrawingBlock&);
    // A new kind needs a reader with this signature and a row here. Kinds that share a reader,
    // such as SOLID and 3DFACE, are told apart inside it by the record's type.
    static constexpr std::pair<std::string_view, TKindReader> Kinds[] = {
        {"LINE", &TDxfEntityReader::Line},
        {"POINT", &TDxfEntityReader::Point},
        {"CIRCLE", &TDxfEntityReader::CircleOrArc},
        {"ARC", &TDxfEntityReader::CircleOrArc},
        {"ELLIPSE", &TDxfEntityReader::Ellipse},
        {"LWPOLYLINE", &TDxfEntityReader::LwPolyline},
        {"POLYLINE", &TDxfEntityReader::PolylineStart},
        {"SPLINE", &TDxfEntityReader::Spline},
        {"MTEXT", &TDxfEntityReader::MText},
        {"INSERT", &TDxfEntityReader::Insert},
        {"SOLID", &TDxfEntityReader::Corners},
        {"TRACE", &TDxfEntityReader::Corners},
        {"3DFACE", &TDxfEntityReader::Corners},
        {"HATCH", &TDxfEntityReader::Hatch},
        {"DIMENSION", &TDxfEntityReader::Dimension},
        {"LEADER", &TDxfEntityReader::Leader},
        {"IMAGE", &TDxfEntityReader::Image},
    };
    for (const auto& [type, read] : Kinds)
        if (t == type) {
            (this->*read)(r, c, target);
            return;
        }
    // A viewport shows the model space, which is drawn: nothing is left out.
    if (t != "VIEWPORT")
        Skipped(t);
}

// The end points are stored as read, without a conversion from an object plane.
void TDxfEntityReader::Line(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    TDrawingLineData d;
    for (const TDxfGroup& g : r.Groups) {
        PointGroup(g, 10, d.Start);
        PointGroup(g, 11, d.End);
    }
    Put(target, c, d);
}

void TDxfEntityReader::Point(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    TDrawingPointData d;
    for (const TDxfGroup& g : r.Groups)
        PointGroup(g, 10, d.Position);
    Put(target, c, d);
}

// The centre is given in the plane of the extrusion, while the angles are measured within that
// plane and need only the change from degrees to radians.
void TDxfEntityReader::CircleOrArc(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    const bool arc = r.Type == "ARC";
    TDrawingPoint center;
    TDrawingPoint extrusion{0, 0, 1};
    double radius = 0;
    double a0 = 0;
    // An arc without an end angle runs to the full turn.
    double a1 = 360;
    for (const TDxfGroup& g : r.Groups) {
        PointGroup(g, 10, center);
        PointGroup(g, 210, extrusion);
        if (g.Code == 40)
            radius = Real(g);
        else if (g.Code == 50)
            a0 = Real(g);
        else if (g.Code == 51)
            a1 = Real(g);
    }
    // Done after the loop, since the extrusion may follow the centre among the groups.
    const TDrawingOcs ocs(extrusion);
    center = ocs.ToWcs(center);
    if (arc)
        Put(target, c, TDrawingArcData{center, radius, a0 * kRadians, a1 * kRadians, ocs.ZAxis()});
    else
        Put(target, c, TDrawingCircleData{center, radius, ocs.ZAxis()});
}

// Centre and major axis are world coordinates here, unlike a circle's centre; the extrusion serves
// only to find the minor axis and the normal. Groups 41 and 42 are ellipse parameters in radians
// and are not converted.
void TDxfEntityReader::Ellipse(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    TDrawingPoint center;
    TDrawingPoint major;
    TDrawingPoint extrusion{0, 0, 1};
    double ratio = 1;
    double t0 = 0;
    double t1 = 2 * std::numbers::pi;
    for (const TDxfGroup& g : r.Groups) {
        PointGroup(g, 10, center);
        PointGroup(g, 11, major);
        PointGroup(g, 210, extrusion);
        if (g.Code == 40)
            ratio = Real(g);
        else if (g.Code == 41)
            t0 = Real(g);
        else if (g.Code == 42)
            t1 = Real(g);
    }
    // Brings the sweep above zero: from 3π/2 to π/2 the difference is -π, which becomes π. Equal
    // parameters give 2π, a whole ellipse.
    double sweep = t1 - t0;
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    const TDrawingOcs ocs(extrusion);
    // The tolerance takes in a full turn written with rounded digits: 6.283185307 is about 2e-10
    // short of 2π and still counts as whole.
    if (std::abs(sweep - 2 * std::numbers::pi) < 1e-9 || sweep > 2 * std::numbers::pi) {
        Put(target, c, TDrawingEllipseData{center, major, ratio, ocs.ZAxis()});
        return;
    }
    // The minor axis is square to the major one in the plane of the
    // extrusion, counter-clockwise about it.
    const TDrawingPoint across = ocs.Across(major);
    const TDrawingPoint minor{ratio * across.X, ratio * across.Y, ratio * across.Z};
    // The part is drawn on the unit circle first and then mapped by the two axes. The point for
    // parameter 0 lands on centre + major, the one for π/2 on centre + minor.
    std::vector<TDxfPoint2> unit;
    AppendArc(unit, {0, 0}, 1, 1, t0, sweep);
    std::vector<TDrawingPoint> points;
    points.reserve(unit.size());
    for (const TDxfPoint2& u : unit)
        points.push_back({center.X + u.X * major.X + u.Y * minor.X,
                          center.Y + u.X * major.Y + u.Y * minor.Y,
                          center.Z + u.X * major.Z + u.Y * minor.Z});
    PutSpaceChain(target, c, std::move(points), false);
}

void TDxfEntityReader::PutSpaceChain(TDrawingBlock& target, const TDxfCommon& c,
                                     std::vector<TDrawingPoint> points, bool closed)
{
    // The test is exact, so one height that is off zero by rounding already makes a 3D polyline.
    if (std::any_of(points.begin(), points.end(),
                    [](const TDrawingPoint& p) { return p.Z != 0; })) {
        Put(target, c, TDrawingPolyline3DData{std::move(points), closed});
        return;
    }
    TDrawingLwPolylineData d;
    d.Closed = closed;
    d.Vertices.reserve(points.size());
    for (const TDrawingPoint& p : points)
        d.Vertices.push_back({p.X, p.Y});
    Put(target, c, std::move(d));
}

// Bulges must be spelled out before this call: a plane seen from below mirrors the chain, which
// would turn the arcs the other way.
void TDxfEntityReader::PutPlaneChain(TDrawingBlock& target, const TDxfCommon& c,
                                     TDrawingLwPolylineData d)
{
    const TDrawingOcs ocs(d.Extrusion);
    d.Extrusion = ocs.ZAxis();
    // In the world plane the vertices already are world X and Y.
    if (ocs.IsWorld()) {
        Put(target, c, std::move(d));
        return;
    }
    std::vector<TDrawingPoint> world;
    world.reserve(d.Vertices.size());
    for (const TDrawingVertex& v : d.Vertices)
        world.push_back(ocs.ToWcs({v.X, v.Y, d.Elevation}));
    // A plane standing upright shows no plan of its own: its chain becomes a
    // polyline in space that keeps the plane and its widths for a save.
    if (std::abs(ocs.ZAxis().Z) < kUprightPlane) {
        // The widths are taken from `d` before its vertices are dropped; the 3D points have no
        // place for them.
        TDrawingChainPlane plane{d.Extrusion, d.ConstantWidth, {}};
        plane.Widths.reserve(d.Vertices.size());
        for (const TDrawingVertex& v : d.Vertices)
            plane.Widths.emplace_back(v.StartWidth, v.EndWidth);
        Put(target, c, TDrawingPolyline3DData{std::move(world), d.Closed, std::move(plane)});
        return;
    }
    // The world height is not stored per vertex: on a plane that is not upright it follows from X,
    // Y, the elevation and the normal. With extrusion (0, 0, -1) the vertex (3, 2) becomes (-3,
    // 2).
    for (size_t i = 0; i < world.size(); ++i) {
        d.Vertices[i].X = world[i].X;
        d.Vertices[i].Y = world[i].Y;
    }
    Put(target, c, std::move(d));
}

// The groups are a flat list in which each group 10 opens a vertex and the groups after it, up to
// the next 10, describe that vertex.
void TDxfEntityReader::LwPolyline(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    std::vector<TDrawingVertex> v;
    std::vector<double> bulges;
    TDrawingLwPolylineData chain;
    for (const TDxfGroup& g : r.Groups) {
        PointGroup(g, 210, chain.Extrusion);
        switch (g.Code) {
        // Vertices and bulges grow together, so index i means the same vertex in both lists.
        case 10:
            v.push_back({Real(g), 0});
            bulges.push_back(0);
            break;
        // A value that comes before the first group 10 belongs to no vertex and is dropped.
        case 20:
            if (!v.empty())
                v.back().Y = Real(g);
            break;
        case 40:
            if (!v.empty())
                v.back().StartWidth = Real(g);
            break;
        case 41:
            if (!v.empty())
                v.back().EndWidth = Real(g);
            break;
        case 42:
            if (!bulges.empty())
                bulges.back() = Real(g);
            break;
        case 43:
            chain.ConstantWidth = Real(g);
            break;
        // Only bit 1 is read: 129 is closed, 128 is open.
        case 70:
            chain.Closed = (Integer(g) & 1) != 0;
            break;
        case 38:
            chain.Elevation = Real(g);
            break;
        }
    }
    // Waits for the end of the loop, as it needs the final closed flag and the complete bulges.
    chain.Vertices = UnbulgeVertices(v, bulges, chain.Closed);
    PutPlaneChain(target, c, std::move(chain));
}

// Puts nothing yet; Vertex fills the pending polyline and FinishPolyline puts it. Read has
// finished any earlier polyline by now, so none is overwritten.
void TDxfEntityReader::PolylineStart(const TDxfRecord& r, const TDxfCommon& c,
                                     TDrawingBlock& target)
{
    FPolyline.emplace();
    FPolyline->Target = &target;
    // Vertices carry common groups too, but the polyline is put with those of this record.
    FPolyline->Common = c;
    for (const TDxfGroup& g : r.Groups) {
        PointGroup(g, 210, FPolyline->Extrusion);
        if (g.Code == 70)
            FPolyline->Flags = Integer(g);
        else if (g.Code == 30)
            FPolyline->Elevation = Real(g);
        else if (g.Code == 40)
            FPolyline->DefaultStartWidth = Real(g);
        else if (g.Code == 41)
            FPolyline->DefaultEndWidth = Real(g);
        else if (g.Code == 71)
            FPolyline->MeshM = Integer(g);
        else if (g.Code == 72)
            FPolyline->MeshN = Integer(g);
    }
}

void TDxfEntityReader::Vertex(const TDxfRecord& r)
{
    // The case for vertices of an invisible polyline and for stray ones after a SEQEND.
    if (!FPolyline)
        return;
    TDrawingPoint p;
    double bulge = 0;
    long long flags = 0;
    // Optional, so that a width given as 0 differs from one that is missing.
    std::optional<double> startWidth;
    std::optional<double> endWidth;
    std::array<long long, 4> corners{};
    for (const TDxfGroup& g : r.Groups) {
        PointGroup(g, 10, p);
        if (g.Code == 42)
            bulge = Real(g);
        else if (g.Code == 70)
            flags = Integer(g);
        else if (g.Code == 40)
            startWidth = Real(g);
        else if (g.Code == 41)
            endWidth = Real(g);
        else if (g.Code >= 71 && g.Code <= 74)
            // Any number past the vertices names none; bounded, its sign flips safely.
            corners[size_t(g.Code - 71)] = std::clamp(Integer(g), -kMaxMeshIndex, kMaxMeshIndex);
    }
    // A face record of a polyface mesh names its corners among the vertices.
    if ((flags & (64 | 128)) == 128) {
        // Without the polyface flag on the polyline a face record is dropped, and it must not
        // count as a point, which would shift the vertex numbers.
        if (FPolyline->Flags & 64)
            FPolyline->FaceIndexes.push_back(corners);
        return;
    }
    // Spline frame points are not part of the chain.
    if (flags & 16)
        return;
    // Points, Bulges and Widths each get one entry per vertex; FinishPolyline indexes them side by
    // side.
    FPolyline->Points.push_back(p);
    FPolyline->Bulges.push_back(bulge);
    // One given width is enough to make the pair; the other comes from the polyline. With defaults
    // of 0.5 a vertex that gives only a start of 2 gets 2 and 0.5.
    if (startWidth || endWidth)
        FPolyline->Widths.push_back(std::pair{startWidth.value_or(FPolyline->DefaultStartWidth),
                                              endWidth.value_or(FPolyline->DefaultEndWidth)});
    else
        FPolyline->Widths.emplace_back();
}

// Both kinds of mesh go through `put`, which takes four 1-based vertex numbers. Each face becomes
// an entity of its own.
void TDxfEntityReader::PutMeshFaces(TDxfPendingPolyline& p)
{
    const std::vector<TDrawingPoint>& v = p.Points;
    const auto put = [&](const std::array<long long, 4>& corners) {
        TDrawingFaceData face;
        int count = 0;
        for (int i = 0; i < 4; ++i) {
            const long long n = std::abs(corners[size_t(i)]);
            // A zero ends the corners, so any numbers after it are not looked at.
            if (n == 0)
                break;
            if (size_t(n) > v.size())
                return; // a face naming a vertex the mesh lacks is no face
            face.Corners[i] = v[size_t(n - 1)];
            // Bit i hides the edge that leaves corner i: the corners 1, -2, 3, 4 give the mask 2.
            if (corners[size_t(i)] < 0)
                face.InvisibleEdges |= 1 << i;
            ++count;
        }
        // Fewer than three corners enclose no area.
        if (count < 3)
            return;
        if (count == 3) {
            // A triangle's last corner repeats: its third edge closes it
            // from there, the fourth place.
            face.Corners[3] = face.Corners[2];
            // Bits 0 and 1 stay and bit 2 moves to bit 3, because the edge from the third to the
            // repeated corner has no length. A mask of 5 becomes 9.
            face.InvisibleEdges = (face.InvisibleEdges & 3) | (face.InvisibleEdges & 4) << 1;
        }
        Put(*p.Target, p.Common, face);
    };
    if (p.Flags & 64) {
        for (const auto& corners : p.FaceIndexes)
            put(corners);
        return;
    }
    // A polygon mesh: M rows of N vertices, closed along M or N by the
    // flags 1 and 32.
    const long long m = p.MeshM;
    const long long n = p.MeshN;
    // Dividing instead of multiplying M by N avoids overflow, and N is known to be at least 2 by
    // then. A mesh of 3 by 4 with 11 vertices fails, since 11 / 4 is 2. Vertices beyond M times N
    // are ignored.
    if (m < 2 || n < 2 || m > (long long)v.size() / n)
        return;
    // An open direction has one face fewer than vertices: 3 by 4 gives 2 × 3 = 6 faces open and 12
    // when closed both ways.
    const long long rows = (p.Flags & 1) ? m : m - 1;
    const long long columns = (p.Flags & 32) ? n : n - 1;
    for (long long i = 0; i < rows; ++i)
        for (long long j = 0; j < columns; ++j) {
            // The remainders lead from the last row or column back to the first when the mesh is
            // closed. The 1 is added because `put` counts from 1: with N = 4, row 1 and column 2
            // give 7.
            const auto at = [&](long long a, long long b) { return (a % m) * n + (b % n) + 1; };
            // The corners go round the cell; taken row by row they would cross over.
            put({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        }
}

void TDxfEntityReader::FinishPolyline()
{
    if (!FPolyline)
        return;
    // Moved out and cleared first, so a second call finds nothing to put.
    TDxfPendingPolyline p = std::move(*FPolyline);
    FPolyline.reset();
    // The flags are tested from meshes to 3D to 2D; a mesh must not be drawn as one chain through
    // its vertices.
    if (p.Flags & (16 | 64)) {
        PutMeshFaces(p);
        return;
    }
    const bool closed = (p.Flags & 1) != 0;
    // The points of a 3D polyline are kept as read, and its bulges, widths and extrusion are not
    // used.
    if (p.Flags & 8) {
        Put(*p.Target, p.Common, TDrawingPolyline3DData{std::move(p.Points), closed});
        return;
    }
    // Vertices without widths of their own take the polyline's: one width
    // for all when the two agree, else each vertex its pair.
    const bool constant = p.DefaultStartWidth == p.DefaultEndWidth;
    std::vector<TDrawingVertex> v;
    v.reserve(p.Points.size());
    for (size_t i = 0; i < p.Points.size(); ++i) {
        TDrawingVertex vertex{p.Points[i].X, p.Points[i].Y};
        if (p.Widths[i]) {
            vertex.StartWidth = p.Widths[i]->first;
            vertex.EndWidth = p.Widths[i]->second;
        } else if (!constant) {
            vertex.StartWidth = p.DefaultStartWidth;
            vertex.EndWidth = p.DefaultEndWidth;
        }
        v.push_back(vertex);
    }
    TDrawingLwPolylineData chain;
    // From here on the path is that of an LWPOLYLINE; the vertices' own heights are dropped in
    // favour of the polyline's elevation.
    chain.Vertices = UnbulgeVertices(v, p.Bulges, closed);
    chain.Closed = closed;
    chain.ConstantWidth = constant ? p.DefaultStartWidth : 0;
    chain.Elevation = p.Elevation;
    chain.Extrusion = p.Extrusion;
    PutPlaneChain(*p.Target, p.Common, std::move(chain));
}

// Control points take precedence over fit points when a file gives both. The tangents stay zero
// vectors when their groups are absent.
void TDxfEntityReader::Spline(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    long long degree = 3;
    long long flags = 0;
    std::vector<double> knots;
    std::vector<double> weights;
    std::vector<TDrawingPoint> control;
    std::vector<TDrawingPoint> fit;
    TDrawingPoint startTangent;
    TDrawingPoint endTangent;
    for (const TDxfGroup& g : r.Groups) {
        PointGroup(g, 12, startTangent);
        PointGroup(g, 13, endTangent);
        PointListGroup(g, 10, control);
        PointListGroup(g, 11, fit);
        switch (g.Code) {
        case 70:
            flags = Integer(g);
            break;
        case 71:
            degree = Integer(g);
            break;
        case 40:
            knots.push_back(Real(g));
            break;
        case 41:
            weights.push_back(Real(g));
            break;
        }
    }
    // Without control points the curve is the one through the fit points.
    std::vector<TDrawingPoint> points =
        control.empty()
            ? InterpolateFitPoints(fit, startTangent, endTangent)
            : EvaluateSpline(int(std::clamp(degree, 0LL, 99LL)), knots, control, weights);
    // When no curve could be computed, the chain runs straight through the fit points, or through
    // the control points if there are fewer than two of those.
    if (points.empty())
        points = fit.size() >= 2 ? fit : control;
    // Nothing is put, so EndSource keeps the records as a foreign entity.
    if (points.size() < 2)
        return;
    PutSpaceChain(target, c, std::move(points), (flags & 1) != 0);
}

// Serves TEXT and ATTRIB, which differ in the group of the vertical alignment and in the meaning
// of group 70.
void TDxfEntityReader::Text(const TDxfRecord& r, TDrawingBlock* block, bool attribute)
{
    TDxfCommon c;
    TDrawingTextData d;
    bool hasAlignment = false;
    long long flags = 0;
    for (const TDxfGroup& g : r.Groups) {
        if (CommonGroup(g, c))
            continue;
        PointGroup(g, 10, d.Position);
        PointGroup(g, 11, d.AlignmentPoint);
        PointGroup(g, 210, d.Extrusion);
        switch (g.Code) {
        case 11:
            hasAlignment = true;
            break;
        case 1:
            // A line break (^J) stays: the words it parts stay apart, and a
            // save writes it back.
            d.Text = DxfTextSpecials(Decoded(g.Value));
            break;
        case 41:
            d.WidthFactor = Real(g);
            break;
        case 51:
            d.Oblique = Real(g) * kRadians;
            break;
        // Bit 2 mirrors the text and bit 4 turns it over; 6 does both.
        case 71:
            d.Backward = (Integer(g) & 2) != 0;
            d.UpsideDown = (Integer(g) & 4) != 0;
            break;
        case 7:
            d.StyleName = SafeName(Decoded(g.Value), false);
            break;
        case 40:
            d.Height = Real(g);
            break;
        case 50:
            d.Rotation = Real(g) * kRadians;
            break;
        case 70:
            flags = Integer(g);
            break;
        case 72:
            d.HorizontalAlignment = int(Integer(g));
            break;
        // For an attribute group 73 is the field length, and the vertical alignment is in group
        // 74.
        case 73:
            if (!attribute)
                d.VerticalAlignment = int(Integer(g));
            break;
        case 74:
            if (attribute)
                d.VerticalAlignment = int(Integer(g));
            break;
        }
    }
    // Bit 1 of group 70 hides an attribute. For a plain text that group is read but has no effect.
    if (c.Invisible || (attribute && (flags & 1)))
        return;
    // Otherwise the alignment point would stay at its default instead of the text's place. This
    // comes before the conversion, so both points go through it once.
    if (!hasAlignment)
        d.AlignmentPoint = d.Position;
    const TDrawingOcs ocs(d.Extrusion);
    d.Position = ocs.ToWcs(d.Position);
    d.AlignmentPoint = ocs.ToWcs(d.AlignmentPoint);
    d.Extrusion = ocs.ZAxis();
    // Keeps the entity from naming a style the drawing lacks. It relies on the styles being in the
    // database before the entities are read.
    if (!FDatabase.FindTextStyle(d.StyleName))
        d.StyleName = "Standard";
    Put(Target(c, block), c, std::move(d));
}

// True means the attribute is dealt with, even when it is hidden and nothing is put; Read then
// does not try it as a plain text.
bool TDxfEntityReader::EmbeddedMText(const TDxfRecord& r, TDrawingBlock* block)
{
    const auto embedded = std::find_if(r.Groups.begin(), r.Groups.end(),
                                       [](const TDxfGroup& g) { return g.Code == 101; });
    if (embedded == r.Groups.end())
        return false;
    TDxfCommon c;
    long long flags = 0;
    // Stops at the marker: group codes after it are used again with the meaning they have in a
    // multi-line text.
    for (auto g = r.Groups.begin(); g != embedded; ++g)
        if (!CommonGroup(*g, c) && g->Code == 70)
            flags = Integer(*g);
    if (c.Invisible || (flags & 1))
        return true;
    // The groups after the marker are those of a multi-line text.
    TDxfRecord text{"MTEXT", embedded->Line, {std::next(embedded), r.Groups.end()}};
    // Layer, colour and space come from the attribute's own groups, not from the embedded text.
    MText(text, c, Target(c, block));
    return true;
}

void TDxfEntityReader::MText(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    TDrawingMTextData d;
    std::string raw;
    std::string last;
    TDrawingPoint axis{1, 0, 0};
    bool hasAxis = false;
    for (const TDxfGroup& g : r.Groups) {
        PointGroup(g, 10, d.Position);
        PointGroup(g, 11, axis);
        PointGroup(g, 210, d.Extrusion);
        switch (g.Code) {
        case 11:
            hasAxis = true;
            break;
        // Long texts come in pieces: group 3 for the leading ones, group 1 for the last.
        case 3:
            raw.append(g.Value);
            break;
        case 1:
            last = std::string(g.Value);
            break;
        case 7:
            d.StyleName = SafeName(Decoded(g.Value), false);
            break;
        case 40:
            d.Height = Real(g);
            break;
        case 41:
            d.Width = Real(g);
            break;
        case 50:
            if (!hasAxis)
                d.Rotation = Real(g) * kRadians;
            break;
        case 71:
            d.AttachmentPoint = int(std::clamp(Integer(g), 1LL, 9LL));
            break;
        }
    }
    // The position and the direction are in world coordinates; the
    // rotation is kept in the text's plane.
    const TDrawingOcs ocs(d.Extrusion);
    d.Extrusion = ocs.ZAxis();
    // The direction vector wins over group 50, and its length does not matter: (0, 2, 0) in the
    // world plane gives π/2.
    if (hasAxis) {
        const TDrawingPoint along = ocs.FromWcs(axis);
        // A direction square to the text's plane has no angle in it, so the rotation read before
        // stays.
        if (along.X != 0 || along.Y != 0)
            d.Rotation = std::atan2(along.Y, along.X);
    }
    // The pieces are joined before decoding, so a character or escape that is split between two of
    // them is decoded whole.
    raw += last;
    // The record keeps the formatting codes: a drawing saved again keeps
    // them, and the renderers take them out where the text is drawn.
    d.Text = MTextParagraphsAsLineBreaks(Decoded(raw));
    if (!FDatabase.FindTextStyle(d.StyleName))
        d.StyleName = "Standard";
    Put(target, c, std::move(d));
}

void TDxfEntityReader::Image(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    TDrawingRasterData d;
    TDrawingPoint u{1, 0, 0};
    TDrawingPoint v{0, 1, 0};
    double pixelsAlong = 0;
    double pixelsAcross = 0;
    std::string definition;
    for (const TDxfGroup& g : r.Groups) {
        PointGroup(g, 10, d.Origin);
        PointGroup(g, 11, u);
        PointGroup(g, 12, v);
        if (g.Code == 13)
            pixelsAlong = Real(g);
        else if (g.Code == 23)
            pixelsAcross = Real(g);
        else if (g.Code == 340)
            definition = HandleKey(g.Value);
    }
    // A pixel vector without X and Y would give no direction, so the picture is not turned.
    d.Rotation = u.X != 0 || u.Y != 0 ? std::atan2(u.Y, u.X) : 0;
    // The vectors span one pixel: with a length of 0.5 and 800 pixels the picture is 400 units
    // wide.
    d.ImageWidth = std::hypot(u.X, u.Y) * pixelsAlong;
    d.ImageHeight = std::hypot(v.X, v.Y) * pixelsAcross;
    // Checked before rounding, so the conversion to int cannot overflow. Outside the range the
    // pixel size keeps its defaults, while the placed size is set all the same.
    if (pixelsAlong >= 1 && pixelsAlong <= INT_MAX && pixelsAcross >= 1 &&
        pixelsAcross <= INT_MAX) {
        d.PixelWidth = int(std::lround(pixelsAlong));
        d.PixelHeight = int(std::lround(pixelsAcross));
    }
    TDrawingEntity& e = Put(target, c, std::move(d));
    // Only the definition's handle is known here; the entity waits in FImages for ResolveImages.
    // It must not be removed from its block until then.
    if (!definition.empty())
        FImages.push_back({&e, std::move(definition)});
}

// Call it while the entities read are still in the database, as the list holds plain pointers to
// them.
void TDxfEntityReader::ResolveImages(const TDxfImageFiles& images)
{
    for (const TPendingImage& image : FImages)
        if (const auto found = images.find(image.Definition); found != images.end()) {
            // The file name comes from records of the file: the entity's own
            // still say what it is.
            const std::shared_ptr<TDrawingSource> source = image.Entity->Source();
            const bool holder = image.Entity->SourceHolder();
            // The source and its holder mark were saved above and are put back after the change.
            image.Entity->SetSource(nullptr, false);
            image.Entity->As<TDrawingRasterData>()->FileName = found->second;
            image.Entity->SetSource(source, holder);
        }
    // Drops the pointers, also those of pictures without a match, so another call does not touch
    // them.
    FImages.clear();
}

// Columns and rows are laid out along the reference's rotated axes in its object plane; each copy
// is converted to world coordinates afterwards.
void TDxfEntityReader::Insert(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    TDrawingInsertData d;
    long long columns = 1;
    long long rows = 1;
    double columnStep = 0;
    double rowStep = 0;
    for (const TDxfGroup& g : r.Groups) {
        PointGroup(g, 10, d.Position);
        PointGroup(g, 210, d.Extrusion);
        switch (g.Code) {
        case 2:
            d.BlockName = SafeName(Decoded(g.Value), true);
            break;
        case 41:
            d.Scales.X = Real(g);
            break;
        case 42:
            d.Scales.Y = Real(g);
            break;
        case 43:
            d.Scales.Z = Real(g);
            break;
        case 50:
            d.Rotation = Real(g) * kRadians;
            break;
        case 70:
            columns = Integer(g);
            break;
        case 71:
            rows = Integer(g);
            break;
        case 44:
            columnStep = Real(g);
            break;
        case 45:
            rowStep = Real(g);
            break;
        }
    }
    // With both counts held to kMaxArrayCopies, their product is at most 10^8 and cannot overflow.
    // A count of 0 or less becomes 1.
    columns = std::clamp(columns, 1LL, kMaxArrayCopies);
    rows = std::clamp(rows, 1LL, kMaxArrayCopies);
    // Arrays are spelled out as references, within a budget for the file.
    if (columns * rows > kMaxArrayCopies || columns * rows - 1 > FArrayBudget)
        columns = rows = 1;
    // Only the copies beyond the first are charged: 5 by 4 costs 19, a single reference nothing.
    // An array too big for the limit or for what is left shrinks to one reference.
    FArrayBudget -= columns * rows - 1;
    const TDrawingOcs ocs(d.Extrusion);
    d.Extrusion = ocs.ZAxis();
    const double cr = std::cos(d.Rotation);
    const double sr = std::sin(d.Rotation);
    for (long long row = 0; row < rows; ++row)
        for (long long col = 0; col < columns; ++col) {
            TDrawingInsertData copy = d;
            const double dx = double(col) * columnStep;
            const double dy = double(row) * rowStep;
            // The step is turned by the rotation: at 90 degrees, column 2 with a step of 10 moves
            // the reference by (0, 20).
            copy.Position.X += dx * cr - dy * sr;
            copy.Position.Y += dx * sr + dy * cr;
            copy.Position = ocs.ToWcs(copy.Position);
            Put(target, c, std::move(copy));
        }
}

// Becomes a reference to that block with position, scales and rotation at their defaults. Without
// a block name nothing is put and the records stay as a foreign entity.
void TDxfEntityReader::Dimension(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    // A dimension is drawn by its block, made in drawing coordinates.
    TDrawingInsertData d;
    for (const TDxfGroup& g : r.Groups)
        if (g.Code == 2)
            d.BlockName = SafeName(Decoded(g.Value), true);
    if (!d.BlockName.empty())
        Put(target, c, std::move(d));
}

// Put as a 3D polyline even when it lies flat, unlike the chains that go through PutSpaceChain.
void TDxfEntityReader::Leader(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    std::vector<TDrawingPoint> points;
    for (const TDxfGroup& g : r.Groups)
        PointListGroup(g, 10, points);
    if (points.size() >= 2)
        Put(target, c, TDrawingPolyline3DData{std::move(points), false});
}

void TDxfEntityReader::Corners(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    const bool face = r.Type == "3DFACE";
    TDrawingPoint p[4];
    TDrawingPoint extrusion{0, 0, 1};
    bool fourth = false;
    long long flags = 0;
    for (const TDxfGroup& g : r.Groups) {
        // Corner i has its X in group 10 + i, so one loop covers the four corners.
        for (int i = 0; i < 4; ++i)
            PointGroup(g, 10 + i, p[i]);
        PointGroup(g, 210, extrusion);
        fourth |= g.Code == 13 || g.Code == 23;
        if (g.Code == 70)
            flags = Integer(g);
    }
    // A triangle repeats its third corner, the same form PutMeshFaces gives to one.
    if (!fourth)
        p[3] = p[2];
    if (face) {
        // The four low bits hide the four edges, one bit for each; higher bits are cut off.
        Put(target, c, TDrawingFaceData{{p[0], p[1], p[2], p[3]}, int(flags & 15)});
        return;
    }
    // A face's corners are in world coordinates, a solid's in its plane.
    const TDrawingOcs ocs(extrusion);
    Put(target, c,
        TDrawingSolidData{{ocs.ToWcs(p[0]), ocs.ToWcs(p[1]), ocs.ToWcs(p[2]), ocs.ToWcs(p[3])},
                          ocs.ZAxis()});
}

// A hatch that ReadHatch gives no data for puts nothing and is kept as a foreign entity.
void TDxfEntityReader::Hatch(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target)
{
    if (std::optional<TDrawingHatchData> d = ReadHatch(r, FEncoding))
        Put(target, c, std::move(*d));
}

} // namespace ovl::dxf
