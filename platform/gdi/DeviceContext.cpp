/*
 * Turns GDI-style calls into TDrawCall and TBlitCall records and passes them to Render() and
 * RenderBlit(), where the back end does the drawing. Logical coordinates become device pixels
 * here, while pen, brush, font, colours and clip stay in FState for the back end to read. Between
 * BeginPath() and EndPath() the line, shape and text calls add device points to a path instead of
 * drawing; a closed path is then consumed by one stroke, fill or region call. Recorded calls can
 * be replayed with an offset and scale under a temporary state. Code that changes the clip must
 * call StateChanged(), so that the back end drops what it derived from the old one.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/FontCache.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/gdi/PathGeometry.h"
#include "platform/gdi/QtBridge.h"
#include "platform/gdi/TextLayout.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace ovl {

TDeviceContext::TDeviceContext(TDeviceKind kind, TSize deviceSize, int dpi)
    : FKind(kind), FDeviceSize(deviceSize), FDpi(dpi), FFonts(std::make_unique<TFontCache>())
{
}

TDeviceContext::~TDeviceContext()
{
    // A handle given to an automation client must not outlive its context.
    GdiHandles().Drop(this);
}

// ---------------------------------------------------------------- objects, state

TLogPen TDeviceContext::SelectPen(const TLogPen& pen)
{
    // The previous pen is returned by value, so a caller restores it by selecting it again. The
    // brush and font selectors work the same way.
    return std::exchange(FState.Pen, pen);
}

TLogBrush TDeviceContext::SelectBrush(const TLogBrush& brush)
{
    return std::exchange(FState.Brush, brush);
}

TLogFont TDeviceContext::SelectFont(const TLogFont& font)
{
    return std::exchange(FState.Font, font);
}

// The result is the stack depth after the push, so the first save is level 1. RestoreDC() accepts
// that number as an absolute level.
int TDeviceContext::SaveDC()
{
    FSaved.push_back(FState);
    return int(FSaved.size());
}

bool TDeviceContext::RestoreDC(int level)
{
    int depth = int(FSaved.size());
    // Negative levels count back from the newest save: with three saves, -1 gives 3 and -3 gives
    // 1. Positive levels are taken as they are.
    int target = level < 0 ? depth + level + 1 : level;
    if (level == 0 || target < 1 || target > depth)
        return false;
    // Most saves and restores leave the clip alone: the back end then keeps
    // what it derived from it (a painter clip, the visible region).
    const bool clipChanged = FState.Clip != FSaved[size_t(target - 1)].Clip;
    // The clip comparison above has to come first, since this move empties the saved entry.
    FState = std::move(FSaved[size_t(target - 1)]);
    // Drops the restored level and those above it: restoring level 2 of 3 leaves only level 1.
    FSaved.resize(size_t(target - 1));
    if (clipChanged)
        StateChanged();
    return true;
}

int TDeviceContext::SetROP2(int rop2)
{
    // Returns 0 and keeps the old mode when the value is out of range. Valid codes start above 0,
    // so the result is unambiguous; the other range-checked setters follow the same rule.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    return std::exchange(FState.Rop2, rop2);
}

COLORREF TDeviceContext::SetTextColor(COLORREF color)
{
    // The high byte is cut off, so the stored value is a plain 0x00BBGGRR colour.
    return std::exchange(FState.TextColor, color & 0xFFFFFF);
}

COLORREF TDeviceContext::SetBkColor(COLORREF color)
{
    return std::exchange(FState.BkColor, color & 0xFFFFFF);
}

int TDeviceContext::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(FState.BkMode, mode);
}

unsigned TDeviceContext::SetTextAlign(unsigned align)
{
    // The flags are stored unchecked; the text methods pick out the bits they need.
    return std::exchange(FState.TextAlign, align);
}

int TDeviceContext::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(FState.PolyFillMode, mode);
}

int TDeviceContext::SetArcDirection(int direction)
{
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)
        return 0;
    return std::exchange(FState.ArcDirection, direction);
}

int TDeviceContext::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(FState.StretchMode, mode);
}

// ---------------------------------------------------------------- coordinates

TPoint TDeviceContext::SetViewportOrgEx(int x, int y)
{
    // The clip is in device pixels: moving the origin leaves it as it is.
    return std::exchange(FState.ViewportOrg, TPoint{x, y});
}

TPoint TDeviceContext::OffsetViewportOrgEx(int dx, int dy)
{
    // Returns the origin from before the move, as SetViewportOrgEx() does.
    return SetViewportOrgEx(FState.ViewportOrg.X + dx, FState.ViewportOrg.Y + dy);
}

TPoint TDeviceContext::SetWindowOrgEx(int x, int y)
{
    return std::exchange(FState.WindowOrg, TPoint{x, y});
}

TPoint TDeviceContext::SetBrushOrgEx(int x, int y)
{
    return std::exchange(FState.BrushOrg, TPoint{x, y});
}

// The mapping only shifts and never scales. With window origin 100 and viewport origin 20, logical
// x = 130 becomes device x = 50.
TPoint TDeviceContext::LPtoDP(TPoint p) const
{
    return {p.X - FState.WindowOrg.X + FState.ViewportOrg.X,
            p.Y - FState.WindowOrg.Y + FState.ViewportOrg.Y};
}

// The exact inverse of LPtoDP(), so a point survives the round trip unchanged.
TPoint TDeviceContext::DPtoLP(TPoint p) const
{
    return {p.X + FState.WindowOrg.X - FState.ViewportOrg.X,
            p.Y + FState.WindowOrg.Y - FState.ViewportOrg.Y};
}

TRect TDeviceContext::LPtoDP(const TRect& r) const
{
    // Both corners shift by the same amount, so width and height are kept, including negative
    // ones.
    TPoint a = LPtoDP(r.TopLeft());
    TPoint b = LPtoDP(r.BottomRight());
    return {a.X, a.Y, b.X, b.Y};
}

std::vector<TPoint> TDeviceContext::ToDevice(std::span<const TPoint> points) const
{
    std::vector<TPoint> out;
    out.reserve(points.size());
    for (const TPoint& p : points)
        out.push_back(LPtoDP(p));
    return out;
}

// ---------------------------------------------------------------- clipping

TRegion TDeviceContext::VisibleRegion() const
{
    // The clip may reach beyond the device, so it is cut to the device area; without a clip the
    // whole device is visible.
    TRegion device(TRect{0, 0, FDeviceSize.cx, FDeviceSize.cy});
    return FState.Clip ? TRegion::Combine(*FState.Clip, device, RGN_AND) : device;
}

// The region is in device pixels and is copied, so the caller may change or destroy its own
// afterwards. Null removes the clip.
int TDeviceContext::SelectClipRgn(const TRegion* rgn)
{
    if (rgn)
        FState.Clip = *rgn;
    else
        FState.Clip.reset();
    StateChanged();
    // The kind describes what remains visible, so a clip lying wholly off the device reports an
    // empty region.
    return rgn ? VisibleRegion().Kind() : SIMPLEREGION;
}

int TDeviceContext::ExtSelectClipRgn(const TRegion* rgn, int mode)
{
    // Only the copy mode accepts a null region, which there means no clip, so it is handled before
    // the null test.
    if (mode == RGN_COPY)
        return SelectClipRgn(rgn);
    if (!rgn || mode < RGN_AND || mode > RGN_DIFF)
        return RGN_ERROR;
    // Without a clip the combination starts from the whole device area. RGN_DIFF then cuts a hole
    // in the device instead of working on nothing.
    TRegion current =
        FState.Clip ? *FState.Clip : TRegion(TRect{0, 0, FDeviceSize.cx, FDeviceSize.cy});
    FState.Clip = TRegion::Combine(current, *rgn, mode);
    StateChanged();
    return VisibleRegion().Kind();
}

int TDeviceContext::IntersectClipRect(int left, int top, int right, int bottom)
{
    // The clip is held in device pixels, so the logical rectangle is converted now and later
    // origin changes do not move it.
    TRegion r(LPtoDP(TRect{left, top, right, bottom}));
    return ExtSelectClipRgn(&r, RGN_AND);
}

int TDeviceContext::ExcludeClipRect(int left, int top, int right, int bottom)
{
    TRegion r(LPtoDP(TRect{left, top, right, bottom}));
    return ExtSelectClipRgn(&r, RGN_DIFF);
}

int TDeviceContext::GetClipBox(TRect& box) const
{
    TRegion visible = VisibleRegion();
    TRect b = visible.BoundingBox();
    // The visible region is in device pixels, but callers expect the box in logical units.
    TPoint a = DPtoLP(b.TopLeft());
    TPoint c = DPtoLP(b.BottomRight());
    box = {a.X, a.Y, c.X, c.Y};
    return visible.Kind();
}

int TDeviceContext::GetClipRgn(TRegion& rgn) const
{
    // Returns 0 and leaves rgn untouched when no clip is set. Otherwise the clip is given in
    // device pixels, not cut to the device.
    if (!FState.Clip)
        return 0;
    rgn = *FState.Clip;
    return 1;
}

bool TDeviceContext::PtVisible(int x, int y) const
{
    return VisibleRegion().Contains(LPtoDP(TPoint{x, y}));
}

// ---------------------------------------------------------------- paths

bool TDeviceContext::BeginPath()
{
    // Starting a path discards any earlier one, whether it was still open or already closed.
    FPathOpen = true;
    FPathClosed = false;
    FPathPoints.clear();
    FPathTypes.clear();
    return true;
}

bool TDeviceContext::EndPath()
{
    if (!FPathOpen)
        return false;
    // Closed means finished and ready for use, not that its figures are joined up; CloseFigure()
    // does that.
    FPathOpen = false;
    FPathClosed = true;
    return true;
}

bool TDeviceContext::AbortPath()
{
    FPathOpen = false;
    FPathClosed = false;
    FPathPoints.clear();
    FPathTypes.clear();
    return true;
}

bool TDeviceContext::CloseFigure()
{
    // A figure needs something drawn before it can be closed, so an empty path or one ending in a
    // bare move is refused.
    if (!FPathOpen || FPathTypes.empty() || FPathTypes.back() == PT_MOVETO)
        return false;
    // The flag is added to the last point's type, and no extra point is stored. LineTo() and the
    // other continuing calls read it as the end of the figure.
    FPathTypes.back() |= PT_CLOSEFIGURE;
    return true;
}

// The points must already be in device pixels. Passing PT_MOVETO as the first type starts a new
// figure, while a line or curve type continues the current one.
void TDeviceContext::AddPathFigure(std::span<const TPoint> devicePoints, uint8_t firstType,
                                   uint8_t restType, bool close)
{
    if (devicePoints.empty())
        return;
    for (size_t i = 0; i < devicePoints.size(); ++i) {
        FPathPoints.push_back(devicePoints[i]);
        FPathTypes.push_back(i == 0 ? firstType : restType);
    }
    // A single point has no outline to close, so the flag is left off.
    if (close && devicePoints.size() > 1)
        FPathTypes.back() |= PT_CLOSEFIGURE;
}

namespace {

// Hands the path over and leaves none behind, so a finished path serves one operation. When no
// path is closed, it returns false and changes nothing.
bool TakeClosedPath(bool& closed, std::vector<TPoint>& points, std::vector<uint8_t>& types,
                    std::vector<TPoint>& outPoints, std::vector<uint8_t>& outTypes)
{
    if (!closed)
        return false;
    closed = false;
    outPoints = std::move(points);
    outTypes = std::move(types);
    // A moved-from vector has unspecified contents, so both are cleared explicitly before the next
    // path is built.
    points.clear();
    types.clear();
    return true;
}

} // namespace

bool TDeviceContext::StrokePath()
{
    TDrawCall call;
    call.Kind = TDrawCall::dcStrokePath;
    if (!TakeClosedPath(FPathClosed, FPathPoints, FPathTypes, call.Points, call.Types))
        return false;
    Render(call);
    return true;
}

bool TDeviceContext::FillPath()
{
    TDrawCall call;
    call.Kind = TDrawCall::dcFillPath;
    // The fill mode travels in the call, taken from the state at the time of filling, not at the
    // time the path was built.
    call.FillMode = FState.PolyFillMode;
    if (!TakeClosedPath(FPathClosed, FPathPoints, FPathTypes, call.Points, call.Types))
        return false;
    Render(call);
    return true;
}

bool TDeviceContext::StrokeAndFillPath()
{
    TDrawCall call;
    call.Kind = TDrawCall::dcStrokeFillPath;
    call.FillMode = FState.PolyFillMode;
    if (!TakeClosedPath(FPathClosed, FPathPoints, FPathTypes, call.Points, call.Types))
        return false;
    Render(call);
    return true;
}

bool TDeviceContext::FlattenPath()
{
    if (!FPathClosed)
        return false;
    // Curves are replaced in place, and the path stays closed for a later stroke, fill or region
    // call.
    FlattenPathPoints(FPathPoints, FPathTypes);
    return true;
}

// Reads the closed path without consuming it and returns the number of points, or -1 if there is
// none. An empty path gives 0.
int TDeviceContext::GetPath(std::vector<TPoint>& points, std::vector<uint8_t>& types) const
{
    if (!FPathClosed)
        return -1;
    points.clear();
    // The path is stored in device pixels and converted back with the current origins, which may
    // differ from those in force when it was built.
    for (const TPoint& p : FPathPoints)
        points.push_back(DPtoLP(p));
    types = FPathTypes;
    return int(points.size());
}

bool TDeviceContext::PolyDraw(std::span<const TPoint> points, std::span<const uint8_t> types)
{
    // The two lists run in parallel, so a length mismatch is refused before anything is changed.
    if (points.size() != types.size() || !ValidPathTypes(types))
        return false;
    std::vector<TPoint> device = ToDevice(points);
    std::vector<uint8_t> typeList(types.begin(), types.end());
    // A list that does not start with a move continues from the current position.
    if (!typeList.empty() && (typeList[0] & ~PT_CLOSEFIGURE) != PT_MOVETO) {
        // Must run before the current position is updated below, because the old position is the
        // starting point.
        device.insert(device.begin(), LPtoDP(FState.CurrentPos));
        typeList.insert(typeList.begin(), PT_MOVETO);
    }
    // Taken from the caller's list and not from device, because the current position is kept in
    // logical units.
    if (!points.empty())
        FState.CurrentPos = points.back();
    if (InPath()) {
        FPathPoints.insert(FPathPoints.end(), device.begin(), device.end());
        FPathTypes.insert(FPathTypes.end(), typeList.begin(), typeList.end());
        return true;
    }
    TDrawCall call;
    call.Kind = TDrawCall::dcStrokePath;
    call.Points = std::move(device);
    call.Types = std::move(typeList);
    Render(call);
    return true;
}

bool TDeviceContext::SelectClipPath(int mode)
{
    // The path is consumed here, so it is gone even if the mode turns out to be invalid.
    std::optional<TRegion> area = PathToRegion();
    if (!area)
        return false;
    return ExtSelectClipRgn(&*area, mode) != RGN_ERROR;
}

std::optional<TRegion> TDeviceContext::PathToRegion()
{
    std::vector<TPoint> points;
    std::vector<uint8_t> types;
    if (!TakeClosedPath(FPathClosed, FPathPoints, FPathTypes, points, types))
        return std::nullopt;
    return PathRegion(points, types, FState.PolyFillMode);
}

// ---------------------------------------------------------------- primitives

bool TDeviceContext::DrawShape(TDrawCall&& call)
{
    // The common end of the shape methods: the outcome of Render() is not examined, so success
    // means the call was handed over.
    Render(call);
    return true;
}

COLORREF TDeviceContext::SetPixel(int x, int y, COLORREF color)
{
    TDrawCall call;
    call.Kind = TDrawCall::dcPixel;
    call.Points = {LPtoDP(TPoint{x, y})};
    call.Color = color & 0xFFFFFF;
    // A point outside the clip or the device is not drawn and gives CLR_INVALID; otherwise the
    // colour comes back without its high byte.
    if (!VisibleRegion().Contains(call.Points[0]))
        return CLR_INVALID;
    Render(call);
    return call.Color;
}

COLORREF TDeviceContext::GetPixel(int, int) const
{
    // This implementation has no pixels to read, so it answers with the failure value for any
    // point.
    return CLR_INVALID;
}

// Moves without drawing and returns the old position. In a path the move is also recorded, which
// begins a new figure.
TPoint TDeviceContext::MoveToEx(int x, int y)
{
    TPoint old = std::exchange(FState.CurrentPos, TPoint{x, y});
    if (InPath()) {
        TPoint p = LPtoDP(TPoint{x, y});
        AddPathFigure({&p, 1}, PT_MOVETO, PT_MOVETO, false);
    }
    return old;
}

bool TDeviceContext::LineTo(int x, int y)
{
    TPoint pts[2] = {FState.CurrentPos, {x, y}};
    FState.CurrentPos = {x, y};
    if (InPath()) {
        // After BeginPath() or a closed figure there is no open figure to extend, so one is
        // started at the old current position. Without it the line would have no starting point.
        if (FPathTypes.empty() || (FPathTypes.back() & PT_CLOSEFIGURE)) {
            TPoint from = LPtoDP(pts[0]);
            AddPathFigure({&from, 1}, PT_MOVETO, PT_MOVETO, false);
        }
        TPoint to = LPtoDP(pts[1]);
        AddPathFigure({&to, 1}, PT_LINETO, PT_LINETO, false);
        return true;
    }
    TDrawCall call;
    call.Kind = TDrawCall::dcPolyline;
    call.Points = ToDevice(pts);
    call.Counts = {2};
    return DrawShape(std::move(call));
}

bool TDeviceContext::Polyline(std::span<const TPoint> points)
{
    // A polyline neither starts from the current position nor changes it, unlike PolylineTo().
    if (points.size() < 2)
        return false;
    if (InPath()) {
        AddPathFigure(ToDevice(points), PT_MOVETO, PT_LINETO, false);
        return true;
    }
    TDrawCall call;
    call.Kind = TDrawCall::dcPolyline;
    call.Points = ToDevice(points);
    call.Counts = {int(points.size())};
    return DrawShape(std::move(call));
}

bool TDeviceContext::PolylineTo(std::span<const TPoint> points)
{
    if (points.empty())
        return false;
    std::vector<TPoint> all;
    all.reserve(points.size() + 1);
    // The old position becomes the first point, so it has to be read before the update below.
    all.push_back(FState.CurrentPos);
    all.insert(all.end(), points.begin(), points.end());
    FState.CurrentPos = points.back();
    if (InPath()) {
        // With no open figure the old position is included as a move. Otherwise only the new
        // points are added, as the figure already has a point to continue from.
        if (FPathTypes.empty() || (FPathTypes.back() & PT_CLOSEFIGURE))
            AddPathFigure(ToDevice(all), PT_MOVETO, PT_LINETO, false);
        else
            AddPathFigure(ToDevice(points), PT_LINETO, PT_LINETO, false);
        return true;
    }
    TDrawCall call;
    call.Kind = TDrawCall::dcPolyline;
    call.Points = ToDevice(all);
    call.Counts = {int(all.size())};
    return DrawShape(std::move(call));
}

namespace {

// Checks the counts before any subspan is taken, since a count beyond the list would read past its
// end. Ten points accept {4, 5} and leave one over, but refuse {6, 5}, which needs eleven. An
// empty count list is refused too.
bool CountsFit(std::span<const TPoint> points, std::span<const int> counts, int minimum)
{
    size_t total = 0;
    for (int n : counts) {
        if (n < minimum)
            return false;
        // Summed as size_t after the minimum test, so no negative count is converted.
        total += size_t(n);
    }
    return !counts.empty() && total <= points.size();
}

} // namespace

bool TDeviceContext::PolyPolyline(std::span<const TPoint> points, std::span<const int> counts)
{
    if (!CountsFit(points, counts, 2))
        return false;
    if (InPath()) {
        size_t start = 0;
        for (int n : counts) {
            // Each chain begins with its own move, so the chains stay separate figures in the
            // path.
            AddPathFigure(ToDevice(points.subspan(start, size_t(n))), PT_MOVETO, PT_LINETO, false);
            start += size_t(n);
        }
        return true;
    }
    TDrawCall call;
    call.Kind = TDrawCall::dcPolyline;
    call.Points = ToDevice(points);
    call.Counts.assign(counts.begin(), counts.end());
    return DrawShape(std::move(call));
}

bool TDeviceContext::Polygon(std::span<const TPoint> points)
{
    if (points.size() < 2)
        return false;
    int n = int(points.size());
    // One polygon is a list with a single count; the span over n is valid because the call ends
    // before n goes out of scope.
    return PolyPolygon(points, {&n, 1});
}

bool TDeviceContext::PolyPolygon(std::span<const TPoint> points, std::span<const int> counts)
{
    if (!CountsFit(points, counts, 2))
        return false;
    if (InPath()) {
        size_t start = 0;
        for (int n : counts) {
            // Unlike PolyPolyline(), each figure gets the closing flag, which joins its last point
            // to its first.
            AddPathFigure(ToDevice(points.subspan(start, size_t(n))), PT_MOVETO, PT_LINETO, true);
            start += size_t(n);
        }
        return true;
    }
    TDrawCall call;
    call.Kind = TDrawCall::dcPolygon;
    call.Points = ToDevice(points);
    call.Counts.assign(counts.begin(), counts.end());
    call.FillMode = FState.PolyFillMode;
    return DrawShape(std::move(call));
}

bool TDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    // The corners are sorted, so a caller may give them in either order.
    TRect r = LPtoDP(TRect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                           std::max(top, bottom)});
    if (InPath()) {
        // Right and bottom lie just outside the shape, so the outline runs one pixel inside them:
        // (10, 10, 20, 20) has corners from 10 to 19.
        TPoint corners[4] = {{r.Left, r.Top},
                             {r.Right - 1, r.Top},
                             {r.Right - 1, r.Bottom - 1},
                             {r.Left, r.Bottom - 1}};
        AddPathFigure(corners, PT_MOVETO, PT_LINETO, true);
        return true;
    }
    TDrawCall call;
    call.Kind = TDrawCall::dcRectangle;
    call.Rect = r;
    return DrawShape(std::move(call));
}

bool TDeviceContext::Ellipse(int left, int top, int right, int bottom)
{
    TRect r = LPtoDP(TRect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                           std::max(top, bottom)});
    if (InPath()) {
        std::vector<TPoint> pts;
        std::vector<uint8_t> types;
        // The helper returns matching point and type lists, which are appended together because
        // the path relies on equal lengths.
        EllipsePathPoints(r, pts, types);
        FPathPoints.insert(FPathPoints.end(), pts.begin(), pts.end());
        FPathTypes.insert(FPathTypes.end(), types.begin(), types.end());
        return true;
    }
    TDrawCall call;
    call.Kind = TDrawCall::dcEllipse;
    call.Rect = r;
    return DrawShape(std::move(call));
}

// Shared by arc, pie and chord, which differ only in kind. The box is sorted, but the start and
// end points keep their order because swapping them would select the other part of the ellipse.
bool TDeviceContext::ArcShape(TDrawCall::TKind kind, int l, int t, int r, int b, int xs, int ys,
                              int xe, int ye)
{
    TRect box = LPtoDP(TRect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
    TPoint s = LPtoDP(TPoint{xs, ys});
    TPoint e = LPtoDP(TPoint{xe, ye});
    if (InPath()) {
        std::vector<TPoint> pts;
        std::vector<uint8_t> types;
        ArcPathPoints(kind, box, s, e, FState.ArcDirection, pts, types);
        FPathPoints.insert(FPathPoints.end(), pts.begin(), pts.end());
        FPathTypes.insert(FPathTypes.end(), types.begin(), types.end());
        return true;
    }
    TDrawCall call;
    call.Kind = kind;
    call.Rect = box;
    // These two points mark where the arc starts and ends; they are not an outline.
    call.Points = {s, e};
    call.ArcDirection = FState.ArcDirection;
    return DrawShape(std::move(call));
}

bool TDeviceContext::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    return ArcShape(TDrawCall::dcArc, left, top, right, bottom, xs, ys, xe, ye);
}

bool TDeviceContext::Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    return ArcShape(TDrawCall::dcPie, left, top, right, bottom, xs, ys, xe, ye);
}

bool TDeviceContext::Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    return ArcShape(TDrawCall::dcChord, left, top, right, bottom, xs, ys, xe, ye);
}

bool TDeviceContext::PolyBezier(std::span<const TPoint> points)
{
    // A chain is one start point plus three per curve, so 1, 4 and 7 points pass while 5 do not.
    // The empty test comes first, because size() - 1 would wrap around on zero.
    if (points.empty() || (points.size() - 1) % 3 != 0)
        return false;
    if (InPath()) {
        AddPathFigure(ToDevice(points), PT_MOVETO, PT_BEZIERTO, false);
        return true;
    }
    TDrawCall call;
    call.Kind = TDrawCall::dcBezier;
    call.Points = ToDevice(points);
    return DrawShape(std::move(call));
}

bool TDeviceContext::PolyBezierTo(std::span<const TPoint> points)
{
    // The start is the current position, so the list holds only three points per curve: 3 and 6
    // pass, 4 does not.
    if (points.empty() || points.size() % 3 != 0)
        return false;
    std::vector<TPoint> all;
    all.push_back(FState.CurrentPos);
    all.insert(all.end(), points.begin(), points.end());
    FState.CurrentPos = points.back();
    if (InPath()) {
        if (FPathTypes.empty() || (FPathTypes.back() & PT_CLOSEFIGURE))
            AddPathFigure(ToDevice(all), PT_MOVETO, PT_BEZIERTO, false);
        else
            AddPathFigure(ToDevice(points), PT_BEZIERTO, PT_BEZIERTO, false);
        return true;
    }
    TDrawCall call;
    call.Kind = TDrawCall::dcBezier;
    call.Points = ToDevice(all);
    return DrawShape(std::move(call));
}

// The brush travels in the call, so the selected one is neither used nor changed. This call draws
// at once even while a path is open.
void TDeviceContext::FillRect(const TRect& r, const TLogBrush& brush)
{
    TDrawCall call;
    call.Kind = TDrawCall::dcFillRect;
    call.Rect = LPtoDP(r);
    call.Brush = brush;
    Render(call);
}

void TDeviceContext::FrameRect(const TRect& r, const TLogBrush& brush)
{
    TDrawCall call;
    call.Kind = TDrawCall::dcFrameRect;
    call.Rect = LPtoDP(r);
    call.Brush = brush;
    Render(call);
}

void TDeviceContext::InvertRect(const TRect& r)
{
    TDrawCall call;
    call.Kind = TDrawCall::dcInvertRect;
    call.Rect = LPtoDP(r);
    Render(call);
}

void TDeviceContext::DrawFocusRect(const TRect& r)
{
    TDrawCall call;
    call.Kind = TDrawCall::dcFocusRect;
    call.Rect = LPtoDP(r);
    Render(call);
}

void TDeviceContext::FillRgn(const TRegion& rgn, const TLogBrush& brush)
{
    // The region goes on as given, without the origin shift that rectangles get.
    TDrawCall call;
    call.Kind = TDrawCall::dcFillRegion;
    call.Region = rgn;
    call.Brush = brush;
    Render(call);
}

void TDeviceContext::FrameRgn(const TRegion& rgn, const TLogBrush& brush, int width, int height)
{
    TDrawCall call;
    call.Kind = TDrawCall::dcFrameRegion;
    call.Region = rgn;
    call.Brush = brush;
    // The rectangle carries the frame's thickness as its width and height, at least 1 each way.
    // Replay shifts both corners alike, so the offset does not alter the thickness.
    call.Rect = {0, 0, std::max(width, 1), std::max(height, 1)};
    Render(call);
}

// ---------------------------------------------------------------- text

void TDeviceContext::AppendTextPath(TPoint devicePoint, std::string_view text,
                                    std::vector<TPoint>& points, std::vector<uint8_t>& types) const
{
    const TDCState& st = State();
    const TCachedFont& cached = Fonts().Get(st.Font);
    const QFont& font = cached.Font;
    const QFontMetrics& m = cached.Metrics;
    QString s = ToQString(text);
    int width = m.horizontalAdvance(s);
    // TA_CENTER covers the horizontal alignment bits and TA_BASELINE the vertical ones, so both
    // serve as masks here.
    unsigned h = st.TextAlign & TA_CENTER;
    unsigned v = st.TextAlign & TA_BASELINE;
    // Shifts the text's left edge from the reference point: text 80 wide starts at -80 when
    // right-aligned, at -40 when centred and at 0 otherwise.
    int x0 = h == TA_RIGHT ? -width : h == TA_CENTER ? -width / 2 : 0;
    // Qt places text by its baseline. Top alignment therefore moves it down by the ascent, and
    // bottom alignment moves it up by the descent.
    int baseline = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -m.descent() : m.ascent();
    QPainterPath path;
    path.addText(QPointF(x0, baseline), font, s);
    QTransform t;
    // Qt applies the later operation first, so the text turns around its reference point and is
    // then moved into place.
    t.translate(devicePoint.X, devicePoint.Y);
    if (st.Font.Escapement != 0)
        t.rotate(-st.Font.Escapement / 10.0);
    AppendPainterPath(t.map(path), points, types);
}

bool TDeviceContext::TextOut(int x, int y, std::string_view text)
{
    return ExtTextOut(x, y, 0, nullptr, text);
}

bool TDeviceContext::ExtTextOut(int x, int y, unsigned options, const TRect* rect,
                                std::string_view text, std::span<const int> dx)
{
    TPoint ref{x, y};
    // With TA_UPDATECP the current position replaces x and y, and it advances after the text is
    // drawn.
    bool updateCp = FState.TextAlign & TA_UPDATECP;
    if (updateCp)
        ref = FState.CurrentPos;
    if (InPath()) {
        // A path takes only the glyph outlines; the rectangle and its options play no part.
        AppendTextPath(LPtoDP(ref), text, FPathPoints, FPathTypes);
    } else {
        TDrawCall call;
        call.Kind = TDrawCall::dcText;
        call.Points = {LPtoDP(ref)};
        call.Text = std::string(text);
        // Clipping and opaque filling refer to the rectangle, so the options are dropped when
        // there is none.
        call.Options = rect ? options : 0;
        if (rect)
            call.Rect = LPtoDP(*rect);
        call.Dx.assign(dx.begin(), dx.end());
        Render(call);
    }
    if (updateCp) {
        int advance = 0;
        // Given spacings define the advance; without them the text is measured.
        if (!dx.empty()) {
            for (int d : dx)
                advance += d;
        } else {
            advance = GetTextExtentPoint32(text).cx;
        }
        // Left-aligned text moves the position right and right-aligned text moves it left, so the
        // next piece adjoins it. Centred text leaves it in place.
        unsigned h = FState.TextAlign & TA_CENTER;
        if (h == TA_LEFT)
            FState.CurrentPos.X += advance;
        else if (h == TA_RIGHT)
            FState.CurrentPos.X -= advance;
    }
    return true;
}

TSize TDeviceContext::GetTextExtentPoint32(std::string_view text) const
{
    const QFontMetrics& m = Fonts().Get(FState.Font).Metrics;
    // The height is ascent plus descent without line spacing, and it does not depend on the text.
    return {m.horizontalAdvance(ToQString(text)), m.ascent() + m.descent()};
}

TTextMetric TDeviceContext::GetTextMetrics() const
{
    const TCachedFont& cached = Fonts().Get(FState.Font);
    const QFont& f = cached.Font;
    const QFontMetrics& m = cached.Metrics;
    TTextMetric tm;
    tm.tmAscent = m.ascent();
    tm.tmDescent = m.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the height beyond the font's pixel size: a height of 14 at size 11 gives 3. It
    // is held at 0 when the font is lower than its nominal size.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - f.pixelSize());
    tm.tmExternalLeading = std::max(0, m.leading());
    tm.tmAveCharWidth = m.averageCharWidth();
    tm.tmMaxCharWidth = m.maxWidth();
    // A weight of 0 leaves the choice open, so the normal weight is reported.
    tm.tmWeight = FState.Font.Weight > 0 ? FState.Font.Weight : FW_NORMAL;
    tm.tmItalic = FState.Font.Italic;
    tm.tmUnderlined = FState.Font.Underline;
    tm.tmStruckOut = FState.Font.StrikeOut;
    tm.tmCharSet = FState.Font.CharSet;
    return tm;
}

int TDeviceContext::DrawText(std::string_view text, TRect& rect, unsigned format)
{
    TTextLayout layout = LayoutText(Fonts().Get(FState.Font).Font, text, rect, format);
    // Measuring only: the top-left corner stays, the other two edges follow the text, and nothing
    // is drawn.
    if (format & DT_CALCRECT) {
        rect.Right = rect.Left + layout.Width;
        rect.Bottom = rect.Top + layout.Height;
        return layout.Height;
    }
    // Clip, alignment, pen and current position all change below; the saved state brings them back
    // together.
    int saved = SaveDC();
    if (!(format & DT_NOCLIP))
        IntersectClipRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    // The layout has already placed each line by its left and top edges, so the caller's alignment
    // must not shift it again. This also switches off TA_UPDATECP, which would ignore the line
    // positions.
    SetTextAlign(TA_LEFT | TA_TOP);
    for (const TTextLine& line : layout.Lines) {
        TextOut(line.X, line.Y, line.Text);
        if (line.UnderlineWidth > 0) {
            // The underline is drawn as a separate line, so its pen takes the text colour to match
            // the letters.
            TLogPen pen{PS_SOLID, 1, FState.TextColor};
            SelectPen(pen);
            MoveToEx(line.UnderlineX, line.UnderlineY);
            LineTo(line.UnderlineX + line.UnderlineWidth, line.UnderlineY);
        }
    }
    RestoreDC(saved);
    return layout.Height;
}

// ---------------------------------------------------------------- blits

bool TDeviceContext::Blit(TBlitCall call, const TDeviceContext* src)
{
    // A null source means an operation without one, as in PatBlt(). A source that is given but has
    // no image to read makes the blit fail.
    const QImage* image = src ? src->SourceImage() : nullptr;
    if (src && !image)
        return false;
    // The stretch mode comes from the destination; the source's own setting is not consulted.
    call.StretchMode = FState.StretchMode;
    return RenderBlit(call, image);
}

bool TDeviceContext::BitBlt(int x, int y, int w, int h, const TDeviceContext& src, int sx, int sy,
                            uint32_t rop)
{
    // Equal source and destination sizes make this a plain copy without scaling.
    return StretchBlt(x, y, w, h, src, sx, sy, w, h, rop);
}

bool TDeviceContext::StretchBlt(int x, int y, int w, int h, const TDeviceContext& src, int sx,
                                int sy, int sw, int sh, uint32_t rop)
{
    TBlitCall call;
    call.Kind = TBlitCall::bkRop;
    call.Dest = LPtoDP(TRect{x, y, x + w, y + h});
    // Each rectangle is converted by the context it belongs to, since the two may have different
    // origins.
    call.Source = src.LPtoDP(TRect{sx, sy, sx + sw, sy + sh});
    call.Rop = rop;
    return Blit(call, &src);
}

bool TDeviceContext::PatBlt(int x, int y, int w, int h, uint32_t rop)
{
    TBlitCall call;
    call.Kind = TBlitCall::bkRop;
    call.Dest = LPtoDP(TRect{x, y, x + w, y + h});
    call.Rop = rop;
    return Blit(call, nullptr);
}

bool TDeviceContext::TransparentBlt(int x, int y, int w, int h, const TDeviceContext& src, int sx,
                                    int sy, int sw, int sh, COLORREF transparent)
{
    TBlitCall call;
    call.Kind = TBlitCall::bkTransparent;
    call.Dest = LPtoDP(TRect{x, y, x + w, y + h});
    call.Source = src.LPtoDP(TRect{sx, sy, sx + sw, sy + sh});
    // The high byte is dropped so that the key is a plain colour, as in the colour setters.
    call.Transparent = transparent & 0xFFFFFF;
    return Blit(call, &src);
}

bool TDeviceContext::AlphaBlend(int x, int y, int w, int h, const TDeviceContext& src, int sx,
                                int sy, int sw, int sh, TBlendFunction blend)
{
    // Empty and mirrored areas are refused here, whereas StretchBlt() passes its sizes on
    // unchecked.
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return false;
    TBlitCall call;
    call.Kind = TBlitCall::bkAlpha;
    call.Dest = LPtoDP(TRect{x, y, x + w, y + h});
    call.Source = src.LPtoDP(TRect{sx, sy, sx + sw, sy + sh});
    call.Blend = blend;
    return Blit(call, &src);
}

// ---------------------------------------------------------------- replay

namespace {

// Scales about the origin, rounds, then adds the offset, so the offset itself is not scaled: x = 3
// at 1.5 is 4.5, rounds to 5, and with offset 10 gives 15.
TPoint Map(TPoint p, TPoint offset, double sx, double sy)
{
    return {int(std::lround(p.X * sx)) + offset.X, int(std::lround(p.Y * sy)) + offset.Y};
}

TRect Map(const TRect& r, TPoint offset, double sx, double sy)
{
    // The corners are mapped instead of the size, so rectangles that share an edge still share it
    // after rounding.
    TPoint a = Map(r.TopLeft(), offset, sx, sy), b = Map(r.BottomRight(), offset, sx, sy);
    return {a.X, a.Y, b.X, b.Y};
}

TRegion Map(const TRegion& region, TPoint offset, double sx, double sy)
{
    // Without scaling the region is only shifted, which avoids rebuilding it. Otherwise its
    // rectangles are scaled one by one and united.
    if (sx == 1 && sy == 1) {
        TRegion moved = region;
        moved.Offset(offset.X, offset.Y);
        return moved;
    }
    QRegion scaled;
    for (const QRect& r : region.Qt())
        scaled += ToQRect(Map(FromQRect(r), offset, sx, sy));
    return TRegion(scaled);
}

} // namespace

void TDeviceContext::AdoptRecordedState(const TDCState& state, TPoint offset, double scaleX,
                                        double scaleY)
{
    // The context's own clip is needed further down, so the state is copied before fields are
    // overwritten. Origins are not adopted, because recorded calls are already in device pixels.
    TDCState own = FState;
    FState.Pen = state.Pen;
    // Widths of 0 and 1 stay as recorded; wider pens scale but never fall below one pixel.
    if (state.Pen.Width > 1)
        FState.Pen.Width = std::max(1, int(std::lround(state.Pen.Width * scaleX)));
    FState.Brush = state.Brush;
    FState.Font = state.Font;
    // Rounding keeps the sign, which tells character height from cell height: -11 at scale 2
    // becomes -22.
    FState.Font.Height = int(std::lround(state.Font.Height * scaleY));
    FState.TextColor = state.TextColor;
    FState.BkColor = state.BkColor;
    FState.BkMode = state.BkMode;
    // The recorded points already contain the resolved text position, so the flag has no further
    // use.
    FState.TextAlign = state.TextAlign & ~TA_UPDATECP;
    FState.Rop2 = state.Rop2;
    FState.PolyFillMode = state.PolyFillMode;
    FState.ArcDirection = state.ArcDirection;
    FState.StretchMode = state.StretchMode;
    // The brush origin is shifted but not scaled.
    FState.BrushOrg = Map(state.BrushOrg, offset, 1, 1);
    if (state.Clip) {
        TRegion recorded = Map(*state.Clip, offset, scaleX, scaleY);
        // The recorded clip can only narrow the context's own, so playback stays inside the area
        // the caller allowed. Without a recorded clip the own one remains in force.
        FState.Clip = own.Clip ? TRegion::Combine(*own.Clip, recorded, RGN_AND) : recorded;
    }
    StateChanged();
}

void TDeviceContext::PlayRecorded(const TDrawCall& call, const TDCState& state, TPoint offset,
                                  double scaleX, double scaleY)
{
    // Works on a copy, so the same record can be played again with another offset or scale.
    TDrawCall c = call;
    for (TPoint& p : c.Points)
        p = Map(p, offset, scaleX, scaleY);
    c.Rect = Map(c.Rect, offset, scaleX, scaleY);
    if (c.Region)
        c.Region = Map(*c.Region, offset, scaleX, scaleY);
    for (int& d : c.Dx)
        d = int(std::lround(d * scaleX));
    // Kept in a local variable and not through SaveDC(), so playback leaves the caller's save
    // levels alone.
    TDCState own = FState;
    AdoptRecordedState(state, offset, scaleX, scaleY);
    Render(c);
    FState = std::move(own);
    // The clip has just changed back, so the back end must be told a second time.
    StateChanged();
}

bool TDeviceContext::PlayRecordedBlit(const TBlitCall& call, const TDCState& state,
                                      const QImage* source, TPoint offset, double scaleX,
                                      double scaleY)
{
    TBlitCall c = call;
    // Only the destination is mapped; the source rectangle refers to pixels of the source image,
    // which is not scaled.
    c.Dest = Map(c.Dest, offset, scaleX, scaleY);
    TDCState own = FState;
    AdoptRecordedState(state, offset, scaleX, scaleY);
    // The result is held until the context's own state is back, so a failed blit restores it as
    // well.
    bool ok = RenderBlit(c, source);
    FState = std::move(own);
    StateChanged();
    return ok;
}

// ---------------------------------------------------------------- device

int TDeviceContext::GetDeviceCaps(int index) const
{
    switch (index) {
    case TECHNOLOGY:
        switch (FKind) {
        case TDeviceKind::dkPrinter:
            return DT_RASPRINTER;
        case TDeviceKind::dkMetafile:
            return DT_METAFILE;
        default:
            return DT_RASDISPLAY;
        }
    case HORZRES:
        return FDeviceSize.cx;
    case VERTRES:
        return FDeviceSize.cy;
    case BITSPIXEL:
        // The depth is the same for each kind of device, whatever the format of the pixels behind
        // it.
        return 32;
    case LOGPIXELSX:
    case LOGPIXELSY:
        // One resolution serves both directions.
        return FDpi;
    default:
        // An index not handled here gives 0, which a caller cannot tell from a real value of 0.
        return 0;
    }
}

int TDeviceContext::GetObjectType() const
{
    switch (FKind) {
    case TDeviceKind::dkMemory:
        return OBJ_MEMDC;
    case TDeviceKind::dkMetafile:
        return OBJ_ENHMETADC;
    // Kinds other than memory and metafile, the printer among them, count as ordinary contexts.
    default:
        return OBJ_DC;
    }
}

COLORREF TDeviceContext::GetNearestColor(COLORREF color) const
{
    // No palette is consulted: the colour itself is the answer, less its high byte.
    return color & 0xFFFFFF;
}

} // namespace ovl
