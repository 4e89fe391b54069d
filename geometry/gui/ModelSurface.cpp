/*
 * Draws lines, polygons, curves and text on a device context or a window, through a canvas in GDI
 * mode or a graphics object in GDI+ mode. A surface must be attached first; the canvas or graphics
 * object is then made on first use and keeps the selected pen, brush and font until the surface is
 * detached or the mode changes. Coordinates are rounded to whole pixels in both modes, using point
 * buffers shared by the drawing methods. Wrong mode or a missing target is reported by
 * ESurfaceException.
 */
#include "geometry/gui/ModelSurface.h"

#include "geometry/gui/DevicePixel.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/rtl/Rounding.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

// System colours are resolved first: their low 24 bits are an index, not a colour.
COLORREF ToRGB(TColor color)
{
    return COLORREF(ColorToRGB(color)) & 0xFFFFFF;
}

// A zero, negative or NaN width gives 0. The cap of 1e6 is applied before rounding, so the result
// fits an int.
int PixelWidth(double width)
{
    if (!(width > 0))
        return 0;
    return int(Round(std::min(width, 1e6)));
}

// An empty result stands for no pen at all, and the drawing methods then leave the outline out.
// Styles not named in the switch keep the pen's default dash and alignment.
std::optional<TGraphicsPen> GraphicsPenFor(TColor color, TPenStyle style, double width,
                                           TLineCap cap)
{
    if (style == psClear)
        return std::nullopt;
    TGraphicsPen pen;
    pen.Argb = ColorToARGB(color);
    pen.Width = float(width);
    pen.StartCap = cap;
    pen.EndCap = cap;
    switch (style) {
    case psDash:
        pen.Dash = DashStyleDash;
        break;
    case psDot:
        pen.Dash = DashStyleDot;
        break;
    case psDashDot:
        pen.Dash = DashStyleDashDot;
        break;
    case psDashDotDot:
        pen.Dash = DashStyleDashDotDot;
        break;
    case psInsideFrame:
        pen.Alignment = PenAlignmentInset;
        break;
    default:
        break;
    }
    return pen;
}

// Solid and hatched styles give a brush; any other, bsClear included, gives none, and the fill is
// then left out.
std::optional<TGraphicsBrush> GraphicsBrushFor(TColor color, TBrushStyle style)
{
    TGraphicsBrush brush;
    brush.ForeArgb = ColorToARGB(color);
    switch (style) {
    case bsSolid:
        return brush;
    case bsHorizontal:
    case bsVertical:
    case bsFDiagonal:
    case bsBDiagonal:
    case bsCross:
    case bsDiagCross:
        brush.Hatched = true;
        // The hatch is the distance from bsHorizontal, so the hatched brush styles must follow one
        // another in the order of THatchStyle.
        brush.Hatch = THatchStyle(int(style) - int(bsHorizontal));
        brush.BackArgb = 0; // gaps stay as they are, as in GDI mode
        return brush;
    default:
        return std::nullopt;
    }
}

/// The GDI+ defaults of a new graphics object.
TGraphicsPen DefaultPen()
{
    TGraphicsPen pen;
    pen.StartCap = LineCapRound;
    pen.EndCap = LineCapRound;
    return pen;
}

} // namespace

TModelSurface::TModelSurface() = default;

TModelSurface::~TModelSurface()
{
    Detach();
}

// Only rounds and clamps: no scale, offset or flip of Y is applied, so the caller supplies
// coordinates already in pixels.
TPoint TModelSurface::PointToDevice(const TDoublePoint& p)
{
    return {ToPixel(p.X), ToPixel(p.Y)};
}

// devicePoints must have room for n points.
void TModelSurface::PointsToDevice(const TModelPoint* points, TPoint* devicePoints, int n)
{
    for (int i = 0; i < n; ++i)
        devicePoints[i] = PointToDevice({points[i].X, points[i].Y});
}

// ---- attachment

void TModelSurface::AttachDC(TDeviceContext* dc, bool gdiPlusMode)
{
    // The old target is released before the check, so a null dc throws and leaves the surface
    // detached.
    Detach();
    if (!dc)
        throw ESurfaceException(SSurfaceNoDC);
    // The context is borrowed: Detach only forgets it, so it must outlive the attachment.
    FDC = dc;
    FMode = gdiPlusMode ? smGdiPlus : smGdi;
}

