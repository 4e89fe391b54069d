/*
 * Draws text blocks with optional halo and outline, by one of two routes that DrawTextAtFloatPoint
 * chooses between. Plain text goes through DrawTextBlock, which places each baseline and lets
 * DrawTextLine write it with the device's own text output. Skewed, stretched or mirrored text is
 * built as a painter path at reference size and mapped onto the corners from TextSurfaceCorners.
 * Both routes run their passes through ForEachPass, so halo, outline and text stack in the same
 * order. Changes to the device context are bracketed by SaveDC and RestoreDC, or undone by hand
 * for the text colour in DrawTextOnCanvas.
 */
#include "controls/TextDrawing.h"

#include "controls/TextBlocks.h"
#include "controls/TextMeasureCache.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/QtBridge.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

/// Halo pixels around a text.
constexpr int HaloMargin = 2;
/// Above this size a 1-pixel halo is stroked rather than drawn four times.
constexpr double LargeTextSize = 128;

int DeviceDpi(TDeviceContext& dc)
{
    const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
    return dpi > 0 ? dpi : 96;
}

// The column names the end where the anchor lies, so column 0 (anchor at the right end) needs
// right-aligned output.
unsigned ColumnAlign(TPointTextPlacement p)
{
    const int column = int(p) % 3;
    return column == 0 ? TA_RIGHT : column == 1 ? TA_CENTER : TA_LEFT;
}

// Empty text counts as blank, so the drawing routines leave early for it and for pure white space,
// before painting even an opaque background.
bool IsBlankText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

COLORREF HaloColorOf(const TTextDrawStyle& style)
{
    return COLORREF(ColorToRGB(style.HaloColor == -1 ? GetFlashColor() : style.HaloColor));
}

COLORREF OutlineColorOf(const TTextDrawStyle& style)
{
    return style.OutlineColor == -1 ? RGB(0, 0, 255) : COLORREF(ColorToRGB(style.OutlineColor));
}

int HaloWidthOf(const TTextDrawStyle& style)
{
    return style.HaloWidth > 0 ? style.HaloWidth : HaloMargin;
}

TPoint Rounded(TSurfacePoint p)
{
    return {int(std::lround(p.X)), int(std::lround(p.Y))};
}

/// Ascent of the style's face at its size (96-dpi pixels).
double Ascent(const TTextDrawStyle& style)
{
    return TTextMeasureCache::ForThread().Ascent(style.Face, style.Flags) * std::fabs(style.Size) /
           ReferenceFontSize;
}

/// Runs the passes a style asks for: pass, pen width, colour.
template <class F> void ForEachPass(const TTextDrawStyle& style, COLORREF textColor, F draw)
{
    // Painted from the back forwards: each later pass covers the inner part of the one before. The
    // halo adds the outline's width to its own so that it still shows outside it; an outline of 3
    // with the default margin of 2 gives 5.
    if (style.Halo)
        draw(tpHalo, std::max(style.OutlineWidth, 0) + HaloWidthOf(style), HaloColorOf(style));
    if (style.OutlineWidth > 0)
        draw(tpOutline, style.OutlineWidth, OutlineColorOf(style));
    // OutlineOnly drops the text pass only when there is an outline to show. With no outline width
    // the pass still runs, and both drawing routes then render it as a thin contour.
    if (!(style.OutlineWidth > 0 && style.OutlineOnly))
        draw(tpText, 1, textColor);
}

/// Fills a painter path on dc in color, non-zero winding.
void FillQtPath(TDeviceContext& dc, const QPainterPath& path, COLORREF color)
{
    std::vector<TPoint> points;
    std::vector<int> counts;
    // Overlapping subpaths come out joined in one polygon, so the counters of letters stay open.
    // Points are rounded to whole pixels only here, after all mapping and stroking.
    for (const QPolygonF& polygon : path.toFillPolygons()) {
        int n = 0;
        for (const QPointF& p : polygon) {
            points.push_back({int(std::lround(p.x())), int(std::lround(p.y()))});
            ++n;
        }
        if (n > 0)
            counts.push_back(n);
    }
    if (counts.empty())
        return;
    const int saved = dc.SaveDC();
    dc.SelectPen(NullPen());
    dc.SelectBrush(SolidBrush(color));
    dc.SetROP2(R2_COPYPEN);
    // Stroke outlines can overlap themselves; winding fill keeps those places solid where
    // alternate fill would leave gaps.
    dc.SetPolyFillMode(WINDING);
    dc.PolyPolygon(points, counts);
    dc.RestoreDC(saved);
}

} // namespace

