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
/// Decodes the first image on its logical screen as 8-bit indices into its
/// colour map: the screen as far as the image reaches (uncovered pixels take
/// the background index); a transparent index is a clear palette entry.
/// Raises EGdiError (SGifDamaged) before allocating for more pixels than the
/// image's own codes can give, or beyond kMaxDecodedPixels; bytes after the
/// image's codes (other frames, the trailer, anything after it) are never
/// read as its codes.
TDecodedPicture DecodeGif(std::span<const std::uint8_t> data);
/// Encodes 1, 4 or 8-bit indices with their palette; the first clear
/// palette entry is written as the transparent index.
std::vector<std::uint8_t> EncodeGif(const TDecodedPicture& picture);

} // namespace ovl
