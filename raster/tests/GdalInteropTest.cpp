// Pictures that GDAL's converter makes from files of ours read here with the
// kinds and pixels they carry.

#include "platform/gdi/Bitmap.h"
#include "raster/Raster.h"
#include "raster/RasterManager.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ovl {
namespace {

// The width is no multiple of 8, and a 24-bit row of 210 bytes is no multiple of 4, so partly
// filled bytes and row padding get exercised.
constexpr int kWidth = 70;
constexpr int kHeight = 23;

/// A bitmap of format whose pixels follow smooth ramps (indices below
/// `indices` for the palette formats), with palette colours that differ.
TBitmap RampBitmap(TPixelFormat format, int indices)
{
    TBitmap bitmap(kWidth, kHeight, format);
    if (format == pf1bit || format == pf4bit || format == pf8bit) {
        std::vector<COLORREF> palette;
        // The casts wrap modulo 256. As 37 is odd, the 256 red values still differ: entry 7 has
        // 259 - 256 = 3. With equal colours, a wrong index could pass the pixel comparison.
        for (int i = 0; i < (format == pf1bit ? 2 : format == pf4bit ? 16 : 256); ++i)
            palette.push_back(
                RGB(std::uint8_t(i * 37), std::uint8_t(255 - i * 11), std::uint8_t(i * 5)));
        bitmap.SetPalette(palette);
    }
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            // Runs of three equal pixels that shift from row to row. The largest value before the
            // remainder is 69 / 3 + 22 = 45, so with 200 indices the ramp never wraps, while with
            // 16 it repeats. indices must not be 0, even for 24-bit bitmaps, which ignore the
            // index.
            const int index = (x / 3 + y) % indices;
            switch (format) {
            case pf1bit:
                // The 1-bit and 4-bit cases only add bits, so they rely on rows that start out as
                // zeros.
                if (index)
                    row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
                break;
            case pf4bit:
                row[x / 2] |= std::uint8_t(x % 2 == 0 ? index << 4 : index);
                break;
            case pf8bit:
                row[x] = std::uint8_t(index);
                break;
            default:
                // The three ramps peak at 207, 176 and 169, so none of them wraps. A jump from 255
                // to 0 would be smeared by JPEG and could exceed the tolerance of the colour test.
                row[3 * x] = std::uint8_t(3 * x);
                row[3 * x + 1] = std::uint8_t(8 * y);
                row[3 * x + 2] = std::uint8_t(100 + x);
                break;
            }
        }
    }
    return bitmap;
}

/// An 8-bit gray PGM of ramps, written by hand.
std::string RampPgm()
{
    // A binary PGM: a text header with width, height and maximum value, then one byte per pixel.
    // The largest value is 3 * 69 + 22 = 229, so this ramp does not wrap either.
    std::string pgm = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pgm += char(std::uint8_t(3 * x + y));
    return pgm;
}

// Each test converts a file in FFolder with Convert and loads the result with Read. The rasters
// are locals of the test bodies, so they are gone before FManager, whose address they were given.
class GdalInterop : public testing::Test {
protected:
    void SetUp() override { OVL_REQUIRE_TOOL("gdal_translate --version", "gdal-bin"); }

    /// Converts `source` (in the folder) to `target` with GDAL's options.
    std::string Convert(const std::string& source, const std::string& target,
                        const std::string& options)
    {
        const std::string out = FFolder / target;
        const auto done =
            test::RunTool("gdal_translate -q " + options + " " +
                          test::ShellQuoted(FFolder / source) + " " + test::ShellQuoted(out));
        // EXPECT is used because ASSERT needs a function returning void. The path is returned even
        // when the conversion failed.
        EXPECT_TRUE(done.has_value()) << options;
        return out;
    }

    // As a void function it may use ASSERT, but a failure there leaves Read alone and not the
    // calling test.
    void Read(TRaster& raster, const std::string& file)
    {
        raster.LoadFromFile(file);
        ASSERT_TRUE(raster.IsOpen()) << raster.LoadError();
    }

    TRasterManager FManager;
    test::TestFolder FFolder;
};

// Each case sends a bitmap through GDAL and compares the result with the same bitmap assigned
// directly, so the expected colours come from the source itself.
TEST_F(GdalInterop, PaletteFilesKeepTheirKindsAndPixels)
{
    struct {
        const char* Name;
        TPixelFormat Format;
        int Indices;
        const char* Options;
        const char* Target;
        int Bits;
        TFileFormat FileFormat;
    } const cases[] = {
        {"tiff ccitt4", pf1bit, 2, "-of GTiff -co COMPRESS=CCITTFAX4 -co NBITS=1", "g4.tif", 1,
         ffTiff},
        {"tiff lzw 4 bits", pf4bit, 16, "-of GTiff -co COMPRESS=LZW -co NBITS=4", "lzw4.tif", 4,
         ffTiff},
        {"palette png", pf8bit, 200, "-of PNG", "palette.png", 8, ffPng},
        {"gif", pf8bit, 200, "-of GIF", "palette.gif", 8, ffGif},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TBitmap source = RampBitmap(c.Format, c.Indices);
        source.SaveToFile(FFolder / "source.bmp");
        TRaster expected(&FManager), raster(&FManager);
        expected.AssignBitmap(source);
        Read(raster, Convert("source.bmp", c.Target, c.Options));
        EXPECT_EQ(raster.FileFormat(), c.FileFormat);
        EXPECT_TRUE(IsValidKind(raster.Kind()) && !IsGridKind(raster.Kind()));
        // The depth alone is compared; whether the kind is a palette or a gray one is left open.
        EXPECT_EQ(KindBits(raster.Kind()), c.Bits);
        // ASSERT ends the test at the first differing pixel instead of reporting up to 70 * 23 =
        // 1610 of them.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(raster.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
    }
}

