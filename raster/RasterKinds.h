#pragma once
// The pixel layouts of raster levels, the codings of their cells in RST
// files, palettes and the exception of every raster failure. Kinds and
// codings are stored by their ordinal numbers: never renumber them.

#include "platform/rtl/Exception.h"

#include <cstdint>
#include <vector>

namespace ovl {

/// Pixel layout of a raster level; rows top-down, padded as the level says.
enum TRasterKind : std::int32_t {
    rtBitmap1bppPaletted,  ///< palette index, the leftmost pixel in the high bit
    rtBitmap4bppPaletted,  ///< palette index, the left pixel in the high nibble
    rtBitmap8bppPaletted,  ///< palette index
    rtBitmap1bppGrayscale, ///< as 1-bit paletted, a palette of grays
    rtBitmap4bppGrayscale, ///< as 4-bit paletted, a palette of grays
    rtBitmap8bppGrayscale, ///< as 8-bit paletted, a palette of grays
    rtBitmap16bppARGB1555, ///< alpha bit on top, then 5 red, 5 green, 5 blue
    rtBitmap16bppRGB555,   ///< top bit ignored, 5 red, 5 green, 5 blue
    rtBitmap16bppRGB565,   ///< 5 red, 6 green, 5 blue
    rtBitmap24bppRGB,      ///< bytes blue, green, red
    rtBitmap32bppRGB,      ///< blue, green, red, an ignored byte
    rtBitmap32bppARGB,     ///< blue, green, red, alpha
    rtGrid8bppInt,         ///< grid value, 8-bit integer
    rtGrid16bppInt,        ///< grid value, 16-bit integer
    rtGrid32bppInt,        ///< grid value, 32-bit integer
    rtGrid32bppFloat,      ///< grid value, 4-byte float
    rtGrid64bppFloat,      ///< grid value, 8-byte float
};
/// The last kind of a picture (bitmap) level.
inline constexpr TRasterKind kLastBitmapKind = rtBitmap32bppARGB;
/// The last kind of all.
inline constexpr TRasterKind kLastRasterKind = rtGrid64bppFloat;

/// Where a cell's pixels are.
enum TRasterCellState {
    rcsInvalid,   ///< nowhere in memory: to be produced from the source
    rcsDisplaced, ///< not in memory: in the level's temporary file
    rcsLoaded,    ///< in memory, equal to the source
    rcsModified,  ///< in memory and nowhere else
    rcsTemporal,  ///< in memory, with an equal copy in the temporary file
    rcsError,     ///< producing them failed: never drawn or produced again
};

/// Coding of a level's cells in an RST file; scoped, as the map view's modes
/// have a cmNone of their own.
enum class TCompressionMethod : std::int32_t {
    cmNone,
    cmTiff4,
    cmTiffLZW,
    cmGif,
    cmJpegGray,
    cmJpegRGB,
    cmPng,
    cmZlib,
};
/// The last coding.
inline constexpr TCompressionMethod kLastCompressionMethod = TCompressionMethod::cmZlib;

/// Formats a raster is read from or written in.
enum TFileFormat { ffDefault, ffRst, ffBmp, ffJpeg, ffTiff, ffPng, ffGif };

/// Sampling of a pixel between pixel centres.
enum TInterpolationMode { pimNone, pimBilinear, pimBisquare, pimBicubic };

/// Palette flag: the entries are grays.
inline constexpr std::int32_t kPaletteGrayScale = 2;
/// Palette flags: grays and halftone.
inline constexpr std::int32_t kPaletteGrayHalftone = 6;

/// A level's palette: flags and ARGB entries (blue in the lowest byte).
struct TColorPalette {
    std::int32_t Flags = 0;
    std::vector<std::uint32_t> Entries;
};

/// Every failure of rasters, their files and their drawing.
class ERasterError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* SRasterBadDataFormat = "Неверный формат данных";
inline constexpr const char* SRasterDataAccess = "Ошибка доступа к данным растра";
inline constexpr const char* SRasterTooLarge =
    "Файл не может быть открыт. Возможно он слишком велик";
inline constexpr const char* SRasterLevelBuild =
    "Внутренняя ошибка при построении упрощенных ячеек растра";
inline constexpr const char* SRasterCellWrite =
    "Ошибка записи данных ячейки растра. Возможно рабочий диск переполнен";
inline constexpr const char* SRasterBadFormat = "Неверный формат растра";
inline constexpr const char* SRasterNotDrawable = "Неверный формат растра для отрисовки";
inline constexpr const char* SRasterSaveInternal = "Внутренняя ошибка сохранения растра";

/// a / b rounded up, for a >= 0 and b > 0.
constexpr std::int64_t DivideRoundingUp(std::int64_t a, std::int64_t b)
{
    return (a + b - 1) / b;
}

/// True for the grid kinds (values, not colours).
bool IsGridKind(TRasterKind kind);
/// True for the kinds whose palette is grays.
bool IsGrayKind(TRasterKind kind);
/// True when value is the ordinal of a kind.
bool IsValidKind(std::int32_t value);
/// Bits of one pixel of the kind.
int KindBits(TRasterKind kind);
/// Pixels a full cell row is widened to, so that it starts on a byte and
/// fills whole 32-bit words: 32, 8, 4, 2 or 1.
int KindAlignment(TRasterKind kind);
/// Palette entries a level of the kind has: 2, 16, 256 or 0.
int KindPaletteSize(TRasterKind kind);
/// Bytes of `width` pixels of the kind, before padding. Raises ERasterError
/// (SRasterBadDataFormat) for a value that is no kind.
std::int64_t KindRowBytes(TRasterKind kind, std::int64_t width);
/// The kind of the next coarser level of the pyramid. Raises ERasterError
/// (SRasterBadDataFormat) for grid kinds.
TRasterKind CoarserKind(TRasterKind kind);
/// How many times smaller the next coarser level is: 4 after 1-bit kinds, else 2.
int CoarserFactor(TRasterKind kind);
/// The default palette of a level of the kind (no entries for kinds
/// without one).
TColorPalette DefaultPalette(TRasterKind kind);
/// True when palette is exactly the `count` evenly spaced grays from black
/// to white (2, 16 or 256 entries).
bool IsGrayPalette(const TColorPalette& palette, int count);

} // namespace ovl
