#pragma once
// GIF files through giflib: the first image with its colour map, as 8-bit
// indices; written from indices of up to 8 bits.

#include "platform/gdi/codecs/DecodedPicture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ovl {

inline constexpr const char* SGifDamaged = "Файл GIF поврежден или имеет неверный формат";

/// True when data starts with a GIF signature.
bool IsGif(std::span<const std::uint8_t> data);
/// Decodes the first image on its logical screen (uncovered pixels take the
/// background index) as 8-bit indices into its colour map; with a
/// transparent index, as 32 bits with Alpha, that index's pixels clear.
/// Raises EGdiError
/// (SGifDamaged), also for sizes beyond kMaxDecodedPixels before allocating.
TDecodedPicture DecodeGif(std::span<const std::uint8_t> data);
/// Encodes 1, 4 or 8-bit indices with their palette.
std::vector<std::uint8_t> EncodeGif(const TDecodedPicture& picture);

} // namespace ovl
