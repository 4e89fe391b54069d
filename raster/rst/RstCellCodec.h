#pragma once
// The bytes of one cell in an RST file: the cell memory as is, a zlib
// stream of it, or a picture file of the cell.

#include "raster/RasterKinds.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ovl {

class TRasterCell;

inline constexpr const char* SRasterCellDamaged =
    "Данные ячейки растра повреждены и не могут быть загружены";
inline constexpr const char* SRasterCellSave = "Ошибка сохранения ячейки растра";

/// What a cell is coded as when written.
enum TCellCoding {
    ccRaw,     ///< the cell memory as is
    ccZlib,    ///< a zlib stream of the cell memory
    ccPng,     ///< a PNG file of the nominal cell size
    ccJpeg,    ///< a JPEG file of the cell's real size rounded up
    ccTiff4,   ///< a TIFF file in CCITT group 4 of the nominal cell size (1 bit)
    ccTiffLzw, ///< a TIFF file in LZW of the nominal cell size (4 bits)
    ccGif,     ///< a GIF file of the nominal cell size (8-bit palette)
};

class TRstCellCodec {
public:
    TRstCellCodec() = delete;

    /// The coding of a level's cells with method when written by a raster of
    /// rstQuality, and the JPEG quality (jpegQuality) that goes with it.
    /// Level 0 honours rstQuality whenever it is 0 or more; kinds with alpha
    /// stay lossless.
    static TCellCoding Coding(TCompressionMethod method, TRasterKind kind, int level,
                              int rstQuality, int& jpegQuality);
    /// The coded bytes of cell (its pixels must be in memory). Raises
    /// ERasterError (SRasterCellSave) when a picture coder fails.
    static std::vector<std::uint8_t> Encode(const TRasterCell& cell, TCellCoding coding,
                                            int jpegQuality);
    /// Fills the pixels of cell (in memory) from its coded bytes: method
    /// TCompressionMethod::cmNone and TCompressionMethod::cmZlib as the cell memory, any other as a
    /// picture file recognised by its content, refused before it is decoded
    /// when its header announces more than the nominal cell size. Raises
    /// ERasterError (SRasterCellDamaged).
    static void Decode(TRasterCell& cell, TCompressionMethod method,
                       std::span<const std::uint8_t> bytes);
};

} // namespace ovl
