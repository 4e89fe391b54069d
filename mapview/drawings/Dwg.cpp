/*
 * Turns points, lines, curves, fills, texts, pictures and metafiles given in model coordinates
 * into entities of a drawing block, and reads bounds, points and colours back from entities.
 * Geometry goes through one export transform shared by the whole process, which applies only to
 * blocks whose ExportTransform() is on, so Initialize has to set it before an export adds its
 * entities. The transform acts as the entity is built; the finished entity then goes into the
 * block, which keeps it, and gets its layer and colour there. Helpers that flatten circles, arcs
 * and Bezier chains stay in model coordinates and leave the mapping to the polyline or hatch they
 * feed.
 */
#include "mapview/drawings/Dwg.h"

#include "base/Log.h"
#include "geometry/curves/CurveFlattening.h"
#include "geometry/curves/Ellipses.h"
#include "geometry/primitives/Parallelograms.h"
#include "geometry/primitives/PointArrays.h"
#include "geometry/primitives/Polygons.h"
#include "mapview/drawings/MetafileParser.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DrawingPalette.h"
#include "platform/gdi/metafiles/Metafile.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Utf8.h"

#include <QChar>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ovl {

namespace {

const char* const SNoPictureFrame = "У рисунка нет размеров, поэтому его нельзя перенести в чертёж";
// The %s takes the record type numbers that ParseMetafile joins with commas, so the translation
// has to keep exactly one string placeholder.
const char* const SMetafileRecordsSkipped =
    "Рисунок перенесён в чертёж не полностью: записи метафайла типов %s не переносятся";

/// The export transform shared by every export of the process.
struct TExportTransform {
    // Scale and Rotation are derived from Matrix by Dwg::Initialize. The three have to change
    // together, or radii, text heights and angles no longer fit the points mapped beside them.
    TAffineMatrix Matrix;
    double Scale = 1;
    // Radians, counter-clockwise from the X axis, as std::atan2 returns it.
    double Rotation = 0;
};

// A static inside the function is built on the first call, so the transform is ready however early
// another unit asks for it. Whoever writes through this reference changes the mapping of all
// entities added later, while those already added keep their coordinates.
TExportTransform& SharedTransform()
{
    static TExportTransform transform;
    return transform;
}

// A block with the export transform off gets an identity with scale 1 and rotation 0, so the Map
// functions need no branch of their own. Both results are statics, which makes the returned
// reference good for the life of the process.
const TExportTransform& TransformFor(const TDrawingBlock& entities)
{
    static const TExportTransform identity;
    return entities.ExportTransform() ? SharedTransform() : identity;
}

// Model points have no height, so the entity is put at Z = 0.
TDrawingPoint MapPoint(const TDrawingBlock& entities, const TModelPoint& p)
{
    const TModelPoint m = TransformPointByMatrix(TransformFor(entities).Matrix, p);
    return {m.X, m.Y, 0};
}

TDrawingPoint MapPoint(const TDrawingBlock& entities, const TDoublePoint3D& p)
{
    const TDoublePoint3D m = TransformPoint3DByMatrix(TransformFor(entities).Matrix, p);
    return {m.X, m.Y, m.Z};
}

// Uses the single scale of the transform, whatever the direction of the length. The sign is kept,
// so a negative radius stays negative unless the caller takes its absolute value.
double MapLength(const TDrawingBlock& entities, double length)
{
    return length * TransformFor(entities).Scale;
}

// Adds the export rotation in radians. Angle 0 therefore gives the rotation itself, which
// EllipseOf makes use of.
double MapAngle(const TDrawingBlock& entities, double angle)
{
    return angle + TransformFor(entities).Rotation;
}

/// The colour as 0x00BBGGRR, system colours resolved.
COLORREF Rgb(TColor color)
{
    return COLORREF(ColorToRGB(color)) & 0xFFFFFF;
}

/// Puts the entity on the layer; a layer the drawing lacks leaves it where it is.
void AssignLayer(TDrawingEntity& entity, const std::string& layer)
{
    // Only EDrawingError is caught; other exceptions still reach the caller. HatchOfRings calls
    // SetLayer directly instead, because there a missing layer has to undo the hatch.
    try {
        entity.SetLayer(layer);
    } catch (const EDrawingError&) {
        // Swallowed: a layer the drawing lacks leaves the entity where it is.
    }
}

/// Creates, colours and places an entity of the simple kinds.
TDrawingEntity* AddColored(TDrawingBlock& entities, const std::string& layer,
                           TDrawingGeometry geometry, TColor color)
{
    // The geometry must already be mapped, since nothing is transformed from here on. The block
    // keeps the entity, and the returned pointer only lets the caller adjust it.
    TDrawingEntity& e = entities.Add(std::move(geometry));
    AssignLayer(e, layer);
    Dwg::SetEntityColor(e, color);
    return &e;
}

TModelPoint ModelOf(const TSinglePoint& p)
{
    return {double(p.x), double(p.y)};
}

// The two overloads let HatchOfRings measure either kind of ring by the same call. This one copies
// the ring, because the area function takes an array of its own type.
double RingArea(std::span<const TModelPoint> ring)
{
    return ModelPolygonArea(TModelPointDynArray(ring.begin(), ring.end()), true);
}

double RingArea(std::span<const TDoublePoint3D> ring)
{
    return Point3DPolygonArea(ring.data(), int(ring.size()), true);
}

/// The hatch algorithm over rings of model points or points in space.
template <class TPointType>
TDrawingEntity* HatchOfRings(TDrawingBlock& entities, const std::string& layer,
                             std::span<const std::vector<TPointType>> rings, TColor color)
{
    // A colour of -1 means no fill. The result is then null and the block stays as it was.
    if (rings.empty() || color == -1)
        return nullptr;
    // Picks the ring of the largest area as the outer boundary, wherever it stands in the list.
    // For areas of 4, 100 and 9 the second ring is chosen; of equal areas the first one wins.
    int outer = -1;
    // Starting below zero lets a ring of zero area still become the outer one when there is
    // nothing larger.
    double largest = -1;
    for (size_t i = 0; i < rings.size(); ++i) {
        // Two points enclose nothing, so such a ring cannot be the outer one, though addLoop below
        // still takes it as a further loop.
        if (rings[i].size() <= 2)
            continue;
        const double area = RingArea(std::span<const TPointType>(rings[i]));
        if (area > largest) {
            largest = area;
            outer = int(i);
        }
    }
    TDrawingHatchData hatch;
    hatch.HatchStyle = 0;
    // Maps the points as it copies them. The areas above were compared in model coordinates,
    // before the transform.
    const auto addLoop = [&](const std::vector<TPointType>& ring, bool isOuter) {
        if (ring.size() < 2)
            return;
        TDrawingHatchLoop loop;
        loop.Outer = isOuter;
        loop.Points.reserve(ring.size());
        for (const auto& p : ring)
            loop.Points.push_back(MapPoint(entities, p));
        hatch.Loops.push_back(std::move(loop));
    };
    // The outer loop is stored first and the others follow in their given order, so the order of
    // the loops may differ from that of the rings.
    if (outer >= 0)
        addLoop(rings[size_t(outer)], true);
    for (size_t i = 0; i < rings.size(); ++i)
        if (int(i) != outer)
            addLoop(rings[i], false);
    TDrawingEntity& e = entities.Add(std::move(hatch));
    // A hatch that cannot go where it was asked to goes nowhere.
    TScopeExit dropUnplaced([&entities, &e] { entities.Delete(e); });
    // The layer is set while the scope guard is armed. If SetLayer throws, the guard deletes the
    // hatch from the block and the error goes on to the caller; once the layer is accepted,
    // Release lets the hatch stay.
    e.SetLayer(layer);
    dropUnplaced.Release();
    Dwg::SetEntityColor(e, color);
    return &e;
}

/// The polyline algorithm over model points (a light-weight polyline) or
/// points in space.
template <class TPointType>
TDrawingEntity* PolylineOf(TDrawingBlock& entities, const std::string& layer,
                           std::span<const TPointType> points, bool isPolygon, TColor lineColor,
                           TColor fillColor)
{
    // Fewer than two points make neither a line nor a fill. Past this check the outline and the
    // fill are independent, each left out when its own colour is -1.
    if (points.size() < 2)
        return nullptr;
    TDrawingEntity* result = nullptr;
    if (lineColor != -1) {
        TDrawingGeometry geometry;
        // The point type decides the entity at compile time: model points give a light-weight
        // polyline that stores X and Y only, points in space give a 3D polyline that keeps Z.
        if constexpr (std::is_same_v<TPointType, TModelPoint>) {
            TDrawingLwPolylineData d;
            // Closing is a flag on the entity, so the first point need not be repeated at the end.
            d.Closed = isPolygon;
            d.Vertices.reserve(points.size());
            for (const auto& p : points) {
                const TDrawingPoint m = MapPoint(entities, p);
                d.Vertices.push_back({m.X, m.Y});
            }
            geometry = std::move(d);
        } else {
            TDrawingPolyline3DData d;
            d.Closed = isPolygon;
            d.Vertices.reserve(points.size());
            for (const auto& p : points)
                d.Vertices.push_back(MapPoint(entities, p));
            geometry = std::move(d);
        }
        TDrawingEntity& e = entities.Add(std::move(geometry));
        Dwg::SetEntityColor(e, lineColor);
        AssignLayer(e, layer);
        result = &e;
    }
    // The fill is a hatch of its own, added after the outline and not linked to it. Moving or
    // deleting the returned entity leaves the fill where it is.
    if (fillColor != -1) {
        const std::vector<TPointType> ring(points.begin(), points.end());
        HatchOfRings<TPointType>(entities, layer, std::span(&ring, 1), fillColor);
    }
    // Returns the outline only. With lineColor -1 the result is null even when a fill has been
    // added, so null does not mean that the block is unchanged.
    return result;
}

/// The multi-part walk: one polyline per part of two points or more.
template <class TPointType>
void PolylineParts(TDrawingBlock& entities, const std::string& layer,
                   std::span<const TPointType> points, std::span<const int32_t> parts,
                   bool isPolygon, TColor lineColor, TColor fillColor)
{
    // Parts holds point counts, not start indices. With 7 points and counts 3, 1, 3 the polylines
    // take points 0 to 2 and 4 to 6; the single point 3 draws nothing, yet start still moves past
    // it.
    size_t start = 0;
    for (int32_t count : parts) {
        // A negative count is tested first, because as size_t it would become a huge number. A
        // part reaching past the points ends the walk: with 7 points and counts 3, 5 the first
        // part is drawn and the second is not, as 3 + 5 exceeds 7.
        if (count < 0 || start + size_t(count) > points.size())
            break;
        if (count >= 2)
            PolylineOf<TPointType>(entities, layer, points.subspan(start, size_t(count)), isPolygon,
                                   lineColor, fillColor);
        start += size_t(count);
    }
}

/// The whole ellipse of the square of half-size radius around center, flattened.
TModelPointDynArray FlatCircle(const TModelPoint& center, double radius)
{
    const auto beziers = ParallelogramEllipseBeziers(CenteredSquareParallelogram(center, radius));
    return FlattenBezierChain(beziers.data(), int(beziers.size()), 0.0, 0, false);
}

TDrawingEntity* EllipseOf(TDrawingBlock& entities, const std::string& layer,
                          const TModelPoint& center, double w, double h, TColor color)
{
    // An ellipse without width or height has no usable axis ratio, and the divisions below would
    // run into zero. The colour -1 adds nothing either.
    if (w == 0 || h == 0 || color == -1)
        return nullptr;
    // Half axes, the major one first.
    const bool tall = std::abs(h) > std::abs(w);
    // The major axis is a vector from the centre and so half as long as the side. A width of 4 and
    // a height of 10 give the axis (0, 5) and the ratio 0.4; choosing the longer side keeps the
    // ratio at 1 or below.
    const TModelPoint axis = tall ? TModelPoint{0, h / 2} : TModelPoint{w / 2, 0};
    const double ratio = tall ? std::abs(w / h) : std::abs(h / w);
    // The axis turns with the export rotation as well as growing with its
    // scale, so that the ellipse lands where its outline would.
    const double turn = MapAngle(entities, 0);
    // The mapped length of 1 is the scale itself. Only the axis is multiplied by it, because the
    // ratio stays the same when both axes grow alike.
    const double scale = MapLength(entities, 1);
    TDrawingEllipseData d;
    d.Center = MapPoint(entities, center);
    // The usual rotation of a vector, then the scale. The axis (0, 5) with a turn of 90 degrees
    // and scale 2 becomes (-10, 0). It is a direction, so it must not go through MapPoint, which
    // would add the shift of the matrix.
    d.MajorAxis = {(axis.X * std::cos(turn) - axis.Y * std::sin(turn)) * scale,
                   (axis.X * std::sin(turn) + axis.Y * std::cos(turn)) * scale, 0};
    d.Ratio = ratio;
    return AddColored(entities, layer, d, color);
}

/// A solid or face through four mapped corners.
template <class TData, class TPointType>
TDrawingEntity* Quadrilateral(TDrawingBlock& entities, const std::string& layer,
                              const TPointType& p1, const TPointType& p2, const TPointType& p3,
                              const TPointType& p4, TColor color)
{
    // The corners are stored in the order given. Solids and faces read that order differently, so
    // each caller has to pass the one that suits its entity.
    return AddColored(entities, layer,
                      TData{{MapPoint(entities, p1), MapPoint(entities, p2), MapPoint(entities, p3),
                             MapPoint(entities, p4)}},
                      color);
}

/// Applies the alignment value: 0..5 set the horizontal mode, 6..14 the
/// horizontal and vertical modes (top, middle, bottom rows of left, centre, right).
void ApplyAlignment(TDrawingTextData& text, int alignment)
{
    // Values from 0 to 5 leave the vertical mode as the caller set it, and values outside 0 to 14
    // leave both modes alone.
    if (alignment >= 0 && alignment <= 5) {
        text.HorizontalAlignment = alignment;
    } else if (alignment >= 6 && alignment <= 14) {
        // The offset counts along rows of three. Alignment 10 gives k = 4, so horizontal 4 % 3 = 1
        // (centre) and vertical 3 - 4 / 3 = 2 (middle); alignment 6 gives 0 and 3, top left.
        const int k = alignment - 6;
        text.HorizontalAlignment = k % 3;
        text.VerticalAlignment = 3 - k / 3;
    }
}

/// An entry of the colour index table that exporters are given: the shared
/// drawing palette, but for the grays 8, 9 and 250..255 of the DWG table
/// (the drawing reader keeps the values other readers give those indices).
COLORREF StandardPaletteColor(int index)
{
    // Indexed by the colour index less 250, so 250 gives 51 and 255 gives full white. The table
    // needs exactly one entry for each index that the range check below lets through.
    static constexpr std::array<std::uint8_t, 6> kLastGrays = {51, 91, 132, 173, 214, 255};
    if (index == 8)
        return RGB(128, 128, 128);
    if (index == 9)
        return RGB(192, 192, 192);
    if (index >= 250 && index <= 255) {
        const std::uint8_t v = kLastGrays[size_t(index - 250)];
        return RGB(v, v, v);
    }
    return DrawingPaletteColor(index);
}

// The table is read in two ways: GetFilterSaveAsType takes an entry by its position,
// GetAcSaveAsExt looks one up by its SaveAs value. Reordering it shifts the types against the
// dialog's filters, and a repeated SaveAs value would find only the first extension.
struct TSaveAsEntry {
    int SaveAs;
    const char* Ext;
};

/// The save dialog's file types in filter order.
constexpr TSaveAsEntry kSaveAsTypes[20] = {
    {48, ".dwg"}, {36, ".dwg"}, {24, ".dwg"}, {12, ".dwg"}, {8, ".dwg"},
    {4, ".dwg"},  {-3, ".dwg"}, {50, ".dwt"}, {38, ".dwt"}, {26, ".dwt"},
    {14, ".dwt"}, {49, ".dxf"}, {37, ".dxf"}, {25, ".dxf"}, {13, ".dxf"},
    {9, ".dxf"},  {5, ".dxf"},  {1, ".dxf"},  {-4, ".dxf"}, {-5, ".dxf"},
};

} // namespace

