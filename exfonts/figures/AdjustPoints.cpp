/*
 * Maps each kind of figure to a small set of draggable points and turns a moved point back into
 * the figure's own fields. The index is the shared contract: reading and moving both check it
 * against AdjustPointNumber, then pick a branch by kind, so the count, the getter and the mover
 * must agree on what each index means. Rectangle corners and circle points are computed on demand
 * from two corners or from centre and radius. Polyline edits work on a copy of the points that is
 * handed back through SetPoints. Deletion can renumber points, so indexes obtained earlier no
 * longer hold.
 */
#include "exfonts/figures/AdjustPoints.h"

#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/figures/RectangleFigure.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

/// Collinearity tolerance of the slopes of two successive polyline steps.
constexpr double CollinearSlopeTolerance = 0.01;

/// The corners of a rectangle figure in the order of its adjust points.
constexpr int RectangleAdjustPoints = 4;
constexpr int CircleAdjustPoints = 5;
constexpr int ArcAdjustPoints = 3;

// The kind tests decide which class a figure is cast to further down. A kind listed under the
// wrong test makes the reference dynamic_cast throw std::bad_cast.
bool IsPointKind(TFigureKind Kind)
{
    return Kind == fkPoint || Kind == fkChar || Kind == fkBitmap || Kind == fkContact;
}

// These kinds store two opposite corners, read through TLineFigure; the other two corners are
// derived.
bool IsRectangleKind(TFigureKind Kind)
{
    return Kind == fkRectangle || Kind == fkFillRectangle || Kind == fkTextInRect;
}

bool IsPolyLineKind(TFigureKind Kind)
{
    return Kind == fkPolyline || Kind == fkPolygon || Kind == fkBezier || Kind == fkFillBezier;
}

bool IsBezierKind(TFigureKind Kind)
{
    return Kind == fkBezier || Kind == fkFillBezier;
}

bool IsArcKind(TFigureKind Kind)
{
    return Kind == fkArc || Kind == fkPie || Kind == fkChord;
}

// Exact comparison: points that differ by the smallest fraction count as different.
bool SamePoint(TSinglePoint a, TSinglePoint b)
{
    return a.x == b.x && a.y == b.y;
}

/// The rectangle corner `Index` (0 to 3, counter-clockwise from Pos(0)).
TSinglePoint RectangleCorner(const TLineFigure& Figure, int Index)
{
    const TSinglePoint p0 = Figure.Pos(0);
    const TSinglePoint p1 = Figure.Pos(1);
    switch (Index) {
    case 0:
        return p0;
    case 1:
        return {p1.x, p0.y};
    case 2:
        return p1;
    default:
        return {p0.x, p1.y};
    }
}

// Changes only the coordinates the corner is made of, so the opposite corner stays put. With
// Pos(0) = (0, 0) and Pos(1) = (10, 5), moving corner 1 to (12, -1) gives (0, -1) and (12, 5);
// corner 3 remains (0, 5). The corners are not reordered if one is dragged past the other.
void MoveRectangleCorner(TLineFigure& Figure, int Index, TSinglePoint APos)
{
    TSinglePoint p0 = Figure.Pos(0);
    TSinglePoint p1 = Figure.Pos(1);
    switch (Index) {
    case 0:
        p0 = APos;
        break;
    case 1:
        p1.x = APos.x;
        p0.y = APos.y;
        break;
    case 2:
        p1 = APos;
        break;
    default:
        p0.x = APos.x;
        p1.y = APos.y;
        break;
    }
    Figure.SetPos(0, p0);
    Figure.SetPos(1, p1);
}

/// Point `Index` of a circle: the centre, then the points at 0, 90, 180 and
/// 270 degrees (y upwards).
TSinglePoint CircleAdjustPoint(const TCircleFigure& Figure, int Index)
{
    const TSinglePoint c = Figure.Pos();
    const float r = Figure.Radius();
    switch (Index) {
    case 0:
        return c;
    case 1:
        return {c.x + r, c.y};
    case 2:
        return {c.x, c.y + r};
    case 3:
        return {c.x - r, c.y};
    default:
        return {c.x, c.y - r};
    }
}

// Points 1 and 3 use only the x distance from the centre, points 2 and 4 only the y distance. With
// the centre at (10, 10), point 1 dropped at (4, 30) gives radius 6; the absolute value keeps the
// radius from going negative.
void MoveCircleAdjustPoint(TCircleFigure& Figure, int Index, TSinglePoint APos)
{
    const TSinglePoint c = Figure.Pos();
    if (Index == 0)
        Figure.SetPos(APos);
    else if (Index == 1 || Index == 3)
        Figure.SetRadius(std::fabs(APos.x - c.x));
    else
        Figure.SetRadius(std::fabs(APos.y - c.y));
}

