/*
 * Splits one raster level into a grid of equal-sized cells and reads pixels and values across
 * them. CreateLevel computes the geometry, settles the palette and coding, and builds the layer,
 * whose constructor makes the cells row by row. Row reads go through VisitRow, which locks and
 * loads one cell after another and hands its part of the row to a callback. The layer also owns a
 * temporary file stream, created at the first request.
 */
#include "raster/RasterLayer.h"

#include "base/values/Temporal.h"
#include "platform/io/FileStream.h"
#include "platform/rtl/ScopeExit.h"
#include "raster/Raster.h"
#include "raster/RasterCellLock.h"
#include "raster/RasterPixels.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace ovl {

TRasterLevelGeometry TRasterLayer::ComputeGeometry(TRasterKind kind, float width, float height,
                                                   std::int32_t scale, int cellSide)
{
    TRasterLevelGeometry g;
    g.Width = width;
    g.Height = height;
    g.Kind = kind;
    g.Scale = scale;
    // Pixel counts round up and are at least 1, so a fractional edge still has a pixel and the
    // divisions below never divide by zero.
    g.DataWidth = std::max(1, int(std::ceil(width)));
    g.DataHeight = std::max(1, int(std::ceil(height)));
    cellSide = std::clamp(cellSide, kMinCellSide, kMaxCellSide);
    std::int64_t countX = DivideRoundingUp(g.DataWidth, cellSide);
    const std::int64_t countY = DivideRoundingUp(g.DataHeight, cellSide);
    // Spreads the width evenly over the cells instead of leaving a narrow one at the end. 1000
    // pixels with a side of 256 need 4 cells, and so each is 250 wide.
    std::int64_t cellWidth = DivideRoundingUp(g.DataWidth, countX);
    const std::int64_t cellHeight = DivideRoundingUp(g.DataHeight, countY);
    const int align = KindAlignment(kind);
    // Widening can take a cell past cellSide, and fewer cells may then suffice, so the count is
    // computed again. A 1-bit level 2510 wide with a side of 250 starts with 11 cells of 229;
    // widened to 256, 10 are enough.
    cellWidth = DivideRoundingUp(cellWidth, align) * align;
    countX = DivideRoundingUp(g.DataWidth, cellWidth);
    // Pads the row to whole 32-bit words; a 24-bit cell 252 wide takes 756 bytes and needs no
    // padding.
    const std::int64_t rowMemory = DivideRoundingUp(KindRowBytes(kind, cellWidth), 4) * 4;
    g.CellWidth = std::int32_t(cellWidth);
    g.CellHeight = std::int32_t(cellHeight);
    g.CellCountX = std::int32_t(countX);
    g.CellCountY = std::int32_t(countY);
    g.CellRowMemory = std::int32_t(rowMemory);
    g.CellMemory = std::int32_t(rowMemory * cellHeight);
    return g;
}

TCompressionMethod TRasterLayer::ChooseCompression(TRasterKind kind, int level, int rstQuality)
{
    // Lossless coding needs both level 0 and a negative quality. An 8-bit gray level 0 at quality
    // -1 becomes PNG, while level 1, or level 0 at quality 80, becomes JPEG. The other kinds have
    // one coding whatever this says.
    const bool lossless = level <= 0 && rstQuality < 0;
    switch (kind) {
    case rtBitmap1bppPaletted:
    case rtBitmap1bppGrayscale:
        return TCompressionMethod::cmTiff4;
    case rtBitmap4bppPaletted:
    case rtBitmap4bppGrayscale:
        return TCompressionMethod::cmTiffLZW;
    case rtBitmap8bppPaletted:
        return TCompressionMethod::cmGif;
    case rtBitmap8bppGrayscale:
        return lossless ? TCompressionMethod::cmPng : TCompressionMethod::cmJpegGray;
    case rtBitmap16bppARGB1555:
    case rtBitmap32bppARGB:
        // JPEG has no alpha: these stay lossless on every level.
        return TCompressionMethod::cmPng;
    case rtBitmap16bppRGB555:
    case rtBitmap16bppRGB565:
    case rtBitmap24bppRGB:
    case rtBitmap32bppRGB:
        return lossless ? TCompressionMethod::cmPng : TCompressionMethod::cmJpegRGB;
    default:
        return TCompressionMethod::cmZlib;
    }
}

TRasterLayer::TRasterLayer(TRaster& raster, int level, const TRasterLevelGeometry& geometry,
                           TColorPalette palette, TCompressionMethod compression)
    : FRaster(raster), FLevel(level), FGeometry(geometry), FPalette(std::move(palette)),
      FCompressionMethod(compression)
{
    const TRasterLevelGeometry& g = FGeometry;
    FCells.reserve(std::size_t(g.CellCountX) * std::size_t(g.CellCountY));
    // Rows are the outer loop because GetCell computes the index as x + y * CellCountX.
    for (int y = 0; y < g.CellCountY; ++y)
        for (int x = 0; x < g.CellCountX; ++x) {
            // The last column takes what is left of the exact width, fraction included: 1000.5
            // with four cells 252 wide leaves 244.5. The last row does the same with the height.
            const float w = x < g.CellCountX - 1 ? float(g.CellWidth)
                                                 : g.Width - float(g.CellCountX - 1) * g.CellWidth;
            const float h = y < g.CellCountY - 1
                                ? float(g.CellHeight)
                                : g.Height - float(g.CellCountY - 1) * g.CellHeight;
            FCells.push_back(std::make_unique<TRasterCell>(*this, y * g.CellHeight, x * g.CellWidth,
                                                           y, x, h, w));
        }
}

