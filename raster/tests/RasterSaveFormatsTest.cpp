// Whole rasters written as picture files: the names and formats chosen, the
// encoder parameters, what GDAL reads in them, and saves that fail or go
// over the raster's own file.

#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/ui/DialogService.h"
#include "raster/Raster.h"
#include "raster/RasterManager.h"
#include "raster/RasterPictureWriter.h"
#include "raster/tests/RasterSamples.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ovl::test {
namespace {

/// A raster of w x h pixels of format in the pattern of the samples.
void MakeRaster(TRaster& raster, int w, int h, TPixelFormat format)
{
    raster.AssignBitmap(PatternBitmap(w, h, format));
    ASSERT_TRUE(raster.IsOpen());
}

// Compares the low 24 bits of each pixel, so rasters that differ in the top byte alone count as
// equal. The sizes are asserted first because the loops run over a's size and read b at the same
// places.
void ExpectSamePixels(const TRaster& a, const TRaster& b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_EQ(a.GetPixel(x, y) & 0xFFFFFF, b.GetPixel(x, y) & 0xFFFFFF) << x << "," << y;
}

} // namespace

TEST(RasterFileFormats, ExtensionsMapToFormatsAndBack)
{
    // Extensions match whatever their case, as a.RST and a.JPEG show, and a name with no
    // extension, such as map, counts as ffRst. An unknown extension gets no such default: it
    // throws.
    struct {
        const char* Name;
        TFileFormat Format;
    } const cases[] = {
        {"map", ffRst},     {"a.RST", ffRst},  {"a.bmp", ffBmp},   {"a.DIB", ffBmp},
        {"a.rle", ffBmp},   {"a.jpg", ffJpeg}, {"a.JPEG", ffJpeg}, {"a.jpe", ffJpeg},
        {"a.jfif", ffJpeg}, {"a.tif", ffTiff}, {"a.tiff", ffTiff}, {"a.png", ffPng},
        {"a.gif", ffGif},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RasterFormatOfFileName(c.Name), c.Format) << c.Name;
    }
    EXPECT_THROW(RasterFormatOfFileName("a.xyz"), ERasterError);
    // The dot in dir.x belongs to the folder, so the name has no extension: .rst is appended and
    // nothing is replaced.
    EXPECT_EQ(RasterNameWithFormat("dir.x/map", ffRst), "dir.x/map.rst");
    EXPECT_EQ(RasterNameWithFormat("a.bmp", ffPng), "a.png");
    EXPECT_EQ(RasterNameWithFormat("a.bmp", ffDefault), "a.bmp");
    // The extension is replaced even where it already means the format asked for: .jpeg becomes
    // .jpg.
    EXPECT_EQ(RasterNameWithFormat("a.jpeg", ffJpeg), "a.jpg");
}

TEST(RasterFileFormats, FiltersKeepTheirOrderAndTheirCyrillicEs)
{
    const std::string filter = RasterSaveFilter();
    // The two escaped bytes are the UTF-8 form of the Cyrillic capital Es. The escape ends before
    // "ompu" because o is no hexadecimal digit; a letter from a to f there would be swallowed into
    // it.
    EXPECT_EQ(filter, "Trelvanex Raster (*.rst)|*.rst|"
                      "Windows Bitmap (*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle|"
                      "JPEG Image File (*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jfif|"
                      "\xD0\xA1ompuServe GIF (*.gif)|*.gif|"
                      "Tagged Image File Format (*.tif;*.tiff)|*.tif;*.tiff|"
                      "Portable Network Graphics (*.png)|*.png");
    EXPECT_EQ(RasterOpenFilter(),
              "Все поддерживаемые растры|*.rst;*.bmp;*.dib;*.rle;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;"
              "*.tif;*.tiff;*.png|" +
                  filter);
}