// ---------------------------------------------------------------- transform

void Dwg::Initialize()
{
    // Back to the identity: scale 1, rotation 0, model coordinates exported as they are.
    Initialize(TAffineMatrix{});
}

// Takes the scale and rotation from what the matrix does to the unit step along X. If (0, 0) goes
// to (10, 5) and (1, 0) to (10, 7), the step is (0, 2), so the scale is 2 and the rotation 90
// degrees. The Y axis is not looked at, so lengths and angles fit the mapped points only for a
// matrix that scales evenly and does not mirror.
void Dwg::Initialize(const TAffineMatrix& M)
{
    TExportTransform& t = SharedTransform();
    t.Matrix = M;
    // The image of the origin is subtracted below to take out the shift of the matrix, which must
    // not affect lengths or angles.
    const TModelPoint o = TransformPointByMatrix(M, TModelPoint{0, 0});
    const TModelPoint x = TransformPointByMatrix(M, TModelPoint{1, 0});
    t.Scale = std::hypot(x.X - o.X, x.Y - o.Y);
    t.Rotation = std::atan2(x.Y - o.Y, x.X - o.X);
}

TAffineMatrix Dwg::ExportMatrix()
{
    return SharedTransform().Matrix;
}

double Dwg::ExportScale()
{
    return SharedTransform().Scale;
}

