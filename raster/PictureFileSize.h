#pragma once
// The pixel size a picture file announces in its header, read without
// decoding it: a reader can refuse a picture too large for where it goes
// before the codec allocates it.

#include <cstdint>
#include <span>

namespace ovl {

/// The width and height in pixels that the header of a BMP, JPEG, PNG, GIF
/// (its logical screen) or TIFF (its first image) file in `data` announces.
/// False, with both untouched, when `data` is of no such kind or its header
/// is cut or damaged before the size.
bool PictureFileSize(std::span<const std::uint8_t> data, std::int64_t& width, std::int64_t& height);

} // namespace ovl
