/*
 * Turns each drawing operation, given its own pen, brush or font, into one call on the borrowed
 * device context. Each operation runs in the same order: a state guard saves the context and sets
 * its smoothing, a Select method installs the drawing objects, coordinates are rounded to pixels,
 * the device call is made and the guard restores the context. The Select methods leave their
 * changes in the context, so they must be called while a guard is alive. Outlines are drawn with a
 * null brush and fills with a null pen, which lets both use the same device primitives.
 */
#include "geometry/gui/SurfaceGraphics.h"

#include "geometry/gui/DevicePixel.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace ovl {

namespace {

std::vector<TPoint> ToDevice(std::span<const TSinglePoint> points)
{
    std::vector<TPoint> r(points.size());
    std::transform(points.begin(), points.end(), r.begin(), [](const TSinglePoint& p) {
        return TPoint{ToPixel(p.x), ToPixel(p.y)};
    });
    return r;
}

// The device's styled pens by their dash lengths in pixels.
int CustomDashToPenStyle(const TGraphicsPen& pen)
{
    // Pattern entries count in pen widths, and a pen thinner than 1 counts as 1. At width 1 the
    // pattern 3, 3 stays 3, 3 and gives dots; at width 2 it becomes 6, 6 and falls through to
    // dashes.
    std::vector<long> pixels;
    for (float v : pen.DashPattern)
        pixels.push_back(std::lround(double(v) * std::max(pen.Width, 1.0f)));
    const std::vector<long> dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    if (pixels == dot)
        return PS_DOT;
    if (pixels == dashDot)
        return PS_DASHDOT;
    if (pixels == dashDotDot)
        return PS_DASHDOTDOT;
    // The pattern 18, 6 ends here, and so does an empty pattern.
    return PS_DASH;
}

int DashToPenStyle(const TGraphicsPen& pen)
{
    switch (pen.Dash) {
    case DashStyleCustom:
        return CustomDashToPenStyle(pen);
    case DashStyleDash:
        return PS_DASH;
    case DashStyleDot:
        return PS_DOT;
    case DashStyleDashDot:
        return PS_DASHDOT;
    case DashStyleDashDotDot:
        return PS_DASHDOTDOT;
    default:
        // The alignment matters for solid pens alone; a dashed inset pen gets the plain dash
        // style.
        return pen.Alignment == PenAlignmentInset ? PS_INSIDEFRAME : PS_SOLID;
    }
}

// Keeps the device context's selections for the caller and draws with the
// graphics object's smoothing.
class TStateGuard {
public:
    // The save runs in the initialiser, before the smoothing changes, so the restore brings back
    // the caller's smoothing too.
    TStateGuard(TDeviceContext& dc, TSmoothingMode smoothing) : FDC(dc), FLevel(dc.SaveDC())
    {
        dc.SetAntialias(smoothing == SmoothingModeHighQuality ||
                        smoothing == SmoothingModeAntiAlias);
    }
    ~TStateGuard() { FDC.RestoreDC(FLevel); }
    // A copy would restore the same saved level a second time.
    TStateGuard(const TStateGuard&) = delete;
    TStateGuard& operator=(const TStateGuard&) = delete;

private:
    TDeviceContext& FDC;
    int FLevel;
};

} // namespace

TSurfaceGraphics::TSurfaceGraphics(TDeviceContext& dc) : FDC(dc) {}

void TSurfaceGraphics::SelectPen(const TGraphicsPen& pen)
{
    // Clamping before rounding keeps the value within int, and the lower bound of 1 keeps thin
    // pens visible: a width of 0.3 rounds to 0 and becomes 1.
    const int width = std::max<std::int64_t>(Round(std::clamp<double>(pen.Width, 0, 1e6)), 1);
    FDC.SelectPen({DashToPenStyle(pen), int(width), ArgbToColorRef(pen.Argb)});
    // Polygon and Ellipse also fill their inside, so an outline needs the null brush.
    FDC.SelectBrush(NullBrush());
}

void TSurfaceGraphics::SelectBrush(const TGraphicsBrush& brush)
{
    FDC.SelectPen(NullPen());
    const COLORREF fore = ArgbToColorRef(brush.ForeArgb);
    if (brush.Hatched) {
        FDC.SelectBrush(HatchBrush(int(brush.Hatch), fore));
        // A transparent back colour leaves the gaps alone, as GDI does.
        if ((brush.BackArgb >> 24) == 0) {
            FDC.SetBkMode(TRANSPARENT);
        } else {
            // The back colour shows between hatch lines only in OPAQUE mode, so both are set.
            // Alpha is just tested for zero: 0x80 paints the gaps in the full colour.
            FDC.SetBkColor(ArgbToColorRef(brush.BackArgb));
            FDC.SetBkMode(OPAQUE);
        }
    } else {
        FDC.SelectBrush(SolidBrush(fore));
    }
}

void TSurfaceGraphics::SelectFont(const TGraphicsFont& font) const
{
    TLogFont f;
    // A point is 1/72 inch: 12 points at 96 dpi give 12 * 96 / 72 = 16 pixels. The height is
    // stored negated, as -16, which in GDI asks for the character height without internal leading.
    const double pixels = double(font.Size) * FDC.GetDeviceCaps(LOGPIXELSY) / 72;
    f.Height = -int(Round(std::clamp(pixels, 0.0, 1e6)));
    f.Weight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    f.Italic = font.Style & fsItalic;
    f.Underline = font.Style & fsUnderline;
    f.StrikeOut = font.Style & fsStrikeOut;
    f.FaceName = font.Family;
    FDC.SelectFont(f);
}

