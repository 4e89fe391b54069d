// The smooth painter: the document drawn tile by tile at Factor times the
// resolution and averaged down, resumable across calls under a deadline.

#include "base/Progress.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/Composition.h"
#include "documents/composition/SmoothAverage.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/core/MapView.h"
#include "mapview/core/TickClock.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Format.h"

#include <climits>

namespace ovl {

namespace {

// The tile side in device pixels for a factor; 0 for a factor not offered.
int TileSizeOf(int factor)
{
    // The tile shrinks as the factor grows, which bounds the enlarged bitmap: factor 2 needs 512
    // pixels a side, and factors 4, 8 and 16 each need 1024.
    switch (factor) {
    case 2:
    case 4:
        return 256;
    case 8:
        return 128;
    case 16:
        return 64;
    default:
        return 0;
    }
}

void FillBitmap(TBitmap& bitmap, TColor color)
{
    auto& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(COLORREF(color));
    canvas.FillRect({0, 0, bitmap.Width(), bitmap.Height()});
}

} // namespace

// tileIndex is the state kept between calls. The caller starts with a large value and passes the
// same variable again until done comes back true; the index counts down and ends at -1. Each call
// draws at least one tile, even if its deadline has already passed.
void TComposition::UpdateContentSmooth(TCanvas& canvas, TCoordinateTransformator& transformator,
                                       TTickClock& clock, TTickCount timeOverTick,
                                       std::uint8_t smoothFactor, int& tileIndex, bool& done,
                                       bool showProgress, TMapView* container)
{
    // True for every early return below, so that a caller looping on done stops when there is
    // nothing to draw or the factor is not offered.
    done = true;
    if (IsEmptyModelRect(FullFlatExtent()) || tileIndex < 0)
        return;
    const int factor = smoothFactor == 0 ? FUnit.DefaultSmoothFactor() : smoothFactor;
    const int tile = TileSizeOf(factor);
    if (tile == 0)
        return;
    const TRect device = transformator.DeviceRect();
    // Rounded up, so the tiles cover the whole device rectangle: 600 by 400 pixels with tiles of
    // 256 give 3 columns and 2 rows, and last is 5.
    const int columns = (device.Right - device.Left + tile - 1) / tile;
    const int rows = (device.Bottom - device.Top + tile - 1) / tile;
    if (columns <= 0 || rows <= 0)
        return;
    const int last = columns * rows - 1;
    // Turns a start value such as INT_MAX into the first tile, and pulls back an index left from a
    // larger view.
    tileIndex = std::min(tileIndex, last);
    // The bar counts the tiles left at this call; it closes on every exit.
    const int steps = tileIndex + 1;
    const TScopedProgress progress(steps, Format(SSmoothPaintingProgress, factor, factor),
                                   DefaultProgressSteps, showProgress);
    const double scale = transformator.ViewScale();
    const double scaleXY = transformator.ScaleXY();
    const double sizeFactor = transformator.SizeFactor();
    const TFlatPoint origin = transformator.ViewOrigin();
    TBitmap big(tile * factor, tile * factor, pf24bit);
    TBitmap small(tile, tile, pf24bit);
    bool drawn = false;
    while (tileIndex >= 0) {
        // tileIndex belongs to the caller and may have been changed while the last tile was drawn;
        // the limit keeps row and column in range.
        tileIndex = std::min(tileIndex, last);
        progress.SetPosition(steps - tileIndex);
        // The highest index is the top-left tile; index 0 the bottom-right.
        const int column = columns - tileIndex % columns - 1;
        // With 3 columns and 2 rows, index 5 gives column 3 - 2 - 1 = 0 and row 2 - 1 - 1 = 0,
        // while index 0 gives column 2 and row 1.
        const int row = rows - tileIndex / columns - 1;
        // Vertically a device pixel is 1 / (scale * scaleXY) flat units.
        const TFlatPoint tileOrigin{origin.X + tile * column / scale,
                                    origin.Y - tile * row / (scale * scaleXY)};
        FillBitmap(big, FBackColor);
        // Background and grid are drawn at device size and then stretched up, beneath the content,
        // so that they pass through the averaging together with it.
        if (container != nullptr) {
            FillBitmap(small, FBackColor);
            TPaintFlatTransformator background({0, 0, tile, tile}, tileOrigin, scale, scaleXY,
                                               sizeFactor, muUnknown);
            container->FillBackground(small.Canvas(), background);
            if (container->ShowGrid())
                container->DrawGrid(small.Canvas(), {0, 0, tile, tile}, true, column * tile,
                                    row * tile);
            big.Canvas().StretchDraw({0, 0, tile * factor, tile * factor}, small);
        }
        // Same origin with the scale times factor, so the larger bitmap covers the same flat area.
        // The size factor grows as well: at factor 4 a line one pixel wide is drawn four wide and
        // is one again after averaging.
        TPaintFlatTransformator fine({0, 0, tile * factor, tile * factor}, tileOrigin,
                                     scale * factor, scaleXY, sizeFactor * factor, muUnknown);
        Paint(big.Canvas(), fine);
        AverageDown(big, small, factor);
        // Counted down before the deadline check, so the next call goes on with the following tile
        // instead of repeating this one.
        --tileIndex;
        const TRect target{device.Left + column * tile, device.Top + row * tile,
                           device.Left + (column + 1) * tile, device.Top + (row + 1) * tile};
        canvas.Draw(target.Left, target.Top, small);
        drawn = true;
        if (container != nullptr) {
            if (container->ShowGrid())
                container->DrawGrid(canvas, target, false, 0, 0);
            container->ScheduleWindowUpdate();
        }
        // Checked only after a finished tile, so every call makes progress. After the last tile
        // the index is negative and done stays true, however late it is.
        if (tileIndex >= 0 && clock.Ticks() > timeOverTick) {
            done = false;
            break;
        }
    }
    if (drawn && container != nullptr)
        container->ScheduleWindowUpdate();
}

// Draws all tiles in one call: the deadline is the largest tick value, which no clock reading
// exceeds, and INT_MAX is cut to the first tile. No view takes part, so there is no view
// background or grid, and no progress is shown.
void TComposition::PaintSmooth(TCanvas& canvas, TCoordinateTransformator& transformator,
                               std::uint8_t smoothFactor)
{
    TSteadyTickClock clock;
    int tileIndex = INT_MAX;
    bool done = true;
    UpdateContentSmooth(canvas, transformator, clock, ~TTickCount(0), smoothFactor, tileIndex, done,
                        false, nullptr);
}

} // namespace ovl
