#pragma once
// Writes a raster as an RST image: header, level records with their cell
// tables, then the coded cells, one at a time.

namespace ovl {

class TRaster;
class TStream;

class TRstWriter {
public:
    /// Writes raster at the stream's position (the stream is cut there
    /// first); offsets are absolute positions in the stream and the size
    /// field is the whole stream's size. With useProgress the cells are
    /// counted in a progress. Raises ERasterError (SRasterEmptySave) for a
    /// closed raster, SRasterDataAccess for a cell whose pixels cannot be
    /// produced; stream errors propagate. lossless codes every cell without
    /// loss, whatever the raster's RstQuality and levels say.
    static void Write(const TRaster& raster, TStream& stream, bool useProgress,
                      bool lossless = false);
};

} // namespace ovl
