#include "platform/gdi/PainterDC.h"

#include "platform/gdi/FontCache.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/PathGeometry.h"
#include "platform/gdi/QtBridge.h"
#include "platform/gdi/TextRunCache.h"
#include "platform/gdi/ThinStroker.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace ovl {

uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dest)
{
    // The code minus one is the truth table, indexed by pen bit * 2 + dest bit.
    unsigned table = unsigned(rop2 - 1) & 0xF;
    uint32_t r = 0;
    if (table & 8)
        r |= pen & dest;
    if (table & 4)
        r |= pen & ~dest;
    if (table & 2)
        r |= ~pen & dest;
    if (table & 1)
        r |= ~pen & ~dest;
    return r & 0xFFFFFF;
}

uint32_t ApplyRop3(uint32_t rop, uint32_t brush, uint32_t source, uint32_t dest)
{
    // The high word's low byte is the truth table, indexed by brush * 4 + source * 2 + dest.
    unsigned table = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(table & (1u << i)))
            continue;
        uint32_t term = (i & 4) ? brush : ~brush;
        term &= (i & 2) ? source : ~source;
        term &= (i & 1) ? dest : ~dest;
        r |= term;
    }
    return r & 0xFFFFFF;
}

namespace {

const char* const kCannotPaint = "На этом изображении рисовать нельзя";

bool IsStyled(const TLogPen& pen)
{
    return !ThinDashPattern(pen).empty();
}

QPen MakePen(const TLogPen& lp, bool solidOnly, COLORREF color)
{
    if (lp.Style == PS_NULL)
        return QPen(Qt::NoPen);
    QPen pen(ToQColor(color));
    if (lp.Width <= 1) {
        pen.setWidth(0); // cosmetic: one pixel, last pixel of a line left out
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    } else {
        pen.setWidth(lp.Width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    if (!solidOnly && IsStyled(lp)) {
        const std::span<const int> pattern = ThinDashPattern(lp);
        pen.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
    }
    return pen;
}

bool HatchBit(int hatch, int x, int y)
{
    bool h = y == 0, v = x == 0, f = x == y, b = x == 7 - y;
    switch (hatch) {
    case HS_HORIZONTAL:
        return h;
    case HS_VERTICAL:
        return v;
    case HS_FDIAGONAL:
        return f;
    case HS_BDIAGONAL:
        return b;
    case HS_CROSS:
        return h || v;
    default:
        return f || b;
    }
}

// The 8 x 8 tile of a hatch or pattern brush; transparent where nothing is drawn.
QImage BrushTile(const TLogBrush& b, const TDCState& st)
{
    QImage tile(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint32_t px;
            if (b.Style == BS_PATTERN) {
                bool one = (b.Pattern[size_t(y)] >> (7 - x)) & 1;
                px = ColorRefToArgb(one ? st.BkColor : st.TextColor);
            } else if (HatchBit(b.Hatch, x, y)) {
                px = ColorRefToArgb(b.Color);
            } else {
                px = st.BkMode == OPAQUE ? ColorRefToArgb(st.BkColor) : 0;
            }
            tile.setPixel(x, y, px);
        }
    }
    return tile;
}

QBrush MakeBrush(const TLogBrush& b, const TDCState& st)
{
    switch (b.Style) {
    case BS_NULL:
        return QBrush(Qt::NoBrush);
    case BS_HATCHED:
    case BS_PATTERN:
        return QBrush(BrushTile(b, st));
    default:
        return QBrush(ToQColor(b.Color));
    }
}

bool IsFast(const QImage& img)
{
    QImage::Format f = img.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

// Sources whose rows a plain copy reads where they are: the 32-bit ones and
// the 24-bit ones of bitmaps (tiles of fills, patterns).
bool IsRowSource(const QImage& img)
{
    return IsFast(img) || img.format() == QImage::Format_BGR888;
}

// Copies n pixels of a source row to a 32-bit row, opaque: what converting
// the source to ARGB32 and copying it would give.
void CopyRowOpaque(const uchar* row, bool threeBytes, int x, int n, QRgb* out)
{
    if (threeBytes) {
        const uchar* in = row + 3 * x;
        for (int i = 0; i < n; ++i, in += 3)
            out[i] = 0xFF000000u | (uint32_t(in[2]) << 16) | (uint32_t(in[1]) << 8) | in[0];
        return;
    }
    const auto* in = reinterpret_cast<const QRgb*>(row) + x;
    for (int i = 0; i < n; ++i)
        out[i] = in[i] | 0xFF000000;
}

// Pixel reads and writes as 0xAARRGGBB, direct on 32-bit images.
class TPixels {
public:
    explicit TPixels(QImage& img)
        : FImg(img), FFast(IsFast(img)), FOpaque(img.format() == QImage::Format_RGB32)
    {
    }
    uint32_t Get(int x, int y) const
    {
        return FFast ? reinterpret_cast<const QRgb*>(FImg.constScanLine(y))[x] : FImg.pixel(x, y);
    }
    void Set(int x, int y, uint32_t v)
    {
        if (FOpaque)
            v |= 0xFF000000;
        if (FFast)
            reinterpret_cast<QRgb*>(FImg.scanLine(y))[x] = v;
        else
            FImg.setPixel(x, y, v);
    }
    bool HasAlpha() const { return FImg.hasAlphaChannel(); }
    QImage::Format Format() const { return FImg.format(); }

private:
    QImage& FImg;
    bool FFast;
    bool FOpaque;
};

// The pixel sp (premultiplied by its alpha when perPixel) blended at the
// constant alpha sca over dp, a pixel of an image of format. Over an opaque
// pixel the colours mix as GDI's AlphaBlend mixes them; over a partly or
// wholly transparent one the alpha grows by what the source covers, so that
// a picture drawn into a transparent layer picture keeps its coverage.
uint32_t AlphaOver(uint32_t sp, uint32_t dp, uint32_t sca, bool perPixel, QImage::Format format)
{
    const uint32_t sa = perPixel ? qAlpha(sp) * sca / 255 : sca;
    const uint32_t da = qAlpha(dp);
    const bool straight = format == QImage::Format_ARGB32 && da != 255;
    const uint32_t outAlpha =
        format == QImage::Format_RGB32 || da == 255 ? da : sa + da * (255 - sa) / 255;
    auto mix = [&](int shift) {
        const uint32_t sc = (sp >> shift) & 0xFF;
        const uint32_t dc = (dp >> shift) & 0xFF;
        if (straight) {
            // Straight (not premultiplied) colours: blended premultiplied,
            // then divided by the alpha they end with.
            if (outAlpha == 0)
                return 0u;
            const uint32_t v = sc * sca / 255 + dc * da / 255 * (255 - sa) / 255; // premultiplied
            return std::min<uint32_t>((v * 255 + outAlpha / 2) / outAlpha, 255) << shift;
        }
        const uint32_t v = perPixel ? sc * sca / 255 + dc * (255 - sa) / 255
                                    : (sc * sca + dc * (255 - sca) + 127) / 255;
        return std::min<uint32_t>(v, 255) << shift;
    };
    return (outAlpha << 24) | mix(16) | mix(8) | mix(0);
}

// Calls Fn(pixels, x, y) for every pixel of Area inside Visible of Image; none
// without an image.
template <class TFn>
void ForEachVisible(QImage* Image, const QRegion& Visible, const QRegion& Area, TFn&& Fn)
{
    if (!Image)
        return;
    TPixels px(*Image);
    for (const QRect& r : Visible.intersected(Area))
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                Fn(px, x, y);
}

uint32_t RawPixel(const QImage& img, int x, int y)
{
    return reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
}

QRect Bounds(const TDrawCall& c, int penWidth)
{
    QRect r;
    for (const TPoint& p : c.Points)
        r |= QRect(p.X, p.Y, 1, 1);
    if (c.Rect.Width() > 0 && c.Rect.Height() > 0)
        r |= ToQRect(c.Rect);
    int grow = std::max(penWidth, 1) + 2;
    return r.adjusted(-grow, -grow, grow, grow);
}

QPolygon Part(const TDrawCall& c, size_t start, int n, bool dropRepeats)
{
    QPolygon poly;
    for (int i = 0; i < n; ++i) {
        QPoint q = ToQPoint(c.Points[start + size_t(i)]);
        if (dropRepeats && !poly.isEmpty() && poly.last() == q)
            continue;
        poly << q;
    }
    return poly;
}

QPainterPath PolygonsPath(const TDrawCall& c)
{
    QPainterPath path;
    path.setFillRule(c.FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    size_t start = 0;
    for (int n : c.Counts) {
        path.addPolygon(Part(c, start, n, false));
        path.closeSubpath();
        start += size_t(n);
    }
    return path;
}

QRectF EllipseRect(const TRect& r)
{
    return QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
}

bool IsClosedKind(TDrawCall::TKind k)
{
    switch (k) {
    case TDrawCall::dcPolygon:
    case TDrawCall::dcRectangle:
    case TDrawCall::dcEllipse:
    case TDrawCall::dcPie:
    case TDrawCall::dcChord:
    case TDrawCall::dcFillPath:
    case TDrawCall::dcStrokeFillPath:
        return true;
    default:
        return false;
    }
}

bool Strokes(TDrawCall::TKind k)
{
    return k != TDrawCall::dcFillPath;
}

void FillShape(QPainter& p, const TDrawCall& c, const QBrush& brush)
{
    switch (c.Kind) {
    case TDrawCall::dcPolygon:
        p.fillPath(PolygonsPath(c), brush);
        break;
    case TDrawCall::dcRectangle:
        if (c.Rect.Width() > 1 && c.Rect.Height() > 1)
            p.fillRect(QRect(c.Rect.Left, c.Rect.Top, c.Rect.Width() - 1, c.Rect.Height() - 1),
                       brush);
        break;
    case TDrawCall::dcEllipse: {
        QPainterPath path;
        path.addEllipse(EllipseRect(c.Rect));
        p.fillPath(path, brush);
        break;
    }
    case TDrawCall::dcPie:
    case TDrawCall::dcChord:
        p.fillPath(ArcPainterPath(c.Kind, c.Rect, c.Points[0], c.Points[1], c.ArcDirection), brush);
        break;
    case TDrawCall::dcFillPath:
    case TDrawCall::dcStrokeFillPath: {
        QPainterPath path = ToPainterPath(c.Points, c.Types);
        path.setFillRule(c.FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        p.fillPath(path, brush);
        break;
    }
    default:
        break;
    }
}

void StrokeShape(QPainter& p, const TDrawCall& c, const QPen& pen)
{
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (c.Kind) {
    case TDrawCall::dcPolyline: {
        size_t start = 0;
        for (int n : c.Counts) {
            QPolygon poly = Part(c, start, n, true);
            if (poly.size() >= 2)
                p.drawPolyline(poly);
            start += size_t(n);
        }
        break;
    }
    case TDrawCall::dcPolygon: {
        size_t start = 0;
        for (int n : c.Counts) {
            QPolygon poly = Part(c, start, n, true);
            if (poly.size() >= 2)
                p.drawPolygon(poly);
            start += size_t(n);
        }
        break;
    }
    case TDrawCall::dcRectangle:
        if (c.Rect.Width() < 2 || c.Rect.Height() < 2)
            p.fillRect(ToQRect(c.Rect), pen.color());
        else
            p.drawRect(QRect(c.Rect.Left, c.Rect.Top, c.Rect.Width() - 1, c.Rect.Height() - 1));
        break;
    case TDrawCall::dcEllipse:
        p.drawEllipse(EllipseRect(c.Rect));
        break;
    case TDrawCall::dcArc:
    case TDrawCall::dcPie:
    case TDrawCall::dcChord:
        p.drawPath(ArcPainterPath(c.Kind, c.Rect, c.Points[0], c.Points[1], c.ArcDirection));
        break;
    case TDrawCall::dcBezier: {
        QPainterPath path;
        path.moveTo(ToQPoint(c.Points[0]));
        for (size_t i = 1; i + 2 < c.Points.size(); i += 3)
            path.cubicTo(ToQPoint(c.Points[i]), ToQPoint(c.Points[i + 1]),
                         ToQPoint(c.Points[i + 2]));
        p.drawPath(path);
        break;
    }
    case TDrawCall::dcStrokePath:
    case TDrawCall::dcStrokeFillPath:
        p.drawPath(ToPainterPath(c.Points, c.Types));
        break;
    default:
        break;
    }
}

// Feeds the segments of polylines or polygon outlines to a stroker.
void StrokeOutline(TThinStroker& stroker, const TDrawCall& c)
{
    size_t start = 0;
    bool closed = c.Kind == TDrawCall::dcPolygon;
    for (int n : c.Counts) {
        for (int i = 0; i + 1 < n; ++i)
            stroker.Segment(c.Points[start + size_t(i)], c.Points[start + size_t(i) + 1]);
        if (closed && n > 2)
            stroker.Segment(c.Points[start + size_t(n) - 1], c.Points[start]);
        start += size_t(n);
    }
}

// The pixels without repeats and without those of `except`, in their first order.
QPolygon Unique(const QPolygon& pixels, const QPolygon& except)
{
    auto key = [](const QPoint& q) { return (quint64(quint32(q.x())) << 32) | quint32(q.y()); };
    QSet<quint64> seen;
    for (const QPoint& q : except)
        seen.insert(key(q));
    QPolygon out;
    for (const QPoint& q : pixels) {
        if (seen.contains(key(q)))
            continue;
        seen.insert(key(q));
        out << q;
    }
    return out;
}

// Where the pixels of one-pixel lines go: straight into a 32-bit image, run
// by run, or through the painter for other devices.
struct TThinTarget {
    QPainter& Painter;      // the painter of the shape being drawn
    QImage* Image;          // null: draw through the painter
    const QRegion& Visible; // device pixels that may change
    bool Vector = false;    // a vector device (SVG): lines stay lines
};

// Strokes polylines and polygon outlines of one-pixel pens.
void StrokeThin(const TThinTarget& target, const TDrawCall& c, const TDCState& st)
{
    TThinStroker stroker(ThinDashPattern(st.Pen), target.Visible.boundingRect());
    StrokeOutline(stroker, c);
    // The gaps first: where a dash and a gap meet, the dash wins.
    auto draw = [&](const std::vector<TThinRun>& runs, COLORREF color) {
        if (runs.empty())
            return;
        if (target.Image)
            WriteThinRuns(*target.Image, target.Visible, runs, ColorRefToArgb(color));
        else
            PaintThinRuns(target.Painter, runs, ColorRefToArgb(color));
    };
    if (st.BkMode == OPAQUE)
        draw(stroker.OffRuns(), st.BkColor);
    draw(stroker.OnRuns(), st.Pen.Color);
}

// Wide inside-frame pens keep rectangles and ellipses within their box: the
// path shrinks by half the pen width.
TDrawCall InsideFrame(const TDrawCall& c, const TLogPen& pen)
{
    TDrawCall inner = c;
    int half = pen.Width / 2;
    // Outlines run through right - 1 and bottom - 1 of a call's rectangle.
    inner.Rect = {c.Rect.Left + half, c.Rect.Top + half, c.Rect.Right - half + 1,
                  c.Rect.Bottom - half + 1};
    return inner;
}

// Draws a shape; its one-pixel outlines go to thin.
void PaintShape(QPainter& p, const TThinTarget& thin, const TDrawCall& call, const TDCState& st)
{
    const bool shrink = st.Pen.Style == PS_INSIDEFRAME && st.Pen.Width > 1 &&
                        (call.Kind == TDrawCall::dcRectangle || call.Kind == TDrawCall::dcEllipse);
    std::optional<TDrawCall> shrunk;
    if (shrink)
        shrunk = InsideFrame(call, st.Pen);
    const TDrawCall& c = shrunk ? *shrunk : call;
    if (IsClosedKind(c.Kind) && st.Brush.Style != BS_NULL) {
        p.setBrushOrigin(st.BrushOrg.X, st.BrushOrg.Y);
        FillShape(p, c, MakeBrush(st.Brush, st));
    }
    if (!Strokes(c.Kind) || st.Pen.Style == PS_NULL)
        return;
    // GDI's exact one-pixel lines; smoothed drawing and vector devices leave
    // them to the painter.
    if (st.Pen.Width <= 1 && !st.Antialias && !thin.Vector &&
        (c.Kind == TDrawCall::dcPolyline || c.Kind == TDrawCall::dcPolygon)) {
        StrokeThin(thin, c, st);
        return;
    }
    // Styled pens fill their gaps with the background colour when it is opaque.
    if (IsStyled(st.Pen) && st.BkMode == OPAQUE)
        StrokeShape(p, c, MakePen(st.Pen, true, st.BkColor));
    StrokeShape(p, c, MakePen(st.Pen, false, st.Pen.Color));
}

// Qt 6.4's raster engine ignores a complex clip region for wide strokes when
// the region is set while clipping is off: clipping goes back on first.
// (Dropping the clip as a NoClip operation instead makes later cosmetic
// lines crash or vanish.)
void SelectClip(QPainter& p, const std::optional<TRegion>& clip)
{
    if (clip) {
        p.setClipping(true);
        p.setClipRegion(clip->Qt());
    } else {
        p.setClipping(false);
    }
}

} // namespace

struct TPainterDC::TImpl {
    QPaintDevice* Device = nullptr;
    QImage* Image = nullptr;
    QPainter Painter;
    QImage Scratch;
    bool ClipDirty = true;
    // The device's visible region, kept from one state change to the next:
    // every line drawn needs it.
    QRegion Visible;
    bool VisibleDirty = true;
    // Upright texts shaped once (bounded: see TTextRunCache).
    TTextRunCache TextRuns;
};

namespace {

int DeviceDpi(QPaintDevice& d)
{
    return d.logicalDpiY() > 0 ? d.logicalDpiY() : 96;
}

} // namespace

TPainterDC::TPainterDC(QImage& image, TDeviceKind kind)
    : TDeviceContext(kind, TSize{image.width(), image.height()}, 96),
      FImpl(std::make_unique<TImpl>())
{
    FImpl->Device = &image;
    FImpl->Image = &image;
    if (!FImpl->Painter.begin(&image))
        throw EGdiError(kCannotPaint);
    FImpl->Painter.setRenderHint(QPainter::Antialiasing, false);
}

TPainterDC::TPainterDC(QPaintDevice& device, TDeviceKind kind)
    : TDeviceContext(kind, TSize{device.width(), device.height()}, DeviceDpi(device)),
      FImpl(std::make_unique<TImpl>())
{
    FImpl->Device = &device;
    if (device.devType() == QInternal::Image)
        FImpl->Image = static_cast<QImage*>(&device);
    if (!FImpl->Painter.begin(&device))
        throw EGdiError(kCannotPaint);
    FImpl->Painter.setRenderHint(QPainter::Antialiasing, false);
}

TPainterDC::~TPainterDC()
{
    if (FImpl->Painter.isActive())
        FImpl->Painter.end();
}

const QImage* TPainterDC::SourceImage() const
{
    return FImpl->Image;
}

void TPainterDC::StateChanged()
{
    FImpl->ClipDirty = true;
    FImpl->VisibleDirty = true;
}

const QRegion& TPainterDC::CachedVisibleRegion()
{
    if (FImpl->VisibleDirty) {
        FImpl->Visible = VisibleRegion().Qt();
        FImpl->VisibleDirty = false;
    }
    return FImpl->Visible;
}

COLORREF TPainterDC::GetPixel(int x, int y) const
{
    if (!FImpl->Image)
        return CLR_INVALID;
    TPoint d = LPtoDP(TPoint{x, y});
    if (!VisibleRegion().Contains(d))
        return CLR_INVALID;
    return ArgbToColorRef(FImpl->Image->pixel(d.X, d.Y));
}

void TPainterDC::Render(const TDrawCall& c)
{
    QPainter& p = FImpl->Painter;
    if (!p.isActive())
        return;
    const TDCState& st = State();
    // Setting a hint makes the raster engine recompute its drawing state
    // even when nothing changes: the pieces of a line type paid that for
    // every one of them.
    constexpr QPainter::RenderHints smoothing = QPainter::Antialiasing | QPainter::TextAntialiasing;
    if ((p.renderHints() & smoothing) != (st.Antialias ? smoothing : QPainter::RenderHints()))
        p.setRenderHints(smoothing, st.Antialias);
    if (FImpl->ClipDirty) {
        SelectClip(p, st.Clip);
        FImpl->ClipDirty = false;
    }
    if (c.Kind == TDrawCall::dcText)
        RenderText(c);
    else if (!RenderArea(c))
        RenderShape(c);
}

bool TPainterDC::RenderArea(const TDrawCall& c)
{
    QPainter& p = FImpl->Painter;
    const TDCState& st = State();
    switch (c.Kind) {
    case TDrawCall::dcPixel:
        p.fillRect(QRect(c.Points[0].X, c.Points[0].Y, 1, 1), ToQColor(c.Color));
        return true;
    case TDrawCall::dcFillRect:
        if (c.Brush.Style != BS_NULL) {
            p.setBrushOrigin(st.BrushOrg.X, st.BrushOrg.Y);
            p.fillRect(ToQRect(c.Rect), MakeBrush(c.Brush, st));
        }
        return true;
    case TDrawCall::dcFillRegion:
    case TDrawCall::dcFrameRegion:
        if (c.Brush.Style != BS_NULL && c.Region) {
            p.setBrushOrigin(st.BrushOrg.X, st.BrushOrg.Y);
            QBrush brush = MakeBrush(c.Brush, st);
            QRegion area = c.Region->Qt();
            if (c.Kind == TDrawCall::dcFrameRegion) {
                // The border is what the region loses when shrunk by the
                // frame's width and height on every side.
                const int w = c.Rect.Width(), h = c.Rect.Height();
                area = area.subtracted(area.intersected(area.translated(w, 0))
                                           .intersected(area.translated(-w, 0))
                                           .intersected(area.translated(0, h))
                                           .intersected(area.translated(0, -h)));
            }
            for (const QRect& r : area)
                p.fillRect(r, brush);
        }
        return true;
    case TDrawCall::dcFrameRect: {
        if (c.Brush.Style == BS_NULL || c.Rect.Width() <= 0 || c.Rect.Height() <= 0)
            return true;
        QBrush brush = MakeBrush(c.Brush, st);
        QRect r = ToQRect(c.Rect);
        p.setBrushOrigin(st.BrushOrg.X, st.BrushOrg.Y);
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), brush);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), brush);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), brush);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), brush);
        return true;
    }
    case TDrawCall::dcInvertRect:
        ForEachVisible(FImpl->Image, CachedVisibleRegion(), QRegion(ToQRect(c.Rect)),
                       [](TPixels& px, int x, int y) {
                           uint32_t d = px.Get(x, y);
                           px.Set(x, y, (d & 0xFF000000) | (~d & 0xFFFFFF));
                       });
        return true;
    case TDrawCall::dcFocusRect: {
        QRect r = ToQRect(c.Rect);
        QRegion frame = QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
        ForEachVisible(FImpl->Image, CachedVisibleRegion(), frame, [](TPixels& px, int x, int y) {
            if ((x + y) % 2 == 0) {
                uint32_t d = px.Get(x, y);
                px.Set(x, y, (d & 0xFF000000) | (~d & 0xFFFFFF));
            }
        });
        return true;
    }
    default:
        return false;
    }
}