void TModelSurface::AttachWindow(QWidget* wnd, bool gdiPlusMode)
{
    Detach();
    if (!wnd)
        throw ESurfaceException(SSurfaceNoDC);
    FWnd = wnd;
    // The flag is kept apart from FWnd, so that a window which has since gone can be told from a
    // surface attached to a plain context. The window's own context is not made until something is
    // drawn or selected.
    FHasWnd = true;
    FMode = gdiPlusMode ? smGdiPlus : smGdi;
}

// Pen, brush and font go together with the graphics object, as Graphics() sets their defaults only
// when it makes a new one.
void TModelSurface::ResetGraphicsObjects()
{
    FGPGraphics.reset();
    FGPPen.reset();
    FGPBrush.reset();
    FGPFont = {};
}

void TModelSurface::Detach()
{
    // The canvas and graphics borrow the device context: they go first.
    FCanvas.reset();
    ResetGraphicsObjects();
    FWindowDC.reset();
    FDC = nullptr;
    FWnd = nullptr;
    FHasWnd = false;
    FMode = smNone;
}

// Switches between GDI and GDI+ on the same target. What was selected in the old mode is lost, so
// pen, brush and font have to be selected again.
void TModelSurface::SetMode(TSurfaceMode mode)
{
    if (mode == FMode)
        return;
    // A window's device context is released; a fresh one is made on next use.
    TDeviceContext* dc = FHasWnd ? nullptr : FDC;
    // Detach clears the target fields, so they are held in locals and put back afterwards.
    QPointer<QWidget> wnd = FWnd;
    const bool hasWnd = FHasWnd;
    Detach();
    FDC = dc;
    FWnd = wnd;
    FHasWnd = hasWnd;
    FMode = mode;
}

void TModelSurface::RequireAttached() const
{
    if (FMode == smNone)
        throw ESurfaceException(SSurfaceNotAttached);
}

// Gives the context to draw on, making one for a window on first use and keeping it until Detach.
// An attached context is returned as it is.
TDeviceContext& TModelSurface::WindowOrAttachedDC()
{
    if (!FHasWnd) {
        if (!FDC)
            throw ESurfaceException(SSurfaceNotAttached);
        return *FDC;
    }
    if (!FWindowDC) {
        if (!FWnd)
            throw ESurfaceException(SSurfaceNotAttached); // the window is gone
        FWindowDC = std::make_unique<TPainterDC>(*FWnd, TDeviceKind::dkDisplay);
        // FDC mirrors the window's context so that DC() can return it. FWindowDC stays the owner,
        // which is why SetMode does not carry this pointer over.
        FDC = FWindowDC.get();
    }
    return *FWindowDC;
}

// Does not create a context: for a window the result is null until Canvas() has been used.
TDeviceContext* TModelSurface::DC()
{
    if (FMode != smGdi)
        throw ESurfaceException(SSurfaceNotGdi);
    return FDC;
}

TCanvas& TModelSurface::Canvas()
{
    if (FMode != smGdi)
        throw ESurfaceException(SSurfaceNotGdi);
    // The canvas is kept between calls because it holds the selected pen, brush and font in GDI
    // mode.
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(&WindowOrAttachedDC());
    return *FCanvas;
}

TSurfaceGraphics& TModelSurface::Graphics()
{
    if (FMode != smGdiPlus)
        throw ESurfaceException(SSurfaceNotGdiPlus);
    if (!FGPGraphics) {
        // The new object is held in a local and stored in FGPGraphics last. If something throws
        // before that, the member stays empty and the next call starts afresh.
        auto graphics = std::make_unique<TSurfaceGraphics>(WindowOrAttachedDC());
        graphics->SetSmoothingMode(SmoothingModeHighQuality);
        FGPPen = DefaultPen();
        FGPBrush = TGraphicsBrush{};
        FGPFont = {"Arial", 10, 0};
        FGPGraphics = std::move(graphics);
    }
    return *FGPGraphics;
}

// Returns a shared buffer with room for n points, and for at least one. It only grows, and the
// next call may move or overwrite it, so a result has to be used before asking again.
TPoint* TModelSurface::NeedDevicePoints(int n)
{
    if (FPoints.size() < std::size_t(std::max(n, 1)))
        FPoints.resize(std::size_t(std::max(n, 1)));
    return FPoints.data();
}

TSinglePoint* TModelSurface::NeedDevicePointsF(int n)
{
    if (FPointsF.size() < std::size_t(std::max(n, 1)))
        FPointsF.resize(std::size_t(std::max(n, 1)));
    return FPointsF.data();
}

