/*
 * Tests bitmaps, canvases and pictures by drawing small images and comparing pixels, raw scan
 * lines and saved bytes. Files pass through memory streams: Saved gives the bytes a graphic
 * writes, and BmpFile builds bitmap files by hand for forms and faults that the tests want to
 * control byte by byte. Several tests loop over a table of cases, with a trace naming the case
 * that failed. Loads that must fail are made into an object that already has a size, to show that
 * it is kept.
 */
#include "platform/gdi/Bitmap.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/tests/GdiTestColors.h"
#include "platform/io/MemoryStream.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>

namespace ovl::test {
namespace {

std::vector<uint8_t> Saved(const TGraphic& g)
{
    TBytesStream s;
    g.SaveToStream(s);
    return s.Bytes();
}

TEST(Bitmap, ScanLinesFollowThePixelFormat)
{
    struct TCase {
        TPixelFormat Format;
        int Stride; // for width 5
    };
    // Rows are padded to a multiple of 4 bytes. Five pixels take 1 byte at 1 bit, 3 at 4 bits, 5
    // at 8 bits, 10 at 15 or 16 bits and 15 at 24 bits, which round up to 4, 4, 8, 12 and 16; at
    // 32 bits the 20 bytes need no padding.
    const TCase cases[] = {{pf1bit, 4},   {pf4bit, 4},   {pf8bit, 8},   {pf15bit, 12},
                           {pf16bit, 12}, {pf24bit, 16}, {pf32bit, 20}, {pfDevice, 20}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Format));
        TBitmap bmp(5, 3, c.Format);
        EXPECT_EQ(bmp.PixelFormat(), c.Format);
        EXPECT_EQ(bmp.BytesPerScanLine(), c.Stride);
        // A positive distance means that rows lie top-down in memory, one stride apart.
        EXPECT_EQ(bmp.ScanLine(2) - bmp.ScanLine(0), 2 * c.Stride);
        EXPECT_THROW(bmp.ScanLine(3), EGdiError);
        EXPECT_THROW(bmp.ScanLine(-1), EGdiError);
    }
    EXPECT_THROW(TBitmap(5, 3, pfCustom), EGdiError);
    EXPECT_THROW(TBitmap(-1, 3), EGdiError);
}

TEST(Bitmap, CanvasDrawsIntoTheScanLinesOfEveryFormat)
{
    struct TCase {
        TPixelFormat Format;
        std::vector<uint8_t> FirstBytes; // of row 0 after red at x = 0, blue at x = 1
    };
    // The 24-bit and 32-bit pixels are stored blue, green, red, so red is 00 00 FF; the fourth
    // byte of a 32-bit pixel is FF. In 16 bits red is 0xF800 and blue 0x001F, each with its low
    // byte first.
    const TCase cases[] = {
        {pf24bit, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
        {pf32bit, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF}},
        {pf16bit, {0x00, 0xF8, 0x1F, 0x00}},
        {pf4bit, {0x9C}},  // VGA palette: red 9, blue 12; the left pixel in the high nibble
        {pf8bit, {9, 12}}, // the 8-bit palette starts with the same 16 colours
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Format));
        TBitmap bmp(4, 2, c.Format);
        bmp.Canvas().SetPixel(0, 0, kRed);
        bmp.Canvas().SetPixel(1, 0, kBlue);
        const uint8_t* row = bmp.ScanLine(0);
        EXPECT_EQ(std::vector<uint8_t>(row, row + c.FirstBytes.size()), c.FirstBytes);
        // And back: pixels written through the scan line show on the canvas.
        EXPECT_EQ(bmp.Canvas().Pixel(0, 0), kRed);
    }
}

