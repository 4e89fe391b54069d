/*
 * Refuses a picture size out of bounds before any pixel memory is taken, then gives the picture
 * zeroed rows.
 */
#include "platform/gdi/codecs/DecodedPicture.h"

#include "platform/gdi/GdiError.h"

namespace ovl {

void AllocateDecodedPicture(TDecodedPicture& picture, std::int64_t width, std::int64_t height,
                            int bitCount, const char* message)
{
    // Each side is bounded first, so the product is at most 2^56 and cannot overflow 64 bits.
    if (width < 1 || height < 1 || width > kMaxDecodedPixels || height > kMaxDecodedPixels ||
        width * height > kMaxDecodedPixels)
        throw EGdiError(message);
    // Stride() reads Width and BitCount, so they are set before Bits is sized.
    picture.Width = int(width);
    picture.Height = int(height);
    picture.BitCount = bitCount;
    picture.Bits.assign(std::size_t(picture.Stride() * height), 0);
}

} // namespace ovl
