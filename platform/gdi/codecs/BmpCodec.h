#pragma once
// The Windows bitmap file form (BITMAPFILEHEADER + BITMAPINFOHEADER), read and
// written byte for byte. Uncompressed 1, 4, 8, 16, 24 and 32 bits; RLE8 and
// RLE4 are read, and 16 and 32 bits of any channel masks (alpha included),
// which become 32-bit B, G, R, A unless they are the plain layouts.

#include <cstdint>
#include <span>
#include <vector>

namespace ovl {

/// Whether a bitmap of that size can be held: at most 2^28 pixels, and rows
/// narrow enough that a 32-bit copy of them stays addressable by an image.
/// Negative sizes do not fit; 0 does.
bool BmpSizeFits(std::int64_t width, std::int64_t height);

/// Pixels in the bitmap layout, rows top-down, each padded to 4 bytes.
struct TBmpPixels {
    int Width = 0;
    int Height = 0;
    int BitCount = 24;             ///< 1, 4, 8, 16 or 32 (24 for plain colour)
    bool Rgb565 = false;           ///< 16 bits as 5-6-5 rather than 5-5-5
    bool Alpha = false;            ///< 32 bits whose fourth byte is alpha
    std::vector<uint32_t> Palette; ///< 0xAARRGGBB (alpha ignored), bit counts up to 8
    std::vector<uint8_t> Bits;

    /// Bytes per row for a width and bit count.
    static std::int64_t Stride(std::int64_t width, int bitCount)
    {
        return ((width * bitCount + 31) / 32) * 4;
    }
};

/// The size the file header announces (bfSize); 0 when the bytes do not start a
/// bitmap file. Needs at least 14 bytes.
uint32_t BmpFileSize(std::span<const uint8_t> header);

/// Decodes a bitmap file. Raises EGdiError for truncated or inconsistent data
/// and for a size that does not fit (checked before any pixel is allocated).
TBmpPixels ReadBmp(std::span<const uint8_t> data);

/// Encodes pixels as a bitmap file (rows stored bottom-up, as the format has it).
std::vector<uint8_t> WriteBmp(const TBmpPixels& pixels);

} // namespace ovl