void DrawTextLine(TDeviceContext& dc, TSurfacePoint point, std::string_view line,
                  const TTextDrawStyle& style, TTextPass pass, int width, COLORREF color)
{
    const int dpi = DeviceDpi(dc);
    // CreateTextFont multiplies by the device's dpi again, so it cancels out and the glyphs match
    // the 96-dpi advances. Size 12 at 144 dpi becomes 8 here and a height of -16 there, the same
    // as at 96 dpi.
    const double size = std::fabs(style.Size) * 96.0 / dpi;
    if (size < 1 || line.empty())
        return;
    // Radians to tenths of a degree: a quarter turn, pi / 2, gives 900.
    const int escapement = int(std::lround(style.Rotation / M_PI * 1800));
    const bool smallHalo = pass == tpHalo && style.Size <= LargeTextSize && width == 1;
    const TLogFont font = CreateTextFont(escapement, style.Face, style.Flags, smallHalo ? 1 : 0,
                                         dpi, style.Charset, size);
    // Explicit advances make the drawn line as wide as the measured one, whatever widths the
    // device font would use at this size.
    const std::vector<int> dx =
        TextLineAdvances(line, style.Face, style.Flags, style.Charset, style.Size);
    const int saved = dc.SaveDC();
    dc.SelectFont(font);
    // The point is a baseline point, and each line aligns itself around it. Callers therefore pass
    // the anchor's column unshifted and need no line widths.
    dc.SetTextAlign(TA_BASELINE | ColumnAlign(style.Placement));
    // With an opaque background each text output would paint over the passes and lines already
    // drawn; DrawTextBlock fills the background once instead.
    dc.SetBkMode(TRANSPARENT);
    const TPoint at = Rounded(point);

    auto textPath = [&] {
        dc.BeginPath();
        dc.ExtTextOut(at.X, at.Y, 0, nullptr, line, dx);
        dc.EndPath();
    };
    if (pass == tpText) {
        if (style.OutlineOnly) {
            textPath();
            dc.SelectPen({PS_SOLID, 1, color});
            dc.StrokePath();
        } else if (style.AsPath) {
            textPath();
            dc.SelectPen(NullPen());
            dc.SelectBrush(SolidBrush(color));
            dc.FillPath();
        } else {
            dc.SetTextColor(color);
            dc.ExtTextOut(at.X, at.Y, 0, nullptr, line, dx);
        }
    } else if (width > 0) {
        if (pass == tpOutline || style.Size > LargeTextSize || width != 1) {
            textPath();
            // The pen is centred on the contour, so 2 * width + 1 reaches about width pixels
            // outwards. The inner half is covered when the text pass follows.
            dc.SelectPen({PS_SOLID, 2 * width + 1, color});
            dc.StrokePath();
        } else {
            dc.SetTextColor(color);
            // A one-pixel halo on smaller text is four copies, each moved by one pixel, with no
            // path needed.
            for (const TPoint d : {TPoint{-1, 0}, TPoint{1, 0}, TPoint{0, -1}, TPoint{0, 1}})
                dc.ExtTextOut(at.X + d.X, at.Y + d.Y, 0, nullptr, line, dx);
        }
    }
    dc.RestoreDC(saved);
}

