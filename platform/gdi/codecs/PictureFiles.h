#pragma once
// Picture files recognised by their first bytes and decoded by our codecs
// into their own layout; pixels of a decoded picture read as ARGB.

#include "platform/gdi/codecs/DecodedPicture.h"

#include <cstdint>
#include <span>

namespace ovl {

/// Kinds of picture files the codecs read.
enum TPictureFileKind { pfkUnknown, pfkBmp, pfkJpeg, pfkPng, pfkGif, pfkTiff };

inline constexpr const char* SPictureUnknown = "Неизвестный формат файла изображения";

/// The kind of the picture file data starts, by its signature.
TPictureFileKind PictureFileKind(std::span<const std::uint8_t> data);
/// Decodes a picture file of any kind the codecs read (16-bit bitmaps become
/// 24 bits). Raises EGdiError with the codec's message, SPictureUnknown for
/// data of no known kind.
TDecodedPicture DecodePictureFile(std::span<const std::uint8_t> data);
/// ARGB (blue lowest) of pixel (x, y); indices beyond the palette give 0.
std::uint32_t DecodedPixel(const TDecodedPicture& picture, int x, int y);
/// Palette index of pixel (x, y) of a picture of 1, 4 or 8 bits.
int DecodedIndex(const TDecodedPicture& picture, int x, int y);

} // namespace ovl