void TSurfaceGraphics::DrawLines(const TGraphicsPen& pen, std::span<const TSinglePoint> points)
{
    TStateGuard guard(FDC, FSmoothing);
    SelectPen(pen);
    FDC.Polyline(ToDevice(points));
}

void TSurfaceGraphics::DrawPolygon(const TGraphicsPen& pen, std::span<const TSinglePoint> points)
{
    TStateGuard guard(FDC, FSmoothing);
    SelectPen(pen);
    FDC.Polygon(ToDevice(points));
}

void TSurfaceGraphics::FillPolygon(const TGraphicsBrush& brush,
                                   std::span<const TSinglePoint> points)
{
    TStateGuard guard(FDC, FSmoothing);
    SelectBrush(brush);
    // With alternate filling, a region that the outline encloses twice stays empty.
    FDC.SetPolyFillMode(ALTERNATE);
    FDC.Polygon(ToDevice(points));
}

void TSurfaceGraphics::DrawPath(const TGraphicsPen& pen, std::span<const TSinglePoint> points,
                                std::span<const int> counts)
{
    TStateGuard guard(FDC, FSmoothing);
    SelectPen(pen);
    // The counts cut the single run of points into figures in order: 3, 3 takes points 0 to 2,
    // then 3 to 5.
    FDC.PolyPolygon(ToDevice(points), counts);
}

void TSurfaceGraphics::FillPath(const TGraphicsBrush& brush, std::span<const TSinglePoint> points,
                                std::span<const int> counts)
{
    TStateGuard guard(FDC, FSmoothing);
    SelectBrush(brush);
    FDC.SetPolyFillMode(ALTERNATE);
    FDC.PolyPolygon(ToDevice(points), counts);
}

void TSurfaceGraphics::DrawBeziers(const TGraphicsPen& pen, std::span<const TSinglePoint> points)
{
    // Sizes 4 and 7 pass, 5 and 6 do not. The first test is needed as well, since a single point
    // would pass the remainder test.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return;
    TStateGuard guard(FDC, FSmoothing);
    SelectPen(pen);
    FDC.PolyBezier(ToDevice(points));
}

void TSurfaceGraphics::DrawEllipse(const TGraphicsPen& pen, float x, float y, float w, float h)
{
    TStateGuard guard(FDC, FSmoothing);
    SelectPen(pen);
    // The far edges are summed in double and then rounded, rather than rounding the size: x = 10.4
    // with w = 0.4 spans pixels 10 to 11.
    FDC.Ellipse(ToPixel(x), ToPixel(y), ToPixel(double(x) + w), ToPixel(double(y) + h));
}

void TSurfaceGraphics::FillEllipse(const TGraphicsBrush& brush, float x, float y, float w, float h)
{
    TStateGuard guard(FDC, FSmoothing);
    SelectBrush(brush);
    FDC.Ellipse(ToPixel(x), ToPixel(y), ToPixel(double(x) + w), ToPixel(double(y) + h));
}

void TSurfaceGraphics::DrawArc(const TGraphicsPen& pen, float x, float y, float w, float h,
                               float startAngle, float sweepAngle)
{
    const double cx = x + w / 2.0;
    const double cy = y + h / 2.0;
    // Radial points well outside the box; equal ones give the whole ellipse.
    const double reach = std::fabs(double(w)) + std::fabs(double(h)) + 1;
    const double rad = std::numbers::pi / 180;
    const double a1 = startAngle * rad;
    // Without the limit, a sweep of 400 degrees would wrap round and leave an arc of 40.
    const double a2 = (sweepAngle >= 360 ? startAngle : startAngle + sweepAngle) * rad;
    TStateGuard guard(FDC, FSmoothing);
    SelectPen(pen);
    FDC.SetArcDirection(AD_CLOCKWISE);
    FDC.Arc(ToPixel(x), ToPixel(y), ToPixel(double(x) + w), ToPixel(double(y) + h),
            ToPixel(cx + reach * std::cos(a1)), ToPixel(cy + reach * std::sin(a1)),
            ToPixel(cx + reach * std::cos(a2)), ToPixel(cy + reach * std::sin(a2)));
}

void TSurfaceGraphics::DrawString(std::string_view text, const TGraphicsFont& font,
                                  const TSinglePoint& at, const TGraphicsBrush& brush)
{
    TStateGuard guard(FDC, FSmoothing);
    SelectFont(font);
    FDC.SetTextColor(ArgbToColorRef(brush.ForeArgb));
    // Keeps the text from painting a background box behind its letters.
    FDC.SetBkMode(TRANSPARENT);
    FDC.SetTextAlign(TA_TOP | TA_LEFT);
    FDC.TextOut(ToPixel(at.x), ToPixel(at.y), text);
}

void TSurfaceGraphics::MeasureString(std::string_view text, const TGraphicsFont& font,
                                     double& width, double& height) const
{
    // Measuring draws nothing, but it selects a font and so needs the same restore.
    TStateGuard guard(FDC, FSmoothing);
    SelectFont(font);
    const TSize size = FDC.GetTextExtentPoint32(text);
    width = size.cx;
    height = size.cy;
}

} // namespace ovl
