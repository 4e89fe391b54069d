#pragma once
// PNG files through libpng, in the layout of the file: palette indices of 1,
// 4 or 8 bits, grays, 24-bit colour or 32-bit colour with alpha.

#include "platform/gdi/codecs/DecodedPicture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ovl {

inline constexpr const char* SPngDamaged = "Файл PNG поврежден или имеет неверный формат";

/// True when data starts with the PNG signature.
bool IsPng(std::span<const std::uint8_t> data);
/// Decodes a PNG file: palettes of 1 and 4 bits stay so (2 bits become 8),
/// grays of 1, 4 and 8 bits become indices into a gray palette (Gray set),
/// 16-bit samples are cut to 8, alpha gives 32 bits, and so does
/// transparency by a tRNS chunk (palette alphas, gray or RGB colour keys,
/// whatever the depth). Raises EGdiError
/// (SPngDamaged) for damaged files and sizes beyond kMaxDecodedPixels.
TDecodedPicture DecodePng(std::span<const std::uint8_t> data);
/// Encodes the pixels: 1, 4 and 8 bits with their palette (alphas of its
/// entries below 255 in a tRNS chunk), 24 bits as RGB,
/// 32 bits as RGBA when Alpha is set, else as RGB.
std::vector<std::uint8_t> EncodePng(const TDecodedPicture& picture);

} // namespace ovl