double Dwg::ExportRotation()
{
    return SharedTransform().Rotation;
}

// ---------------------------------------------------------------- entities

TDrawingEntity* Dwg::AddPoint(TDrawingBlock& Entities, const std::string& Layer,
                              const TModelPoint& Point, TColor Color)
{
    return AddColored(Entities, Layer, TDrawingPointData{MapPoint(Entities, Point)}, Color);
}

TDrawingEntity* Dwg::AddPoint(TDrawingBlock& Entities, const std::string& Layer,
                              const TDoublePoint3D& Point, TColor Color)
{
    return AddColored(Entities, Layer, TDrawingPointData{MapPoint(Entities, Point)}, Color);
}

TDrawingEntity* Dwg::AddPoint(TDrawingBlock& Entities, const std::string& Layer,
                              const TModelPoint& Point, double Radius, TColor Color)
{
    // FlatCircle takes half the width, so a Radius of 4 gives a filled disc 4 across. Being a
    // hatch, it is not added at all when the layer is missing, and the error reaches the caller.
    const TModelPointDynArray ring = FlatCircle(Point, Radius / 2);
    return AddHatch(Entities, Layer, ring, Color);
}

TDrawingEntity* Dwg::AddLine(TDrawingBlock& Entities, const std::string& Layer,
                             const TModelPoint& StartPoint, const TModelPoint& EndPoint,
                             TColor Color)
{
    return AddColored(
        Entities, Layer,
        TDrawingLineData{MapPoint(Entities, StartPoint), MapPoint(Entities, EndPoint)}, Color);
}