/// `Other` moved along its ray from `Centre` from radius `OldRadius` to
/// `NewRadius`, each offset taken to the nearest integer.
TSinglePoint ScaleAlongRay(TSinglePoint Centre, TSinglePoint Other, double OldRadius,
                           double NewRadius)
{
    // OldRadius must not be zero; the caller sees to that. Offset (6, 8) going from radius 10 to
    // 15 has k = 1.5 and becomes (9, 12).
    const double k = NewRadius / OldRadius;
    return {Centre.x + static_cast<float>(Round((Other.x - Centre.x) * k)),
            Centre.y + static_cast<float>(Round((Other.y - Centre.y) * k))};
}

void MoveArcAdjustPoint(TArcFigure& Figure, int Index, TSinglePoint APos)
{
    const TSinglePoint c = Figure.Pos();
    // The angle points are absolute positions, so they shift with the centre; otherwise the sweep
    // would change and they would leave the circle.
    if (Index == 0) {
        const float dx = APos.x - c.x;
        const float dy = APos.y - c.y;
        Figure.SetPos(APos);
        Figure.SetAngle1({Figure.Angle1().x + dx, Figure.Angle1().y + dy});
        Figure.SetAngle2({Figure.Angle2().x + dx, Figure.Angle2().y + dy});
        return;
    }
    // The old radius is needed for the scale factor, so it is read before SetRadius replaces it.
    const double oldRadius = Figure.Radius();
    const double r = std::hypot(APos.x - c.x, APos.y - c.y);
    if (Index == 1) {
        Figure.SetAngle1(APos);
        // With an old radius of 1 or less the ratio could blow up or divide by zero, so the other
        // angle point stays where it is.
        if (oldRadius > 1)
            Figure.SetAngle2(ScaleAlongRay(c, Figure.Angle2(), oldRadius, r));
    } else {
        Figure.SetAngle2(APos);
        if (oldRadius > 1)
            Figure.SetAngle1(ScaleAlongRay(c, Figure.Angle1(), oldRadius, r));
    }
    Figure.SetRadius(static_cast<float>(r));
}

/// Deletes repeated points, the closing point of a polygon, then redundant
/// middle points; true when any point went.
bool DeleteBadPolyLinePoints(TPolyLineFigure& Figure)
{
    TSinglePointDynArray p = Figure.Points();
    const std::size_t before = p.size();
    // Walking from the end keeps the indexes still to be visited valid after an erase. A run of
    // equal points shrinks to its first one.
    for (std::size_t i = p.size(); i-- > 1;) {
        if (SamePoint(p[i], p[i - 1]))
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Runs after the repeats are gone, so a single pop is enough: A B C A becomes A B C.
    if (Figure.FigureKind() == fkPolygon && p.size() > 2 && SamePoint(p.back(), p.front()))
        p.pop_back();
    // Tests p[i - 1] against its neighbours; the first and last points are never candidates. From
    // (0, 0), (10, 10), (30, 30) both step ratios are 2 and the middle point goes; with (30, 40)
    // they are 2 and 3 and it stays. Horizontal and vertical runs have their own tests because the
    // ratios would divide by zero.
    for (std::size_t i = p.size(); i-- > 2;) {
        const double dx1 = p[i - 1].x - p[i - 2].x;
        const double dx2 = p[i].x - p[i - 1].x;
        const double dy1 = p[i - 1].y - p[i - 2].y;
        const double dy2 = p[i].y - p[i - 1].y;
        const bool redundant =
            (dx1 == 0 && dx2 == 0) || (dy1 == 0 && dy2 == 0) ||
            (dx1 != 0 && dy1 != 0 && std::fabs(dx2 / dx1 - dy2 / dy1) < CollinearSlopeTolerance);
        if (redundant && p.size() > 2)
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i - 1));
    }
    // Points are only ever removed here, so an equal size means nothing changed.
    const bool changed = p.size() != before;
    if (changed)
        Figure.SetPoints(std::move(p));
    return changed;
}

} // namespace

int AdjustPointNumber(const TExFontFigure& Figure)
{
    const TFigureKind kind = Figure.FigureKind();
    if (IsPointKind(kind))
        return 1;
    if (kind == fkLine)
        return 2;
    if (IsRectangleKind(kind))
        return RectangleAdjustPoints;
    // Tested by class, so the count comes from the points themselves; an empty polyline gives 0
    // and every index is then refused.
    if (const auto* poly = dynamic_cast<const TPolyLineFigure*>(&Figure))
        return poly->PointCount();
    if (IsArcKind(kind))
        return ArcAdjustPoints;
    if (kind == fkCircle || kind == fkFillCircle)
        return CircleAdjustPoints;
    return 0;
}

