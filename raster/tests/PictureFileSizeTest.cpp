// The size a picture file's header announces, read without decoding: files
// our coders and Qt's write, in every layout the reader walks.

#include "raster/PictureFileSize.h"

#include "platform/gdi/codecs/BmpCodec.h"
#include "platform/gdi/codecs/GifCodec.h"
#include "platform/gdi/codecs/JpegCodec.h"
#include "platform/gdi/codecs/PngCodec.h"
#include "platform/gdi/codecs/TiffCodec.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace ovl {
namespace picture_file_size_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The sides differ, so a swapped width and height would show, and 37 is a multiple of neither 4
// nor 8, so rows end in padding: at 24 bits, 111 bytes of pixels take 112 in a BMP.
constexpr int kWidth = 37, kHeight = 23;

TDecodedPicture Picture(int bitCount)
{
    TDecodedPicture picture;
    picture.Width = kWidth;
    picture.Height = kHeight;
    picture.BitCount = bitCount;
    // The 0x5A fill reads as indices 5 and 10 at 4 bits and as 90 at 8 bits, so a palette of 2 to
    // the power of bitCount entries covers every pixel.
    if (bitCount <= 8)
        picture.Palette.assign(std::size_t(1) << bitCount, 0xFF808080u);
    picture.Bits.assign(std::size_t(picture.Stride()) * kHeight, 0x5A);
    return picture;
}

Bytes QtFile(const char* format, bool progressive = false)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Progressive JPEGs open their frame with another marker than baseline ones, which a reader
    // walking the segments has to accept too.
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << format;
    const QByteArray& data = buffer.data();
    return {data.begin(), data.end()};
}

TEST(PictureFileSize, TheHeadersOfEveryKindAreRead)
{
    TBmpPixels bmp;
    bmp.Width = kWidth;
    bmp.Height = kHeight;
    bmp.Bits.assign(std::size_t(TBmpPixels::Stride(kWidth, 24)) * kHeight, 0);
    Bytes topDown = WriteBmp(bmp);
    const std::int32_t negative = -kHeight;
    // The height field lies at 22: 14 bytes of file header plus 8 into the info header. A negative
    // height marks rows stored from the top, and the size read must still be 23, not -23.
    std::memcpy(topDown.data() + 22, &negative, 4);
    const std::pair<const char*, std::function<Bytes()>> files[] = {
        {"BMP", [&] { return WriteBmp(bmp); }},
        {"top-down BMP", [&] { return topDown; }},
        {"PNG", [] { return EncodePng(Picture(24)); }},
        {"JPEG", [] { return EncodeJpeg(Picture(24), 80); }},
        {"progressive JPEG of Qt", [] { return QtFile("jpeg", true); }},
        {"GIF", [] { return EncodeGif(Picture(8)); }},
        {"TIFF, LZW", [] { return EncodeTiff(Picture(4), twcLzw); }},
        {"TIFF, CCITT 4", [] { return EncodeTiff(Picture(1), twcCcitt4); }},
        {"PNG of Qt", [] { return QtFile("png"); }},
        {"BMP of Qt", [] { return QtFile("bmp"); }},
    };
    for (const auto& [name, make] : files) {
        SCOPED_TRACE(name);
        const Bytes file = make();
        std::int64_t width = -1, height = -1;
        ASSERT_TRUE(PictureFileSize(file, width, height));
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        // Cut inside the header: no size, and nothing read out of bounds.
        for (const std::size_t cut : {std::size_t(3), std::size_t(12), std::size_t(20)}) {
            SCOPED_TRACE(cut);
            std::int64_t w = -1, h = -1;
            // Success is allowed here, since a prefix may already hold the size: a GIF has it in
            // bytes 6 to 9, so a cut at 12 keeps it. A refusal must leave the outputs untouched.
            if (!PictureFileSize(std::span(file).first(cut), w, h))
                EXPECT_EQ(w, -1);
        }
    }
    std::int64_t width = -1, height = -1;
    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(PictureFileSize(text, width, height));
    EXPECT_FALSE(PictureFileSize({}, width, height));
    EXPECT_EQ(width, -1);
}

// A directory that gives the width twice: decoders differ on which counts
// (libtiff the first), so no size is read and the cell is refused.
TEST(PictureFileSize, ATiffTagGivenTwiceGivesNoSize)
{
    Bytes file = EncodeTiff(Picture(4), twcLzw);
    // The reads and the patch below are little-endian, so the test stops if the encoder ever
    // writes the other byte order.
    ASSERT_EQ(file[0], 'I');
    const auto u16 = [&](std::size_t at) { return std::uint32_t(file[at] | file[at + 1] << 8); };
    std::uint32_t directory = 0;
    // Bytes 4 to 7 of a TIFF hold the offset of its first directory, which is a 16-bit count
    // followed by entries of 12 bytes.
    std::memcpy(&directory, file.data() + 4, 4);
    const std::uint32_t count = u16(directory);
    // The last entry becomes a second width of 16384 pixels.
    const std::size_t last = directory + 2 + std::size_t(count - 1) * 12;
    // Low bytes first: tag 0x0100 is the image width, type 3 a 16-bit value, count 1, value
    // 0x4000. Overwriting an entry keeps the directory's count and length valid, so the duplicate
    // is the reason for the refusal.
    const std::uint8_t width[12] = {0, 1, 3, 0, 1, 0, 0, 0, 0, 0x40, 0, 0};
    std::memcpy(file.data() + last, width, 12);
    std::int64_t w = -1, h = -1;
    EXPECT_FALSE(PictureFileSize(file, w, h));
    EXPECT_EQ(w, -1);
}

} // namespace
} // namespace picture_file_size_test
} // namespace ovl