TDrawingEntity* Dwg::AddLine(TDrawingBlock& Entities, const std::string& Layer,
                             const TDoublePoint3D& StartPoint, const TDoublePoint3D& EndPoint,
                             TColor Color)
{
    return AddColored(
        Entities, Layer,
        TDrawingLineData{MapPoint(Entities, StartPoint), MapPoint(Entities, EndPoint)}, Color);
}

TDrawingEntity* Dwg::AddPolyline(TDrawingBlock& Entities, const std::string& Layer,
                                 std::span<const TModelPoint> Points, bool IsPolygon,
                                 TColor LineColor, TColor FillColor)
{
    return PolylineOf<TModelPoint>(Entities, Layer, Points, IsPolygon, LineColor, FillColor);
}

void Dwg::AddPolyline(TDrawingBlock& Entities, const std::string& Layer,
                      std::span<const TModelPoint> Points, std::span<const int32_t> Parts,
                      bool IsPolygon, TColor LineColor, TColor FillColor)
{
    PolylineParts<TModelPoint>(Entities, Layer, Points, Parts, IsPolygon, LineColor, FillColor);
}

TDrawingEntity* Dwg::AddPolylineSingle(TDrawingBlock& Entities, const std::string& Layer,
                                       std::span<const TSinglePoint> Points, bool IsPolygon,
                                       TColor LineColor, TColor FillColor)
{
    TModelPointDynArray wide;
    wide.reserve(Points.size());
    // Widens the single-precision points to double, which loses nothing, so that they can share
    // the path of the model points.
    std::transform(Points.begin(), Points.end(), std::back_inserter(wide), ModelOf);
    return AddPolyline(Entities, Layer, wide, IsPolygon, LineColor, FillColor);
}

TDrawingEntity* Dwg::AddPolylineBezier(TDrawingBlock& Entities, const std::string& Layer,
                                       std::span<const TModelPoint> Points, bool IsPolygon,
                                       TColor LineColor, TColor FillColor)
{
    // The chain is flattened before the export transform, which is sound because an affine map of
    // a Bezier curve is the curve of the mapped control points. The polyline then maps the
    // flattened points once.
    const TModelPointDynArray flat =
        FlattenBezierChain(Points.data(), int(Points.size()), 0.0, 100, false);
    return AddPolyline(Entities, Layer, flat, IsPolygon, LineColor, FillColor);
}

TDrawingEntity* Dwg::AddPolylineBezierSingle(TDrawingBlock& Entities, const std::string& Layer,
                                             std::span<const TSinglePoint> Points, bool IsPolygon,
                                             TColor LineColor, TColor FillColor)
{
    TModelPointDynArray wide;
    wide.reserve(Points.size());
    std::transform(Points.begin(), Points.end(), std::back_inserter(wide), ModelOf);
    return AddPolylineBezier(Entities, Layer, wide, IsPolygon, LineColor, FillColor);
}

TDrawingEntity* Dwg::AddPolyline3D(TDrawingBlock& Entities, const std::string& Layer,
                                   std::span<const TDoublePoint3D> Points, bool IsPolygon,
                                   TColor LineColor, TColor FillColor)
{
    return PolylineOf<TDoublePoint3D>(Entities, Layer, Points, IsPolygon, LineColor, FillColor);
}

void Dwg::AddPolyline3D(TDrawingBlock& Entities, const std::string& Layer,
                        std::span<const TDoublePoint3D> Points, std::span<const int32_t> Parts,
                        bool IsPolygon, TColor LineColor, TColor FillColor)
{
    PolylineParts<TDoublePoint3D>(Entities, Layer, Points, Parts, IsPolygon, LineColor, FillColor);
}

TDrawingEntity* Dwg::AddEllipse(TDrawingBlock& Entities, const std::string& Layer,
                                const TModelRect& Rect, TColor Color)
{
    return EllipseOf(Entities, Layer, {(Rect.Xmin + Rect.Xmax) / 2, (Rect.Ymin + Rect.Ymax) / 2},
                     Rect.Xmax - Rect.Xmin, Rect.Ymax - Rect.Ymin, Color);
}

TDrawingEntity* Dwg::AddEllipse(TDrawingBlock& Entities, const std::string& Layer,
                                const TModelParallelogram& Parallelogram, TColor Color)
{
    return EllipseOf(Entities, Layer, ParallelogramCenter(Parallelogram),
                     ParallelogramWidth(Parallelogram), ParallelogramHeight(Parallelogram), Color);
}

TDrawingEntity* Dwg::AddArc(TDrawingBlock& Entities, const std::string& Layer,
                            const TModelPoint& Center, double Radius, double StartAngle,
                            double FinishAngle, TColor Color)
{
    if (Color == -1)
        return nullptr;
    // The arc is made in model coordinates; the polyline maps its points, so
    // the export transform acts once.
    TModelEllipseArc arc;
    arc.Ellipse.Leader = CenteredSquareParallelogram(Center, Radius);
    SetEllipseArcStartAngle(arc, StartAngle);
    SetEllipseArcFinishAngle(arc, FinishAngle);
    TModelPointDynArray beziers;
    EllipseArcToBeziers(arc, beziers, false);
    // The arc ends up as an open polyline with no fill; AddArcTrue is the one that keeps it a real
    // arc entity.
    const TModelPointDynArray flat =
        FlattenBezierChain(beziers.data(), int(beziers.size()), 0.0, 0, false);
    return AddPolyline(Entities, Layer, flat, false, Color, -1);
}