TSinglePoint GetAdjustPoint(const TExFontFigure& Figure, int PointIndex, TAPKind& APKind)
{
    if (PointIndex < 0 || PointIndex >= AdjustPointNumber(Figure))
        return {};
    const TFigureKind kind = Figure.FigureKind();
    // Set only once the index is accepted; just Bézier control points and some arc centres change
    // it below.
    APKind = akVertex;
    if (IsPointKind(kind))
        return dynamic_cast<const TPointFigure&>(Figure).Pos();
    if (kind == fkLine)
        return dynamic_cast<const TLineFigure&>(Figure).Pos(PointIndex);
    if (IsRectangleKind(kind))
        return RectangleCorner(dynamic_cast<const TLineFigure&>(Figure), PointIndex);
    if (IsPolyLineKind(kind)) {
        // A chain runs vertex, control, control, vertex: indexes 0, 3, 6 are vertices, while 1, 2,
        // 4, 5 are control points.
        if (IsBezierKind(kind) && PointIndex % 3 != 0)
            APKind = akRib;
        return dynamic_cast<const TPolyLineFigure&>(Figure).Points()[PointIndex];
    }
    if (IsArcKind(kind)) {
        const auto& arc = dynamic_cast<const TArcFigure&>(Figure);
        if (PointIndex == 0) {
            // The centre is a corner of a pie's outline, but lies off the outline of an arc or
            // chord.
            if (kind != fkPie)
                APKind = akRib;
            return arc.Pos();
        }
        return PointIndex == 1 ? arc.Angle1() : arc.Angle2();
    }
    // Circles are what remains: a kind without adjust points has count 0 and was turned away by
    // the range check.
    return CircleAdjustPoint(dynamic_cast<const TCircleFigure&>(Figure), PointIndex);
}

void MoveAdjustPointTo(TExFontFigure& Figure, int PointIndex, TSinglePoint APos)
{
    if (PointIndex < 0 || PointIndex >= AdjustPointNumber(Figure))
        return;
    const TFigureKind kind = Figure.FigureKind();
    if (IsPointKind(kind)) {
        dynamic_cast<TPointFigure&>(Figure).SetPos(APos);
    } else if (kind == fkLine) {
        dynamic_cast<TLineFigure&>(Figure).SetPos(PointIndex, APos);
    } else if (IsRectangleKind(kind)) {
        MoveRectangleCorner(dynamic_cast<TLineFigure&>(Figure), PointIndex, APos);
    } else if (IsPolyLineKind(kind)) {
        auto& poly = dynamic_cast<TPolyLineFigure&>(Figure);
        TSinglePointDynArray points = poly.Points();
        // Only this point moves; the control points beside a Bézier vertex do not follow it.
        points[PointIndex] = APos;
        poly.SetPoints(std::move(points));
    } else if (IsArcKind(kind)) {
        MoveArcAdjustPoint(dynamic_cast<TArcFigure&>(Figure), PointIndex, APos);
    } else {
        MoveCircleAdjustPoint(dynamic_cast<TCircleFigure&>(Figure), PointIndex, APos);
    }
}

void DeletePoint(TExFontFigure& Figure, int PointIndex)
{
    auto* poly = dynamic_cast<TPolyLineFigure*>(&Figure);
    if (!poly || PointIndex < 0 || PointIndex >= poly->PointCount())
        return;
    TSinglePointDynArray points = poly->Points();
    const int count = poly->PointCount();
    int first = PointIndex;
    int last = PointIndex;
    if (IsBezierKind(Figure.FigureKind())) {
        // Three neighbouring points go together, which keeps the vertices at multiples of 3. Of 7
        // points, index 3 removes 2 to 4 and index 6 removes 4 to 6; either way 4 remain.
        first = PointIndex == 0 ? 0 : PointIndex == count - 1 ? count - 3 : PointIndex - 1;
        last = first + 2;
    }
    // A chain shorter than three points loses what it has.
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    points.erase(points.begin() + first, points.begin() + last + 1);
    poly->SetPoints(std::move(points));
}

bool DeleteBadPoints(TExFontFigure& Figure)
{
    const TFigureKind kind = Figure.FigureKind();
    if (kind == fkTextInRect) {
        dynamic_cast<TRectangleFigure&>(Figure).Normalize();
        return false;
    }
    // Bézier chains are left out, since removing single points would break their grouping by
    // three.
    if (kind == fkPolyline || kind == fkPolygon)
        return DeleteBadPolyLinePoints(dynamic_cast<TPolyLineFigure&>(Figure));
    return false;
}

} // namespace ovl