std::unique_ptr<TRasterLayer> TRasterLayer::CreateLevel(TRaster& raster, int level, int scale,
                                                        TRasterKind kind, float width, float height,
                                                        int* cellCounter,
                                                        const TColorPalette* palette)
{
    const TRasterLevelGeometry g = ComputeGeometry(kind, width, height, scale, raster.CellSide());
    const int paletteSize = KindPaletteSize(kind);
    TColorPalette own;
    if (paletteSize > 0) {
        // A palette that is too long is replaced by the default one, and a shorter one is filled
        // up with zero entries, so the layer has exactly paletteSize entries: for a 4-bit kind, 10
        // given entries become 16.
        if (palette && int(palette->Entries.size()) <= paletteSize) {
            own = *palette;
            own.Entries.resize(std::size_t(paletteSize), 0);
        } else {
            own = DefaultPalette(kind);
        }
    }
    auto layer = std::make_unique<TRasterLayer>(
        raster, level, g, std::move(own), ChooseCompression(kind, level, raster.RstQuality()));
    // Adds to the caller's number and does not reset it, so one counter can sum several levels.
    if (cellCounter)
        *cellCounter += g.CellCountX * g.CellCountY;
    return layer;
}

TRasterLayer::~TRasterLayer() = default;

TRasterCell& TRasterLayer::GetCell(int x, int y) const
{
    // Does not check the indices; callers must keep x and y within the cell counts.
    return *FCells[std::size_t(x) + std::size_t(y) * std::size_t(FGeometry.CellCountX)];
}

std::uint32_t TRasterLayer::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= FGeometry.DataWidth || y >= FGeometry.DataHeight)
        return 0;
    const int cx = x / FGeometry.CellWidth, cy = y / FGeometry.CellHeight;
    if (cx >= FGeometry.CellCountX || cy >= FGeometry.CellCountY)
        return 0;
    TRasterCell& cell = GetCell(cx, cy);
    return cell.GetPixel(x - cell.OriginX(), y - cell.OriginY());
}

template <typename TVisit>
void TRasterLayer::VisitRow(int x, int y, int count, TVisit&& visit) const
{
    if (y < 0 || y >= FGeometry.DataHeight || count <= 0)
        return;
    // Clips to the level while x keeps its meaning for the callers: x = -2 with a count of 10
    // visits pixels 0 to 7, and they go to out[2] onwards.
    const int from = std::max(x, 0), to = std::min(x + count, FGeometry.DataWidth);
    const int cy = y / FGeometry.CellHeight;
    // Each pass handles the stretch within one cell. With cells 252 wide, pixels 250 to 259 are
    // visited as 250..251 in the first cell and 252..259 in the second.
    for (int px = from; px < to;) {
        TRasterCell& cell = GetCell(px / FGeometry.CellWidth, cy);
        const int cellEnd = std::min(to, cell.OriginX() + FGeometry.CellWidth);
        // Taken before loading and held until visit returns, so it covers the whole time the
        // cell's memory is read.
        const TRasterCellLock lock(cell);
        try {
            cell.EnsureLoaded();
        } catch (...) {
            // Swallowed: a cell that cannot be produced reads as empty.
        }
        if (cell.IsLoaded())
            visit(cell.Data() +
                      std::size_t(y - cell.OriginY()) * std::size_t(FGeometry.CellRowMemory),
                  cell.OriginX(), px, cellEnd);
        // Moves on even when the cell did not load, so a failure blanks that stretch alone.
        px = cellEnd;
    }
}

void TRasterLayer::ReadArgb(int x, int y, int count, std::uint32_t* out) const
{
    // Filled beforehand, because VisitRow skips pixels outside the level and cells that did not
    // load; those stay 0. A negative count fills nothing.
    std::fill(out, out + std::max(count, 0), 0u);
    VisitRow(x, y, count, [&](const std::uint8_t* row, int origin, int from, int to) {
        ReadKindRow(FGeometry.Kind, row, from - origin, to - from, FPalette, out + (from - x));
    });
}

void TRasterLayer::ReadValues(int x, int y, int count, double* out) const
{
    // NaN marks places without a value, as 0 may be real data. A level that is not a grid gives
    // NaN throughout.
    std::fill(out, out + std::max(count, 0), std::nan(""));
    if (!IsGridKind(FGeometry.Kind))
        return;
    VisitRow(x, y, count, [&](const std::uint8_t* row, int origin, int from, int to) {
        for (int i = from; i < to; ++i)
            out[i - x] = ReadGridValue(FGeometry.Kind, row, i - origin);
    });
}

void TRasterLayer::InvalidateCells()
{
    for (auto& cell : FCells)
        cell->Invalidate();
}

THandleStream* TRasterLayer::TemporalStream()
{
    // A failed creation is remembered, so later calls return null at once and do not try again
    // until SetTemporalStream supplies a stream.
    if (!FTemporalStream && !FTemporalFailed) {
        const int handle = Temporal::CreateTemporalFile("Rst", ".Rss");
        if (handle < 0) {
            FTemporalFailed = true;
            return nullptr;
        }
        // The handle is the stream's once it is made, and closed here if it is not.
        TScopeExit closeHandle([handle] { ::close(handle); });
        FTemporalStream = std::make_unique<THandleStream>(handle, true);
        closeHandle.Release();
    }
    return FTemporalStream.get();
}

void TRasterLayer::SetTemporalStream(std::unique_ptr<THandleStream> stream)
{
    FTemporalStream = std::move(stream);
    // Passing null counts as a failure, so TemporalStream will then return null and create no
    // file.
    FTemporalFailed = !FTemporalStream;
}

} // namespace ovl