void TPainterDC::RenderText(const TDrawCall& c)
{
    QPainter& p = FImpl->Painter;
    const TDCState& st = State();
    const TCachedFont& cached = Fonts().Get(st.Font);
    const QFont& font = cached.Font;
    const QFontMetrics& m = cached.Metrics;
    QString s = ToQString(c.Text);
    // Upright texts without lines under or through them are drawn from their
    // glyphs shaped once; turned or decorated ones are shaped by the painter
    // at every draw, whose own way of turning and decorating they keep.
    const bool shapedOnce = st.Font.Escapement == 0 && !st.Font.Underline && !st.Font.StrikeOut;
    auto shaped = [&](const QString& text) {
        return shapedOnce ? FImpl->TextRuns.Find(st.Font, font, text) : nullptr;
    };
    // Runs is what shaped(text) answered; no other text is looked up between.
    auto draw = [&](const QPoint& at, const QString& text, const TShapedText* runs) {
        if (runs) {
            for (const QGlyphRun& run : runs->Runs)
                p.drawGlyphRun(at, run);
        } else {
            p.drawText(at, text);
        }
    };
    int width = 0;
    const TShapedText* whole = nullptr;
    if (c.Dx.empty()) {
        whole = shaped(s);
        width = whole ? whole->Advance : m.horizontalAdvance(s);
    } else {
        for (int d : c.Dx)
            width += d;
    }
    unsigned h = st.TextAlign & TA_CENTER;
    unsigned v = st.TextAlign & TA_BASELINE;
    int x0 = h == TA_RIGHT ? -width : h == TA_CENTER ? -width / 2 : 0;
    int baseline = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -m.descent() : m.ascent();
    p.save();
    if (c.Options & ETO_OPAQUE)
        p.fillRect(ToQRect(c.Rect), ToQColor(st.BkColor));
    if (c.Options & ETO_CLIPPED)
        p.setClipRect(ToQRect(c.Rect), Qt::IntersectClip);
    p.translate(c.Points[0].X, c.Points[0].Y);
    if (st.Font.Escapement != 0)
        p.rotate(-st.Font.Escapement / 10.0);
    if (st.BkMode == OPAQUE)
        p.fillRect(QRect(x0, baseline - m.ascent(), width, m.ascent() + m.descent()),
                   ToQColor(st.BkColor));
    p.setFont(font);
    p.setPen(ToQColor(st.TextColor));
    if (c.Dx.empty()) {
        draw(QPoint(x0, baseline), s, whole);
    } else {
        int x = x0;
        size_t i = 0;
        for (char32_t cp : s.toUcs4()) {
            const QString one = QString::fromUcs4(&cp, 1);
            draw(QPoint(x, baseline), one, shaped(one));
            x += i < c.Dx.size() ? c.Dx[i] : m.horizontalAdvance(one);
            ++i;
        }
    }
    p.restore();
}

