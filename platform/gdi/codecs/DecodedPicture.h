#pragma once
// Pixels of a picture file in the layout its file had (palette indices of 1,
// 4 or 8 bits, 24-bit colour, 32-bit colour with alpha), as the picture
// codecs hand them over and take them.

#include <cstdint>
#include <vector>

namespace ovl {

/// Rows top-down, each padded to 4 bytes. 1 and 4 bits put the leftmost
/// pixel in the high bits; 24 bits are B, G, R; 32 bits B, G, R, A.
struct TDecodedPicture {
    int Width = 0;
    int Height = 0;
    int BitCount = 24;              ///< 1, 4, 8, 24 or 32
    bool Gray = false;              ///< the file said its pixels are grays
    bool Alpha = false;             ///< 32 bits whose fourth byte is alpha
    std::vector<uint32_t> Palette;  ///< 0xAARRGGBB entries of 1, 4 and 8 bits
    std::vector<std::uint8_t> Bits; ///< Height rows of Stride() bytes

    /// Bytes per row.
    std::int64_t Stride() const { return ((std::int64_t(Width) * BitCount + 31) / 32) * 4; }
    /// The first byte of row y.
    std::uint8_t* Row(int y) { return Bits.data() + y * Stride(); }
    const std::uint8_t* Row(int y) const { return Bits.data() + y * Stride(); }
};

/// Largest number of pixels a decoder accepts (2^28), checked before the
/// pixels are allocated.
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t(1) << 28;

/// Raises EGdiError (message) unless width x height is 1..kMaxDecodedPixels
/// with sides of at least 1; then sizes the pixels of picture.
void AllocateDecodedPicture(TDecodedPicture& picture, std::int64_t width, std::int64_t height,
                            int bitCount, const char* message);

} // namespace ovl