TDrawingEntity* Dwg::AddArcTrue(TDrawingBlock& Entities, const std::string& Layer,
                                const TModelPoint& Center, double Radius, double StartAngle,
                                double FinishAngle, TColor Color)
{
    // Each part of the arc is mapped by its own kind: the centre as a point, the radius by the
    // scale and both angles by the rotation. The sweep between the angles thus stays the same.
    return AddColored(Entities, Layer,
                      TDrawingArcData{MapPoint(Entities, Center), MapLength(Entities, Radius),
                                      MapAngle(Entities, StartAngle),
                                      MapAngle(Entities, FinishAngle)},
                      Color);
}

TDrawingEntity* Dwg::AddCircle(TDrawingBlock& Entities, const std::string& Layer,
                               const TModelPoint& Center, double Radius, TColor Color,
                               TColor FillColor)
{
    // Without outline and fill there is nothing to draw, and leaving here saves flattening the
    // circle.
    if (Color == -1 && FillColor == -1)
        return nullptr;
    return AddPolyline(Entities, Layer, FlatCircle(Center, Radius), true, Color, FillColor);
}

TDrawingEntity* Dwg::AddCircleTrue(TDrawingBlock& Entities, const std::string& Layer,
                                   const TModelPoint& Center, double Radius, TColor Color,
                                   TColor FillColor)
{
    TDrawingEntity* circle = nullptr;
    if (Color != -1) {
        // The absolute value keeps the stored radius from going negative when Radius is.
        TDrawingEntity& e = Entities.Add(
            TDrawingCircleData{MapPoint(Entities, Center), std::abs(MapLength(Entities, Radius))});
        AssignLayer(e, Layer);
        SetEntityColor(e, Color);
        circle = &e;
    }
    // Only the outline is a true circle. The fill is a hatch over the flattened one, so its edge
    // is a polygon lying close to the outline.
    if (FillColor != -1)
        AddHatch(Entities, Layer, FlatCircle(Center, Radius), FillColor);
    // Null when only a fill was asked for, as with the polylines.
    return circle;
}

TDrawingEntity* Dwg::AddSolid(TDrawingBlock& Entities, const std::string& Layer,
                              const TModelRect& Rect, TColor Color)
{
    // The third corner lies across from the second: the rectangle is
    // top-left, bottom-left, top-right, bottom-right, not a bow tie.
    return AddSolid(Entities, Layer, TModelPoint{Rect.Xmin, Rect.Ymax},
                    TModelPoint{Rect.Xmin, Rect.Ymin}, TModelPoint{Rect.Xmax, Rect.Ymax},
                    TModelPoint{Rect.Xmax, Rect.Ymin}, Color);
}

TDrawingEntity* Dwg::AddSolid(TDrawingBlock& Entities, const std::string& Layer,
                              const TModelPoint& Point1, const TModelPoint& Point2,
                              const TModelPoint& Point3, const TModelPoint& Point4, TColor Color)
{
    return Quadrilateral<TDrawingSolidData>(Entities, Layer, Point1, Point2, Point3, Point4, Color);
}

TDrawingEntity* Dwg::AddSolid(TDrawingBlock& Entities, const std::string& Layer,
                              const TDoublePoint3D& Point1, const TDoublePoint3D& Point2,
                              const TDoublePoint3D& Point3, const TDoublePoint3D& Point4,
                              TColor Color)
{
    return Quadrilateral<TDrawingSolidData>(Entities, Layer, Point1, Point2, Point3, Point4, Color);
}

TDrawingEntity* Dwg::Add3DFace(TDrawingBlock& Entities, const std::string& Layer,
                               const TModelRect& Rect, TColor Color)
{
    // A face takes its corners round the edge: top-left, bottom-left, bottom-right, top-right.
    // This differs from AddSolid in the last two, so the argument lists of the two cannot be
    // swapped.
    return Add3DFace(Entities, Layer, TModelPoint{Rect.Xmin, Rect.Ymax},
                     TModelPoint{Rect.Xmin, Rect.Ymin}, TModelPoint{Rect.Xmax, Rect.Ymin},
                     TModelPoint{Rect.Xmax, Rect.Ymax}, Color);
}

TDrawingEntity* Dwg::Add3DFace(TDrawingBlock& Entities, const std::string& Layer,
                               const TModelPoint& Point1, const TModelPoint& Point2,
                               const TModelPoint& Point3, const TModelPoint& Point4, TColor Color)
{
    return Quadrilateral<TDrawingFaceData>(Entities, Layer, Point1, Point2, Point3, Point4, Color);
}

TDrawingEntity* Dwg::Add3DFace(TDrawingBlock& Entities, const std::string& Layer,
                               const TDoublePoint3D& Point1, const TDoublePoint3D& Point2,
                               const TDoublePoint3D& Point3, const TDoublePoint3D& Point4,
                               TColor Color)
{
    return Quadrilateral<TDrawingFaceData>(Entities, Layer, Point1, Point2, Point3, Point4, Color);
}

TDrawingEntity* Dwg::AddText(TDrawingBlock& Entities, const std::string& Layer,
                             const TModelPoint& Position, const std::string& Text, double Size,
                             double Angle, int Alignment, int HorzJustification,
                             int VertJustification, TColor TextColor, const std::string& FontName,
                             bool Bold, bool Italic, int Charset)
{
    // The style first: a style the drawing cannot hold adds no text.
    const std::string style =
        RequireTextStyle(Entities.Database(), FontName, Bold, Italic, Charset).Name;
    TDrawingTextData d;
    d.Text = Text;
    d.Position = MapPoint(Entities, Position);
    d.Height = MapLength(Entities, Size);
    d.Rotation = MapAngle(Entities, Angle);
    d.HorizontalAlignment = HorzJustification;
    d.VerticalAlignment = VertJustification;
    // Comes after the two justifications because it overrides them. A caller who wants
    // HorzJustification and VertJustification to count passes an Alignment outside 0 to 14.
    ApplyAlignment(d, Alignment);
    // Copies the position after it was mapped; mapping it again would apply the export transform
    // twice.
    d.AlignmentPoint = d.Position;
    d.StyleName = style;
    TDrawingEntity& e = Entities.Add(std::move(d));
    AssignLayer(e, Layer);
    SetEntityColor(e, TextColor);
    return &e;
}