TEST(Bitmap, MonochromeBitsTakeTheNearestOfBlackAndWhite)
{
    TBitmap bmp(10, 1, pf1bit);
    bmp.Canvas().Brush().SetColor(RGB(250, 250, 250));
    bmp.Canvas().FillRect(Rect(0, 0, 3, 1));
    // Grey 250 is nearer to white, which is palette index 1. The leftmost pixel is the highest
    // bit, so three white pixels give 11100000, or 0xE0.
    EXPECT_EQ(bmp.ScanLine(0)[0], 0xE0);
    EXPECT_EQ(bmp.Palette(), (std::vector<COLORREF>{0, kWhite}));
}

TEST(Bitmap, SetSizeKeepsPixelsAndSetPixelFormatConverts)
{
    TBitmap bmp(2, 2, pf24bit);
    bmp.Canvas().SetPixel(1, 1, kRed);
    bmp.SetSize(4, 3);
    EXPECT_EQ(bmp.Canvas().Pixel(1, 1), kRed);
    // The area gained by growing is black.
    EXPECT_EQ(bmp.Canvas().Pixel(3, 2), RGB(0, 0, 0));
    bmp.SetPixelFormat(pf8bit);
    // Red has its own entry, 9, in the 8-bit palette, so the conversion loses nothing and the way
    // back to 32 bits gives the exact colour again.
    EXPECT_EQ(bmp.ScanLine(1)[1], 9);
    bmp.SetPixelFormat(pf32bit);
    EXPECT_EQ(bmp.Canvas().Pixel(1, 1), kRed);
}

TEST(Bitmap, BmpFileFormRoundTripsEveryFormat)
{
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(int(f));
        TBitmap bmp(7, 3, f);
        bmp.Canvas().Brush().SetColor(kWhite);
        bmp.Canvas().FillRect(Rect(0, 0, 4, 2));
        // This pixel is in the last column of the last row. In formats without red it becomes
        // another colour, which does no harm, as the check below compares stored bytes and not
        // colours.
        bmp.Canvas().SetPixel(6, 2, kRed);
        std::vector<uint8_t> bytes = Saved(bmp);
        EXPECT_EQ(bytes[0], 'B');
        // The file states its length from byte 2 on. The two low bytes are enough, since files
        // this small stay below 65536 bytes.
        EXPECT_EQ(bytes.size(), size_t(bytes[2] | bytes[3] << 8));

        TBytesStream in(bytes);
        TBitmap back;
        back.LoadFromStream(in);
        EXPECT_EQ(back.PixelFormat(), f);
        EXPECT_EQ(back.Width(), 7);
        EXPECT_EQ(back.Height(), 3);
        // Whole strides are compared, so the padding must match too: a 24-bit row of 7 pixels has
        // 21 bytes of colour and 3 of padding.
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(
                std::memcmp(back.ScanLine(y), bmp.ScanLine(y), size_t(bmp.BytesPerScanLine())), 0);
        EXPECT_EQ(back.Palette(), bmp.Palette());
    }
}

TEST(Bitmap, TwoBitmapsInOneStreamAreReadOneAfterTheOther)
{
    // The two differ in size and format, so a mix-up between them would show.
    TBitmap a(3, 3, pf24bit), b(5, 2, pf8bit);
    TBytesStream s;
    a.SaveToStream(s);
    b.SaveToStream(s);
    // Both files are read from here without another seek. The first load must therefore stop
    // exactly at the end of its own file, or the second would start at the wrong byte.
    s.Seek(0, soBeginning);
    TBitmap ra, rb;
    ra.LoadFromStream(s);
    rb.LoadFromStream(s);
    EXPECT_EQ(ra.Width(), 3);
    EXPECT_EQ(rb.Width(), 5);
    EXPECT_EQ(rb.PixelFormat(), pf8bit);
}