TEST(RasterFileFormats, EncoderParametersOfEachFormat)
{
    using P = TRasterEncoderParameter;
    // The lists are compared in order, compression before colour depth. A default setting adds no
    // parameter, so TIFF with both at default gives an empty list. PNG, BMP and GIF give an empty
    // list although LZW and 8 bits are passed in, and JPEG takes the quality and ignores the rest.
    struct {
        TFileFormat Format;
        TRasterTiffCompression Compression;
        TRasterTiffColorDepth Depth;
        std::vector<P> Expected;
    } const cases[] = {
        {ffJpeg, rtcLZW, rtcd8bit, {{repQuality, 40}}},
        {ffTiff, rtcDefault, rtcdDefault, {}},
        {ffTiff, rtcNone, rtcdDefault, {{repCompression, 6}}},
        {ffTiff, rtcLZW, rtcd8bit, {{repCompression, 2}, {repColorDepth, 8}}},
        {ffTiff, rtcCCITT3, rtcd1bit, {{repCompression, 3}, {repColorDepth, 1}}},
        {ffTiff, rtcCCITT4, rtcd1bit, {{repCompression, 4}, {repColorDepth, 1}}},
        {ffTiff, rtcRle, rtcd1bit, {{repCompression, 5}, {repColorDepth, 1}}},
        {ffTiff, rtcDefault, rtcd4bit, {{repColorDepth, 4}}},
        {ffTiff, rtcDefault, rtcd24bit, {{repColorDepth, 24}}},
        {ffTiff, rtcDefault, rtcd32bit, {{repColorDepth, 32}}},
        {ffPng, rtcLZW, rtcd8bit, {}},
        {ffBmp, rtcLZW, rtcd8bit, {}},
        {ffGif, rtcLZW, rtcd8bit, {}},
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_EQ(RasterEncoderParameters(c.Format, 40, c.Compression, c.Depth), c.Expected)
            << int(c.Format) << " " << int(c.Compression) << " " << int(c.Depth);
    }
}

class RasterSaveTest : public testing::Test {
protected:
    // Rasters made in a test are locals of its body, so they are gone before the manager they
    // point to is destroyed with the fixture.
    TRasterManager FManager;
    TestFolder FFolder;
};

TEST_F(RasterSaveTest, FileNameNamesTheFileWritten)
{
    TRaster raster(&FManager);
    MakeRaster(raster, 40, 30, pf24bit);
    raster.SaveToFile(FFolder / "map");
    EXPECT_TRUE(std::filesystem::exists(FFolder / "map.rst"));
    EXPECT_EQ(raster.FileName(), FFolder / "map.rst");

    // The format passed in wins over the extension: ffPng under the name a.bmp writes a.png, and
    // no a.bmp appears.
    raster.SaveToFileFormat(FFolder / "a.bmp", ffPng);
    EXPECT_TRUE(std::filesystem::exists(FFolder / "a.png"));
    EXPECT_FALSE(std::filesystem::exists(FFolder / "a.bmp"));
    EXPECT_EQ(raster.FileName(), FFolder / "a.png");

    // A copy leaves FileName at a.png, so the Save below still goes to the PNG and not to the GIF.
    raster.SaveCopyToFile(FFolder / "copy.gif");
    EXPECT_TRUE(std::filesystem::exists(FFolder / "copy.gif"));
    EXPECT_EQ(raster.FileName(), FFolder / "a.png");

    raster.Save();
    TRaster back(&FManager);
    back.LoadFromFile(FFolder / "a.png");
    ASSERT_TRUE(back.IsOpen()) << back.LoadError();
    ExpectSamePixels(raster, back);
}

TEST_F(RasterSaveTest, RefusalsSayWhy)
{
    TRaster raster(&FManager);
    EXPECT_THROW(raster.SaveToFile(FFolder / "a.png"), ERasterError);
    MakeRaster(raster, 8, 8, pf24bit);
    try {
        raster.Save();
        // Reached when Save returns without throwing, which would otherwise let the test pass
        // unnoticed.
        FAIL();
    } catch (const ERasterError& e) {
        EXPECT_STREQ(e.what(), SRasterNoFileName);
    }
    try {
        raster.SaveToFile(FFolder / "a.xyz");
        FAIL();
    } catch (const ERasterError& e) {
        EXPECT_STREQ(e.what(), SRasterUnsupportedExtension);
    }
    EXPECT_FALSE(std::filesystem::exists(FFolder / "a.xyz"));
    // A picture format holds the whole raster in memory at once: one too
    // large for that is refused with its own reason, before any cell is read.
    raster.CreateNew(20000, 20000, rtBitmap1bppGrayscale, rtBitmap1bppGrayscale);
    // 20000 x 20000 is 400 million pixels, which is 50 million bytes even at one bit each. Both
    // formats have to refuse it.
    for (const TFileFormat format : {ffPng, ffBmp})
        try {
            TMemoryStream stream;
            raster.SaveToStreamFormat(stream, format, false);
            FAIL() << int(format);
        } catch (const ERasterError& e) {
            EXPECT_STREQ(e.what(), "Файл не может быть сохранен. Растр слишком велик");
        }
}

