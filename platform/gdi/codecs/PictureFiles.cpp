/*
 * Chooses a codec by a file's first bytes, brings the result to the common decoded layout and
 * reads single pixels from it. Only bitmaps need converting, as the other codecs already return
 * that layout. Pixels of up to 8 bits go through their index and the palette, deeper ones come
 * straight from their bytes. The pixel readers do not check coordinates, so x and y must lie
 * inside the picture.
 */
#include "platform/gdi/codecs/PictureFiles.h"

#include "platform/gdi/GdiError.h"
#include "platform/gdi/codecs/BmpCodec.h"
#include "platform/gdi/codecs/GifCodec.h"
#include "platform/gdi/codecs/JpegCodec.h"
#include "platform/gdi/codecs/PngCodec.h"
#include "platform/gdi/codecs/TiffCodec.h"

#include <cstring>

namespace ovl {

namespace {

/// A channel of top at most widened to 8 bits, rounded (a 5-bit 31 is 255),
/// as GDAL and Pillow widen it: a shift would leave white at 248.
std::uint8_t Widened(unsigned value, unsigned top)
{
    // Half of top is added before dividing: 16 of 31 gives 4095 / 31 = 132, where plain division
    // would give 131.
    return std::uint8_t((value * 255 + top / 2) / top);
}

/// A bitmap file's pixels in the decoded layout; 16 bits become 24.
TDecodedPicture FromBmp(const TBmpPixels& bmp)
{
    TDecodedPicture picture;
    if (bmp.BitCount != 16) {
        picture.Width = bmp.Width;
        picture.Height = bmp.Height;
        picture.BitCount = bmp.BitCount;
        picture.Alpha = bmp.Alpha;
        // Both layouts pad rows to 4 bytes and run top-down, so the bytes are copied whole.
        picture.Bits = bmp.Bits;
        // Bitmap palettes carry no meaningful alpha; without this the entries could read as
        // transparent.
        for (const std::uint32_t entry : bmp.Palette)
            picture.Palette.push_back(entry | 0xFF000000u);
        return picture;
    }
    AllocateDecodedPicture(picture, bmp.Width, bmp.Height, 24, SPictureUnknown);
    // The two strides differ: 3 pixels take 8 bytes at 16 bits but 12 at 24.
    const std::int64_t stride = TBmpPixels::Stride(bmp.Width, 16);
    for (int y = 0; y < bmp.Height; ++y) {
        const std::uint8_t* in = bmp.Bits.data() + y * stride;
        std::uint8_t* out = picture.Row(y);
        for (int x = 0; x < bmp.Width; ++x) {
            const unsigned w = unsigned(in[2 * x]) | unsigned(in[2 * x + 1]) << 8;
            // For 5-6-5, 0xF800 gives red 31 and no green or blue; for 5-5-5 the mask drops the
            // unused top bit.
            const unsigned r = bmp.Rgb565 ? w >> 11 : (w >> 10) & 0x1F;
            const unsigned g = bmp.Rgb565 ? (w >> 5) & 0x3F : (w >> 5) & 0x1F;
            out[3 * x] = Widened(w & 0x1F, 31);
            out[3 * x + 1] = Widened(g, bmp.Rgb565 ? 63 : 31);
            out[3 * x + 2] = Widened(r, 31);
        }
    }
    return picture;
}

} // namespace

TPictureFileKind PictureFileKind(std::span<const std::uint8_t> data)
{
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return pfkBmp;
    if (IsJpeg(data))
        return pfkJpeg;
    if (IsPng(data))
        return pfkPng;
    if (IsGif(data))
        return pfkGif;
    if (IsTiff(data))
        return pfkTiff;
    return pfkUnknown;
}

TDecodedPicture DecodePictureFile(std::span<const std::uint8_t> data)
{
    switch (PictureFileKind(data)) {
    case pfkBmp:
        return FromBmp(ReadBmp(data));
    case pfkJpeg:
        return DecodeJpeg(data);
    case pfkPng:
        return DecodePng(data);
    case pfkGif:
        return DecodeGif(data);
    case pfkTiff:
        return DecodeTiff(data);
    case pfkUnknown:
        break;
    }
    throw EGdiError(SPictureUnknown);
}

int DecodedIndex(const TDecodedPicture& picture, int x, int y)
{
    const std::uint8_t* row = picture.Row(y);
    switch (picture.BitCount) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
        return row[x];
    }
}

std::uint32_t DecodedPixel(const TDecodedPicture& picture, int x, int y)
{
    if (picture.BitCount <= 8) {
        const auto index = std::size_t(DecodedIndex(picture, x, y));
        return index < picture.Palette.size() ? picture.Palette[index] : 0;
    }
    const std::uint8_t* p = picture.Row(y) + x * (picture.BitCount / 8);
    // Without the Alpha flag the fourth byte is ignored and the pixel is opaque.
    const std::uint32_t alpha = picture.BitCount == 32 && picture.Alpha ? p[3] : 0xFF;
    return alpha << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

} // namespace ovl
