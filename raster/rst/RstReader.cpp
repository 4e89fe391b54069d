/*
 * Rebuilds a raster's header fields and levels from an RST stream, stopping at the first value
 * that does not fit. TRstReader::Read takes the fields in file order, then lets a single
 * TLevelReader read the records from level 0 upwards, because it carries the previous level's size
 * and the cell places from one record to the next. Once the last level is read, CheckPlacesApart
 * compares those places. Cells receive an offset and a size here, not their pixels.
 */
#include "raster/rst/RstReader.h"

#include "base/streams/StreamHelpers.h"
#include "platform/io/Stream.h"
#include "raster/Raster.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ovl {

namespace {

/// Most levels a pyramid of 1,000,000 pixels can have, with room to spare.
constexpr std::int32_t kMaxLevelCount = 64;
/// Bytes of a level record without palette entries and cell table.
constexpr std::int64_t kLevelRecordBytes = 17 * 4;

void Check(bool condition, const char* message)
{
    if (!condition)
        throw ERasterError(message);
}

// Shared by the raster's size and the level sizes. The values come from the file as signed
// integers, so zero and negative ones have to be refused too.
bool InSideRange(std::int32_t value)
{
    return value >= 1 && value <= TRaster::kMaxSide;
}

/// Reads the record of level `level` and makes the level.
class TLevelReader {
public:
    TLevelReader(TRaster& raster, TStream& stream, std::int64_t streamSize)
        : FRaster(raster), FStream(stream), FStreamSize(streamSize)
    {
    }

    std::unique_ptr<TRasterLayer> Read(int level, TRasterKind rasterKind)
    {
        TRasterLevelGeometry g;
        g.Width = ReadStreamSingle(FStream);
        g.Height = ReadStreamSingle(FStream);
        g.DataWidth = ReadStreamInteger(FStream);
        g.DataHeight = ReadStreamInteger(FStream);
        // The real sizes are bounded before the result of std::ceil is cast to an integer below, a
        // cast that is undefined for values out of range. A NaN fails the comparison with 0 and is
        // refused as well.
        Check(g.Width > 0 && g.Width <= float(TRaster::kMaxSide) && g.Height > 0 &&
                  g.Height <= float(TRaster::kMaxSide) && InSideRange(g.DataWidth) &&
                  InSideRange(g.DataHeight),
              SRstBadLayerSize);
        // The size in pixels must be the real size rounded up: 100.25 goes with 101, not with 100.
        Check(g.DataWidth == std::int32_t(std::ceil(g.Width)) &&
                  g.DataHeight == std::int32_t(std::ceil(g.Height)),
              SRstBadLayerSize);
        const std::int32_t kind = ReadStreamInteger(FStream);
        g.Scale = ReadStreamInteger(FStream);
        Check(g.Scale >= 1 && g.Scale <= TRaster::kMaxSide, SRstBadLayerScale);
        // Tested on the plain integer, before the cast makes it a TRasterKind for the kind lookups
        // that follow.
        Check(IsValidKind(kind), SRstBadKind);
        g.Kind = TRasterKind(kind);
        // Level 0 carries the raster's own data; a further level must be a picture, also when the
        // raster is a grid.
        Check(level == 0 ? g.Kind == rasterKind : !IsGridKind(g.Kind), SRstBadKind);
        // In a grid raster the first picture level has full size, so levels 0 and 1 must both
        // match the raster. In other rasters level 1 may already be smaller.
        if (level == 0 || (level == 1 && IsGridKind(rasterKind)))
            Check(g.DataWidth == FRaster.Width() && g.DataHeight == FRaster.Height(),
                  SRstBadLayerSize);
        else
            // Each further level of the pyramid is the one before it made
            // smaller: a larger one would stand for pixels no level holds.
            Check(g.DataWidth <= FLastWidth && g.DataHeight <= FLastHeight, SRstBadLayerSize);
        FLastWidth = g.DataWidth;
        FLastHeight = g.DataHeight;

        // The order is the file's: palette, cell geometry, compression, cell table. The palette's
        // limit depends on the kind and the cell counts on the level size, so both are read after
        // the checks above.
        TColorPalette palette = ReadPalette(g.Kind);
        ReadCellGeometry(g);
        const std::int32_t compression = ReadStreamInteger(FStream);
        Check(compression >= int(TCompressionMethod::cmNone) &&
                  compression <= int(kLastCompressionMethod),
              SRstDamaged);

        // A table entry takes 16 bytes, an offset and a size. Comparing with the bytes left before
        // the layer is made keeps a short file from asking for a huge number of cells: 1000 x 1000
        // of them need a table of 16,000,000 bytes.
        const std::int64_t cellCount = std::int64_t(g.CellCountX) * g.CellCountY;
        Check(cellCount * 16 <= Remaining(), SRstBadCells);
        auto layer = std::make_unique<TRasterLayer>(FRaster, level, g, std::move(palette),
                                                    TCompressionMethod(compression));
        ReadCellTable(*layer);
        return layer;
    }

