#pragma once
// One level of a raster's pyramid: its geometry, palette, cell coding, its
// cells and the temporary file that cells moved out of memory go to.

#include "raster/RasterCell.h"
#include "raster/RasterKinds.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ovl {

class TRaster;
class THandleStream;

/// The stored geometry of a level (as an RST file holds it).
struct TRasterLevelGeometry {
    float Width = 0;  ///< exact width in level pixels
    float Height = 0; ///< exact height in level pixels
    std::int32_t DataWidth = 0;
    std::int32_t DataHeight = 0;
    TRasterKind Kind = rtBitmap24bppRGB;
    std::int32_t Scale = 1; ///< level-0 pixels per level pixel
    std::int32_t CellWidth = 0;
    std::int32_t CellHeight = 0;
    std::int32_t CellCountX = 0;
    std::int32_t CellCountY = 0;
    std::int32_t CellRowMemory = 0; ///< a multiple of 4
    std::int32_t CellMemory = 0;    ///< CellHeight x CellRowMemory
};

class TRasterLayer {
public:
    /// Largest side of a cell in pixels, and the side levels are cut by
    /// unless their raster asks for smaller cells.
    static constexpr int kMaxCellSide = 1024;
    /// Smallest side a raster may ask its cells to be cut by (the widest
    /// alignment of a kind).
    static constexpr int kMinCellSide = 32;

    /// The geometry of a level of kind and size (the side lengths at most
    /// 1,000,000): cells of at most cellSide pixels (kMinCellSide ..
    /// kMaxCellSide), widened to the kind's alignment. Raises ERasterError
    /// (SRasterBadDataFormat) for a value that is no kind.
    static TRasterLevelGeometry ComputeGeometry(TRasterKind kind, float width, float height,
                                                std::int32_t scale, int cellSide = kMaxCellSide);
    /// The coding of level `level` of the kind for a raster whose RstQuality
    /// is `rstQuality`: lossless on level 0 while the quality is negative,
    /// and always for kinds with alpha.
    static TCompressionMethod ChooseCompression(TRasterKind kind, int level, int rstQuality);

    /// A level of raster numbered `level` with the given geometry, palette
    /// (ignored for kinds without one) and coding; its cells are made
    /// rcsInvalid. The geometry must be consistent (ComputeGeometry, or
    /// checked by the RST reader).
    TRasterLayer(TRaster& raster, int level, const TRasterLevelGeometry& geometry,
                 TColorPalette palette, TCompressionMethod compression);
    /// A complete level: the computed geometry (cells of the raster's
    /// CellSide), the palette of the kind (a
    /// given palette with no more entries than the level's is copied in,
    /// the rest zero; otherwise the kind's default), the coding by the
    /// raster's RstQuality; adds the number of cells to *cellCounter.
    static std::unique_ptr<TRasterLayer> CreateLevel(TRaster& raster, int level, int scale,
                                                     TRasterKind kind, float width, float height,
                                                     int* cellCounter,
                                                     const TColorPalette* palette);
    ~TRasterLayer();
    TRasterLayer(const TRasterLayer&) = delete;
    TRasterLayer& operator=(const TRasterLayer&) = delete;

    TRaster& Raster() const { return FRaster; }
    int Level() const { return FLevel; }
    const TRasterLevelGeometry& Geometry() const { return FGeometry; }
    int Scale() const { return FGeometry.Scale; }
    TRasterKind DataKind() const { return FGeometry.Kind; }
    float Width() const { return FGeometry.Width; }
    float Height() const { return FGeometry.Height; }
    int DataWidth() const { return FGeometry.DataWidth; }
    int DataHeight() const { return FGeometry.DataHeight; }
    int CellWidth() const { return FGeometry.CellWidth; }
    int CellHeight() const { return FGeometry.CellHeight; }
    int CellCountX() const { return FGeometry.CellCountX; }
    int CellCountY() const { return FGeometry.CellCountY; }
    int CellRowMemory() const { return FGeometry.CellRowMemory; }
    int CellMemory() const { return FGeometry.CellMemory; }
    /// The palette; no entries for kinds without one.
    const TColorPalette& Palette() const { return FPalette; }
    TCompressionMethod CompressionMethod() const { return FCompressionMethod; }
    /// The coding the level's cells get in RST files written from now on
    /// (TCompressionMethod::cmZlib keeps every byte of any kind).
    void SetCompressionMethod(TCompressionMethod value) { FCompressionMethod = value; }
    int CellCount() const { return static_cast<int>(FCells.size()); }

    /// The cell at (x, y) of the cell grid.
    TRasterCell& GetCell(int x, int y) const;
    /// ARGB of the level pixel (x, y) (blue lowest); 0 outside the level.
    std::uint32_t GetPixel(int x, int y) const;
    /// ARGB of count pixels of row y from x on into out; pixels outside the
    /// level, and of cells that cannot be produced, give 0.
    void ReadArgb(int x, int y, int count, std::uint32_t* out) const;
    /// Values of count pixels of row y from x on of a grid level into out;
    /// pixels outside the level, of cells that cannot be produced, or of a
    /// level that is no grid give NaN.
    void ReadValues(int x, int y, int count, double* out) const;
    /// Invalidates every cell.
    void InvalidateCells();

    /// The stream of the level's temporary file, opened on first need;
    /// nullptr when it cannot be made.
    THandleStream* TemporalStream();
    /// Puts stream (owned) in place of the level's temporary file before any
    /// cell went there; nullptr leaves the level without one, so that
    /// modified cells cannot be moved out and stay in memory.
    void SetTemporalStream(std::unique_ptr<THandleStream> stream);

private:
    /// Visits the cells of row y that the span x..x + count - 1 crosses and
    /// that can be produced, each locked meanwhile: visit(row, origin, from,
    /// to) gets the cell's row, the cell's origin X and the level columns
    /// from..to (exclusive) of it that the span covers. A template, not a
    /// std::function: a window is read a row at a time, and each row would
    /// otherwise put its visitor on the heap.
    template <typename TVisit> void VisitRow(int x, int y, int count, TVisit&& visit) const;

    TRaster& FRaster;
    int FLevel;
    TRasterLevelGeometry FGeometry;
    TColorPalette FPalette;
    TCompressionMethod FCompressionMethod;
    std::vector<std::unique_ptr<TRasterCell>> FCells;
    std::unique_ptr<THandleStream> FTemporalStream;
    bool FTemporalFailed = false;
};

} // namespace ovl
