// Picture files (JPEG, PNG, GIF, TIFF, BMP) read by our codecs from untrusted
// bytes, written again by the lossless writer of their layout and read back.

#include "fuzz/support/FuzzTarget.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/codecs/GifCodec.h"
#include "platform/gdi/codecs/JpegCodec.h"
#include "platform/gdi/codecs/PictureFiles.h"
#include "platform/gdi/codecs/PngCodec.h"
#include "platform/gdi/codecs/TiffCodec.h"

#include <cstdint>

namespace ovl::fuzz {

namespace {

/// Pictures larger than this are decoded but not written again: that takes
/// longer than the fuzzer waits and tells nothing that small ones do not.
constexpr std::int64_t MaxCodecRoundTripPixels = std::int64_t(1) << 20;

TDecodedPicture Sample(int BitCount)
{
    TDecodedPicture Picture;
    Picture.Width = 13;
    Picture.Height = 5;
    Picture.BitCount = BitCount;
    Picture.Bits.resize(std::size_t(Picture.Stride() * Picture.Height));
    for (std::size_t I = 0; I < Picture.Bits.size(); ++I)
        Picture.Bits[I] = static_cast<std::uint8_t>(I * 37);
    if (BitCount <= 8)
        for (int I = 0; I < 1 << BitCount; ++I)
            Picture.Palette.push_back(0xFF000000u | std::uint32_t(I) * 0x010203u);
    return Picture;
}

} // namespace

void FuzzPictureCodecs(TFuzzInput Data)
{
    TDecodedPicture Picture;
    try {
        Picture = DecodePictureFile(Data);
    } catch (const EGdiError&) {
        return;
    }
    FuzzCheck(Picture.Width >= 1 && Picture.Height >= 1 &&
                  std::int64_t(Picture.Bits.size()) == Picture.Stride() * Picture.Height,
              "a decoded picture has no pixels of its size");
    if (std::int64_t(Picture.Width) * Picture.Height > MaxCodecRoundTripPixels)
        return;
    const TDecodedPicture Again = DecodePng(EncodePng(Picture));
    FuzzCheck(Again.Width == Picture.Width && Again.Height == Picture.Height,
              "a picture written as PNG reads back with another size");
    for (int Y = 0; Y < Picture.Height; Y += 7)
        for (int X = 0; X < Picture.Width; X += 7)
            FuzzCheck(DecodedPixel(Again, X, Y) == DecodedPixel(Picture, X, Y),
                      "a picture written as PNG reads back with other pixels");
}

void SeedPictureCodecs(TFuzzSeeds& Seeds)
{
    Seeds.Add("png-1bit", EncodePng(Sample(1)));
    Seeds.Add("png-4bit", EncodePng(Sample(4)));
    Seeds.Add("png-24bit", EncodePng(Sample(24)));
    TDecodedPicture Alpha = Sample(32);
    Alpha.Alpha = true;
    Seeds.Add("png-32bit-alpha", EncodePng(Alpha));
    Seeds.Add("jpeg-colour", EncodeJpeg(Sample(24), 80));
    TDecodedPicture Gray = Sample(8);
    Gray.Gray = true;
    Seeds.Add("jpeg-gray", EncodeJpeg(Gray, 80));
    Seeds.Add("gif-8bit", EncodeGif(Sample(8)));
    Seeds.Add("tiff-ccitt4", EncodeTiff(Sample(1), twcCcitt4));
    Seeds.Add("tiff-lzw-4bit", EncodeTiff(Sample(4), twcLzw));
    Seeds.Add("tiff-8bit", EncodeTiff(Sample(8), twcNone));
}

} // namespace ovl::fuzz
