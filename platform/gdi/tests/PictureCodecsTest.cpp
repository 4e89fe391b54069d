// The picture codecs: each layout through its writer and back, files other
// decoders agree on, and damaged or unsupported files refused.

#include "platform/gdi/GdiError.h"
#include "platform/gdi/codecs/GifCodec.h"
#include "platform/gdi/codecs/JpegCodec.h"
#include "platform/gdi/codecs/PictureFiles.h"
#include "platform/gdi/codecs/PngCodec.h"
#include "platform/gdi/codecs/TiffCodec.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/Stream.h"
#include "testsupport/PeakMemory.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>

namespace ovl {
namespace {

using Bytes = std::vector<std::uint8_t>;

TDecodedPicture Sample(int w, int h, int bits, bool alpha = false)
{
    TDecodedPicture picture;
    picture.Width = w;
    picture.Height = h;
    picture.BitCount = bits;
    picture.Alpha = alpha;
    picture.Bits.resize(std::size_t(picture.Stride() * h));
    for (int y = 0; y < h; ++y)
        for (std::int64_t i = 0; i < picture.Stride(); ++i)
            picture.Row(y)[i] = std::uint8_t(i * 29 + y * 11);
    if (bits <= 8)
        for (int i = 0; i < 1 << bits; ++i)
            picture.Palette.push_back(0xFF000000u | std::uint32_t(i * 0x0305A7) % 0x1000000u);
    return picture;
}

void ExpectSamePixels(const TDecodedPicture& a, const TDecodedPicture& b)
{
    ASSERT_EQ(a.Width, b.Width);
    ASSERT_EQ(a.Height, b.Height);
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
            ASSERT_EQ(DecodedPixel(a, x, y), DecodedPixel(b, x, y)) << x << "," << y;
}

TEST(PictureCodecs, LosslessWritersRoundTripTheirLayouts)
{
    struct {
        const char* Name;
        int Bits;
        bool Alpha;
        std::function<Bytes(const TDecodedPicture&)> Encode;
    } const cases[] = {
        {"png 1", 1, false, EncodePng},
        {"png 4", 4, false, EncodePng},
        {"png 8", 8, false, EncodePng},
        {"png 24", 24, false, EncodePng},
        {"png 32 alpha", 32, true, EncodePng},
        {"tiff ccitt4", 1, false,
         [](const TDecodedPicture& p) { return EncodeTiff(p, twcCcitt4); }},
        {"tiff lzw 4", 4, false, [](const TDecodedPicture& p) { return EncodeTiff(p, twcLzw); }},
        {"tiff 8", 8, false, [](const TDecodedPicture& p) { return EncodeTiff(p, twcNone); }},
        {"gif 8", 8, false, EncodeGif},
        {"gif 4", 4, false, EncodeGif},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDecodedPicture picture = Sample(37, 13, c.Bits, c.Alpha);
        const Bytes file = c.Encode(picture);
        const TDecodedPicture back = DecodePictureFile(file);
        EXPECT_EQ(back.BitCount, c.Name == std::string("gif 4") ? 8 : c.Bits);
        ExpectSamePixels(picture, back);
        // Qt's decoders see the same pixels in our files.
        QImage image;
        if (!image.loadFromData(file.data(), qsizetype(file.size())))
            continue; // no Qt decoder of the kind here
        for (int y = 0; y < 13; y += 4)
            for (int x = 0; x < 37; x += 5)
                EXPECT_EQ(image.pixel(x, y), DecodedPixel(picture, x, y)) << x << "," << y;
    }
}

TEST(PictureCodecs, JpegKeepsGrayAndNearColours)
{
    TDecodedPicture gray = Sample(40, 30, 8);
    gray.Gray = true;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            gray.Row(y)[x] = std::uint8_t(4 * x + 2 * y);
    const TDecodedPicture back = DecodeJpeg(EncodeJpeg(gray, 95));
    EXPECT_TRUE(back.Gray);
    EXPECT_EQ(back.BitCount, 8);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_NEAR(back.Row(y)[x], gray.Row(y)[x], 4);

    TDecodedPicture colour = Sample(40, 30, 24);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            std::uint8_t* p = colour.Row(y) + 3 * x;
            p[0] = std::uint8_t(5 * x), p[1] = std::uint8_t(7 * y), p[2] = 90;
        }
    const TDecodedPicture near = DecodeJpeg(EncodeJpeg(colour, 95));
    EXPECT_EQ(near.BitCount, 24);
    for (int y = 0; y < 30; ++y)
        for (int i = 0; i < 120; ++i)
            ASSERT_NEAR(near.Row(y)[i], colour.Row(y)[i], 10);
}

/// A CMYK JPEG written by libjpeg itself.
Bytes CmykJpeg()
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 4;
    info.image_height = 2;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    unsigned char row[16] = {};
    JSAMPROW pointer = row;
    for (int y = 0; y < 2; ++y)
        jpeg_write_scanlines(&info, &pointer, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

TEST(PictureCodecs, DamagedAndUnsupportedFilesAreRefused)
{
    Bytes png = EncodePng(Sample(30, 20, 24));
    Bytes cutPng(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
    Bytes badCrc = png;
    badCrc[40] ^= 0xFF;
    Bytes gif = EncodeGif(Sample(30, 20, 8));
    Bytes hugeGif = gif;
    // The screen and its image: 6 bytes of signature, 7 of screen, 768 of
    // colours, then the image's place and size.
    for (const std::size_t at : {6, 7, 8, 9, 786, 787, 788, 789})
        hugeGif[at] = 0xFF;
    Bytes tiff = EncodeTiff(Sample(30, 20, 1), twcCcitt4);
    Bytes cutTiff(tiff.begin(), tiff.begin() + 12);
    struct {
        const char* Name;
        Bytes File;
        std::string Message;
    } const cases[] = {
        {"cmyk jpeg", CmykJpeg(), SJpegCmyk},
        {"cut jpeg", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16}, SJpegDamaged},
        {"cut png", cutPng, SPngDamaged},
        {"png with a bad checksum", badCrc, SPngDamaged},
        {"gif of 65535 x 65535", hugeGif, SGifDamaged},
        {"cut gif", Bytes(gif.begin(), gif.begin() + 20), SGifDamaged},
        {"cut tiff", cutTiff, STiffDamaged},
        {"no picture", Bytes(30, 'z'), SPictureUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            DecodePictureFile(c.File);
            ADD_FAILURE() << "no error";
        } catch (const EGdiError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

/// A memory stream that fails every write once it holds Limit bytes.
class TFullStream : public TMemoryStream {
public:
    explicit TFullStream(std::int64_t limit) : FLimit(limit) {}
    int64_t Write(const void* buffer, int64_t count) override
    {
        if (Position() + count > FLimit)
            throw EWriteError();
        return TMemoryStream::Write(buffer, count);
    }

private:
    std::int64_t FLimit;
};

// A TIFF written to a stream after other bytes is the file EncodeTiff makes
// (its offsets count from where it starts), also when the strip is larger
// than the coder's buffer; the stream's own failure is what comes out.
/// A GIF written byte by byte: a screen of ScreenW x ScreenH with two
/// colours, a graphic control block making index 0 transparent, and one
/// image of W x H at Left, Top whose LZW data is Codes (in sub-blocks).
Bytes HandMadeGif(int ScreenW, int ScreenH, int Left, int Top, int W, int H, const Bytes& Codes)
{
    auto Word = [](Bytes& Out, int Value) {
        Out.push_back(std::uint8_t(Value));
        Out.push_back(std::uint8_t(Value >> 8));
    };
    Bytes Out = {'G', 'I', 'F', '8', '9', 'a'};
    Word(Out, ScreenW);
    Word(Out, ScreenH);
    Out.insert(Out.end(), {0x80, 0, 0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
    Out.insert(Out.end(), {0x21, 0xF9, 4, 1, 0, 0, 0, 0});
    Out.push_back(0x2C);
    for (const int Value : {Left, Top, W, H})
        Word(Out, Value);
    Out.insert(Out.end(), {0, 2});
    for (std::size_t At = 0; At < Codes.size(); At += 255) {
        const std::size_t Size = std::min<std::size_t>(255, Codes.size() - At);
        Out.push_back(std::uint8_t(Size));
        Out.insert(Out.end(), Codes.begin() + std::ptrdiff_t(At),
                   Codes.begin() + std::ptrdiff_t(At + Size));
    }
    Out.insert(Out.end(), {0, 0x3B});
    return Out;
}

// A screen is background beyond its image, and the image's pixels come from
// its codes: neither a vast screen nor a vast image with few codes is
// allocated. The transparent index stays a clear palette entry.
TEST(PictureCodecs, GifPixelsAreBoundedByItsImageAndItsCodes)
{
    // Clear, index 1, end of information in 3-bit codes.
    const Bytes OnePixel = {0x4C, 0x01};
    const TDecodedPicture Corner = DecodeGif(HandMadeGif(3, 2, 1, 1, 1, 1, OnePixel));
    EXPECT_EQ(Corner.Width, 2);
    EXPECT_EQ(Corner.Height, 2);
    EXPECT_EQ(Corner.BitCount, 8);
    EXPECT_EQ(DecodedIndex(Corner, 1, 1), 1);
    EXPECT_EQ(DecodedPixel(Corner, 1, 1), 0xFF405060u);
    EXPECT_EQ(DecodedPixel(Corner, 0, 0), 0x00102030u);

    // Written again, the transparent index stays so.
    for (const TDecodedPicture& Again :
         {DecodeGif(EncodeGif(Corner)), DecodePng(EncodePng(Corner))}) {
        EXPECT_EQ(DecodedPixel(Again, 0, 0), 0x00102030u);
        EXPECT_EQ(DecodedPixel(Again, 1, 1), 0xFF405060u);
    }

    // An index beyond the two colours is black, and written again stays so.
    const TDecodedPicture Beyond = DecodeGif(HandMadeGif(1, 1, 0, 0, 1, 1, {0x5C, 0x01}));
    EXPECT_EQ(DecodedPixel(Beyond, 0, 0), 0xFF000000u);
    EXPECT_EQ(DecodedPixel(DecodePng(EncodePng(Beyond)), 0, 0), 0xFF000000u);

    // Bytes after the trailer, or another frame's codes, are no part of the
    // first image: they neither make it larger nor are read as its codes.
    const Bytes Tail(98 * 1024, 0x21);
    auto After = [](Bytes File, const Bytes& More) {
        File.insert(File.end(), More.begin(), More.end());
        return File;
    };
    // The trailer gives way to a second frame of a vast image of Tail's codes.
    auto WithSecondFrame = [&Tail](const Bytes& File) {
        Bytes Second = HandMadeGif(16384, 16384, 0, 0, 16384, 16384, Tail);
        Bytes Out(File.begin(), File.end() - 1);
        Out.insert(Out.end(), Second.begin() + 19, Second.end());
        return Out;
    };
    for (const auto& [Name, File] : {
             std::pair{"alone", HandMadeGif(16384, 16384, 0, 0, 1, 1, OnePixel)},
             std::pair{"bytes after the trailer",
                       After(HandMadeGif(16384, 16384, 0, 0, 1, 1, OnePixel), Tail)},
             std::pair{"a second frame",
                       WithSecondFrame(HandMadeGif(16384, 16384, 0, 0, 1, 1, OnePixel))},
         }) {
        SCOPED_TRACE(Name);
        const TDecodedPicture Vast = DecodeGif(File);
        EXPECT_EQ(Vast.Width, 1);
        EXPECT_EQ(Vast.Height, 1);
        EXPECT_EQ(Vast.BitCount, 8);
        EXPECT_EQ(DecodedPixel(Vast, 0, 0), 0xFF405060u);
    }

    const Bytes FarCorner = HandMadeGif(16384, 16384, 16383, 16383, 1, 1, OnePixel);
    const Bytes VastImage = HandMadeGif(16384, 16384, 0, 0, 16384, 16384, Bytes(65536, 0x55));
    for (const auto& [Name, File] : {
             std::pair{"a 1x1 image at the far corner of a vast screen", FarCorner},
             std::pair{"the far corner with 98 KB after the trailer", After(FarCorner, Tail)},
             std::pair{"the far corner with a second frame", WithSecondFrame(FarCorner)},
             std::pair{"a vast image of 64 KB of codes", VastImage},
             std::pair{"a vast image of 64 KB of codes and 1 MB after the trailer",
                       After(VastImage, Bytes(1 << 20, 0x55))},
         }) {
        SCOPED_TRACE(Name);
        // Refused before the picture's 256 MB are allocated.
        const test::TPeakMemory Peak;
        try {
            DecodeGif(File);
            ADD_FAILURE() << "no error";
        } catch (const EGdiError& e) {
            EXPECT_EQ(std::string(e.what()), SGifDamaged);
        }
        EXPECT_LT(Peak.Growth(), std::int64_t(64) << 20);
    }
}

TEST(PictureCodecs, TiffWrittenToAStreamIsTheEncodedFile)
{
    struct {
        const char* Name;
        TDecodedPicture Picture;
        TTiffWriteCompression Compression;
    } const cases[] = {
        {"1 bit ccitt4", Sample(30, 20, 1), twcCcitt4},
        {"8 bits lzw", Sample(33, 7, 8), twcLzw},
        {"24 bits of a megabyte, uncompressed", Sample(600, 600, 24), twcNone},
        {"32 bits with alpha, lzw", Sample(300, 300, 32, true), twcLzw},
    };
    const Bytes prefix{'a', 'b', 'c', 'd', 'e'};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBytesStream stream(prefix);
        stream.Seek(0, soEnd);
        WriteTiff(c.Picture, c.Compression, stream);
        const Bytes& written = stream.Bytes();
        ASSERT_GE(written.size(), prefix.size());
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), written.begin()));
        const Bytes file(written.begin() + std::ptrdiff_t(prefix.size()), written.end());
        EXPECT_EQ(file, EncodeTiff(c.Picture, c.Compression));
        ExpectSamePixels(DecodeTiff(file), c.Picture);
    }
    TFullStream full(100000);
    EXPECT_THROW(WriteTiff(Sample(600, 600, 24), twcNone, full), EWriteError);
}

TEST(PictureCodecs, KindsAreToldBySignature)
{
    EXPECT_EQ(PictureFileKind(EncodePng(Sample(2, 2, 8))), pfkPng);
    EXPECT_EQ(PictureFileKind(EncodeGif(Sample(2, 2, 8))), pfkGif);
    EXPECT_EQ(PictureFileKind(EncodeTiff(Sample(2, 2, 8), twcNone)), pfkTiff);
    EXPECT_EQ(PictureFileKind(EncodeJpeg(Sample(2, 2, 24), 50)), pfkJpeg);
    EXPECT_EQ(PictureFileKind(Bytes{'B', 'M', 0}), pfkBmp);
    EXPECT_EQ(PictureFileKind(Bytes{}), pfkUnknown);
}

} // namespace
} // namespace ovl
