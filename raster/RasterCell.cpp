/*
 * Moves one cell's pixels between source, memory and the level's temporary file, with FState
 * telling where they can be had again. EnsureLoaded brings them in: an rcsInvalid cell is produced
 * through Load, an rcsDisplaced one is read back from its block. Release takes them out and writes
 * only what is rcsModified. The destructor and most of these steps reach the manager through the
 * layer, so layer, raster and manager must outlive the cell.
 */
#include "raster/RasterCell.h"

#include "platform/io/FileStream.h"
#include "raster/Raster.h"
#include "raster/RasterCellLock.h"
#include "raster/RasterLayer.h"
#include "raster/RasterManager.h"
#include "raster/RasterPixels.h"

#include <cmath>

namespace ovl {

// Row bytes shrink with the real width: 4096 bytes for a nominal 1024 pixels give 402 for a width
// of 100.5.
TRasterCell::TRasterCell(TRasterLayer& layer, int originY, int originX, int indexY, int indexX,
                         float height, float width)
    : FLayer(layer), FIndexX(indexX), FIndexY(indexY), FWidth(width), FHeight(height),
      FOriginX(originX), FOriginY(originY),
      FRowMemory(int(std::ceil(double(layer.CellRowMemory()) * width / layer.CellWidth())))
{
}

TRasterCell::~TRasterCell()
{
    FLayer.Raster().Manager().FreeCellData(*this);
}

TRect TRasterCell::LayerBounds() const
{
    return {FOriginX, FOriginY, FOriginX + int(std::ceil(FWidth)),
            FOriginY + int(std::ceil(FHeight))};
}

TRasterRectF TRasterCell::LayerBoundsF() const
{
    return {double(FOriginX), double(FOriginY), double(FWidth), double(FHeight)};
}

TRasterRectF TRasterCell::RasterBoundsF() const
{
    const double scale = FLayer.Scale();
    const TRasterRectF r = LayerBoundsF();
    return {r.X * scale, r.Y * scale, r.Width * scale, r.Height * scale};
}

void TRasterCell::SetSourceFileData(std::int64_t offset, std::int64_t size)
{
    FSourceFileDataOffset = offset;
    FSourceFileDataSize = size;
}

void TRasterCell::Unlock()
{
    if (FLockCount > 0)
        --FLockCount;
}

void TRasterCell::EnsureLoaded()
{
    if (FState == rcsError)
        return;
    TRasterCellLock lock(*this);
    FLayer.Raster().Manager().UseCell(*this);
    if (FState == rcsInvalid) {
        Load();
    } else if (FState == rcsDisplaced) {
        THandleStream* stream = FLayer.TemporalStream();
        try {
            if (!stream)
                throw ERasterError(SRasterDataAccess);
            stream->SetPosition(TemporalOffset());
            stream->ReadBuffer(FData.get(), FLayer.CellMemory());
        } catch (...) {
            // The state stays rcsDisplaced, so a later call tries the read again.
            FLayer.Raster().Manager().FreeCellData(*this);
            throw ERasterError(SRasterDataAccess);
        }
        FState = rcsTemporal;
    }
}

void TRasterCell::Load()
{
    if (FState != rcsInvalid)
        return;
    // Set before EnsureLoaded is called below: were the state still rcsInvalid, the two methods
    // would call each other without end.
    FState = rcsModified;
    TRasterCellLock lock(*this);
    try {
        EnsureLoaded();
        Produce();
    } catch (...) {
        // A cell that cannot be produced is never tried again, and drawing skips it.
        FState = rcsError;
        FLayer.Raster().Manager().FreeCellData(*this);
    }
}

void TRasterCell::Produce()
{
    FState = FLayer.Raster().ProduceCell(*this);
}

void TRasterCell::Release()
{
    if (!FData)
        return;
    try {
        if (FState == rcsModified)
            WriteToTemporal();
        // rcsLoaded pixels are dropped and later produced again; rcsTemporal ones already lie in
        // the file and need no second write.
        if (FState == rcsLoaded)
            FState = rcsInvalid;
        else if (FState != rcsError && FState != rcsInvalid)
            FState = rcsDisplaced;
        FLayer.Raster().Manager().FreeCellData(*this);
    } catch (...) {
        // Swallowed: the pixels exist nowhere else: the cell keeps them, and its place.
    }
}

void TRasterCell::Invalidate()
{
    if (FState == rcsError)
        return;
    // Set first, so that Release drops modified pixels instead of writing them out.
    FState = rcsInvalid;
    Release();
    FState = rcsInvalid;
}

void TRasterCell::WriteToTemporal()
{
    if (FState != rcsModified || !FData)
        return;
    try {
        THandleStream* stream = FLayer.TemporalStream();
        if (!stream)
            throw ERasterError(SRasterCellWrite);
        stream->SetPosition(TemporalOffset());
        stream->WriteBuffer(FData.get(), FLayer.CellMemory());
    } catch (...) {
        throw ERasterError(SRasterCellWrite);
    }
    FState = rcsTemporal;
}

std::int64_t TRasterCell::TemporalOffset()
{
    if (FTemporalFileDataOffset < 0) {
        THandleStream* stream = FLayer.TemporalStream();
        if (!stream)
            throw ERasterError(SRasterCellWrite);
        // The block starts at the old end of the file: with 4096-byte cells and an empty file the
        // first gets 0, the next 4096.
        FTemporalFileDataOffset = stream->Size();
        // The block is claimed at once, so that the next cell asking gets its own.
        stream->SetSize(FTemporalFileDataOffset + FLayer.CellMemory());
    }
    return FTemporalFileDataOffset;
}

void TRasterCell::SetModified()
{
    // In any other state Release would not write the new pixels: an rcsLoaded cell would be
    // produced afresh, an rcsTemporal one read back from its old block.
    if (FData && FState != rcsError)
        FState = rcsModified;
}

std::uint32_t TRasterCell::GetPixel(int x, int y)
{
    EnsureLoaded();
    // FData is null here after a failed production. The limits are the nominal cell size, so a
    // narrower last-column cell also answers beyond its real width.
    if (!FData || x < 0 || y < 0 || x >= FLayer.CellWidth() || y >= FLayer.CellHeight())
        return 0;
    const std::uint8_t* row = FData.get() + std::size_t(y) * std::size_t(FLayer.CellRowMemory());
    return ReadKindPixel(FLayer.DataKind(), row, x, FLayer.Palette());
}

} // namespace ovl
