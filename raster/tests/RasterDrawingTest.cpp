// Level choice, pixel sampling, drawing into parallelograms, whole bitmaps,
// reading by kind of file and assignment.

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/codecs/PngCodec.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/ui/Clipboard.h"
#include "raster/Raster.h"
#include "raster/RasterManager.h"
#include "raster/rst/RstReader.h"
#include "raster/tests/RasterSamples.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace ovl {
namespace {

using test::PatternBitmap;

using Bytes = std::vector<std::uint8_t>;

// Rows of 24-bit pixels hold blue, green and red in that order, hence the order of the parameters.
// With 30, 140, 220 a pixel reads back as 0xFFDC8C1E.
TBitmap UniformBitmap(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r)
{
    TBitmap bitmap(w, h, pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
            p[0] = b, p[1] = g, p[2] = r;
        }
    return bitmap;
}

/// A raster of the pixels of one row, 24 bits.
void RowRaster(TRaster& raster, const std::vector<std::uint8_t>& grays)
{
    TBitmap bitmap(int(grays.size()), 1, pf24bit);
    // Three equal bytes make a gray, so one value per pixel is enough to work out the expected
    // samples by hand.
    for (std::size_t i = 0; i < grays.size(); ++i)
        std::memset(bitmap.ScanLine(0) + 3 * i, grays[i], 3);
    raster.AssignBitmap(bitmap);
}

// The bytes of the graphic's own file format, which the tests can load again, cut short or
// measure.
Bytes Encoded(const TGraphic& graphic)
{
    TBytesStream stream;
    graphic.SaveToStream(stream);
    return stream.Bytes();
}

// The rasters of a test are locals that are given this manager's address. As a fixture member it
// is destroyed after them.
class RasterDrawing : public testing::Test {
protected:
    TRasterManager FManager;
};

TEST_F(RasterDrawing, LevelByReduction)
{
    TRaster raster(&FManager);
    raster.CreateNew(2000, 2000, rtBitmap24bppRGB, rtBitmap24bppRGB);
    // The level taken is the coarsest whose scale does not exceed the reduction: 1.99 still uses
    // scale 1, 2 uses scale 2 and 5 uses scale 4. A reduction beyond all scales ends at the last
    // level.
    EXPECT_EQ(raster.Layer(raster.DrawLevelFor(1)).Scale(), 1);
    EXPECT_EQ(raster.Layer(raster.DrawLevelFor(1.99)).Scale(), 1);
    EXPECT_EQ(raster.Layer(raster.DrawLevelFor(2)).Scale(), 2);
    EXPECT_EQ(raster.Layer(raster.DrawLevelFor(5)).Scale(), 4);
    EXPECT_EQ(raster.DrawLevelFor(1e9), raster.LayerCount() - 1);
    raster.CreateNew(2000, 2000, rtGrid16bppInt, rtBitmap24bppRGB);
    // With a grid as the first kind, even a reduction of 1 is drawn from level 1 and not from
    // level 0.
    EXPECT_EQ(raster.DrawLevelFor(1), 1);
}

TEST_F(RasterDrawing, PixelReadingClampsAndDecodesKinds)
{
    TRaster raster(&FManager);
    raster.AssignBitmap(PatternBitmap(30, 20, pf24bit));
    // Each coordinate is clamped on its own: -5 becomes column 0 and 100000 becomes 19, the last
    // of 20 rows.
    EXPECT_EQ(raster.GetPixel(-5, 100000), raster.GetPixel(0, 19));
    // Pixel centres lie at half coordinates, so 10.5 and 16.5 are the middle of column 10, row 16.
    EXPECT_EQ(raster.GetPixelSmooth(10.5, 20.5 - 4, pimNone), raster.GetPixel(10, 16));
    EXPECT_EQ(raster.GetPixelSmooth(10.5, 12.5, pimNone), raster.GetPixel(10, 12));
    const std::uint32_t argb = raster.GetPixel(3, 4);
    // GetPixel has red in bits 16 to 23, TColor has it in the lowest byte. Red and blue change
    // places and alpha is dropped: 0xFF112233 becomes 0x332211.
    EXPECT_EQ(raster.GetColor(3, 4),
              TColor((argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16));

    TBitmap white565(4, 2, pf16bit);
    // Four pixels of 16 bits fill 8 bytes, so the whole row is set to white.
    for (int y = 0; y < 2; ++y)
        std::memset(white565.ScanLine(y), 0xFF, 8);
    raster.AssignBitmap(white565);
    EXPECT_EQ(raster.Kind(), rtBitmap16bppRGB565);
    // The 5 and 6 bits are shifted up and the low bits stay zero: 31 gives 0xF8 and 63 gives 0xFC.
    // White at 565 therefore does not read as 0xFFFFFFFF.
    EXPECT_EQ(raster.GetPixel(1, 1), 0xFFF8FCF8u);
}

TEST_F(RasterDrawing, SamplingModes)
{
    TRaster raster(&FManager);
    // At x = 0.75 bilinear gives 0.75 * 0 + 0.25 * 200 = 50, which is 0x32. On the middle centre
    // bicubic gives (0 + 800 + 60) / 6 = 143, which is 0x8F. With a single row, clamping repeats
    // it above and below, so the vertical axis changes nothing.
    RowRaster(raster, {0, 200, 60});
    // x = 0.25 between the first two centres.
    EXPECT_EQ(raster.GetPixelSmooth(0.75, 0.5, pimBilinear), 0xFF323232u);
    // Bisquare gives the second pixel an eighth here, 200 / 8 = 25 or 0x19, against the quarter it
    // has in bilinear.
    EXPECT_EQ(raster.GetPixelSmooth(0.75, 0.5, pimBisquare), 0xFF191919u);
    // No mode blends nothing: 0.75 still lies inside pixel 0.
    EXPECT_EQ(raster.GetPixelSmooth(0.75, 0.5, pimNone), raster.GetPixel(0, 0));
    // On a centre the B-spline gives (p0 + 4 p1 + p2) / 6 along each axis.
    EXPECT_EQ(raster.GetPixelSmooth(1.5, 0.5, pimBicubic), 0xFF8F8F8Fu);
    // Clamped outside, to the edge pixels.
    EXPECT_EQ(raster.GetPixelSmooth(-10, -10, pimBilinear), raster.GetPixel(0, 0));
}

TEST_F(RasterDrawing, DegenerateDestinationDrawsNothing)
{
    TRaster raster(&FManager);
    raster.AssignBitmap(PatternBitmap(30, 20, pf24bit));
    QImage target(50, 50, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    // The three points are the top left, top right and bottom left corners. The first two
    // coincide, so the area is zero and no mapping back to the source exists. The call has to
    // return without painting or failing.
    raster.DrawTo(painter, {QPointF(5, 5), QPointF(5, 5), QPointF(5, 40)}, {0, 0, 30, 20});
    painter.end();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(target.pixel(x, y), 0u);
}

TEST_F(RasterDrawing, UprightDrawingAtScaleOneCopiesPixels)
{
    TRaster raster(&FManager);
    raster.AssignBitmap(PatternBitmap(1100, 40, pf24bit));
    QImage target(1100, 40, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    // Destination and source have the same size and the corners lie on whole pixels, so each
    // target pixel must equal its source pixel, with no blending.
    raster.DrawTo(painter, {QPointF(0, 0), QPointF(1100, 0), QPointF(0, 40)}, {0, 0, 1100, 40});
    painter.end();
    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 1100; x += 7)
            ASSERT_EQ(target.pixel(x, y), raster.GetPixel(x, y)) << x << "," << y;
}

TEST_F(RasterDrawing, RotatedCellsMeetWithoutSeams)
{
    TRaster raster(&FManager);
    // With one colour everywhere, a gap or a blend with the transparent background between two
    // cells shows as a differing pixel.
    raster.AssignBitmap(UniformBitmap(2100, 1500, 30, 140, 220));
    // Cells are 700 x 750: the source covers a corner where four meet.
    const TRasterRectF source{500, 500, 500, 400};
    const double angle = 0.5, scale = 1.3;
    const QPointF origin(300, 40);
    // The top edge is 500 * 1.3 = 650 pixels long and the left edge 400 * 1.3 = 520, both turned
    // by half a radian, so they stay perpendicular.
    const QPointF u(std::cos(angle) * 500 * scale, std::sin(angle) * 500 * scale);
    const QPointF v(-std::sin(angle) * 400 * scale, std::cos(angle) * 400 * scale);
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        raster.SetSmoothDraw(smooth);
        QImage target(1000, 1000, QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        raster.DrawTo(painter, {origin, origin + u, origin + v}, source);
        painter.end();
        // Every pixel well inside the parallelogram has the raster's colour.
        const QTransform toSource =
            QTransform(u.x(), u.y(), v.x(), v.y(), origin.x(), origin.y()).inverted();
        int inside = 0;
        for (int y = 0; y < 1000; ++y)
            for (int x = 0; x < 1000; ++x) {
                // The inverse transform takes a pixel centre to the unit square, where 0 to 1 runs
                // along each edge of the parallelogram.
                const QPointF s = toSource.map(QPointF(x + 0.5, y + 0.5));
                // Two pixels on the 520 pixel side, about 0.004 of it, and a little more on the
                // longer side. Pixels on the rim may be partly covered and are left out.
                const double margin = 2.0 / (400 * scale);
                if (s.x() < margin || s.x() > 1 - margin || s.y() < margin || s.y() > 1 - margin)
                    continue;
                ++inside;
                ASSERT_EQ(target.pixel(x, y), 0xFFDC8C1Eu) << x << "," << y;
            }
        // The parallelogram has 650 * 520 = 338000 pixels. The bound makes sure that the loop
        // really tested its inside and did not skip everything.
        EXPECT_GT(inside, 300000);
    }
}

TEST_F(RasterDrawing, DrawOnCanvasGoesCellByCell)
{
    TRaster raster(&FManager);
    raster.AssignBitmap(PatternBitmap(1300, 30, pf24bit));
    TBitmap target(1300, 30, pf32bit);
    raster.Draw(target.Canvas(), {0, 0, 1300, 30});
    const QImage drawn = target.ToImage();
    for (int y = 0; y < 30; y += 4)
        for (int x = 0; x < 1300; x += 9)
            ASSERT_EQ(drawn.pixel(x, y) | 0xFF000000u, raster.GetPixel(x, y)) << x << "," << y;
    // A part of the raster into a part of the canvas, across a cell border.
    TBitmap part(200, 20, pf32bit);
    // Columns 1000 to 1099 and rows 10 to 19 land at 50, 5 in their own size, so the comparison
    // below needs just an offset.
    raster.DrawTo(part.Canvas(), {QPointF(50, 5), QPointF(150, 5), QPointF(50, 15)},
                  {1000, 10, 100, 10});
    const QImage drawnPart = part.ToImage();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ(drawnPart.pixel(50 + x, 5 + y) | 0xFF000000u,
                      raster.GetPixel(1000 + x, 10 + y))
                << x << "," << y;
    // A pixel outside the destination keeps the zero of the new bitmap. Alpha is masked away here
    // and forced to full above, so just the colours are compared.
    EXPECT_EQ(drawnPart.pixel(10, 2) & 0xFFFFFFu, 0u);
}

TEST_F(RasterDrawing, DeviceContextFormsKeepItsClip)
{
    TRaster raster(&FManager);
    raster.AssignBitmap(PatternBitmap(40, 10, pf24bit));
    QImage image(40, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the device context, and with it the painting, before the image is
        // read.
        TPainterDC dc(image);
        // The right edge is exclusive, so columns 10 to 29 are painted and the rest stays white.
        dc.IntersectClipRect(10, 0, 30, 10);
        raster.DrawTo(dc, TRect{0, 0, 40, 10}, TRect{0, 0, 40, 10});
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(image.pixel(x, y), x >= 10 && x < 30 ? raster.GetPixel(x, y) : 0xFFFFFFFFu)
                << x << "," << y;
    // A source rectangle from the middle: its left edge lands on the destination's.
    TBitmap target(20, 10, pf32bit);
    // TRect holds edges, not a size: 20, 0, 40, 10 is 20 pixels wide. The source rectangles of the
    // parallelogram form give width and height in those places.
    raster.DrawTo(target.Canvas(), TRect{0, 0, 20, 10}, TRect{20, 0, 40, 10});
    const QImage drawn = target.ToImage();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(drawn.pixel(x, y) | 0xFF000000u, raster.GetPixel(20 + x, y)) << x << "," << y;
}

TEST_F(RasterDrawing, TransparentColourAndGamma)
{
    TRaster raster(&FManager);
    RowRaster(raster, {0, 64, 255});
    raster.SetTransparent(true);
    raster.SetTransparentColor(RGB(64, 64, 64));
    // The transparent colour is matched against the raster's own value 64, before gamma alters it,
    // or the middle pixel would be painted. Black and white are unchanged by a gamma, so they are
    // known exactly.
    raster.SetColorGamma(2);
    QImage target(3, 1, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    raster.DrawTo(painter, {QPointF(0, 0), QPointF(3, 0), QPointF(0, 1)}, {0, 0, 3, 1});
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(target.pixel(1, 0), 0u);
    EXPECT_EQ(target.pixel(2, 0), 0xFFFFFFFFu);
}

TEST_F(RasterDrawing, WholeBitmapsEqualTheCells)
{
    struct {
        int Width, Height;
        TPixelFormat Format;
    } const cases[] = {{1025, 700, pf24bit}, {70, 5, pf1bit},    {33, 9, pf4bit},
                       {2100, 3, pf8bit},    {9, 1100, pf15bit}, {1030, 2, pf32bit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " " << c.Format);
        const TBitmap source = PatternBitmap(c.Width, c.Height, c.Format);
        TRaster raster(&FManager);
        raster.AssignBitmap(source);
        const std::unique_ptr<TBitmap> whole = raster.MakeBitmap();
        ASSERT_EQ(whole->PixelFormat(), c.Format);
        ASSERT_EQ(whole->Width(), c.Width);
        // Whole bytes of pixels, and the pixels of a partly used last byte.
        const int bits = std::array{0, 1, 4, 8, 16, 16, 24, 32}[c.Format];
        // At 70 pixels of 1 bit, 70 / 8 leaves 8 whole bytes and the last 6 pixels start at 64. At
        // 33 pixels of 4 bits there are 16 bytes and one pixel more. Comparing just whole bytes
        // keeps unused bits at the row's end out of it.
        const int full = c.Width * bits / 8;
        for (int y = 0; y < c.Height; ++y) {
            ASSERT_EQ(std::memcmp(whole->ScanLine(y), source.ScanLine(y), std::size_t(full)), 0)
                << y;
            for (int x = full * 8 / bits; x < c.Width; ++x)
                ASSERT_EQ(raster.GetPixel(x, y), raster.MainLayer().GetPixel(x, y));
        }
    }
}

TEST_F(RasterDrawing, ReadsEachKindOfFile)
{
    TBitmap bitmap = PatternBitmap(20, 10, pf24bit);
    // The same bitmap goes through each codec, yet the kinds differ: the PNG is read as 32 bits
    // with alpha although its source had 24.
    TPngImage png;
    png.Assign(bitmap);
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    struct {
        const char* Name;
        Bytes File;
        TFileFormat Format;
        TRasterKind Kind;
    } const cases[] = {
        {"bmp", Encoded(bitmap), ffBmp, rtBitmap24bppRGB},
        {"png", Encoded(png), ffPng, rtBitmap32bppARGB},
        {"jpeg", Encoded(jpeg), ffJpeg, rtBitmap24bppRGB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRaster raster(&FManager);
        // The raster is handed ownership of the stream, so each case builds a new one from the
        // kept bytes.
        raster.LoadFromStreamRelease(std::make_unique<TBytesStream>(c.File), false);
        EXPECT_EQ(raster.FileFormat(), c.Format);
        EXPECT_EQ(raster.Width(), 20);
        EXPECT_EQ(raster.Kind(), c.Kind);
        EXPECT_EQ(raster.FileSize(), std::int64_t(c.File.size()));
    }
    TRaster raster(&FManager);
    // Forty equal letters match no known signature. The second input does start like a BMP but
    // ends after 5 bytes, and both must give the same error.
    EXPECT_EQ(test::ErrorOf([&] {
                  raster.LoadFromStreamRelease(std::make_unique<TBytesStream>(Bytes(40, 'x')),
                                               false);
              }),
              SRasterBadFormat);
    EXPECT_EQ(test::ErrorOf([&] {
                  raster.LoadFromStreamRelease(
                      std::make_unique<TBytesStream>(Bytes{'B', 'M', 1, 2, 3}), false);
              }),
              SRasterBadFormat);
}

TEST_F(RasterDrawing, PictureThatCannotBeReadLeavesTheRasterAsItWas)
{
    TRaster raster(&FManager);
    raster.AssignBitmap(PatternBitmap(20, 10, pf24bit));
    const std::uint32_t before = raster.GetPixel(5, 5);
    TPngImage png;
    png.Assign(PatternBitmap(30, 30, pf24bit));
    Bytes damaged = Encoded(png);
    // The closing chunk of a PNG takes 12 bytes, so cutting 30 reaches into the chunk before it.
    // Signature and header stay whole: the file is recognised as a PNG and fails later, in
    // decoding.
    damaged.resize(damaged.size() - 30);
    EXPECT_EQ(test::ErrorOf([&] {
                  raster.LoadFromStreamRelease(std::make_unique<TBytesStream>(damaged), false);
              }),
              SPngDamaged);
    // The failed load must not have closed the raster or replaced its pixels, so the new picture
    // may take over just after it was read in full.
    ASSERT_TRUE(raster.IsOpen());
    EXPECT_EQ(raster.Width(), 20);
    EXPECT_EQ(raster.GetPixel(5, 5), before);
}

TEST_F(RasterDrawing, APaletteOfGraysDecidesGray)
{
    TBitmap bitmap(8, 2, pf1bit);
    TRaster raster(&FManager);
    // The kind follows from the palette's colours: black and white make the 1-bit picture
    // grayscale, red and blue make it paletted.
    bitmap.SetPalette(std::vector<COLORREF>{RGB(0, 0, 0), RGB(255, 255, 255)});
    raster.AssignBitmap(bitmap);
    EXPECT_EQ(raster.Kind(), rtBitmap1bppGrayscale);
    bitmap.SetPalette(std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 0, 255)});
    raster.AssignBitmap(bitmap);
    EXPECT_EQ(raster.Kind(), rtBitmap1bppPaletted);
    // The pixels of the new bitmap are index 0, which the palette now makes red.
    EXPECT_EQ(raster.GetPixel(0, 0), 0xFFFF0000u);
    // The caller's bitmap stays as it was.
    EXPECT_EQ(bitmap.Palette()[0], RGB(255, 0, 0));

    // Sixteen grays make a 4-bit picture gray; one entry off by one does not.
    TBitmap nibbles(8, 2, pf4bit);
    std::vector<COLORREF> grays;
    // Steps of 17 spread sixteen grays evenly from 0 to 255, as 17 * 15 = 255.
    for (int i = 0; i < 16; ++i)
        grays.push_back(RGB(17 * i, 17 * i, 17 * i));
    nibbles.SetPalette(grays);
    raster.AssignBitmap(nibbles);
    EXPECT_EQ(raster.Kind(), rtBitmap4bppGrayscale);
    // Entry 5 becomes 86, 85, 85, which is no longer a gray.
    grays[5] = RGB(17 * 5 + 1, 17 * 5, 17 * 5);
    nibbles.SetPalette(grays);
    raster.AssignBitmap(nibbles);
    EXPECT_EQ(raster.Kind(), rtBitmap4bppPaletted);
}

TEST_F(RasterDrawing, LoadFromFileKeepsTheErrorAndReleaseLetsTheFileGo)
{
    test::TestFolder folder;
    const std::string damaged = folder / "damaged.rst";
    test::WriteText(damaged, "VOZIDEDO and nothing that fits");
    TRaster raster(&FManager);
    // LoadFromFile does not throw for a file it can open but not read. It leaves the raster
    // closed, with the name and the error text kept for the caller.
    raster.LoadFromFile(damaged);
    EXPECT_FALSE(raster.IsOpen());
    EXPECT_EQ(raster.FileName(), damaged) << "an empty raster that still names its file";
    EXPECT_EQ(raster.LoadError(), SRstBadFileSize);
    // A file that is not there is no picture to swallow: the caller hears of it.
    EXPECT_THROW(raster.LoadFromFile(folder / "missing.rst"), EFOpenError);
    EXPECT_FALSE(raster.IsOpen());
    EXPECT_EQ(raster.FileName(), "");
    {
        TFileStream stream(damaged, fmOpenRead);
        // ReadFrom throws for the very file whose error LoadFromFile stored.
        EXPECT_THROW(raster.ReadFrom(stream, damaged, nullptr, false), ERasterError);
    }

    TRaster source(&FManager);
    source.AssignBitmap(PatternBitmap(300, 200, pf24bit));
    const std::string good = folder / "good.rst";
    {
        TFileStream out(good, fmCreate);
        source.SaveToStreamFormat(out, ffRst, false);
    }
    // Counts the sources let go: the file once its content is copied, that private copy at the
    // next load, and the file held at the end.
    int released = 0;
    raster.SetOnSourceRelease([&released](TRaster&) { ++released; });
    raster.LoadFromFileRelease(good, true);
    ASSERT_TRUE(raster.IsOpen()) << raster.LoadError();
    EXPECT_EQ(raster.FileName(), good);
    EXPECT_EQ(raster.FileFormat(), ffRst);
    EXPECT_EQ(released, 1);
    // Writing works just because the raster has let the file go, and the pixels compared below
    // must now come from its private copy.
    test::WriteText(good, "rewritten");
    for (int y = 0; y < 200; y += 11)
        for (int x = 0; x < 300; x += 13)
            ASSERT_EQ(raster.GetPixel(x, y), source.GetPixel(x, y));

    // Held without release: nobody else may write the file meanwhile.
    {
        TFileStream out(good, fmCreate);
        source.SaveToStreamFormat(out, ffRst, false);
    }
    // Loaded without release, the raster keeps reading from the open file, so a second opening for
    // writing is refused until Close.
    raster.LoadFromFile(good);
    ASSERT_TRUE(raster.IsOpen());
    EXPECT_THROW(TFileStream(good, fmOpenWrite), EFOpenError);
    // The private copy went when LoadFromFile closed the raster; the file now.
    raster.Close();
    EXPECT_EQ(released, 3);
}

TEST_F(RasterDrawing, AssignmentCopiesThroughRst)
{
    TBitmap bitmap = PatternBitmap(1200, 90, pf32bit);
    bitmap.SetAlphaFormat(afDefined);
    TRaster source(&FManager);
    source.AssignBitmap(bitmap);
    // A low quality on the source must not reach the copy: the pixels are compared for equality,
    // on level 0 and on level 2.
    source.SetRstQuality(30);
    source.SetTitle("Карта");
    EXPECT_TRUE(source.Modified());
    TRaster copy(&FManager);
    copy.AssignRaster(source);
    ASSERT_TRUE(copy.IsOpen());
    EXPECT_EQ(copy.Title(), "Карта");
    for (int y = 0; y < 90; y += 5)
        for (int x = 0; x < 1200; x += 7)
            ASSERT_EQ(copy.GetPixel(x, y), source.GetPixel(x, y));
    // Every level, not only level 0, comes over without loss.
    EXPECT_EQ(copy.Layer(2).GetPixel(20, 10), source.Layer(2).GetPixel(20, 10));
    const std::unique_ptr<TGraphic> clone = source.Clone();
    EXPECT_EQ(clone->Width(), 1200);

    TRaster closed(&FManager);
    // Assigning a closed raster closes the target too, so no pixels of the former content stay
    // behind.
    copy.AssignRaster(closed);
    EXPECT_FALSE(copy.IsOpen());
    source.SetTitle("Карта");
}

TEST_F(RasterDrawing, ClipboardCarriesTheWholeRaster)
{
    TClipboard clipboard;
    TRaster raster(&FManager);
    raster.AssignBitmap(PatternBitmap(1100, 20, pf24bit));
    raster.SaveToClipboardFormat(clipboard);
    TRaster pasted(&FManager);
    pasted.LoadFromClipboardFormat(clipboard);
    // The kind survives the trip as well, so the paste is not widened to 32 bits.
    EXPECT_EQ(pasted.Kind(), rtBitmap24bppRGB);
    ASSERT_EQ(pasted.Width(), 1100);
    ASSERT_EQ(pasted.Height(), 20);
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 1100; x += 7)
            ASSERT_EQ(pasted.GetPixel(x, y), raster.GetPixel(x, y)) << x << "," << y;
    // No image on the clipboard: the raster keeps its pixels; a closed
    // raster puts nothing there.
    clipboard.SetAsText("no picture");
    pasted.LoadFromClipboardFormat(clipboard);
    EXPECT_EQ(pasted.GetPixel(5, 5), raster.GetPixel(5, 5));
    TRaster closed(&FManager);
    closed.SaveToClipboardFormat(clipboard);
    // The text is still there, so saving a closed raster does not even empty the clipboard.
    EXPECT_EQ(clipboard.AsText(), "no picture");
}

TEST_F(RasterDrawing, SameTitleLeavesModifiedAlone)
{
    TRaster raster(&FManager);
    // The title is already empty, so setting it again is no change. The author differs from what
    // was there and does mark the raster as modified.
    raster.SetTitle("");
    EXPECT_FALSE(raster.Modified());
    raster.SetAuthor("Автор");
    EXPECT_TRUE(raster.Modified());
}

} // namespace
} // namespace ovl
