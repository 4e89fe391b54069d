#pragma once
// One cell of a raster level: at most 1024 x 1024 pixels whose bytes are
// produced only when drawn or read, and moved out under the memory budget.

#include "platform/rtl/Types.h"
#include "raster/RasterKinds.h"

#include <cstdint>
#include <list>
#include <memory>

namespace ovl {

class TRasterLayer;
class TRasterManager;

/// A rectangle in floating-point pixels.
struct TRasterRectF {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
};

class TRasterCell {
public:
    /// A cell of layer at the level pixel (originX, originY), index (indexX,
    /// indexY) in the cell grid, real size width x height (level pixels);
    /// state rcsInvalid, no place in the temporary file yet.
    TRasterCell(TRasterLayer& layer, int originY, int originX, int indexY, int indexX, float height,
                float width);
    ~TRasterCell();
    TRasterCell(const TRasterCell&) = delete;
    TRasterCell& operator=(const TRasterCell&) = delete;

    TRasterLayer& Layer() const { return FLayer; }
    TRasterCellState State() const { return FState; }
    /// Pixels are in memory.
    bool IsLoaded() const { return FData != nullptr; }
    /// Real size in level pixels (smaller than nominal in the last column and row).
    float Width() const { return FWidth; }
    float Height() const { return FHeight; }
    int OriginX() const { return FOriginX; }
    int OriginY() const { return FOriginY; }
    int IndexX() const { return FIndexX; }
    int IndexY() const { return FIndexY; }
    /// Bytes of the cell's real width, rounded up.
    int RowMemory() const { return FRowMemory; }
    /// The cell in level pixels: origin to origin + size rounded up.
    TRect LayerBounds() const;
    TRasterRectF LayerBoundsF() const;
    /// The same in level-0 pixels.
    TRasterRectF RasterBoundsF() const;

    /// Where the coded bytes lie in the RST source (from the stream's start).
    std::int64_t SourceFileDataOffset() const { return FSourceFileDataOffset; }
    std::int64_t SourceFileDataSize() const { return FSourceFileDataSize; }
    void SetSourceFileData(std::int64_t offset, std::int64_t size);

    /// A locked cell is never moved out of memory.
    void Lock() { ++FLockCount; }
    /// Never below 0.
    void Unlock();
    bool IsLocked() const { return FLockCount > 0; }

    /// Makes the pixels present: produced from the source, or read back from
    /// the temporary file (ERasterError SRasterDataAccess when that fails).
    /// Nothing for a cell in rcsError; a failed production turns it rcsError
    /// without raising.
    void EnsureLoaded();
    /// Produces the pixels of an rcsInvalid cell from its source; failures
    /// turn the cell rcsError and are not raised.
    void Load();
    /// Moves the pixels out: a modified cell is written to the temporary file
    /// first, and keeps its pixels when that fails. Never raises.
    void Release();
    /// Forgets the pixels so that they are produced again from the source.
    void Invalidate();
    /// Writes the pixels of a modified cell to the temporary file (rcsTemporal).
    /// Raises ERasterError (SRasterCellWrite) on any failure.
    void WriteToTemporal();
    /// The cell's block in the level's temporary file, given on first need.
    std::int64_t TemporalOffset();

    /// The pixel bytes (the level's cell memory, rows the level's cell row
    /// memory apart), nullptr when not in memory.
    std::uint8_t* Data() { return FData.get(); }
    const std::uint8_t* Data() const { return FData.get(); }
    /// Marks pixels written by the caller as existing nowhere else.
    void SetModified();
    /// ARGB of the cell-local pixel (x, y) (blue lowest); 0 for grid kinds,
    /// a cell in rcsError and positions outside the cell's memory. Produces
    /// the cell first.
    std::uint32_t GetPixel(int x, int y);

private:
    friend class TRasterManager;

    /// Produces the pixels under a lock; the state the source leaves.
    void Produce();

    TRasterLayer& FLayer;
    int FIndexX;
    int FIndexY;
    std::unique_ptr<std::uint8_t[]> FData;
    TRasterCellState FState = rcsInvalid;
    std::int64_t FSourceFileDataOffset = 0;
    std::int64_t FSourceFileDataSize = 0;
    std::int64_t FTemporalFileDataOffset = -1;
    float FWidth;
    float FHeight;
    int FOriginX;
    int FOriginY;
    int FRowMemory;
    int FLockCount = 0;
    /// Place in the manager's order of use while the pixels are in memory.
    std::list<TRasterCell*>::iterator FUsePosition;
};

} // namespace ovl