void DrawTextBlock(TDeviceContext& dc, TSurfacePoint anchor, std::string_view text,
                   const TTextDrawStyle& style)
{
    if (IsBlankText(text))
        return;
    const std::vector<std::string> lines = SplitTextBlockLines(text);
    const TTextBlockSize block =
        MeasureTextBlock(text, style.Face, style.Flags, style.Charset, style.Size);
    // The block has at least one line, so the division is defined.
    const double lineHeight = block.Height / double(lines.size());
    const double c = std::cos(style.Rotation), s = std::sin(style.Rotation);
    // Along the text and downwards, on the surface (Y down).
    const double ax = c, ay = -s, dx = s, dy = c;
    const int row = int(style.Placement) / 3;
    // Distance from the anchor back to the top edge: the full height when the anchor is at the
    // bottom, nothing when it is at the top. A middle anchor on a block 40 high puts the top 20
    // above it.
    const double up = row == 0 ? block.Height : row == 1 ? block.Height / 2 : 0;
    const TSurfacePoint top{anchor.X - dx * up, anchor.Y - dy * up};

    if (dc.GetBkMode() == OPAQUE) {
        const int column = int(style.Placement) % 3;
        // The rectangle needs its left edge worked out from the column, because the alignment that
        // DrawTextLine sets has no effect on a polygon.
        const double left = column == 0 ? -block.Width : column == 1 ? -block.Width / 2 : 0;
        const TSurfacePoint p0{top.X + ax * left, top.Y + ay * left};
        const TPoint corners[] = {Rounded(p0),
                                  Rounded({p0.X + ax * block.Width, p0.Y + ay * block.Width}),
                                  Rounded({p0.X + ax * block.Width + dx * block.Height,
                                           p0.Y + ay * block.Width + dy * block.Height}),
                                  Rounded({p0.X + dx * block.Height, p0.Y + dy * block.Height})};
        const int saved = dc.SaveDC();
        dc.SelectPen(NullPen());
        dc.SelectBrush(SolidBrush(dc.GetBkColor()));
        dc.SetROP2(R2_COPYPEN);
        dc.Polygon(corners);
        dc.RestoreDC(saved);
    }
    const double ascent = Ascent(style);
    // Passes are the outer loop and lines the inner one, so the halo of the second line cannot
    // cover the text of the first. The text colour is read before any pass starts.
    ForEachPass(style, dc.GetTextColor(), [&](TTextPass pass, int width, COLORREF color) {
        for (size_t i = 0; i < lines.size(); ++i) {
            // Baselines lie one ascent below the top of each line: with ascent 12 and line height
            // 16 they are at 12 and 28.
            const double down = double(i) * lineHeight + ascent;
            DrawTextLine(dc, {top.X + dx * down, top.Y + dy * down}, lines[i], style, pass, width,
                         color);
        }
    });
}

void DrawTextInParallelogram(TDeviceContext& dc, const std::array<TSurfacePoint, 3>& corners,
                             std::string_view text, const TTextDrawStyle& style)
{
    if (IsBlankText(text))
        return;
    const QFont font = ReferenceTextFont(style.Face, style.Flags);
    const QFontMetricsF fm(font);
    const std::vector<std::string> lines = SplitTextBlockLines(text);
    double boxWidth = 0;
    for (const std::string& line : lines)
        boxWidth = std::max(boxWidth, fm.horizontalAdvance(ToQString(line)));
    const double boxHeight = fm.height() * double(lines.size());
    if (boxWidth <= 0 || boxHeight <= 0)
        return;
    const int column = int(style.Placement) % 3;
    QPainterPath path;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString line = ToQString(lines[i]);
        const double w = fm.horizontalAdvance(line);
        // Lines are aligned inside the widest one here, since a path has no text alignment of its
        // own.
        const double x = column == 0 ? boxWidth - w : column == 1 ? (boxWidth - w) / 2 : 0;
        path.addText(QPointF(x, fm.height() * double(i) + fm.ascent()), font, line);
    }
    const TSurfacePoint& c0 = corners[0];
    const TSurfacePoint& c1 = corners[1];
    const TSurfacePoint& c2 = corners[2];
    const double ux = c2.X - c1.X, uy = c2.Y - c1.Y;
    const double vx = c1.X - c0.X, vy = c1.Y - c0.Y;
    // Corners that span no area would squash the text to a line or a point, so nothing is drawn.
    if (std::fabs(ux * vy - uy * vx) < 1e-9)
        return;
    // Maps the box's top left to c0, its bottom left to c1 and its bottom right to c2. Size,
    // rotation, skew and mirroring reach the text only through these corners.
    const QTransform map(ux / boxWidth, uy / boxWidth, vx / boxHeight, vy / boxHeight, c0.X, c0.Y);
    const QPainterPath mapped = map.map(path);
    // The halo margin stays two device pixels, however the box is scaled.
    ForEachPass(style, dc.GetTextColor(), [&](TTextPass pass, int width, COLORREF color) {
        if (pass == tpText && !style.OutlineOnly) {
            FillQtPath(dc, mapped, color);
            return;
        }
        // Stroking comes after the mapping; done before it, the pen would be scaled and skewed
        // along with the letters.
        QPainterPathStroker stroker;
        stroker.setWidth(pass == tpText ? 1 : 2 * width + 1);
        stroker.setJoinStyle(Qt::RoundJoin);
        FillQtPath(dc, stroker.createStroke(mapped), color);
    });
}