    /// Refuses cells whose bytes overlap: each cell decodes to its full
    /// memory, so cells sharing a few bytes would let a small file stand
    /// for any number of cells' worth of pixels.
    void CheckPlacesApart()
    {
        // After sorting by offset, comparing neighbours is enough. Places (100, 50) and (150, 20)
        // pass because 150 - 100 >= 50; a second cell at 149 is refused. Two cells at the same
        // offset fail too, as ReadCellTable lets through positive sizes only.
        std::sort(FPlaces.begin(), FPlaces.end());
        for (std::size_t i = 1; i < FPlaces.size(); ++i)
            Check(FPlaces[i].first - FPlaces[i - 1].first >= FPlaces[i - 1].second,
                  SRstBadCellPlace);
    }

private:
    std::int64_t Remaining() { return FStreamSize - FStream.Position(); }

    TColorPalette ReadPalette(TRasterKind kind)
    {
        TColorPalette palette;
        const std::int32_t count = ReadStreamInteger(FStream);
        palette.Flags = ReadStreamInteger(FStream);
        // Both limits come before resize allocates, so a negative or huge count never gets that
        // far. An empty palette passes for any kind.
        Check(count >= 0 && count <= KindPaletteSize(kind) &&
                  std::int64_t(count) * 4 <= Remaining(),
              SRstBadPalette);
        palette.Entries.resize(std::size_t(count));
        for (std::uint32_t& entry : palette.Entries)
            entry = ReadStreamCardinal(FStream);
        return palette;
    }

    void ReadCellGeometry(TRasterLevelGeometry& g)
    {
        g.CellWidth = ReadStreamInteger(FStream);
        g.CellHeight = ReadStreamInteger(FStream);
        g.CellCountX = ReadStreamInteger(FStream);
        g.CellCountY = ReadStreamInteger(FStream);
        g.CellRowMemory = ReadStreamInteger(FStream);
        g.CellMemory = ReadStreamInteger(FStream);
        const int side = TRasterLayer::kMaxCellSide;
        Check(g.CellWidth >= 1 && g.CellWidth <= side && g.CellHeight >= 1 && g.CellHeight <= side,
              SRstBadCells);
        // The cells must cover the level, and the last column or row may stick out: 1000 pixels in
        // cells of 256 make 4 columns. The check before has ruled out a divisor of 0.
        Check(g.CellCountX == DivideRoundingUp(g.DataWidth, g.CellWidth) &&
                  g.CellCountY == DivideRoundingUp(g.DataHeight, g.CellHeight),
              SRstBadCells);
        // Rows are padded to a multiple of 4 bytes, so 210 bytes of pixels take 212. The products
        // are 64-bit, and a cell memory too large for the 32-bit field cannot match.
        const std::int64_t rowMemory = DivideRoundingUp(KindRowBytes(g.Kind, g.CellWidth), 4) * 4;
        Check(g.CellRowMemory == rowMemory &&
                  std::int64_t(g.CellMemory) == rowMemory * g.CellHeight,
              SRstBadCells);
    }

