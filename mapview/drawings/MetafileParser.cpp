#include "mapview/drawings/MetafileParser.h"

#include "geometry/curves/CurveFlattening.h"
#include "geometry/curves/Ellipses.h"
#include "geometry/primitives/Parallelograms.h"
#include "mapview/drawings/Dwg.h"
#include "platform/gdi/metafiles/Metafile.h"
#include "platform/gdi/metafiles/MetafileReader.h"
#include "platform/rtl/Utf8.h"

#include <QRegion>

#include <cmath>

namespace ovl {

namespace {

constexpr TColor kBlack = 0;

/// The value to the nearest integer, halves to the even one.
double NearestInteger(double v)
{
    return std::nearbyint(v);
}

/// The ring closed by its first point.
TModelPointDynArray Closed(TModelPointDynArray ring)
{
    if (!ring.empty())
        ring.push_back(ring.front());
    return ring;
}

} // namespace

TMetafileParser::TMetafileParser(TDrawingBlock& entities, std::string layer, int width, int height,
                                 const TModelParallelogram& parallelogram)
    : TDeviceContext(TDeviceKind::dkMemory, TSize{16, 16}), FEntities(entities),
      FLayer(std::move(layer)), FWidth(width), FHeight(height), FParallelogram(parallelogram),
      FRotation(ParallelogramRotation(parallelogram))
{
    const TModelPoint o = Map(0, 0);
    const TModelPoint x = Map(1000, 0);
    const TModelPoint y = Map(0, 1000);
    FScale = std::sqrt(std::hypot(x.X - o.X, x.Y - o.Y) * std::hypot(y.X - o.X, y.Y - o.Y)) / 1000;
}

void TMetafileParser::Parse(const TMetafile& metafile)
{
    FSkipped.clear();
    const TMetafileReader* source = metafile.Source();
    if (!source) {
        metafile.Play(*this, 0, 0);
        return;
    }
    TMetafilePlayOptions options;
    options.OnSkipped = [this](std::uint32_t type) { FSkipped.push_back(type); };
    source->Play(*this, source->FrameOnto({0, 0, metafile.Width(), metafile.Height()}), options);
}

TModelPoint TMetafileParser::Map(double x, double y) const
{
    const double u = x / FWidth;
    const double v = 1 - y / FHeight;
    const auto& c = FParallelogram.Corners;
    return {(c[2].X - c[1].X) * u + (c[0].X - c[1].X) * v,
            (c[2].Y - c[1].Y) * u + (c[0].Y - c[1].Y) * v};
}

TModelPointDynArray TMetafileParser::MapAll(std::span<const TPoint> points) const
{
    TModelPointDynArray result;
    result.reserve(points.size());
    for (const TPoint& p : points)
        result.push_back(Map(p.X, p.Y));
    return result;
}

TModelPointDynArray TMetafileParser::RectangleRing(const TRect& r) const
{
    return {Map(r.Left, r.Top), Map(r.Left, r.Bottom), Map(r.Right, r.Bottom), Map(r.Right, r.Top),
            Map(r.Left, r.Top)};
}

bool TMetafileParser::Strokes() const
{
    // Every pen but the null one strokes, one made by EXTCREATEPEN too: the
    // picture shows the lines of a geometric or styled pen, and a drawing
    // without them would lose what the picture shows.
    return State().Pen.Style != PS_NULL;
}

bool TMetafileParser::Fills() const
{
    return State().Brush.Style != BS_HOLLOW;
}

void TMetafileParser::FillAndStroke(const TModelPointDynMatrix& rings, bool isPolygon)
{
    if (Fills() && isPolygon)
        Dwg::AddHatch(FEntities, FLayer, rings, TColor(State().Brush.Color));
    if (Strokes())
        for (const auto& ring : rings)
            Dwg::AddPolyline(FEntities, FLayer, ring, isPolygon, TColor(State().Pen.Color), -1);
}

void TMetafileParser::BlackOutline(const TRect& r)
{
    Dwg::AddPolyline(FEntities, FLayer, RectangleRing(r), true, kBlack, -1);
}

void TMetafileParser::Render(const TDrawCall& call)
{
    // The records arrive played, as the picture draws them. A rounded
    // rectangle comes as its outline, whose corners are quarters of an
    // ellipse of the record's corner size: the size is the corner's width and
    // height, so taking it for radii would give the drawing corners twice as
    // large as the picture's. ARCTO and ANGLEARC come as the line from the
    // current position to the arc's start and then the arc: the picture draws
    // that line, and an outline they close would have a gap without it.
    switch (call.Kind) {
    case TDrawCall::dcPixel:
        Dwg::AddPoint(FEntities, FLayer, Map(call.Points[0].X, call.Points[0].Y),
                      TColor(call.Color));
        break;
    case TDrawCall::dcPolyline:
        // A line from the current position, of one point or of a point list,
        // arrives here as a polyline from that position and stays one: a line
        // of one point is still drawn, so it is not dropped.
        Polylines(call, false);
        break;
    case TDrawCall::dcPolygon:
        Polylines(call, true);
        break;
    case TDrawCall::dcRectangle:
        FillAndStroke({RectangleRing(call.Rect)}, true);
        break;
    case TDrawCall::dcEllipse:
        Ellipse(call.Rect);
        break;
    case TDrawCall::dcArc:
    case TDrawCall::dcPie:
    case TDrawCall::dcChord:
        ArcShape(call);
        break;
    case TDrawCall::dcBezier:
        if (call.Points.size() >= 2) {
            const TModelPointDynArray points = MapAll(call.Points);
            FillAndStroke({FlattenBezierChain(points.data(), int(points.size()), 0.0, 0, false)},
                          false);
        }
        break;
    case TDrawCall::dcFillRect:
    case TDrawCall::dcInvertRect:
        BlackOutline(call.Rect);
        break;
    case TDrawCall::dcFrameRect:
        FillAndStroke({RectangleRing(call.Rect)}, true);
        break;
    case TDrawCall::dcFillRegion:
        if (call.Region)
            for (const QRect& r : call.Region->Qt())
                BlackOutline({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        break;
    case TDrawCall::dcFrameRegion:
        if (call.Region)
            for (const QRect& r : call.Region->Qt())
                FillAndStroke({RectangleRing({r.left(), r.top(), r.right() + 1, r.bottom() + 1})},
                              true);
        break;
    case TDrawCall::dcStrokePath:
    case TDrawCall::dcFillPath:
    case TDrawCall::dcStrokeFillPath:
        Path(call);
        break;
    case TDrawCall::dcText:
        Text(call);
        break;
    case TDrawCall::dcFocusRect:
        break;
    }
}

bool TMetafileParser::RenderBlit(const TBlitCall& call, const QImage*)
{
    BlackOutline(call.Dest);
    return true;
}

void TMetafileParser::Polylines(const TDrawCall& call, bool isPolygon)
{
    // One part: a polygon is closed by its first point; several: each ring.
    TModelPointDynMatrix rings;
    size_t start = 0;
    for (int count : call.Counts) {
        if (count < 0 || start + size_t(count) > call.Points.size())
            break;
        TModelPointDynArray ring = MapAll(std::span(call.Points).subspan(start, size_t(count)));
        start += size_t(count);
        if (call.Counts.size() == 1 && ring.size() < 2)
            return;
        rings.push_back(isPolygon ? Closed(std::move(ring)) : std::move(ring));
    }
    FillAndStroke(rings, isPolygon);
}

void TMetafileParser::Ellipse(const TRect& box)
{
    const TModelParallelogram p{
        {Map(box.Left, box.Top), Map(box.Left, box.Bottom), Map(box.Right, box.Bottom)}};
    const auto beziers = ParallelogramEllipseBeziers(p);
    FillAndStroke({FlattenBezierChain(beziers.data(), int(beziers.size()), 0.0, 0, false)}, true);
}

void TMetafileParser::ArcShape(const TDrawCall& call)
{
    if (!Strokes() || call.Points.size() < 2)
        return;
    const TRect& b = call.Rect;
    const int cx = (b.Left + b.Right) / 2;
    const int cy = (b.Top + b.Bottom) / 2;
    const double startDevice = std::atan2(call.Points[0].Y - cy, call.Points[0].X - cx);
    const double finishDevice = std::atan2(call.Points[1].Y - cy, call.Points[1].X - cx);
    // The angles of the drawing are those of the mapped directions: the
    // frame's Y runs down, the drawing's up, and the parallelogram may turn.
    const TModelPoint c = Map(cx, cy);
    const auto modelAngle = [&](double a) {
        const TModelPoint p = Map(cx + std::cos(a), cy + std::sin(a));
        return std::atan2(p.Y - c.Y, p.X - c.X);
    };
    double start = modelAngle(startDevice);
    double finish = modelAngle(finishDevice);
    if (State().ArcDirection == AD_CLOCKWISE)
        std::swap(start, finish);
    const double radius = ((b.Right - b.Left) / 2.0 + (b.Bottom - b.Top) / 2.0) / 2 * FScale;
    const TColor pen = TColor(State().Pen.Color);
    Dwg::AddArc(FEntities, FLayer, c, radius, start, finish, pen);

    const auto end = [&](double a) {
        return Map(cx + NearestInteger(std::cos(a) * (b.Right - b.Left) / 2),
                   cy + NearestInteger(std::sin(a) * (b.Bottom - b.Top) / 2));
    };
    if (call.Kind == TDrawCall::dcChord) {
        Dwg::AddLine(FEntities, FLayer, end(startDevice), end(finishDevice), pen);
    } else if (call.Kind == TDrawCall::dcPie) {
        Dwg::AddLine(FEntities, FLayer, c, end(startDevice), pen);
        Dwg::AddLine(FEntities, FLayer, c, end(finishDevice), pen);
    }
}

void TMetafileParser::Path(const TDrawCall& call)
{
    struct TFigure {
        TModelPointDynArray Points;
        bool Closed = false;
    };
    std::vector<TFigure> figures;
    const auto& pts = call.Points;
    const auto& types = call.Types;
    for (size_t i = 0; i < pts.size() && i < types.size(); ++i) {
        const uint8_t kind = types[i] & ~PT_CLOSEFIGURE;
        if (kind == PT_MOVETO || figures.empty())
            figures.emplace_back();
        TFigure& f = figures.back();
        if (kind == PT_BEZIERTO && i + 2 < pts.size() && !f.Points.empty()) {
            const TModelPoint chain[4] = {f.Points.back(), Map(pts[i].X, pts[i].Y),
                                          Map(pts[i + 1].X, pts[i + 1].Y),
                                          Map(pts[i + 2].X, pts[i + 2].Y)};
            const TModelPointDynArray flat = FlattenBezierChain(chain, 4, 0.0, 0, false);
            f.Points.insert(f.Points.end(), flat.begin() + 1, flat.end());
            i += 2;
        } else {
            f.Points.push_back(Map(pts[i].X, pts[i].Y));
        }
        f.Closed = (types[i] & PT_CLOSEFIGURE) != 0;
    }
    for (TFigure& f : figures) {
        if (f.Points.empty())
            continue;
        const TModelPointDynArray ring = Closed(std::move(f.Points));
        if (call.Kind == TDrawCall::dcFillPath)
            Dwg::AddPolyline(FEntities, FLayer, ring, f.Closed, kBlack, -1);
        else
            FillAndStroke({ring}, f.Closed);
    }
}

void TMetafileParser::Text(const TDrawCall& call)
{
    if (call.Points.empty())
        return;
    const TLogFont& font = State().Font;
    // A font without a face name is drawn in the default face; Arial stands
    // for it, so that the text gets a style every reader of the drawing has.
    const std::string face = font.FaceName.empty() ? "Arial" : font.FaceName;
    const unsigned align = State().TextAlign;
    const int vertical = (align & TA_BASELINE) == TA_BASELINE ? 0
                         : (align & TA_BOTTOM) != 0           ? 1
                                                              : 3;
    const unsigned horizontal = align & TA_CENTER;

    std::vector<std::string> characters;
    size_t pos = 0;
    char32_t c = 0;
    while (pos < call.Text.size()) {
        const size_t from = pos;
        NextUtf8CodePoint(call.Text, pos, c);
        characters.push_back(call.Text.substr(from, pos - from));
    }
    std::vector<int> advances = call.Dx;
    for (size_t i = advances.size(); i < characters.size(); ++i)
        advances.push_back(GetTextExtentPoint32(characters[i]).cx);

    int total = 0;
    for (size_t i = 0; i < characters.size(); ++i)
        total += advances[i];
    const TTextMetric metrics = GetTextMetrics();
    double ox = horizontal == TA_CENTER ? total / 2 : horizontal == TA_RIGHT ? total : 0;
    const double oy = vertical == 3 ? -(metrics.tmInternalLeading + metrics.tmDescent) : 0;
    const double angle = font.Escapement / 10.0 * std::numbers::pi / 180;
    double h = -double(font.Height) / GetDeviceCaps(LOGPIXELSY) * 72 * FScale;
    if (h < 0 && metrics.tmHeight > 0)
        h = -h * (metrics.tmHeight - metrics.tmInternalLeading - metrics.tmExternalLeading) /
            metrics.tmHeight;
    const TColor color = TColor(State().TextColor);
    const TPoint ref = call.Points[0];
    for (size_t i = 0; i < characters.size(); ++i) {
        const double x = ref.X - NearestInteger(ox * std::cos(angle) + oy * std::sin(angle));
        const double y = ref.Y + NearestInteger(ox * std::sin(angle) - oy * std::cos(angle));
        TDrawingEntity* text =
            Dwg::AddText(FEntities, FLayer, Map(x, y), characters[i], h, angle + FRotation, 0, 0,
                         vertical, color, face, false, false, DEFAULT_CHARSET);
        text->As<TDrawingTextData>()->StyleName =
            Dwg::RequireTextStyle(FEntities.Database(), face, font.Weight > 500, font.Italic,
                                  font.CharSet)
                .Name;
        ox -= advances[i];
    }
}

} // namespace ovl