TEST_F(GdalInterop, SixteenBitGraysBecomeEightBitGrays)
{
    test::WriteText(FFolder / "gray.pgm", RampPgm());
    for (const char* target : {"gray16.png", "gray16.tif"}) {
        SCOPED_TRACE(target);
        TRaster raster(&FManager);
        // Scaling 255 to 65535 multiplies by 257, which repeats the byte: 70 becomes 17990, or
        // 0x4646. The high byte is the source value, so the reduction to 8 bits can be checked
        // exactly.
        Read(raster, Convert("gray.pgm", target,
                             std::string("-ot UInt16 -scale 0 255 0 65535 -of ") +
                                 (std::string(target).ends_with(".png") ? "PNG" : "GTiff")));
        EXPECT_EQ(raster.Kind(), rtBitmap8bppGrayscale);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The source value again, repeated in the three colour bytes under full alpha.
                const std::uint32_t v = std::uint8_t(3 * x + y);
                ASSERT_EQ(raster.GetPixel(x, y), 0xFF000000u | v << 16 | v << 8 | v);
            }
    }
}

TEST_F(GdalInterop, WhiteIsZeroTiffKeepsItsPixelsInEveryCopy)
{
    // A 1-bit fax-style TIFF whose 0 is white: GDAL writes what is 1 in the
    // source as black. Its gray colour space makes the kind gray, with the
    // file's white-first palette, and no copy may come out inverted.
    std::string pgm = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    // Blocks two pixels wide alternate along a row and from one row to the next, so both colours
    // occur throughout the picture.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pgm += char((x / 2 + y) % 2 ? 255 : 0);
    test::WriteText(FFolder / "bits.pgm", pgm);
    TRaster raster(&FManager);
    Read(raster, Convert("bits.pgm", "white.tif",
                         "-of GTiff -scale 0 255 0 1 -co NBITS=1 -co PHOTOMETRIC=MINISWHITE"));
    EXPECT_EQ(raster.Kind(), rtBitmap1bppGrayscale);
    // Source 255 is scaled to 1 and so turns black: pixel (2, 0) gives 2 / 2 + 0 = 1 and must be
    // black, while (0, 0) must be white.
    auto expected = [](int x, int y) { return (x / 2 + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu; };
    for (const char* saved :
         {"", "again.rst", "again.png", "again.tif", "again.bmp", "again.gif"}) {
        SCOPED_TRACE(saved);
        TRaster back(&FManager);
        if (*saved) {
            // Copies are made from the raster loaded first, not from the copy before, so the
            // traced name points at the format that failed.
            raster.SaveCopyToFile(FFolder / saved);
            Read(back, FFolder / saved);
        }
        const TRaster& read = *saved ? back : raster;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(read.GetPixel(x, y), expected(x, y)) << x << "," << y;
    }
}

TEST_F(GdalInterop, JpegFilesReadNearTheirSources)
{
    // The index count has no effect on 24-bit pixels; 1 keeps the remainder defined.
    const TBitmap source = RampBitmap(pf24bit, 1);
    source.SaveToFile(FFolder / "colour.bmp");
    TRaster expected(&FManager), colour(&FManager);
    expected.AssignBitmap(source);
    Read(colour, Convert("colour.bmp", "colour.jpg", "-of JPEG -co QUALITY=95"));
    EXPECT_EQ(colour.Kind(), rtBitmap24bppRGB);
    EXPECT_EQ(colour.FileFormat(), ffJpeg);
    // JPEG is lossy, so a colour byte may be off by up to 12. The shifts 0, 8 and 16 pick the
    // three colour bytes and leave alpha out.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int shift : {0, 8, 16}) {
                SCOPED_TRACE(shift);
                ASSERT_NEAR(int(colour.GetPixel(x, y) >> shift & 0xFF),
                            int(expected.GetPixel(x, y) >> shift & 0xFF), 12)
                    << x << "," << y;
            }

    test::WriteText(FFolder / "gray.pgm", RampPgm());
    TRaster gray(&FManager);
    Read(gray, Convert("gray.pgm", "gray.jpg", "-of JPEG -co QUALITY=95"));
    EXPECT_EQ(gray.Kind(), rtBitmap8bppGrayscale);
    // The source value at (20, 10) is 3 * 20 + 10 = 70. One channel is enough, as the kind
    // expected above is gray.
    EXPECT_NEAR(int(gray.GetPixel(20, 10) & 0xFF), 70, 4);
}

} // namespace
} // namespace ovl
