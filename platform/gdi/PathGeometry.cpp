/*
 * Converts figures between parallel arrays of integer points and types and Qt paths, and builds
 * ellipses, arcs and regions on top of that. Curves are worked out in floating point and rounded
 * when they go back into the arrays. Ellipses and arcs start as Qt paths and pass through
 * AppendPainterPath, while PathRegion goes the other way through ToPainterPath. The functions
 * share no state.
 */
#include "platform/gdi/PathGeometry.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

// The close flag is a bit added to the type: a closing line is 2 | 1 = 3 and equals PT_LINETO only
// once the bit is masked off.
uint8_t BaseType(uint8_t t)
{
    return uint8_t(t & ~PT_CLOSEFIGURE);
}

struct TPointF {
    double X, Y;
};

TPointF Mid(TPointF a, TPointF b)
{
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

// The cross product of chord and offset, divided by the chord's length, is the height over the
// chord. For p (3, 4) and a chord from (0, 0) to (10, 0) that is 40 / 10 = 4.
double DistanceToChord(TPointF p, TPointF a, TPointF b)
{
    double dx = b.X - a.X, dy = b.Y - a.Y;
    double len = std::hypot(dx, dy);
    // A curve ending where it starts has a chord of length zero; measuring to the point avoids the
    // division by zero.
    if (len == 0)
        return std::hypot(p.X - a.X, p.Y - a.Y);
    return std::abs((p.X - a.X) * dy - (p.Y - a.Y) * dx) / len;
}

// De Casteljau halving until both control points lie within tolerance of the chord.
void Subdivide(TPointF p0, TPointF p1, TPointF p2, TPointF p3, int depth, std::vector<TPointF>& out)
{
    constexpr double kTolerance = 0.25;
    // The depth limit bounds the recursion to 2^16 pieces, whatever the coordinates are.
    if (depth >= 16 ||
        (DistanceToChord(p1, p0, p3) <= kTolerance && DistanceToChord(p2, p0, p3) <= kTolerance)) {
        // Only the end point is stored, since the start is the previous piece's end or the
        // caller's current point.
        out.push_back(p3);
        return;
    }
    // m is the curve's point at half the parameter; p0, a, d, m and m, e, c, p3 control the
    // halves. Coordinates 0, 0, 8, 8 give a = 0, b = 4, c = 8, d = 2, e = 6, m = 4.
    TPointF a = Mid(p0, p1), b = Mid(p1, p2), c = Mid(p2, p3);
    TPointF d = Mid(a, b), e = Mid(b, c);
    TPointF m = Mid(d, e);
    Subdivide(p0, a, d, m, depth + 1, out);
    Subdivide(m, e, c, p3, depth + 1, out);
}

TPoint Round(double x, double y)
{
    return {int(std::lround(x)), int(std::lround(y))};
}

// Parametric angle (degrees, counter-clockwise on screen) of the ellipse point on
// the ray from the centre through p.
double RayAngle(double cx, double cy, double rx, double ry, TPoint p)
{
    double dx = p.X - cx;
    double dyUp = cy - p.Y;
    // Cross-scaling by the radii turns the ray's angle into the ellipse parameter and keeps the
    // quadrant. With rx = 20, ry = 10 and a point 10 right and 10 up, the 45 degree ray gives
    // atan2(200, 100), about 63.4. A zero radius would wipe out a component, hence the unscaled
    // fallback.
    if (rx > 0 && ry > 0)
        return std::atan2(dyUp * rx, dx * ry) * 180.0 / std::numbers::pi;
    return std::atan2(dyUp, dx) * 180.0 / std::numbers::pi;
}

} // namespace