TEST_F(RasterSaveTest, AFailedSaveLeavesTheOldFileWhole)
{
    TRaster raster(&FManager);
    MakeRaster(raster, 20, 10, pf24bit);
    const std::string target = FFolder / "old.tif";
    test::WriteText(target, "the old contents");
    // Fax coding takes one bit only: the codec refuses a colour raster.
    raster.SetTiffCompression(rtcCCITT4);
    EXPECT_THROW(raster.SaveToFile(target), ERasterError);
    EXPECT_EQ(ReadText(target), "the old contents");
    // The folder may hold the old file and nothing else: a failed save must not leave a partly
    // written or temporary file beside it.
    EXPECT_EQ(FFolder.Entries(), std::vector<std::string>{"old.tif"});
    // The raster takes over a name once the save has succeeded, so after the failure its name is
    // still empty.
    EXPECT_EQ(raster.FileName(), "");
    EXPECT_THROW(raster.SaveCopyToFile(target), ERasterError);
    EXPECT_EQ(ReadText(target), "the old contents");
}

TEST_F(RasterSaveTest, SavingOverItsOwnRstSourceKeepsThePixels)
{
    TRaster raster(&FManager);
    MakeRaster(raster, 300, 200, pf8bit);
    const std::string file = FFolder / "own.rst";
    raster.SaveToFile(file);
    TRaster loaded(&FManager);
    // No pixel is asked for between this load and the save below. RST cells are produced on
    // demand, so Save has to fetch them from own.rst while it replaces that very file; writing
    // straight over it would destroy cells not yet read.
    loaded.LoadFromFile(file);
    ASSERT_TRUE(loaded.IsOpen()) << loaded.LoadError();
    // The new title proves that the file read back comes from the second save and is not the first
    // one left in place.
    loaded.SetTitle("again");
    loaded.Save();
    TRaster back(&FManager);
    back.LoadFromFile(file);
    ASSERT_TRUE(back.IsOpen()) << back.LoadError();
    EXPECT_EQ(back.Title(), "again");
    ExpectSamePixels(raster, back);
    ExpectSamePixels(loaded, back);
}

