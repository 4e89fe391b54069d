/*
 * Writes a raster in two passes over its levels. The first puts out the level records, each
 * followed by a cell table of zeros, because a cell's place and size are known only once it has
 * been coded. The second codes the cells one by one, fills in the table entry and appends the
 * bytes. The size field in the header is likewise written as 0 and set at the end, so the stream
 * must allow seeking.
 */
#include "raster/rst/RstWriter.h"

#include "base/Progress.h"
#include "base/streams/StreamHelpers.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Format.h"
#include "raster/Raster.h"
#include "raster/RasterCellLock.h"
#include "raster/rst/RstCellCodec.h"
#include "raster/rst/RstReader.h"

#include <vector>

namespace ovl {

namespace {

// The order and width of the fields must stay in step with TLevelReader::Read, which also expects
// the cell table straight after the compression method.
void WriteLevelRecord(TStream& stream, const TRasterLayer& layer)
{
    const TRasterLevelGeometry& g = layer.Geometry();
    WriteStreamSingle(stream, g.Width);
    WriteStreamSingle(stream, g.Height);
    WriteStreamInteger(stream, g.DataWidth);
    WriteStreamInteger(stream, g.DataHeight);
    WriteStreamInteger(stream, g.Kind);
    WriteStreamInteger(stream, g.Scale);
    const TColorPalette& palette = layer.Palette();
    WriteStreamInteger(stream, std::int32_t(palette.Entries.size()));
    WriteStreamInteger(stream, palette.Entries.empty() ? 0 : palette.Flags);
    for (const std::uint32_t entry : palette.Entries)
        WriteStreamCardinal(stream, entry);
    for (const std::int32_t value :
         {g.CellWidth, g.CellHeight, g.CellCountX, g.CellCountY, g.CellRowMemory, g.CellMemory})
        WriteStreamInteger(stream, value);
    WriteStreamInteger(stream, std::int32_t(layer.CompressionMethod()));
}

/// The coded bytes of a cell, its pixels produced and held meanwhile.
std::vector<std::uint8_t> CodedCell(TRasterCell& cell, TCellCoding coding, int jpegQuality)
{
    // Taken before loading and released after Encode has returned, since Encode reads the cell's
    // memory directly.
    const TRasterCellLock lock(cell);
    cell.EnsureLoaded();
    // A cell without pixels would be saved as black: the save fails instead.
    if (!cell.IsLoaded())
        throw ERasterError(SRasterDataAccess);
    return TRstCellCodec::Encode(cell, coding, jpegQuality);
}

} // namespace

void TRstWriter::Write(const TRaster& raster, TStream& stream, bool useProgress, bool lossless)
{
    if (!raster.IsOpen())
        throw ERasterError(SRasterEmptySave);
    const std::int64_t start = stream.Position();
    // Cutting the stream here makes its end the end of the image, which the size field and the
    // final position rely on.
    stream.SetSize(start);
    int cellCount = 0;
    for (int i = 0; i < raster.LayerCount(); ++i)
        cellCount += raster.Layer(i).CellCount();
    const TScopedProgress progress(cellCount, Format(SRasterSavingAs, "RST"), 1, useProgress);

    // The length is given as 8 because the array has a ninth byte, the terminating zero.
    stream.WriteBuffer(kRstSignature, 8);
    WriteStreamInt64(stream, 0);
    WriteStreamVersion(stream, kRstVersion);
    WriteStreamInteger(stream, raster.Width());
    WriteStreamInteger(stream, raster.Height());
    WriteStreamInteger(stream, raster.Kind());
    WriteStreamInteger(stream, raster.VisualKind());
    WriteStreamString(stream, raster.Title());
    WriteStreamString(stream, raster.Subject());
    WriteStreamString(stream, raster.Author());
    WriteStreamString(stream, raster.Copyright());
    WriteStreamInteger(stream, raster.LayerCount());

    std::vector<std::int64_t> tablePositions;
    for (int i = 0; i < raster.LayerCount(); ++i) {
        const TRasterLayer& layer = raster.Layer(i);
        WriteLevelRecord(stream, layer);
        tablePositions.push_back(stream.Position());
        const std::vector<std::uint8_t> zeros(std::size_t(layer.CellCount()) * 16, 0);
        stream.WriteBuffer(zeros.data(), std::int64_t(zeros.size()));
    }

    for (int i = 0; i < raster.LayerCount(); ++i) {
        const TRasterLayer& layer = raster.Layer(i);
        int jpegQuality = -1;
        TCellCoding coding = TRstCellCodec::Coding(layer.CompressionMethod(), layer.DataKind(),
                                                   layer.Level(), raster.RstQuality(), jpegQuality);
        // Any picture file may stand for a picture method: PNG keeps every pixel.
        if (lossless && coding == ccJpeg)
            coding = ccPng;
        for (int y = 0; y < layer.CellCountY(); ++y)
            for (int x = 0; x < layer.CellCountX(); ++x) {
                const std::vector<std::uint8_t> bytes =
                    CodedCell(layer.GetCell(x, y), coding, jpegQuality);
                const std::int64_t position = stream.Position();
                // Entries are 16 bytes, row by row: with 3 columns, x = 1 and y = 2 give 16 * 7 =
                // 112 bytes into the table. The position must then return to the end, or the coded
                // bytes would overwrite the table.
                stream.SetPosition(tablePositions[std::size_t(i)] +
                                   16 * (std::int64_t(y) * layer.CellCountX() + x));
                WriteStreamInt64(stream, position);
                WriteStreamInt64(stream, std::int64_t(bytes.size()));
                stream.SetPosition(position);
                stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
                progress.Step(1);
            }
    }
    const std::int64_t size = stream.Size();
    // The size field follows the 8 signature bytes. It takes the size of the whole stream,
    // including anything before start, as the reader compares it with stream.Size().
    stream.SetPosition(start + 8);
    WriteStreamInt64(stream, size);
    stream.SetPosition(size);
}

} // namespace ovl