void TPainterDC::RenderShape(const TDrawCall& c)
{
    QPainter& p = FImpl->Painter;
    const TDCState& st = State();
    // Shapes: the pen's raster operation decides how they meet the pixels below.
    int rop = st.Rop2;
    if (rop == R2_NOP)
        return;
    const QRegion& visible = CachedVisibleRegion();
    if (rop == R2_COPYPEN || !FImpl->Image) {
        QImage* direct = FImpl->Image && IsFast(*FImpl->Image) ? FImpl->Image : nullptr;
        PaintShape(p, {p, direct, visible, Kind() == TDeviceKind::dkMetafile}, c, st);
        return;
    }
    if (CombineThinOutline(c, st, rop))
        return;
    QRect bounds =
        Bounds(c, st.Pen.Width) & QRect(0, 0, FImpl->Image->width(), FImpl->Image->height());
    if (bounds.isEmpty())
        return;
    if (FImpl->Scratch.size() != FImpl->Image->size())
        FImpl->Scratch = QImage(FImpl->Image->size(), QImage::Format_ARGB32);
    {
        QPainter sp(&FImpl->Scratch);
        sp.setCompositionMode(QPainter::CompositionMode_Source);
        sp.fillRect(bounds, Qt::transparent);
        sp.setCompositionMode(QPainter::CompositionMode_SourceOver);
        sp.setRenderHint(QPainter::Antialiasing, false);
        if (st.Clip)
            sp.setClipRegion(st.Clip->Qt());
        PaintShape(sp, {sp, nullptr, visible}, c, st);
    }
    const QImage& scratch = FImpl->Scratch;
    ForEachVisible(FImpl->Image, visible, QRegion(bounds), [&](TPixels& px, int x, int y) {
        uint32_t s = RawPixel(scratch, x, y);
        if (qAlpha(s) == 0)
            return;
        uint32_t d = px.Get(x, y);
        px.Set(x, y, (d & 0xFF000000) | ApplyRop2(rop, s & 0xFFFFFF, d & 0xFFFFFF));
    });
}