TEST_F(RasterSaveTest, PicturesReadBackWithTheirKinds)
{
    // The kind read back follows the depth chosen, not the source: j.tif goes from 4 to 8 bits and
    // k.tif from 8 to 24. With rtcdDefault the depth of the source stays, as in f.tif.
    struct {
        const char* Name;
        TPixelFormat Source;
        TRasterTiffCompression Compression;
        TRasterTiffColorDepth Depth;
        TRasterKind Kind;
    } const cases[] = {
        {"a.bmp", pf8bit, rtcDefault, rtcdDefault, rtBitmap8bppPaletted},
        {"b.png", pf4bit, rtcDefault, rtcdDefault, rtBitmap4bppPaletted},
        {"c.png", pf24bit, rtcDefault, rtcdDefault, rtBitmap24bppRGB},
        {"d.gif", pf8bit, rtcDefault, rtcdDefault, rtBitmap8bppPaletted},
        {"e.tif", pf1bit, rtcCCITT4, rtcd1bit, rtBitmap1bppGrayscale},
        {"f.tif", pf1bit, rtcRle, rtcdDefault, rtBitmap1bppGrayscale},
        {"g.tif", pf1bit, rtcCCITT3, rtcdDefault, rtBitmap1bppGrayscale},
        {"h.tif", pf8bit, rtcLZW, rtcd8bit, rtBitmap8bppPaletted},
        {"i.tif", pf24bit, rtcLZW, rtcd24bit, rtBitmap24bppRGB},
        {"j.tif", pf4bit, rtcNone, rtcd8bit, rtBitmap8bppPaletted},
        {"k.tif", pf8bit, rtcDefault, rtcd24bit, rtBitmap24bppRGB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRaster raster(&FManager);
        // A width of 37 does not fill whole bytes at low depths: a 1-bit row takes 5 bytes with 3
        // bits to spare, a 4-bit row 18 and a half.
        MakeRaster(raster, 37, 21, c.Source);
        raster.SetTiffCompression(c.Compression);
        raster.SetTiffColorDepth(c.Depth);
        raster.SaveCopyToFile(FFolder / c.Name);
        TRaster back(&FManager);
        back.LoadFromFile(FFolder / c.Name);
        ASSERT_TRUE(back.IsOpen()) << back.LoadError();
        EXPECT_EQ(back.Kind(), c.Kind);
        ExpectSamePixels(raster, back);
    }
}

TEST_F(RasterSaveTest, JpegFollowsItsQuality)
{
    TRaster raster(&FManager);
    MakeRaster(raster, 64, 64, pf24bit);
    raster.SetJpegQuality(95);
    raster.SaveCopyToFile(FFolder / "high.jpg");
    raster.SetJpegQuality(10);
    raster.SaveCopyToFile(FFolder / "low.jpg");
    // Quality 95 has to give more than twice the bytes of quality 10, so a setting that is
    // ignored, giving two equal files, fails.
    EXPECT_GT(ReadText(FFolder / "high.jpg").size(), 2 * ReadText(FFolder / "low.jpg").size());
}

class RasterGdalTest : public RasterSaveTest {
protected:
    void SetUp() override { OVL_REQUIRE_TOOL("gdalinfo --version", "gdal-bin"); }

    // A failed run is reported here with the file's name, and the empty text returned makes the
    // callers' search for the size fail too. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    std::string Info(const std::string& name)
    {
        const auto out = RunTool("gdalinfo " + ShellQuoted(FFolder / name));
        EXPECT_TRUE(out.has_value()) << name;
        return out.value_or("");
    }
};

TEST_F(RasterGdalTest, GdalReadsTheCompressionAndDepthChosen)
{
    // The raster behind argb.tif has 24 bits: choosing 32 adds the fourth band. Its empty Compress
    // means that GDAL must report no compression at all.
    struct {
        const char* Name;
        TPixelFormat Source;
        TRasterTiffCompression Compression;
        TRasterTiffColorDepth Depth;
        const char* Compress;
        int Bands;
        const char* Bits; ///< NBITS GDAL reports, "" for whole bytes
    } const cases[] = {
        {"lzw8.tif", pf8bit, rtcLZW, rtcd8bit, "COMPRESSION=LZW", 1, ""},
        {"lzw4.tif", pf4bit, rtcLZW, rtcd4bit, "COMPRESSION=LZW", 1, "NBITS=4"},
        {"g4.tif", pf1bit, rtcCCITT4, rtcd1bit, "COMPRESSION=CCITTFAX4", 1, "NBITS=1"},
        {"g3.tif", pf1bit, rtcCCITT3, rtcd1bit, "COMPRESSION=CCITTFAX3", 1, "NBITS=1"},
        {"rle.tif", pf1bit, rtcRle, rtcd1bit, "COMPRESSION=CCITTRLE", 1, "NBITS=1"},
        {"rgb.tif", pf24bit, rtcLZW, rtcd24bit, "COMPRESSION=LZW", 3, ""},
        {"argb.tif", pf24bit, rtcNone, rtcd32bit, "", 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRaster raster(&FManager);
        MakeRaster(raster, 33, 17, c.Source);
        raster.SetTiffCompression(c.Compression);
        raster.SetTiffColorDepth(c.Depth);
        raster.SaveCopyToFile(FFolder / c.Name);
        const std::string info = Info(c.Name);
        EXPECT_NE(info.find("Size is 33, 17"), std::string::npos) << info;
        if (*c.Compress) {
            EXPECT_NE(info.find(c.Compress), std::string::npos) << info;
        } else {
            EXPECT_EQ(info.find("COMPRESSION="), std::string::npos) << info;
        }
        // Finding band N and not finding band N + 1 pins the count: rgb.tif needs "Band 3 " and
        // may not have "Band 4 ". The space after the number keeps "Band 1 " from matching "Band
        // 10 ".
        EXPECT_NE(info.find("Band " + std::to_string(c.Bands) + " "), std::string::npos) << info;
        EXPECT_EQ(info.find("Band " + std::to_string(c.Bands + 1) + " "), std::string::npos)
            << info;
        if (*c.Bits) {
            EXPECT_NE(info.find(c.Bits), std::string::npos) << info;
        }
    }
}

TEST_F(RasterGdalTest, GdalReadsEveryPictureFormat)
{
    struct {
        const char* Name;
        const char* Driver;
    } const cases[] = {
        {"a.bmp", "Driver: BMP/"}, {"a.jpg", "Driver: JPEG/"},  {"a.png", "Driver: PNG/"},
        {"a.gif", "Driver: GIF/"}, {"a.tif", "Driver: GTiff/"},
    };
    TRaster raster(&FManager);
    MakeRaster(raster, 50, 40, pf24bit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        raster.SaveCopyToFile(FFolder / c.Name);
        const std::string info = Info(c.Name);
        // Driver and size are all that is compared here: JPEG is lossy and GIF holds at most 256
        // colours, so the pixels of a 24-bit raster need not survive.
        EXPECT_NE(info.find(c.Driver), std::string::npos) << info;
        EXPECT_NE(info.find("Size is 50, 40"), std::string::npos) << info;
    }
}

} // namespace ovl::test