bool ValidPathTypes(std::span<const uint8_t> types)
{
    size_t i = 0;
    while (i < types.size()) {
        uint8_t t = BaseType(types[i]);
        if (t == PT_MOVETO) {
            if (types[i] & PT_CLOSEFIGURE)
                return false;
            ++i;
        } else if (t == PT_LINETO) {
            ++i;
        } else if (t == PT_BEZIERTO) {
            // The length test comes first, so the two reads ahead stay in range. Only the third
            // point of a curve may carry the close flag.
            if (i + 3 > types.size() || BaseType(types[i + 1]) != PT_BEZIERTO ||
                BaseType(types[i + 2]) != PT_BEZIERTO || (types[i] & PT_CLOSEFIGURE) ||
                (types[i + 1] & PT_CLOSEFIGURE))
                return false;
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// Both vectors are replaced together at the end; types must be at least as long as points, because
// it is indexed by the same i.
void FlattenPathPoints(std::vector<TPoint>& points, std::vector<uint8_t>& types)
{
    std::vector<TPoint> outPoints;
    std::vector<uint8_t> outTypes;
    for (size_t i = 0; i < points.size();) {
        if (BaseType(types[i]) == PT_BEZIERTO && i > 0 && i + 2 < points.size()) {
            TPoint q0 = points[i - 1];
            std::vector<TPointF> flat;
            Subdivide({double(q0.X), double(q0.Y)}, {double(points[i].X), double(points[i].Y)},
                      {double(points[i + 1].X), double(points[i + 1].Y)},
                      {double(points[i + 2].X), double(points[i + 2].Y)}, 0, flat);
            TPoint last = q0;
            for (size_t k = 0; k < flat.size(); ++k) {
                TPoint p = Round(flat[k].X, flat[k].Y);
                bool final = k + 1 == flat.size();
                // Points that round onto the previous pixel are dropped, but the final one is kept
                // even then, so a curve yields at least one line and the close flag below has a
                // point to sit on.
                if (p == last && !final)
                    continue;
                outPoints.push_back(final ? points[i + 2] : p);
                outTypes.push_back(PT_LINETO);
                last = p;
            }
            if (types[i + 2] & PT_CLOSEFIGURE)
                outTypes.back() |= PT_CLOSEFIGURE;
            i += 3;
        } else {
            outPoints.push_back(points[i]);
            outTypes.push_back(types[i]);
            ++i;
        }
    }
    points = std::move(outPoints);
    types = std::move(outTypes);
}

QPainterPath ToPainterPath(std::span<const TPoint> points, std::span<const uint8_t> types)
{
    QPainterPath path;
    for (size_t i = 0; i < points.size() && i < types.size();) {
        uint8_t t = BaseType(types[i]);
        if (t == PT_MOVETO) {
            path.moveTo(points[i].X, points[i].Y);
            ++i;
            continue;
        }
        size_t last = i;
        // A Bezier point without two more behind it is drawn as a line instead of reading past the
        // end.
        if (t == PT_BEZIERTO && i + 2 < points.size()) {
            path.cubicTo(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y,
                         points[i + 2].X, points[i + 2].Y);
            last = i + 2;
        } else {
            path.lineTo(points[i].X, points[i].Y);
        }
        if (types[last] & PT_CLOSEFIGURE)
            path.closeSubpath();
        i = last + 1;
    }
    return path;
}

void AppendPainterPath(const QPainterPath& path, std::vector<TPoint>& points,
                       std::vector<uint8_t>& types)
{
    size_t figureStart = points.size();
    // Qt elements carry no close flag, so a figure counts as closed when its last rounded point
    // equals its first. The size test keeps a lone move from being compared with itself.
    auto closeIfReturned = [&] {
        if (points.size() > figureStart + 1 && points.back() == points[figureStart])
            types.back() |= PT_CLOSEFIGURE;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        QPainterPath::Element e = path.elementAt(i);
        TPoint p = Round(e.x, e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfReturned();
            figureStart = points.size();
            points.push_back(p);
            types.push_back(PT_MOVETO);
            break;
        case QPainterPath::LineToElement:
            points.push_back(p);
            types.push_back(PT_LINETO);
            break;
        // Qt stores a cubic as one curve element and two data elements; all three land here and
        // form the PT_BEZIERTO triple.
        default:
            points.push_back(p);
            types.push_back(PT_BEZIERTO);
            break;
        }
    }
    // The last figure has no following move to trigger the check.
    closeIfReturned();
}

TRegion PathRegion(std::span<const TPoint> points, std::span<const uint8_t> types, int fillMode)
{
    QPainterPath path = ToPainterPath(points, types);
    Qt::FillRule rule = fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    QRegion region;
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    for (const QPolygonF& poly : polygons) {
        QRegion part(poly.toPolygon(), rule);
        // Under the odd-even rule a point inside two figures is outside, so xor cuts a small
        // square out of a larger one around it.
        region = rule == Qt::WindingFill ? region.united(part) : region.xored(part);
    }
    return TRegion(region);
}

namespace {

QRectF EllipseBox(const TRect& box)
{
    // The outline runs through the outer pixels, so the right and bottom pixel
    // centres are right - 1 and bottom - 1.
    return QRectF(box.Left, box.Top, box.Width() - 1, box.Height() - 1);
}

} // namespace

void EllipsePathPoints(const TRect& box, std::vector<TPoint>& points, std::vector<uint8_t>& types)
{
    QPainterPath path;
    path.addEllipse(EllipseBox(box));
    AppendPainterPath(path, points, types);
}

QPainterPath ArcPainterPath(TDrawCall::TKind kind, const TRect& box, TPoint start, TPoint end,
                            int arcDirection)
{
    QRectF r = EllipseBox(box);
    double cx = r.center().x(), cy = r.center().y();
    double rx = r.width() / 2, ry = r.height() / 2;
    double a0 = RayAngle(cx, cy, rx, ry, start);
    double a1 = RayAngle(cx, cy, rx, ry, end);
    // The angles differ by less than 720 either way, so the sum is positive and fmod yields 0 to
    // below 360. From 90 to 0 degrees: 630 mod 360 = 270 counter-clockwise, or 270 - 360 = -90
    // clockwise.
    double sweep = std::fmod(a1 - a0 + 720.0, 360.0);
    if (arcDirection == AD_CLOCKWISE)
        sweep = sweep == 0 ? -360.0 : sweep - 360.0;
    else if (sweep == 0)
        sweep = 360.0;
    QPainterPath path;
    if (kind == TDrawCall::dcPie) {
        path.moveTo(cx, cy);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else {
        // Without this move arcTo would first draw a line from the path's origin to the arc. The
        // pie wants such a line, from the centre.
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        if (kind == TDrawCall::dcChord)
            path.closeSubpath();
    }
    return path;
}

void ArcPathPoints(TDrawCall::TKind kind, const TRect& box, TPoint start, TPoint end,
                   int arcDirection, std::vector<TPoint>& points, std::vector<uint8_t>& types)
{
    AppendPainterPath(ArcPainterPath(kind, box, start, end, arcDirection), points, types);
}

} // namespace ovl
