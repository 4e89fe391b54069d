#pragma once
// TIFF files (classic and BigTIFF) through libtiff: the first page, in its
// own layout where it is 1, 4 or 8 bits of one sample, else as colour with
// alpha as it is; written with a palette or as colour in one of the
// compressions TIFF offers.

#include "platform/gdi/codecs/DecodedPicture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ovl {

class TStream;

inline constexpr const char* STiffDamaged = "Файл TIFF поврежден или имеет неверный формат";
/// Refusal of samples no picture kind shows (%d bits, %s their format, %d
/// samples a pixel).
inline constexpr const char* STiffUnsupportedSamples =
    "Файл TIFF не может быть показан: отсчёты по %d бит, %s, в пикселе %d";

/// Compressions of written TIFF files.
enum TTiffWriteCompression {
    twcNone,   ///< uncompressed
    twcLzw,    ///< LZW
    twcCcitt4, ///< CCITT group 4 (1 bit only)
    twcCcitt3, ///< CCITT group 3 (1 bit only)
    twcRle,    ///< CCITT modified Huffman run lengths (1 bit only)
};

/// True when data starts like a TIFF or BigTIFF file (either byte order).
bool IsTiff(std::span<const std::uint8_t> data);
/// Decodes the first page, striped or tiled: 1, 4 and 8 bits of one sample
/// stay indices (into its colour map, or grays with Gray set), 16-bit grays
/// become 8 bits (the high byte), one sample of signed 16 or 32 bits,
/// unsigned 32 or floating 32 or 64 bits becomes 8-bit grays from its
/// smallest to its largest value, anything else 24 bits, or 32 with Alpha
/// when an extra sample is alpha: unassociated alpha as it is, associated
/// (premultiplied) colour divided by its alpha. Raises EGdiError:
/// STiffUnsupportedSamples for samples none of these shows, else
/// STiffDamaged.
TDecodedPicture DecodeTiff(std::span<const std::uint8_t> data);
/// Encodes 1, 4 or 8 bits with their palette, 24 bits as RGB and 32 bits
/// as RGB with an alpha sample (Alpha set) or without (the fourth byte
/// left out). Raises EGdiError for other layouts and for the CCITT
/// compressions of more than 1 bit.
std::vector<std::uint8_t> EncodeTiff(const TDecodedPicture& picture,
                                     TTiffWriteCompression compression);
/// Writes what EncodeTiff makes at stream's position (the file's offsets
/// counting from there) as it is coded: a picture of hundreds of megabytes
/// needs no second copy in memory. Raises EGdiError as EncodeTiff, and the
/// stream's own error when it fails.
void WriteTiff(const TDecodedPicture& picture, TTiffWriteCompression compression, TStream& stream);

} // namespace ovl