bool TPainterDC::CombineThinOutline(const TDrawCall& c, const TDCState& st, int rop)
{
    // Rubber bands: one-pixel outlines without fill meet the pixels directly,
    // without the scratch layer.
    if (st.Pen.Width > 1 || st.Pen.Style == PS_NULL || st.Pen.Style == PS_INSIDEFRAME)
        return false;
    TDrawCall outline;
    if (c.Kind == TDrawCall::dcPolyline) {
        outline = c;
    } else if ((c.Kind == TDrawCall::dcPolygon || c.Kind == TDrawCall::dcRectangle) &&
               st.Brush.Style == BS_NULL) {
        if (c.Kind == TDrawCall::dcRectangle) {
            if (c.Rect.Width() < 2 || c.Rect.Height() < 2)
                return false;
            outline.Kind = TDrawCall::dcPolygon;
            outline.Points = {{c.Rect.Left, c.Rect.Top},
                              {c.Rect.Right - 1, c.Rect.Top},
                              {c.Rect.Right - 1, c.Rect.Bottom - 1},
                              {c.Rect.Left, c.Rect.Bottom - 1}};
            outline.Counts = {4};
        } else {
            outline = c;
        }
    } else {
        return false;
    }
    const QRegion& visible = CachedVisibleRegion();
    TThinStroker stroker(ThinDashPattern(st.Pen), visible.boundingRect());
    StrokeOutline(stroker, outline);
    const bool simple = visible.rectCount() == 1;
    const QRect box = visible.boundingRect();
    TPixels px(*FImpl->Image);
    auto apply = [&](const QPolygon& pixels, COLORREF color) {
        const uint32_t pen = ColorRefToArgb(color) & 0xFFFFFF;
        for (const QPoint& q : pixels) {
            if (simple ? !box.contains(q) : !visible.contains(q))
                continue;
            uint32_t d = px.Get(q.x(), q.y());
            px.Set(q.x(), q.y(), (d & 0xFF000000) | ApplyRop2(rop, pen, d & 0xFFFFFF));
        }
    };
    // Each pixel is combined once, as when the shape is drawn once: a pixel that
    // lies on a dash and in a gap counts as dash.
    QPolygon onPixels, offPixels;
    AppendThinPixels(stroker.OnRuns(), onPixels);
    AppendThinPixels(stroker.OffRuns(), offPixels);
    QPolygon on = Unique(onPixels, {});
    if (st.BkMode == OPAQUE)
        apply(Unique(offPixels, on), st.BkColor);
    apply(on, st.Pen.Color);
    return true;
}

