// The view's coordinate grid: dots, crosses, dashes, lines or squares on the
// flat coordinates, beneath the map or above it.

#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "shapes/render/DrawingPrimitives.h"

#include <cmath>

namespace ovl {

namespace {

/// The least grid step drawn, device pixels: keeps the node count bounded.
constexpr double MinGridStep = 5;

// Relies on TContainerGridType alternating, with each beneath kind even and its above kind odd.
bool IsBeneath(TContainerGridType type)
{
    return int(type) % 2 == 0;
}

/// The phase of a dash line at c, so that its dashes stay on the map.
int DashPhase(int c)
{
    return c >= 0 ? c % 4 : 3 - ((-c) % 4);
}

} // namespace

// The settings answer whether the picture changes; while the grid is hidden, a new type, size or
// colour is stored without a refresh.
void TCustomContainer::SetShowGrid(bool value)
{
    if (FGrid->SetShowGrid(value))
        RefreshContent(true, true);
}

void TCustomContainer::SetGridType(TContainerGridType value)
{
    if (FGrid->SetGridType(value))
        RefreshContent(true, true);
}

void TCustomContainer::SetGridSizeX(double value)
{
    if (FGrid->SetGridSizeX(value))
        RefreshContent(true, true);
}

void TCustomContainer::SetGridSizeY(double value)
{
    if (FGrid->SetGridSizeY(value))
        RefreshContent(true, true);
}

void TCustomContainer::SetGridColor(TColor value)
{
    if (FGrid->SetGridColor(value))
        RefreshContent(true, true);
}

// beneath tells which side of the map is being drawn; a type of the other side draws nothing. rect
// is in content pixels and an empty one means no limit; the offsets are subtracted from device
// coordinates to get content pixels.
void TCustomContainer::DrawGrid(TCanvas& canvas, const TRect& rect, bool beneath, int offsetX,
                                int offsetY)
{
    TDeviceContext& dc = canvas.Handle();
    const int saved = dc.SaveDC();
    try {
        const TContainerGridType type = UsedGridType();
        if (IsBeneath(type) != beneath) {
            dc.RestoreDC(saved);
            return;
        }
        AlignBrushOrigin(canvas);
        TBitmap& content = Content();
        TFlatRect extent;
        GridExtent(extent);
        TRect target;
        // An empty extent means the grid is not bounded, so rect or the whole bitmap is the
        // target.
        if (IsEmptyModelRect(extent)) {
            target = IsEmptyRect(rect) ? TRect{0, 0, content.Width(), content.Height()} : rect;
        } else {
            target = CurrentTransformator(nullptr)->RectFlatToDevice(extent);
            // With offsetX 100, a device left of 120 becomes 20 in the content.
            target = {target.Left - offsetX, target.Top - offsetY, target.Right - offsetX,
                      target.Bottom - offsetY};
            if (!IsEmptyRect(rect))
                target = IntersectRectEx(rect, target);
        }
        if (!IsEmptyRect(target))
            DrawGridOf(canvas, type, target, offsetX, offsetY);
    } catch (...) {
        // Swallowed: a failing grid never stops the content update.
    }
    // Also drops the clip set in DrawGridOf; the pen and copy mode are then set back to plain
    // values for the next user of the canvas.
    dc.RestoreDC(saved);
    canvas.Pen().SetMode(pmCopy);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(psSolid);
    canvas.SetCopyMode(SRCCOPY);
}

// Nodes lie at whole multiples of the two steps from flat (0, 0), so the grid stays fixed to the
// map whatever part the content shows.
void TCustomContainer::DrawGridOf(TCanvas& canvas, TContainerGridType type, const TRect& target,
                                  int offsetX, int offsetY)
{
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    const double sx = UsedGridSizeX();
    const double sy = UsedGridSizeY();
    const double stepY = t->DistanceFlatToDevice(sy);
    // Written as a negated >= so that a NaN step also draws nothing.
    if (!(t->DistanceFlatToDevice(sx) >= MinGridStep) || !(stepY >= MinGridStep))
        return;
    canvas.Handle().IntersectClipRect(target.Left, target.Top, target.Right, target.Bottom);
    TBitmap& content = Content();
    const int w = content.Width();
    const int h = content.Height();
    const TFlatRect v = t->RectDeviceToFlat({offsetX, offsetY, offsetX + w, offsetY + h});
    const COLORREF color = ColorToRGB(UsedGridColor());
    auto node = [&](double i, double j) {
        const TPoint p = t->PointFlatToDevice({i * sx, j * sy});
        return TPoint{p.X - offsetX, p.Y - offsetY};
    };
    // The first and last multiples inside the content: Xmin 12 with step 5 gives ceil(2.4) = 3, a
    // line at 15.
    const double iFirst = std::ceil(v.Xmin / sx);
    const double iLast = std::floor(v.Xmax / sx);
    const double jFirst = std::ceil(v.Ymin / sy);
    const double jLast = std::floor(v.Ymax / sy);
    TCanvasPen& pen = canvas.Pen();
    pen.SetMode(pmCopy);
    pen.SetColor(color);
    pen.SetStyle(psSolid);
    pen.SetWidth(1);
    switch (type) {
    case cgtDotsBeneath:
    case cgtDotsAbove:
        for (double i = iFirst; i <= iLast; ++i)
            for (double j = jFirst; j <= jLast; ++j) {
                const TPoint p = node(i, j);
                canvas.SetPixel(p.X, p.Y, color);
            }
        break;
    case cgtCrossesBeneath:
    case cgtCrossesAbove: {
        // Arms shorten with the vertical step: 12 pixels gives 6 - 4 = 2, and 9 or less gives 0, a
        // single pixel.
        const int arm = stepY > 18 ? 5 : std::max(0, int(std::lround(stepY)) / 2 - 4);
        for (double i = iFirst; i <= iLast; ++i)
            for (double j = jFirst; j <= jLast; ++j) {
                const TPoint p = node(i, j);
                canvas.MoveTo(p.X - arm, p.Y);
                // LineTo leaves out its end pixel, so the + 1 makes both arms equally long.
                canvas.LineTo(p.X + arm + 1, p.Y);
                canvas.MoveTo(p.X, p.Y - arm);
                canvas.LineTo(p.X, p.Y + arm + 1);
            }
        break;
    }
    case cgtLinesBeneath:
    case cgtLinesAbove:
    case cgtDashesBeneath:
    case cgtDashesAbove: {
        const bool dashed = type == cgtDashesBeneath || type == cgtDashesAbove;
        canvas.Handle().SetBkMode(TRANSPARENT);
        const TPoint zero = node(0, 0);
        // Two pixels drawn and two left out make a period of 4, the period DashPhase works with.
        const double pattern[] = {2, 2};
        auto line = [&](TPoint a, TPoint b) {
            if (dashed) {
                const TPoint points[] = {a, b};
                DrawDashedPolyline(canvas.SelectedHandle(), points, pattern, false, 1, false);
            } else {
                canvas.MoveTo(a.X, a.Y);
                canvas.LineTo(b.X, b.Y);
            }
        };
        // Dashed lines start 1 to 4 pixels before the edge, by the phase of the flat origin, so
        // the pattern covers the edge; the clip cuts the excess.
        for (double i = iFirst - 1; i <= iLast; ++i) {
            const int x = node(i, 0).X;
            if (dashed)
                line({x, DashPhase(zero.Y) - 4}, {x, h + DashPhase(zero.Y)});
            else
                line({x, 0}, {x, h});
        }
        for (double j = jFirst - 1; j <= jLast; ++j) {
            const int y = node(0, j).Y;
            if (dashed)
                line({DashPhase(zero.X) - 4, y}, {w + DashPhase(zero.X), y});
            else
                line({0, y}, {w, y});
        }
        canvas.Handle().SetBkMode(OPAQUE);
        break;
    }
    case cgtSquaresBeneath:
    case cgtSquaresAbove: {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(color);
        const TPoint origin = t->PointFlatToDevice(FScale->ViewOrigin());
        // % keeps the sign of its left operand; adding 2 and taking % 2 again maps -1 to 1, so the
        // parity is 0 or 1.
        const int parity = ((origin.X + origin.Y) % 2 + 2) % 2;
        // floor and ceil are swapped against the other kinds so that squares partly inside the
        // content are drawn too.
        for (double i = std::floor(v.Xmin / sx); i <= std::ceil(v.Xmax / sx); ++i)
            for (double j = std::floor(v.Ymin / sy); j <= std::ceil(v.Ymax / sy); ++j) {
                if (((long long)(i + j) % 2 + 2) % 2 == parity)
                    continue;
                const TPoint a = node(i, j);
                const TPoint b = node(i + 1, j + 1);
                // b is the upper right corner, since device Y falls as flat Y grows; the square
                // reaches one pixel further up and right.
                canvas.FillRect({a.X, b.Y - 1, b.X + 1, a.Y});
            }
        break;
    }
    }
}

} // namespace ovl