    void ReadCellTable(TRasterLayer& layer)
    {
        const std::int64_t cellMemory = layer.CellMemory();
        // The table runs along x first, then y; TRstWriter::Write computes its entry positions by
        // the same order.
        for (int y = 0; y < layer.CellCountY(); ++y)
            for (int x = 0; x < layer.CellCountX(); ++x) {
                const std::int64_t offset = ReadStreamInt64(FStream);
                // The offset is compared with a difference, so no sum can overflow: in a stream of
                // 1000 bytes, a cell of 300 may start at 700 at the latest.
                const std::int64_t size = ReadStreamInt64(FStream);
                // Every coding gives a cell bytes: one without any is damage,
                // and many of them would each cost a cell's memory to refuse.
                Check(offset >= 0 && size > 0 && offset <= FStreamSize - size, SRstBadCellPlace);
                Check(layer.CompressionMethod() != TCompressionMethod::cmNone || size == cellMemory,
                      SRstBadCellPlace);
                layer.GetCell(x, y).SetSourceFileData(offset, size);
                FPlaces.push_back({offset, size});
            }
    }

    TRaster& FRaster;
    TStream& FStream;
    std::int64_t FStreamSize;
    /// The size of the level read last.
    std::int32_t FLastWidth = 0;
    std::int32_t FLastHeight = 0;
    /// Offset and size of every cell with bytes, of every level read.
    std::vector<std::pair<std::int64_t, std::int64_t>> FPlaces;
};

} // namespace

void TRstReader::Read(TRaster& raster, TStream& stream)
{
    try {
        const std::int64_t streamSize = stream.Size();
        // The field counts the whole stream, signature included, so a file cut short or extended
        // is refused before anything else is read.
        Check(ReadStreamInt64(stream) == streamSize, SRstBadFileSize);
        std::int32_t version = 0;
        ReadStreamVersion(stream, version, kRstVersion, "растр");
        // Values go into raster as they are read, so after an exception it may hold part of the
        // header and some of the levels.
        raster.FWidth = ReadStreamInteger(stream);
        raster.FHeight = ReadStreamInteger(stream);
        Check(InSideRange(raster.FWidth) && InSideRange(raster.FHeight), SRstBadRasterSize);
        const std::int32_t kind = ReadStreamInteger(stream);
        const std::int32_t visualKind = ReadStreamInteger(stream);
        Check(IsValidKind(kind) && IsValidKind(visualKind) && !IsGridKind(TRasterKind(visualKind)),
              SRstBadKind);
        raster.FKind = TRasterKind(kind);
        raster.FVisualKind = TRasterKind(visualKind);
        raster.FTitle = ReadStreamString(stream);
        raster.FSubject = ReadStreamString(stream);
        raster.FAuthor = ReadStreamString(stream);
        raster.FCopyright = ReadStreamString(stream);
        raster.FLayers.clear();
        const std::int32_t levelCount = ReadStreamInteger(stream);
        // A grid raster needs at least two levels: level 0 holds the grid and the pictures begin
        // at level 1.
        Check(levelCount >= 1 && levelCount <= kMaxLevelCount &&
                  levelCount * kLevelRecordBytes <= streamSize - stream.Position() &&
                  (levelCount >= 2 || !IsGridKind(raster.FKind)),
              SRstBadLayerCount);
        TLevelReader reader(raster, stream, streamSize);
        for (int i = 0; i < levelCount; ++i)
            raster.FLayers.push_back(reader.Read(i, raster.FKind));
        reader.CheckPlacesApart();
    } catch (const ERasterError&) {
        // ERasterError and EVersionMismatch keep their own messages; other standard exceptions
        // raised while reading are reported as a damaged file.
        throw;
    } catch (const EVersionMismatch&) {
        throw;
    } catch (const std::exception&) {
        throw ERasterError(SRstDamaged);
    }
}

} // namespace ovl