namespace {

/// Whether a blit is a plain copy of unscaled pixels from another image, which
/// reads the source's rows where they are: cutting them out first would copy
/// the frame twice.
bool CopiesInPlace(const TBlitCall& call, const QImage* source, const QImage* target,
                   const QRect& dest, bool mirrored)
{
    return source && target && call.Kind == TBlitCall::bkRop && call.Rop == SRCCOPY && !mirrored &&
           call.Source.Width() == dest.width() && call.Source.Height() == dest.height() &&
           IsRowSource(*source) && IsFast(*target) && source->constBits() != target->constBits() &&
           source->rect().contains(QRect(QPoint(call.Source.Left, call.Source.Top), dest.size()));
}

/// Whether a blit is an unscaled colour-keyed copy from another 32-bit image,
/// whose rows are read where they are: cutting them out first would allocate
/// a copy for every small picture keyed onto a map.
bool KeysInPlace(const TBlitCall& call, const QImage* source, const QImage* target,
                 const QRect& dest, bool mirrored)
{
    return source && target && call.Kind == TBlitCall::bkTransparent && !mirrored &&
           call.Source.Width() == dest.width() && call.Source.Height() == dest.height() &&
           IsFast(*source) && IsFast(*target) && source->constBits() != target->constBits() &&
           source->rect().contains(QRect(QPoint(call.Source.Left, call.Source.Top), dest.size()));
}

/// Calls Fn(piece) for every rectangle of Visible that meets Dest, cut to
/// Dest. A region keeps its rectangles in bands from the top down, so the
/// bottoms never decrease: the ones above Dest are passed over by a binary
/// search. Intersecting the region with each destination instead walked and
/// copied the whole clip for every strip of a fill, often an outline of a
/// thousand rows.
template <class TFn> void ForEachPieceIn(const QRegion& visible, const QRect& dest, TFn&& fn)
{
    const QRect* const end = visible.end();
    const QRect* r = std::lower_bound(visible.begin(), end, dest.top(),
                                      [](const QRect& a, int top) { return a.bottom() < top; });
    for (; r != end && r->top() <= dest.bottom(); ++r) {
        const QRect piece = *r & dest;
        if (!piece.isEmpty())
            fn(piece);
    }
}

/// The keyed copy, a row at a time over the visible runs within Dest: the
/// destination's (x, y) takes the pixel (x - At.x, y - At.y) of Rows,
/// opaque, unless its colour is Key.
void KeyRows(QImage& image, const QImage& rows, const QPoint& at, const QRegion& visible,
             const QRect& dest, uint32_t key)
{
    uchar* const outBits = image.bits();
    const qsizetype outLine = image.bytesPerLine();
    const uchar* const inBits = rows.constBits();
    const qsizetype inLine = rows.bytesPerLine();
    ForEachPieceIn(visible, dest, [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* out = reinterpret_cast<QRgb*>(outBits + y * outLine) + r.left();
            const auto* in =
                reinterpret_cast<const QRgb*>(inBits + (y - at.y()) * inLine) + (r.left() - at.x());
            for (int i = 0; i < r.width(); ++i)
                if ((in[i] & 0xFFFFFF) != key)
                    out[i] = in[i] | 0xFF000000;
        }
    });
}