TDrawingEntity* Dwg::AddMText(TDrawingBlock& Entities, const std::string& Layer,
                              const TModelPoint& Position, double Width, const std::string& Text,
                              double Size, double Angle, int AttachmentPoint, TColor TextColor,
                              const std::string& FontName, bool Bold, bool Italic, int Charset)
{
    // As in AddText, the style is settled before anything is added to the block. The name is
    // copied into a string, so the text does not depend on the style object.
    const std::string style =
        RequireTextStyle(Entities.Database(), FontName, Bold, Italic, Charset).Name;
    TDrawingMTextData d;
    d.Text = Text;
    d.Position = MapPoint(Entities, Position);
    // The width of the text box scales together with the letter height, so the proportion between
    // them is the same at any export scale.
    d.Width = MapLength(Entities, Width);
    d.Height = MapLength(Entities, Size);
    d.Rotation = MapAngle(Entities, Angle);
    d.AttachmentPoint = AttachmentPoint;
    d.StyleName = style;
    TDrawingEntity& e = Entities.Add(std::move(d));
    AssignLayer(e, Layer);
    SetEntityColor(e, TextColor);
    return &e;
}

TDrawingEntity* Dwg::AddInsert(TDrawingBlock& Entities, const std::string& Layer,
                               const TModelPoint& InsertionPoint, const std::string& BlockName,
                               const TDoublePoint3D& Scales, double Rotation)
{
    TDrawingInsertData d;
    // Stores the name as the block itself holds it, not as the caller spelled it. The lookup comes
    // before Add, so an error from it leaves no reference behind.
    d.BlockName = Entities.Database().Block(BlockName).Name();
    d.Position = MapPoint(Entities, InsertionPoint);
    // The scale and rotation of the export go into the reference, and ExportTransform() of the
    // receiving block decides whether they do. The content of the referenced block must then be in
    // plain model coordinates, or the transform would act on it twice.
    d.Scales = {MapLength(Entities, Scales.X), MapLength(Entities, Scales.Y),
                MapLength(Entities, Scales.Z)};
    d.Rotation = MapAngle(Entities, Rotation);
    TDrawingEntity& e = Entities.Add(std::move(d));
    AssignLayer(e, Layer);
    return &e;
}

TDrawingEntity* Dwg::AddSpline(TDrawingBlock&, const std::string&)
{
    return nullptr;
}

TDrawingEntity* Dwg::AddDimension(TDrawingBlock&, const std::string&)
{
    return nullptr;
}

TDrawingEntity* Dwg::AddLeader(TDrawingBlock&, const std::string&)
{
    return nullptr;
}

TDrawingEntity* Dwg::AddHatch(TDrawingBlock& Entities, const std::string& Layer,
                              std::span<const TModelPoint> Points, TColor Color)
{
    // Wraps the points as a single ring, which then becomes the outer one if it has more than two
    // points.
    const TModelPointDynMatrix rings{TModelPointDynArray(Points.begin(), Points.end())};
    return AddHatch(Entities, Layer, rings, Color);
}

TDrawingEntity* Dwg::AddHatch(TDrawingBlock& Entities, const std::string& Layer,
                              std::span<const TModelPoint> Points, std::span<const int32_t> Parts,
                              TColor Color)
{
    // The last indices are passed here, not the counts, so an empty span is given as -1.
    const TModelPointDynMatrix rings = SplitModelPointParts(Points.data(), int(Points.size()) - 1,
                                                            Parts.data(), int(Parts.size()) - 1);
    return AddHatch(Entities, Layer, rings, Color);
}

TDrawingEntity* Dwg::AddHatch(TDrawingBlock& Entities, const std::string& Layer,
                              const TModelPointDynMatrix& Rings, TColor Color)
{
    return HatchOfRings<TModelPoint>(Entities, Layer, Rings, Color);
}

TDrawingEntity* Dwg::AddHatch3D(TDrawingBlock& Entities, const std::string& Layer,
                                const TDoublePoint3DDynMatrix& Rings, TColor Color)
{
    return HatchOfRings<TDoublePoint3D>(Entities, Layer, Rings, Color);
}

TDrawingEntity* Dwg::AddRaster(TDrawingBlock& Entities, const std::string& FileName,
                               const TModelParallelogram& Parallelogram)
{
    // Splits the frame into width, height and rotation, since the raster entity stores these with
    // one corner instead of four corners.
    const TParallelogramValues v = DecomposeParallelogram(Parallelogram);
    TDrawingRasterData d;
    d.FileName = FileName;
    d.Origin = MapPoint(Entities, ParallelogramBaseCorner(Parallelogram));
    d.ScaleFactor = 1.0;
    d.Rotation = MapAngle(Entities, v.Rotation);
    d.ImageWidth = MapLength(Entities, v.Width);
    d.ImageHeight = MapLength(Entities, v.Height);
    // The picture's own size, when its file can be read, keeps its pixels square.
    const QSize pixels = QImageReader(ToQString(FileName)).size();
    if (pixels.isValid()) {
        d.PixelWidth = pixels.width();
        d.PixelHeight = pixels.height();
    }
    return &Entities.Add(std::move(d));
}

// ---------------------------------------------------------------- blocks

std::string Dwg::MakeUniqueBlockName(const TDrawingDatabase& Database,
                                     const std::string& BlockPrefix)
{
    // Tries _1, _2 and so on until a name is free: with *Block_1 and *Block_2 taken, an empty
    // prefix gives *Block_3. The name is not reserved, so the block has to be added before the
    // next call, or the same name comes back.
    const std::string prefix = BlockPrefix.empty() ? "*Block" : BlockPrefix;
    for (int i = 1;; ++i) {
        std::string name = prefix + "_" + std::to_string(i);
        if (!Database.FindBlock(name))
            return name;
    }
}

