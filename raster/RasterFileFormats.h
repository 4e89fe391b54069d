#pragma once
// The picture formats a raster is written in: their extensions and file
// dialog filters, the TIFF choices and the encoder parameters each format
// is written with.

#include "raster/RasterKinds.h"

#include <string>
#include <vector>

namespace ovl {

inline constexpr const char* SRasterFilterRst = "Trelvanex Raster (*.rst)|*.rst";
inline constexpr const char* SRasterFilterBmp =
    "Windows Bitmap (*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle";
inline constexpr const char* SRasterFilterJpeg =
    "JPEG Image File (*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jfif";
inline constexpr const char* SRasterFilterTiff =
    "Tagged Image File Format (*.tif;*.tiff)|*.tif;*.tiff";
inline constexpr const char* SRasterFilterPng = "Portable Network Graphics (*.png)|*.png";
// The first letter is the Cyrillic capital Es, as the stored filters have it.
inline constexpr const char* SRasterFilterGif = "\u0421ompuServe GIF (*.gif)|*.gif";
inline constexpr const char* SRasterAllRasters = "Все поддерживаемые растры";
inline constexpr const char* SRasterUnsupportedExtension = "Неподдерживаемое расширение файла";

/// TIFF compressions; each but the default names an encoder value.
enum TRasterTiffCompression { rtcDefault, rtcNone, rtcLZW, rtcCCITT3, rtcCCITT4, rtcRle };
/// TIFF colour depths; each but the default names an encoder value.
enum TRasterTiffColorDepth { rtcdDefault, rtcd1bit, rtcd4bit, rtcd8bit, rtcd24bit, rtcd32bit };

/// What an encoder parameter sets.
enum TRasterEncoderParameterKind { repQuality, repCompression, repColorDepth };

/// One encoder parameter: its kind and its (long) value.
struct TRasterEncoderParameter {
    TRasterEncoderParameterKind Kind = repQuality;
    int Value = 0;

    friend bool operator==(const TRasterEncoderParameter&,
                           const TRasterEncoderParameter&) = default;
};

/// The formats in the order of the save filter (RST, BMP, JPEG, GIF, TIFF, PNG).
inline constexpr TFileFormat kSaveFilterFormats[] = {ffRst, ffBmp, ffJpeg, ffGif, ffTiff, ffPng};

/// The format of a file name's extension (with its dot; "" is RST); raises
/// ERasterError (SRasterUnsupportedExtension) for any other.
TFileFormat RasterFormatOfFileName(const std::string& fileName);
/// The extension a format writes, with its dot (".rst"); "" for ffDefault.
std::string RasterWrittenExtension(TFileFormat format);
/// fileName with the written extension of format in place of its own (the
/// name as it is for ffDefault).
std::string RasterNameWithFormat(const std::string& fileName, TFileFormat format);
/// The "description|masks" filter of one format; "" for ffDefault.
std::string RasterFormatFilter(TFileFormat format);
/// The six single filters joined in the order of kSaveFilterFormats.
std::string RasterSaveFilter();
/// The open dialog's filter: every raster extension, then the six single
/// filters.
std::string RasterOpenFilter();
/// The format name progress captions use ("RST", "BMP", ...; "" for ffDefault).
std::string RasterFormatShortName(TFileFormat format);
/// The description of the format ("Trelvanex Raster", "Windows Bitmap", ...;
/// "" for ffDefault).
std::string RasterFormatDescription(TFileFormat format);

/// The encoder value of a compression; 0 for rtcDefault, which adds none.
int TiffCompressionValue(TRasterTiffCompression compression);
/// The encoder value of a depth (its bits); 0 for rtcdDefault, which adds none.
int TiffColorDepthValue(TRasterTiffColorDepth depth);
/// The parameters a whole picture of format is encoded with: JPEG its
/// quality; TIFF the compression, then the depth, each unless default;
/// the others none.
std::vector<TRasterEncoderParameter> RasterEncoderParameters(TFileFormat format, int jpegQuality,
                                                             TRasterTiffCompression compression,
                                                             TRasterTiffColorDepth depth);

} // namespace ovl