/// The blit's source cut out of Source, turned and scaled to the destination's
/// size (raw 32-bit); false when the source rectangle is empty.
bool CutSource(const TBlitCall& call, const QImage& source, const QRect& dest, bool mirrorX,
               bool mirrorY, QImage& cut)
{
    const TRect s = call.Source;
    mirrorX ^= s.Width() < 0;
    mirrorY ^= s.Height() < 0;
    const QRect sr(QPoint(std::min(s.Left, s.Right), std::min(s.Top, s.Bottom)),
                   QSize(std::abs(s.Width()), std::abs(s.Height())));
    if (sr.isEmpty())
        return false;
    cut = source.copy(sr);
    if (!IsFast(cut))
        cut = cut.convertToFormat(QImage::Format_ARGB32);
    if (cut.size() != dest.size()) {
        const Qt::TransformationMode mode =
            call.StretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation;
        cut = cut.scaled(dest.size(), Qt::IgnoreAspectRatio, mode);
    }
    if (mirrorX || mirrorY)
        cut = cut.mirrored(mirrorX, mirrorY);
    return true;
}

/// The common blit, a plain copy, a row at a time over the visible runs
/// within Dest: the destination's (x, y) takes the pixel (x - At.x,
/// y - At.y) of Rows.
void CopyRows(QImage& image, const QImage& rows, const QPoint& at, const QRegion& visible,
              const QRect& dest)
{
    // A 24-bit source is opaque: its pixels land opaque on any target.
    const bool threeBytes = !IsFast(rows);
    const bool opaque = !image.hasAlphaChannel() || threeBytes;
    // Rows found once: a complex clip cuts a copy into many short runs.
    uchar* const outBits = image.bits();
    const qsizetype outLine = image.bytesPerLine();
    const uchar* const inBits = rows.constBits();
    const qsizetype inLine = rows.bytesPerLine();
    ForEachPieceIn(visible, dest, [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* out = reinterpret_cast<QRgb*>(outBits + y * outLine) + r.left();
            const uchar* in = inBits + (y - at.y()) * inLine;
            if (opaque)
                CopyRowOpaque(in, threeBytes, r.left() - at.x(), r.width(), out);
            else
                std::memcpy(out, reinterpret_cast<const QRgb*>(in) + (r.left() - at.x()),
                            size_t(r.width()) * sizeof(QRgb));
        }
    });
}

} // namespace