TDrawingBlock& Dwg::AddBlock(TDrawingDatabase& Database, const std::string& Name,
                             bool FindUniqueName)
{
    // With FindUniqueName the given name serves as a prefix and always gets a number, even when it
    // is free as it stands. Callers who need the final name have to ask the returned block.
    return Database.AddBlock(FindUniqueName ? MakeUniqueBlockName(Database, Name) : Name,
                             TDrawingPoint{});
}

// ---------------------------------------------------------------- reading back

TModelRect Dwg::GetEntityBounds(const TDrawingEntity& Entity)
{
    TDrawingPoint min, max;
    // An entity without a bounding box gives EmptyModelRect, which callers have to tell apart from
    // real bounds.
    if (!Entity.GetBoundingBox(min, max))
        return EmptyModelRect;
    return {min.X, max.Y, max.X, min.Y};
}

void Dwg::GetPolylinePoints(const TDrawingEntity& Entity, TModelPointDynArray& Points)
{
    // Cleared first, so that an entity of another kind gives an empty list and not the points of
    // an earlier call. Only light-weight polylines are read; the points are those stored in the
    // drawing, with the export transform still in them.
    Points.clear();
    if (const auto* d = Entity.As<TDrawingLwPolylineData>())
        for (const auto& v : d->Vertices)
            Points.push_back({v.X, v.Y});
}

TDoublePoint3D4Array Dwg::GetCoordinates(const TDrawingEntity& Face)
{
    // Starts out as zeros, which is what the caller gets for an entity that is not a face.
    TDoublePoint3D4Array result{};
    if (const auto* d = Face.As<TDrawingFaceData>())
        for (size_t i = 0; i < 4; ++i)
            result[i] = {d->Corners[i].X, d->Corners[i].Y, d->Corners[i].Z};
    return result;
}

// ---------------------------------------------------------------- viewport

void Dwg::SetViewPortExtents(TDrawingViewport& ViewPort, const TModelRect& Extents)
{
    SetViewPortExtents(ViewPort,
                       {(Extents.Xmin + Extents.Xmax) / 2, (Extents.Ymin + Extents.Ymax) / 2},
                       Extents.Xmax - Extents.Xmin, Extents.Ymax - Extents.Ymin);
}

void Dwg::SetViewPortExtents(TDrawingViewport& ViewPort, const TModelPoint& Center, double Width,
                             double Height)
{
    ViewPort.Center = {Center.X, Center.Y, 0};
    // The view is three times as wide and high as the extents, so they fill the middle third of it
    // each way: extents 100 wide give a width of 300.
    ViewPort.Width = 3 * Width;
    ViewPort.Height = 3 * Height;
}

// ---------------------------------------------------------------- colours

TColor Dwg::GetColor(const TDrawingEntity& Entity)
{
    // An entity without a colour of its own reads as 0, the same as one that is really black.
    return TColor(Entity.Color().value_or(0));
}

void Dwg::SetEntityColor(TDrawingEntity& Entity, TColor Color)
{
    // Stores a plain RGB value, so a system colour is fixed at what it is at the time of the call.
    Entity.SetColor(Rgb(Color));
}

TColor Dwg::StandardColors(uint8_t ColorIndex, bool BlackBackground)
{
    // Indices 0 and 7 stand for the colour that contrasts with the background, so they are
    // answered before the palette is looked at.
    if (ColorIndex == 0 || ColorIndex == 7)
        return BlackBackground ? 0xFFFFFF : 0;
    return TColor(StandardPaletteColor(ColorIndex));
}

TColor Dwg::StandardColors(uint8_t ColorIndex, TColor BackgroundColor)
{
    const COLORREF b = Rgb(BackgroundColor);
    // The background counts as dark when its three components add up to less than 384, half of
    // 768. A gray of 127 gives 381 and is dark, a gray of 128 gives 384 and is not. The comparison
    // yields a bool and so picks the other overload, not this one again.
    return StandardColors(ColorIndex, GetRValue(b) + GetGValue(b) + GetBValue(b) < 384);
}

// Finds the nearest palette entry by the sum of the differences in red, green and blue. Index 0 is
// left out of the search, so the result lies between 1 and 255. A gray of 130 is 6 away from both
// index 8 (128) and index 252 (132), and between those two the lower index wins.
int Dwg::RGBToStandardColor(TColor Color)
{
    const COLORREF c = Rgb(Color);
    int best = 1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 1; i <= 255; ++i) {
        const COLORREF e = StandardPaletteColor(i);
        const int d = std::abs(GetRValue(c) - GetRValue(e)) +
                      std::abs(GetGValue(c) - GetGValue(e)) + std::abs(GetBValue(c) - GetBValue(e));
        // The first index of the smallest distance wins.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// ---------------------------------------------------------------- texts and names

std::string Dwg::GetMTextFormattedText(const std::string& Text, const std::string& FontName,
                                       TColor FontColor, bool Bold, bool Italic, bool Underline,
                                       TAlignment TextAlignment)
{
    const char* align = TextAlignment == taRightJustify ? "r"
                        : TextAlignment == taCenter     ? "c"
                                                        : "l";
    std::string body;
    for (size_t i = 0; i < Text.size(); ++i) {
        // Only the pair of carriage return and line feed becomes the paragraph code \P, and the
        // extra step skips its second character. A lone one of either is copied as it is.
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
            body += "\\P";
            ++i;
        } else {
            body += Text[i];
        }
    }
    // The braces keep the font, underline and colour codes to this text. The colour is written
    // twice, as the nearest palette index after \C and as the exact value after \c, where the
    // number is decimal with blue in the high byte.
    return std::string("\\pxi,r0.71305,q") + align + ";{\\f" +
           (FontName.empty() ? std::string("Arial") : FontName) + "|b" + (Bold ? "1" : "0") + "|i" +
           (Italic ? "1" : "0") + "|c0|p34;" + (Underline ? "\\L" : "") + "\\C" +
           std::to_string(RGBToStandardColor(FontColor)) + ";\\c" + std::to_string(Rgb(FontColor)) +
           ";" + body + "}";
}

