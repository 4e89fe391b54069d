#pragma once
// JPEG files through libjpeg: gray and colour pictures in their own layout.

#include "platform/gdi/codecs/DecodedPicture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ovl {

inline constexpr const char* SJpegDamaged = "Файл JPEG поврежден или имеет неверный формат";
inline constexpr const char* SJpegCmyk =
    "Файлы JPEG в цветовом пространстве CMYK не поддерживаются";

/// True when data starts like a JPEG file.
bool IsJpeg(std::span<const std::uint8_t> data);
/// Decodes a JPEG file: grays as 8 bits with a gray palette (Gray set), colour
/// as 24 bits. Raises EGdiError (SJpegCmyk) for CMYK and YCCK files and
/// (SJpegDamaged) for damaged ones or sizes beyond kMaxDecodedPixels.
TDecodedPicture DecodeJpeg(std::span<const std::uint8_t> data);
/// Encodes 8-bit gray (Gray set) or 24-bit pixels at quality 0..100.
/// Raises EGdiError for other layouts.
std::vector<std::uint8_t> EncodeJpeg(const TDecodedPicture& picture, int quality);

} // namespace ovl