bool TPainterDC::RenderBlit(const TBlitCall& call, const QImage* source)
{
    QPainter& p = FImpl->Painter;
    if (!p.isActive())
        return false;
    const TDCState& st = State();
    if (FImpl->ClipDirty) {
        SelectClip(p, st.Clip);
        FImpl->ClipDirty = false;
    }
    const TRect d = call.Dest;
    const bool mirrorX = d.Width() < 0, mirrorY = d.Height() < 0;
    const QRect dest = QRect(QPoint(std::min(d.Left, d.Right), std::min(d.Top, d.Bottom)),
                             QSize(std::abs(d.Width()), std::abs(d.Height())));
    if (dest.isEmpty())
        return true;
    if (KeysInPlace(call, source, FImpl->Image, dest, mirrorX || mirrorY)) {
        const QPoint at = dest.topLeft() - QPoint(call.Source.Left, call.Source.Top);
        const uint32_t key = ColorRefToArgb(call.Transparent) & 0xFFFFFF;
        KeyRows(*FImpl->Image, *source, at, CachedVisibleRegion(), dest, key);
        return true;
    }
    const bool inPlace = CopiesInPlace(call, source, FImpl->Image, dest, mirrorX || mirrorY);
    QImage src;
    if (source && !inPlace && !CutSource(call, *source, dest, mirrorX, mirrorY, src))
        return false;
    if (!FImpl->Image) {
        BlitThroughPainter(call, src, dest);
        return true;
    }
    // The visible region is kept from one clip change to the next: a fill
    // copies its tiles under one clip, often a complex one.
    const QRegion& all = CachedVisibleRegion();
    if (call.Kind == TBlitCall::bkRop && call.Rop == SRCCOPY && (inPlace || !src.isNull()) &&
        IsFast(*FImpl->Image)) {
        const QPoint at =
            inPlace ? dest.topLeft() - QPoint(call.Source.Left, call.Source.Top) : dest.topLeft();
        CopyRows(*FImpl->Image, inPlace ? *source : src, at, all, dest);
        return true;
    }
    BlitPixels(call, src, dest, all.intersected(dest));
    return true;
}