std::array<TSurfacePoint, 3> TextSurfaceCorners(TSurfacePoint anchor, std::string_view text,
                                                const TTextDrawStyle& style)
{
    // The parallelogram is built with Y up: flip in and out.
    const TModelParallelogram q = GetTextParallelogram(
        {anchor.X, -anchor.Y}, text, style.Face, style.Mirror, style.RatioXY, style.Skew,
        style.Placement, style.Rotation, style.Size, style.Charset, style.Flags);
    auto flip = [](const TModelPoint& p) { return TSurfacePoint{p.X, -p.Y}; };
    return {flip(q.Corners[0]), flip(q.Corners[1]), flip(q.Corners[2])};
}

void DrawTextAtFloatPoint(TDeviceContext& dc, TSurfacePoint anchor, std::string_view text,
                          const TTextDrawStyle& style)
{
    // The exact comparisons pick the device text route only for untouched values; rotation alone
    // does not need a path, because the font's escapement handles it.
    if (style.Skew == 0 && style.RatioXY == 1 && !style.Mirror)
        DrawTextBlock(dc, anchor, text, style);
    else
        DrawTextInParallelogram(dc, TextSurfaceCorners(anchor, text, style), text, style);
}

void DrawTextAtPoint(TDeviceContext& dc, TPoint anchor, std::string_view text,
                     const TTextDrawStyle& style)
{
    DrawTextAtFloatPoint(dc, {double(anchor.X), double(anchor.Y)}, text, style);
}

void DrawTextOnCanvas(TCanvas& canvas, TSurfacePoint anchor, std::string_view text, double ratioXY,
                      double skew, TPointTextPlacement placement, double rotation, double size)
{
    TTextDrawStyle style;
    style.Face = canvas.Font().Name();
    const TFontStyles fs = canvas.Font().Style();
    style.Flags = ((fs & fsBold) ? tffBold : 0u) | ((fs & fsItalic) ? tffItalic : 0u) |
                  ((fs & fsUnderline) ? tffUnderline : 0u) |
                  ((fs & fsStrikeOut) ? tffStrikeOut : 0u);
    style.Charset = canvas.Font().Charset();
    style.RatioXY = ratioXY;
    style.Skew = skew;
    style.Placement = placement;
    style.Rotation = rotation;
    style.Size = size;
    TDeviceContext& dc = canvas.Handle();
    // DrawTextBlock and DrawTextInParallelogram take the text colour from the device context, so
    // the canvas font's colour is set first and the former colour put back afterwards.
    const COLORREF previous = dc.SetTextColor(canvas.Font().Color());
    DrawTextAtFloatPoint(dc, anchor, text, style);
    dc.SetTextColor(previous);
}

std::string ChooseDefaultFontFace()
{
    for (const char* face : {"Tahoma", "Microsoft Sans Serif"})
        if (FontFamilyExists(face))
            return face;
    // Returned without a lookup when neither face is found, so the caller gets a name in every
    // case.
    return "MS Sans Serif";
}

} // namespace ovl