// The span refers to FPoints and holds until the next conversion.
std::span<const TPoint> TModelSurface::ToDevice(std::span<const TModelPoint> points)
{
    const int n = int(points.size());
    TPoint* out = NeedDevicePoints(n);
    PointsToDevice(points.data(), out, n);
    return {out, points.size()};
}

// Goes through whole pixels before turning to float, so GDI+ figures land on the same pixels as
// GDI ones: 10.6 becomes 11.0, not 10.6.
std::span<const TSinglePoint> TModelSurface::ToDeviceF(std::span<const TModelPoint> points)
{
    TSinglePoint* out = NeedDevicePointsF(int(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TPoint p = PointToDevice({points[i].X, points[i].Y});
        out[i] = {float(p.X), float(p.Y)};
    }
    return {out, points.size()};
}

// ---- selection

void TModelSurface::PenSelect(TColor color, TPenStyle style, double width, TLineCap cap)
{
    RequireAttached();
    if (FMode == smGdi) {
        TCanvasPen& pen = Canvas().Pen();
        pen.SetColor(ToRGB(color));
        pen.SetWidth(PixelWidth(width));
        pen.SetStyle(style);
        return;
    }
    // Must come before the assignment: the first call makes the graphics object and sets the
    // default pen, which would otherwise replace the selected one. BrushSelect and FontSelect keep
    // the same order.
    Graphics();
    FGPPen = GraphicsPenFor(color, style, width, cap);
}

void TModelSurface::BrushSelect(TColor color, TBrushStyle style)
{
    RequireAttached();
    if (FMode == smGdi) {
        TCanvasBrush& brush = Canvas().Brush();
        brush.SetColor(ToRGB(color));
        brush.SetStyle(style);
        return;
    }
    Graphics();
    FGPBrush = GraphicsBrushFor(color, style);
}

// GDI mode rounds the size to a whole number, limited to one million either way; GDI+ mode keeps
// the fraction.
void TModelSurface::FontSelect(const std::string& fontName, double size, TFontStyles style)
{
    RequireAttached();
    if (FMode == smGdi) {
        TCanvasFont& font = Canvas().Font();
        font.SetSize(int(Round(std::clamp(size, -1e6, 1e6))));
        font.SetName(fontName);
        font.SetStyle(style);
        return;
    }
    Graphics();
    FGPFont = {fontName, float(size), style};
}

// ---- drawing

void TModelSurface::DrawLine(double x1, double y1, double x2, double y2)
{
    RequireAttached();
    const TPoint a = PointToDevice({x1, y1});
    const TPoint b = PointToDevice({x2, y2});
    if (FMode == smGdi) {
        TCanvas& canvas = Canvas();
        canvas.MoveTo(a.X, a.Y);
        canvas.LineTo(b.X, b.Y);
        return;
    }
    TSurfaceGraphics& g = Graphics();
    // With psClear selected there is no pen, and nothing is drawn.
    if (FGPPen) {
        const TSinglePoint line[2] = {{float(a.X), float(a.Y)}, {float(b.X), float(b.Y)}};
        g.DrawLines(*FGPPen, line);
    }
}

void TModelSurface::DrawPolyline(std::span<const TModelPoint> points)
{
    RequireAttached();
    if (FMode == smGdi) {
        // An empty list draws nothing, but the mode is checked before that, so a detached surface
        // throws even then.
        if (!points.empty())
            Canvas().Polyline(ToDevice(points));
        return;
    }
    TSurfaceGraphics& g = Graphics();
    if (FGPPen && !points.empty())
        g.DrawLines(*FGPPen, ToDeviceF(points));
}

// Shared by the draw and fill versions. The outline is drawn in both cases; fill only decides
// about the inside.
void TModelSurface::Polygon(std::span<const TModelPoint> points, bool fill)
{
    RequireAttached();
    if (FMode == smGdi) {
        if (points.empty())
            return;
        TCanvas& canvas = Canvas();
        const TBrushStyle style = canvas.Brush().Style();
        // The canvas polygon would fill with the current brush, so the brush is cleared for the
        // call and its style is put back afterwards.
        if (!fill)
            canvas.Brush().SetStyle(bsClear);
        canvas.Polygon(ToDevice(points));
        canvas.Brush().SetStyle(style);
        return;
    }
    TSurfaceGraphics& g = Graphics();
    if (points.empty())
        return;
    const auto device = ToDeviceF(points);
    // The fill comes first, so that the outline lies on top of it.
    if (fill && FGPBrush)
        g.FillPolygon(*FGPBrush, device);
    if (FGPPen)
        g.DrawPolygon(*FGPPen, device);
}

void TModelSurface::DrawPolygon(std::span<const TModelPoint> points)
{
    Polygon(points, false);
}

void TModelSurface::FillPolygon(std::span<const TModelPoint> points)
{
    Polygon(points, true);
}

// Draws all parts as one figure. Empty parts are dropped first, so each count passed on is above 0
// and the counts add up to the number of joined points.
void TModelSurface::Polypolygon(const TModelPointDynMatrix& parts, bool fill)
{
    RequireAttached();
    TModelPointDynArray joined;
    std::vector<int> counts;
    for (const auto& part : parts) {
        if (part.empty())
            continue;
        joined.insert(joined.end(), part.begin(), part.end());
        counts.push_back(int(part.size()));
    }
    if (FMode == smGdi) {
        if (counts.empty())
            return;
        TCanvas& canvas = Canvas();
        TDeviceContext& dc = canvas.Handle();
        // The pen, brush and modes below are set on the context directly, past the canvas. Saving
        // and restoring its state keeps them from affecting later drawing.
        const int level = dc.SaveDC();
        dc.SelectPen(canvas.Pen().LogPen());
        dc.SetROP2(PenModeToRop2(canvas.Pen().Mode()));
        // The null brush leaves the inside open without touching the brush selected on the canvas.
        const bool clear = !fill || canvas.Brush().Style() == bsClear;
        dc.SelectBrush(clear ? NullBrush() : canvas.Brush().LogBrush());
        // Hatches leave their gaps alone.
        dc.SetBkMode(canvas.Brush().Style() == bsSolid ? OPAQUE : TRANSPARENT);
        // With alternate filling, a part lying inside another becomes a hole. This works only
        // because all parts go into a single call.
        dc.SetPolyFillMode(ALTERNATE);
        dc.PolyPolygon(ToDevice(joined), counts);
        dc.RestoreDC(level);
        return;
    }
    TSurfaceGraphics& g = Graphics();
    if (counts.empty())
        return;
    const auto device = ToDeviceF(joined);
    if (fill && FGPBrush)
        g.FillPath(*FGPBrush, device, counts);
    if (FGPPen)
        g.DrawPath(*FGPPen, device, counts);
}

void TModelSurface::DrawPolypolygon(const TModelPointDynMatrix& parts)
{
    Polypolygon(parts, false);
}

void TModelSurface::FillPolypolygon(const TModelPointDynMatrix& parts)
{
    Polypolygon(parts, true);
}

// One curve takes four points, so a shorter list draws nothing.
void TModelSurface::DrawBeziers(std::span<const TModelPoint> points)
{
    RequireAttached();
    if (FMode == smGdi) {
        if (points.size() >= 4)
            Canvas().PolyBezier(ToDevice(points));
        return;
    }
    TSurfaceGraphics& g = Graphics();
    if (FGPPen && points.size() >= 4)
        g.DrawBeziers(*FGPPen, ToDeviceF(points));
}

void TModelSurface::DrawRectangle(const TDoubleRect& r)
{
    // The corners run around the rectangle, so Polygon closes it with the fourth side. Its mode
    // check and pen rules apply here too.
    const TModelPoint corners[4] = {
        {r.Xmin, r.Ymax}, {r.Xmax, r.Ymax}, {r.Xmax, r.Ymin}, {r.Xmin, r.Ymin}};
    Polygon(corners, false);
}

void TModelSurface::FillRectangle(const TDoubleRect& r)
{
    const TModelPoint corners[4] = {
        {r.Xmin, r.Ymax}, {r.Xmax, r.Ymax}, {r.Xmax, r.Ymin}, {r.Xmin, r.Ymin}};
    Polygon(corners, true);
}

// The ellipse is fitted into the box of two opposite corners, each rounded to a pixel first. Fill
// and outline follow the rules of Polygon.
void TModelSurface::Ellipse(const TDoubleRect& r, bool fill)
{
    RequireAttached();
    const TPoint a = PointToDevice({r.Xmin, r.Ymax});
    const TPoint b = PointToDevice({r.Xmax, r.Ymin});
    if (FMode == smGdi) {
        TCanvas& canvas = Canvas();
        const TBrushStyle style = canvas.Brush().Style();
        if (!fill)
            canvas.Brush().SetStyle(bsClear);
        canvas.Ellipse(a.X, a.Y, b.X, b.Y);
        canvas.Brush().SetStyle(style);
        return;
    }
    TSurfaceGraphics& g = Graphics();
    // Normalised: the corners come in either order, as GDI accepts them.
    const float x = float(std::min(a.X, b.X));
    const float y = float(std::min(a.Y, b.Y));
    // Subtracted as double, since two clamped pixels at opposite ends of the range differ by more
    // than an int can hold.
    const float w = float(std::abs(double(b.X) - a.X));
    const float h = float(std::abs(double(b.Y) - a.Y));
    if (fill && FGPBrush)
        g.FillEllipse(*FGPBrush, x, y, w, h);
    if (FGPPen)
        g.DrawEllipse(*FGPPen, x, y, w, h);
}

void TModelSurface::DrawEllipse(const TDoubleRect& r)
{
    Ellipse(r, false);
}

void TModelSurface::FillEllipse(const TDoubleRect& r)
{
    Ellipse(r, true);
}

// Draws the part of the ellipse in r between the rays from its centre through start and end. The
// two points need not lie on the ellipse, as only their directions count.
void TModelSurface::DrawArc(const TDoubleRect& r, const TDoublePoint& start,
                            const TDoublePoint& end)
{
    RequireAttached();
    const TPoint a = PointToDevice({r.Xmin, r.Ymax});
    const TPoint b = PointToDevice({r.Xmax, r.Ymin});
    const TPoint s = PointToDevice(start);
    const TPoint e = PointToDevice(end);
    if (FMode == smGdi) {
        Canvas().Arc(a.X, a.Y, b.X, b.Y, s.X, s.Y, e.X, e.Y);
        return;
    }
    TSurfaceGraphics& g = Graphics();
    if (!FGPPen)
        return;
    const double x = std::min(a.X, b.X);
    const double y = std::min(a.Y, b.Y);
    const double w = std::abs(double(b.X) - a.X);
    const double h = std::abs(double(b.Y) - a.Y);
    const double cx = x + w / 2;
    const double cy = y + h / 2;
    const double deg = 180 / std::numbers::pi;
    // Y grows downwards on the screen, so these angles grow clockwise: a point to the right of the
    // centre has 0, one straight above it -90.
    const double startAngle = std::atan2(s.Y - cy, s.X - cx) * deg;
    const double endAngle = std::atan2(e.Y - cy, e.X - cx) * deg;
    // GDI runs counter-clockwise on the screen from start to end; the
    // graphics sweep runs clockwise, so it goes from end back to start.
    double sweep = startAngle - endAngle;
    // Brings the sweep into the range above 0 up to 360. Start to the right and end on top give 0
    // - (-90) = 90, a quarter; swapped they give -90 + 360 = 270. Equal directions give 360, the
    // whole ellipse.
    if (sweep <= 0)
        sweep += 360;
    g.DrawArc(*FGPPen, float(x), float(y), float(w), float(h), float(endAngle), float(sweep));
}

// Text takes the colour of the brush, not of the pen, in both modes. In GDI+ mode no text is drawn
// when the brush is clear.
void TModelSurface::DrawText(const TDoublePoint& at, std::string_view text)
{
    RequireAttached();
    const TPoint p = PointToDevice(at);
    if (FMode == smGdi) {
        TCanvas& canvas = Canvas();
        // The colour stays on the canvas font after the call; it is set anew from the brush before
        // each text.
        canvas.Font().SetColor(canvas.Brush().Color());
        canvas.TextOut(p.X, p.Y, text);
        return;
    }
    TSurfaceGraphics& g = Graphics();
    if (FGPBrush)
        g.DrawString(text, FGPFont, {float(p.X), float(p.Y)}, *FGPBrush);
}

// Measures with the selected font. GDI mode gives whole numbers. Unlike DrawText, the GDI+ branch
// needs no brush, so text can be measured while the brush is clear.
void TModelSurface::TextExtent(std::string_view text, double& width, double& height)
{
    RequireAttached();
    if (FMode == smGdi) {
        TCanvas& canvas = Canvas();
        canvas.Font().SetColor(canvas.Brush().Color());
        const TSize size = canvas.TextExtent(text);
        width = size.cx;
        height = size.cy;
        return;
    }
    Graphics().MeasureString(text, FGPFont, width, height);
}

} // namespace ovl