TEST(Bitmap, DamagedFilesRaiseAndLeaveTheBitmapAsItWas)
{
    TBitmap good(4, 4, pf24bit);
    std::vector<uint8_t> bytes = Saved(good);

    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({'X', 'M', 0, 0});
    bad.push_back(std::vector<uint8_t>(bytes.begin(), bytes.end() - 10));   // pixels cut off
    bad.push_back(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20)); // header cut off
    std::vector<uint8_t> huge = bytes;
    huge[18] = huge[19] = huge[20] = 0x7F; // width of some hundred million
    bad.push_back(huge);
    std::vector<uint8_t> depth = bytes;
    depth[28] = 7; // no such bit count
    bad.push_back(depth);

    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        // Differs from the damaged file's 4 x 4 pixels and 24 bits, so a load that changed the
        // bitmap before failing would be noticed.
        TBitmap bmp(2, 2, pf8bit);
        TBytesStream in(bad[i]);
        EXPECT_THROW(bmp.LoadFromStream(in), EGdiError);
        EXPECT_EQ(bmp.Width(), 2);
        EXPECT_EQ(bmp.PixelFormat(), pf8bit);
    }
}

// A bitmap file with an info header, a palette of grey levels (for bit counts
// up to 8) and the given pixel data.
std::vector<uint8_t> BmpFile(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                             const std::vector<uint8_t>& pixels)
{
    // With 8 bits there are 256 entries of 4 bytes, so the pixels start at 14 + 40 + 1024 = 1078;
    // above 8 bits there is no palette and they start at 54.
    const uint32_t paletteCount = bitCount <= 8 ? 1u << bitCount : 0;
    const uint32_t offBits = 14 + 40 + 4 * paletteCount;
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    out = {'B', 'M'};
    put(offBits + uint32_t(pixels.size()), 4);
    put(0, 4);
    put(offBits, 4);
    put(40, 4);
    put(uint32_t(width), 4);
    put(uint32_t(height), 4);
    put(1, 2);
    put(bitCount, 2);
    put(compression, 4);
    put(uint32_t(pixels.size()), 4);
    // These 16 bytes complete the 40-byte info header. A colour count of zero stands for the full
    // palette of the bit count.
    out.insert(out.end(), 16, 0); // resolution and colour counts
    // The multiplication puts the index into all three colour bytes and leaves the fourth at zero:
    // entry 2 is 0x020202.
    for (uint32_t i = 0; i < paletteCount; ++i)
        put(i * 0x010101u, 4);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// In both codings a count above zero repeats the byte after it. A count of zero introduces the end
// of a row (0), the end of the picture (1), a move (2) or that many literal pixels (3 and up),
// padded to an even number of bytes.
constexpr uint32_t kRle8 = 1, kRle4 = 2;

TEST(Bitmap, RunLengthFilesExpandIntoTheirRows)
{
    struct TCase {
        const char* name;
        int32_t width, height;
        uint16_t bitCount;
        uint32_t compression;
        std::vector<uint8_t> data;
        std::vector<std::vector<uint8_t>> rows; ///< top-down, the bytes of each row
    };
    // File rows run bottom-up, so the first data fills the last expected row. In the first case 3,
    // 1 writes three ones at the bottom, 0, 0 ends the row, and 0, 3 takes 2, 3, 4 and skips a
    // padding byte. The delta 0, 2, 1, 1 moves one right and one up, so the two fives land in the
    // middle row at x = 1, and pixels passed over stay 0. In the 4-bit run 0x12 alternates its
    // halves: three pixels are 1, 2, 1, stored as 0x12, 0x10.
    const TCase cases[] = {
        {"run, end of line, literal with padding",
         4,
         2,
         8,
         kRle8,
         {3, 1, 0, 0, 0, 3, 2, 3, 4, 0, 0, 1},
         {{2, 3, 4, 0}, {1, 1, 1, 0}}},
        {"delta",
         4,
         3,
         8,
         kRle8,
         {0, 2, 1, 1, 2, 5, 0, 1},
         {{0, 0, 0, 0}, {0, 5, 5, 0}, {0, 0, 0, 0}}},
        {"run longer than the row is cut", 2, 1, 8, kRle8, {200, 7, 0, 1}, {{7, 7}}},
        {"four bits", 3, 1, 4, kRle4, {3, 0x12, 0, 1}, {{0x12, 0x10}}},
        {"four-bit literal",
         5,
         1,
         4,
         kRle4,
         {0, 5, 0x12, 0x34, 0x50, 0, 0, 1},
         {{0x12, 0x34, 0x50}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bmp;
        TBytesStream in(BmpFile(c.width, c.height, c.bitCount, c.compression, c.data));
        bmp.LoadFromStream(in);
        // A wrong size ends the test here, because the loop below reads rows by the expected
        // height.
        ASSERT_EQ(bmp.Width(), c.width);
        ASSERT_EQ(bmp.Height(), c.height);
        EXPECT_EQ(bmp.PixelFormat(), c.bitCount == 8 ? pf8bit : pf4bit);
        for (int y = 0; y < c.height; ++y) {
            // Only the listed bytes are compared, so a row of two pixels is checked without its
            // padding.
            const std::vector<uint8_t>& want = c.rows[size_t(y)];
            EXPECT_EQ(std::vector<uint8_t>(bmp.ScanLine(y), bmp.ScanLine(y) + want.size()), want)
                << "row " << y;
        }
    }
}

TEST(Bitmap, OversizedAndUnfinishedFilesAreRefusedWithTheReadersError)
{
    struct TCase {
        const char* name;
        std::vector<uint8_t> file;
        const char* message;
    };
    const char* const tooLarge = "Растровое изображение слишком велико";
    // The run-length case of 2^30 pixels carries just the end mark, so its data is well formed and
    // the size alone is at fault. The last case is the reverse: a small picture whose data ends a
    // row but lacks the closing 0, 1.
    const TCase cases[] = {
        // 2^27 32-bit pixels in a row: the row's byte count overflows 32 bits.
        {"32-bit row of 2^27 pixels", BmpFile(1 << 27, 1, 32, 0, {0, 0, 0, 0}), tooLarge},
        // Fits the pixel count, but no 32-bit image of the row can be made.
        {"1-bit row of 2^26 pixels", BmpFile(1 << 26, 1, 1, 0, {0, 0, 0, 0}), tooLarge},
        {"run-length pixels beyond the limit", BmpFile(1 << 15, 1 << 15, 8, kRle8, {0, 1}),
         tooLarge},
        {"run-length data without its end", BmpFile(4, 2, 8, kRle8, {3, 1, 0, 0}),
         "Растровое изображение повреждено или неполно"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bmp(2, 2, pf8bit);
        TBytesStream in(c.file);
        // Caught by hand because the message is compared as well as the type, which tells the two
        // kinds of refusal apart.
        try {
            bmp.LoadFromStream(in);
            ADD_FAILURE() << "loaded";
        } catch (const EGdiError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(bmp.Width(), 2);
    }
    TBitmap bmp;
    // Resizing is held to a limit as loading is, and the refused call leaves the empty bitmap at
    // width 0.
    EXPECT_THROW(bmp.SetSize(1 << 26, 1), EGdiError);
    EXPECT_EQ(bmp.Width(), 0);
}

TEST(Bitmap, TransparentDrawLeavesOutTheBottomLeftColour)
{
    TBitmap sprite(3, 3, pf24bit);
    sprite.Canvas().Brush().SetColor(RGB(255, 0, 255));
    sprite.Canvas().FillRect(Rect(0, 0, 3, 3));
    sprite.Canvas().SetPixel(1, 1, kBlue);
    sprite.SetTransparent(true);
    // The colour was not set by the test; it comes from the bottom-left pixel, (0, 2), which the
    // fill made magenta.
    EXPECT_EQ(sprite.TransparentColor(), RGB(255, 0, 255));

    TBitmap target(5, 5, pf24bit);
    target.Canvas().Brush().SetColor(kWhite);
    target.Canvas().FillRect(Rect(0, 0, 5, 5));
    target.Canvas().Draw(1, 1, sprite);
    // Drawn at (1, 1), the sprite's blue centre lands on (2, 2), while its magenta corner is left
    // out and the white at (1, 1) remains.
    EXPECT_EQ(target.Canvas().Pixel(2, 2), kBlue);
    EXPECT_EQ(target.Canvas().Pixel(1, 1), kWhite);
}

TEST(Canvas, PenModesAndRequiredState)
{
    TBitmap bmp(10, 10, pf24bit);
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(kRed);
    c.FillRect(Rect(0, 0, 10, 10));
    c.Pen().SetMode(pmNotXor);
    c.Pen().SetColor(kBlue);
    c.Brush().SetStyle(bsClear);
    c.Rectangle(1, 1, 9, 9);
    EXPECT_EQ(c.Pixel(1, 1), RGB(0, 255, 0)); // not (blue xor red)
    EXPECT_EQ(c.Pixel(5, 5), kRed);           // clear brush: inside untouched
    // The same outline drawn again undoes itself: not (blue xor green) is red, the colour that was
    // there first.
    c.Rectangle(1, 1, 9, 9);
    EXPECT_EQ(c.Pixel(1, 1), kRed);
    EXPECT_EQ(PenModeToRop2(pmXor), R2_XORPEN);
    EXPECT_EQ(PenModeToRop2(pmNot), R2_NOT);
}

TEST(Canvas, FontSizeAndHeightAreOneValue)
{
    TCanvasFont f;
    f.SetSize(8);
    // At 96 pixels per inch 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign
    // marks a height of the characters, not of the whole cell. The other way, 16 * 72 / 96 = 12.
    EXPECT_EQ(f.Height(), -11);
    f.SetHeight(-16);
    EXPECT_EQ(f.Size(), 12);
    f.SetStyle(fsBold | fsItalic);
    f.SetOrientation(450);
    TLogFont lf = f.LogFont();
    EXPECT_EQ(lf.Weight, FW_BOLD);
    EXPECT_TRUE(lf.Italic);
    EXPECT_FALSE(lf.Underline);
    // Angles are in tenths of a degree, so this is 45 degrees; the orientation set on the font
    // also becomes the escapement.
    EXPECT_EQ(lf.Escapement, 450);
}

TEST(Canvas, WithoutADeviceContextItRaises)
{
    TCanvas c;
    EXPECT_FALSE(c.HandleAllocated());
    EXPECT_THROW(c.TextOut(0, 0, "x"), EGdiError);
    // A bitmap without a size has a canvas, but asking that canvas for its handle raises.
    TBitmap empty;
    EXPECT_THROW(empty.Canvas().Handle(), EGdiError);
}

TEST(Canvas, TextOutMovesThePenPositionAndClearBrushKeepsTheBackground)
{
    TBitmap bmp(60, 20, pf24bit);
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(kWhite);
    c.FillRect(Rect(0, 0, 60, 20));
    c.Brush().SetColor(kBlue);
    c.Font().SetColor(kRed);
    c.TextOut(2, 2, "Ab");
    // The pen position moves right by the text's width and stays at the top of the text.
    EXPECT_EQ(c.PenPos(), Point(2 + c.TextWidth("Ab"), 2));
    EXPECT_EQ(c.Pixel(3, 3), kBlue); // opaque background in the brush colour

    c.Brush().SetStyle(bsClear);
    c.TextOut(30, 2, "Ab");
    // This pixel is one in from the corner of the second text, as (3, 3) is for the first, so the
    // two checks differ only in the brush style.
    EXPECT_EQ(c.Pixel(31, 3), kWhite);
}

TEST(Canvas, HatchedBrushLeavesItsGapsAsTheyWere)
{
    TBitmap bmp(8, 8, pf24bit);
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(kBlue);
    c.FillRect(Rect(0, 0, 8, 8));
    c.Brush().SetColor(kRed);
    c.Brush().SetStyle(bsHorizontal);
    c.FillRect(Rect(0, 0, 8, 8));
    int red = 0, blue = 0;
    // The hatch draws one line in each 8 rows, so 8 of the 64 pixels turn red and 56 stay blue.
    // Counting leaves open which row the line falls on.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            red += c.Pixel(x, y) == kRed;
            blue += c.Pixel(x, y) == kBlue;
        }
    EXPECT_EQ(red, 8);
    EXPECT_EQ(blue, 56);
}

TEST(Picture, RecognisesFileFormsByTheirFirstBytes)
{
    TBitmap bmp(6, 4, pf24bit);
    bmp.Canvas().Brush().SetColor(kRed);
    bmp.Canvas().FillRect(Rect(0, 0, 6, 4));
    TPngImage png;
    png.Assign(bmp);
    TJPEGImage jpeg;
    jpeg.Assign(bmp);
    jpeg.SetCompressionQuality(100);

    struct TCase {
        const char* Name;
        const TGraphic* Graphic;
    };
    const TCase cases[] = {{"bmp", &bmp}, {"png", &png}, {"jpeg", &jpeg}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBytesStream s(Saved(*c.Graphic));
        TPicture pic;
        pic.LoadFromStream(s);
        // A reference to the object is needed, since typeid of a polymorphic object gives its
        // actual class, while typeid of a pointer would give just the pointer's declared type.
        const TGraphic& loaded = *pic.Graphic();
        EXPECT_EQ(typeid(loaded), typeid(*c.Graphic));
        EXPECT_EQ(pic.Width(), 6);
        TBitmap& asBitmap = pic.Bitmap();
        COLORREF px = asBitmap.Canvas().Pixel(3, 2);
        // JPEG is lossy even at quality 100, hence the tolerance of 3.
        EXPECT_NEAR(GetRValue(px), 255, 3);
        EXPECT_NEAR(GetGValue(px), 0, 3);
    }
}

TEST(Picture, UnknownBytesRaiseAndKeepThePicture)
{
    TPicture pic;
    pic.SetGraphic(std::make_unique<TBitmap>(2, 2));
    // These bytes match none of the recognised forms, so the load fails before a graphic is
    // decoded.
    TBytesStream s(std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0});
    EXPECT_THROW(pic.LoadFromStream(s), EGdiError);
    EXPECT_EQ(pic.Width(), 2);

    // Here the full PNG signature is present and the form is recognised, so the failure comes from
    // the content after it.
    TBytesStream broken(std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2});
    EXPECT_THROW(pic.LoadFromStream(broken), EGdiError);
    EXPECT_EQ(pic.Width(), 2);
}

TEST(Picture, PngKeepsAlphaAndJpegCanBeGrey)
{
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 128));
    img.setPixel(1, 0, qRgba(0, 0, 255, 255));
    TBitmap bmp;
    bmp.AssignImage(img, pf32bit);
    // The 32-bit format has room for alpha in its fourth byte, and this marks that byte as
    // meaningful before the bitmap is assigned to the PNG.
    bmp.SetAlphaFormat(afDefined);
    TPngImage png;
    png.Assign(bmp);
    TBytesStream s(Saved(png));
    TPngImage back;
    back.LoadFromStream(s);
    EXPECT_EQ(qAlpha(back.Image().pixel(0, 0)), 128);

    TJPEGImage jpeg;
    jpeg.Assign(bmp);
    jpeg.SetGrayscale(true);
    TBytesStream js(Saved(jpeg));
    TJPEGImage jback;
    jback.LoadFromStream(js);
    // This pixel was pure blue in the source, so equal channels show that the colour was really
    // taken out.
    QRgb grey = jback.Image().pixel(1, 0);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
}

} // namespace
} // namespace ovl::test