void TPainterDC::BlitThroughPainter(const TBlitCall& call, const QImage& src, const QRect& dest)
{
    // No pixels to combine with: copy, key out or fade through the painter.
    QPainter& p = FImpl->Painter;
    if (src.isNull()) {
        if (call.Rop == PATCOPY)
            p.fillRect(dest, MakeBrush(State().Brush, State()));
        return;
    }
    QImage out = src.convertToFormat(QImage::Format_ARGB32);
    if (call.Kind == TBlitCall::bkTransparent) {
        uint32_t key = ColorRefToArgb(call.Transparent) & 0xFFFFFF;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if ((out.pixel(x, y) & 0xFFFFFF) == key)
                    out.setPixel(x, y, 0);
    }
    p.save();
    if (call.Kind == TBlitCall::bkAlpha)
        p.setOpacity(call.Blend.SourceConstantAlpha / 255.0);
    p.drawImage(dest, out);
    p.restore();
}

void TPainterDC::BlitPixels(const TBlitCall& call, const QImage& src, const QRect& dest,
                            const QRegion& visible)
{
    const TDCState& st = State();
    // Pattern and hatch brushes give ternary operations their brush pixels.
    bool solidBrush = st.Brush.Style == BS_SOLID || st.Brush.Style == BS_NULL;
    const QImage brushTile = solidBrush ? QImage() : BrushTile(st.Brush, st);
    uint32_t brushColor = ColorRefToArgb(st.Brush.Color) & 0xFFFFFF;
    auto brushAt = [&](int x, int y) -> uint32_t {
        if (solidBrush)
            return brushColor;
        int bx = ((x - st.BrushOrg.X) % 8 + 8) % 8, by = ((y - st.BrushOrg.Y) % 8 + 8) % 8;
        uint32_t t = brushTile.pixel(bx, by);
        return qAlpha(t) ? t & 0xFFFFFF : ColorRefToArgb(st.BkColor) & 0xFFFFFF;
    };
    TPixels px(*FImpl->Image);
    const uint8_t sca = call.Blend.SourceConstantAlpha;
    const bool perPixel = call.Blend.AlphaFormat & AC_SRC_ALPHA;
    const uint32_t key = ColorRefToArgb(call.Transparent) & 0xFFFFFF;
    for (const QRect& r : visible) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                uint32_t dp = px.Get(x, y);
                uint32_t sp = src.isNull() ? 0 : RawPixel(src, x - dest.left(), y - dest.top());
                uint32_t out = dp;
                switch (call.Kind) {
                case TBlitCall::bkRop:
                    if (call.Rop == SRCCOPY)
                        out = px.HasAlpha() ? sp : (sp | 0xFF000000);
                    else
                        out = (dp & 0xFF000000) |
                              ApplyRop3(call.Rop, brushAt(x, y), sp & 0xFFFFFF, dp & 0xFFFFFF);
                    break;
                case TBlitCall::bkTransparent:
                    if ((sp & 0xFFFFFF) != key)
                        out = sp | 0xFF000000;
                    break;
                case TBlitCall::bkAlpha:
                    out = AlphaOver(sp, dp, sca, perPixel, px.Format());
                    break;
                }
                px.Set(x, y, out);
            }
        }
    }
}

} // namespace ovl