std::string Dwg::ValidDwgName(const std::string& S)
{
    // Letters of every script stay, so that names in other alphabets stay
    // apart; what a name may not hold becomes "_".
    std::string result;
    size_t pos = 0;
    char32_t c = 0;
    // Counts characters, not bytes, so a name in a script of several bytes per letter also keeps
    // up to 30 of them and is not cut inside one.
    for (int n = 0; n < 30 && pos < S.size(); ++n) {
        // Malformed input is turned into the replacement character, which the test below rejects,
        // so it ends as an underscore.
        if (!NextUtf8CodePoint(S, pos, c))
            c = 0xFFFD;
        const bool ascii = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '$' || c == '-' || c == '_';
        // Spaces and punctuation become underscores: "Слой 1/2" gives "Слой_1_2". Different names
        // can meet in one result, as "a b" and "a/b" do, so a caller who needs distinct names has
        // to see to that itself.
        if (ascii || (c >= 0x80 && c != 0xFFFD && QChar::isLetterOrNumber(c)))
            AppendUtf8(result, c);
        else
            result += '_';
    }
    return result;
}

std::string Dwg::FontStyleName(const std::string& FontName, bool Bold, bool Italic, int Charset)
{
    // Four characters: bold, italic and the low byte of the character set as two hex digits.
    // Dropping the zeros at the end keeps the combinations apart, because the full length is
    // fixed. Plain Arial with set 0 stays "Arial", bold gives "Arial_1" and plain with set 204
    // gives "Arial_00CC".
    std::string suffix = std::string(Bold ? "1" : "0") + (Italic ? "1" : "0") +
                         Format("%.2X", unsigned(Charset & 0xFF));
    while (!suffix.empty() && suffix.back() == '0')
        suffix.pop_back();
    return ValidDwgName(FontName + (suffix.empty() ? "" : "_" + suffix));
}

TDrawingTextStyle& Dwg::RequireTextStyle(TDrawingDatabase& Database, const std::string& FontName,
                                         bool Bold, bool Italic, int Charset)
{
    // The name is built from all the properties that matter, so finding it means finding a fitting
    // style. A style already in the drawing is returned untouched, and texts of the same font
    // share one.
    const std::string name = FontStyleName(FontName, Bold, Italic, Charset);
    if (TDrawingTextStyle* style = Database.FindTextStyle(name))
        return *style;
    TDrawingTextStyle& style = Database.AddTextStyle(name);
    style.FontName = FontName;
    style.Bold = Bold;
    style.Italic = Italic;
    style.Charset = Charset;
    style.PitchAndFamily = 0;
    return style;
}

// ---------------------------------------------------------------- save-as types

int Dwg::GetFilterSaveAsType(int FilterIndex)
{
    // Filter indices count from 1, and those out of range are pulled to the nearest end: 0 gives
    // the first entry, 48, and 25 gives the last, -5.
    return kSaveAsTypes[std::clamp(FilterIndex, 1, 20) - 1].SaveAs;
}

std::string Dwg::GetAcSaveAsExt(int SaveAsType)
{
    for (const TSaveAsEntry& e : kSaveAsTypes)
        if (e.SaveAs == SaveAsType)
            return e.Ext;
    // A type that is not in the table is given the extension of an ordinary drawing.
    return ".dwg";
}

// ---------------------------------------------------------------- pictures

void Dwg::ParseMetafile(TDrawingBlock& Entities, const std::string& DwgLayer,
                        const TMetafile* Metafile, const TModelParallelogram& MetafileParallelogram,
                        bool AsBlock, const std::string& BlockPrefix)
{
    if (!Metafile)
        return;
    // Points are placed by their share of the frame: without one every
    // entity would lie at infinity.
    if (Metafile->Width() <= 0 || Metafile->Height() <= 0)
        throw EDrawingError(SNoPictureFrame);
    if (!AsBlock) {
        // The parser gets the frame size along with the parallelogram, to place the picture's
        // points by their share of the frame.
        TMetafileParser parser(Entities, DwgLayer, Metafile->Width(), Metafile->Height(),
                               MetafileParallelogram);
        parser.Parse(*Metafile);
        // What the player could not draw has no entities either: the user
        // learns that the drawing lacks part of the picture.
        if (!parser.SkippedRecords().empty()) {
            std::string types;
            for (std::uint32_t type : parser.SkippedRecords())
                types += (types.empty() ? "" : ", ") + std::to_string(type);
            // Skipped records are only logged. The entities made from the other records stay in
            // the block and the call ends normally.
            WriteToLog(Format(SMetafileRecordsSkipped, types), lpMain);
        }
        return;
    }
    // The name is made unique here and passed to AddBlock as final, because the reference below
    // needs exactly the same one.
    const std::string name =
        MakeUniqueBlockName(Entities.Database(), BlockPrefix.empty() ? "Metafile" : BlockPrefix);
    TDrawingBlock& block = AddBlock(Entities.Database(), name, false);
    // The picture goes into the block upright; the reference turns it about
    // the parallelogram's own base corner, which is where the upright
    // picture's base corner lands when turned about the centre.
    const double rotation = ParallelogramRotation(MetafileParallelogram);
    TModelParallelogram upright = MetafileParallelogram;
    SetParallelogramRotation(upright, 0);
    // Calls itself once with AsBlock off, which runs the parser on the new block and also logs the
    // skipped records. The reference is added afterwards, at scale 1, since the upright frame
    // already has the full size.
    ParseMetafile(block, DwgLayer, Metafile, upright, false, "");
    AddInsert(Entities, DwgLayer, ParallelogramBaseCorner(MetafileParallelogram), name, {1, 1, 1},
              rotation);
}

void AddDwgUtilsUnit(TStartupList& List)
{
    // Registers the reset of the export transform as a start-up step, so exports begin from the
    // identity until a caller sets a matrix.
    List.AddUnit("DwgUtils", [] { Dwg::Initialize(); });
}

} // namespace ovl
