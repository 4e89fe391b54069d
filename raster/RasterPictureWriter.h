#pragma once
// A whole raster written as one picture file (BMP, JPEG, TIFF, PNG, GIF)
// by the picture codecs, with the encoder parameters of its format.

#include "platform/gdi/codecs/DecodedPicture.h"
#include "raster/RasterFileFormats.h"

#include <vector>

namespace ovl {

class TRaster;
class TStream;

inline constexpr const char* SRasterSaveFailed = "Ошибка сохранения растра";
/// The whole picture of a raster does not fit in memory for saving.
inline constexpr const char* SRasterTooLargeToSave =
    "Файл не может быть сохранен. Растр слишком велик";

/// The main drawing level of an open raster in the codecs' layout: 1, 4 and
/// 8 bits with the level's palette (Gray for the gray kinds), 24 bits, 32
/// bits (Alpha for the alpha kind); 16-bit kinds become 24 bits.
TDecodedPicture RasterDecodedPicture(const TRaster& raster, bool useProgress);
/// picture with bitCount bits per pixel (1, 4, 8, 24 or 32): indices widen
/// keeping their palette, colour takes the nearest colours of a palette
/// made for it (dithered), indices become the colours they stand for.
/// Raises ERasterError (SRasterSaveFailed) for other counts.
TDecodedPicture ConvertPictureDepth(const TDecodedPicture& picture, int bitCount);
/// Writes picture at the stream's position in format (ffBmp .. ffGif) with
/// parameters (RasterEncoderParameters). Raises ERasterError
/// (SRasterSaveFailed) when a codec refuses it.
void WriteRasterPicture(const TDecodedPicture& picture, TStream& stream, TFileFormat format,
                        const std::vector<TRasterEncoderParameter>& parameters);

} // namespace ovl
