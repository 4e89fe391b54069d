/*
 * Feeds metafile, icon and bitmap bytes built in memory to TFigurePicture and checks the size it
 * measures, what it draws and what it writes back. The metafile and icon builders return fixed
 * pictures whose sizes and colours the expected values are worked out from, so a change to one
 * needs a change to the other. Drawing is observed in two ways: TRecordingDC lists calls and blits
 * without needing pixels, while TPainterDC paints a QImage whose pixels are then sampled. Stored
 * bytes are compared exactly, including those of pictures that cannot be drawn.
 */
#include "exfonts/figures/FigurePicture.h"

#include "exfonts/figures/BitmapFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/render/SymbolRenderer.h"
#include "exfonts/tests/GoldenBytes.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/metafiles/MetafileWriter.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/io/MemoryStream.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace ovl::test::figure_picture_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t EmrCreateBrushIndirect = 39;
constexpr std::uint32_t EmrSelectObject = 37;
constexpr std::uint32_t EmrRectangle = 43;
constexpr std::uint16_t WmfSetWindowExt = 0x020C;
constexpr std::uint16_t WmfCreateBrushIndirect = 0x02FC;
constexpr std::uint16_t WmfSelectObject = 0x012D;
constexpr std::uint16_t WmfRectangle = 0x041B;

// A green rectangle on the right half of a 20 x 10 mm frame (76 x 38
// screen pixels), on a reference device of 10 pixels per millimetre.
Bytes Enhanced()
{
    // The frame is in hundredths of a millimetre: 2000 is 20 mm, which at 96 dpi is 75.6 pixels,
    // rounded to 76. The device is 1000 pixels over 100 mm, so the frame spans 200 device pixels
    // and the rectangle from x 100 to 200 fills its right half.
    TMetafileWriter w = TMetafileWriter::Enhanced({0, 0, 2000, 1000}, {1000, 1000}, {100, 100});
    // Handle 1 is the first one free, since an enhanced metafile keeps index 0 for itself.
    w.Add(EmrCreateBrushIndirect, {1, BS_SOLID, int(RGB(0, 255, 0)), 0});
    w.Add(EmrSelectObject, {1});
    w.Add(EmrRectangle, {100, 0, 200, 100});
    return w.Finish();
}

// The same picture as a placeable metafile of 2 x 1 inches at 38 units
// per inch, whose window is 200 x 100.
Bytes Placeable()
{
    // 76 by 38 units at 96 to the inch measure 76 by 38 pixels on a 96 dpi screen, the same size
    // as the enhanced picture, so one set of expectations serves both.
    TMetafileWriter w = TMetafileWriter::Placeable({0, 0, 76, 38}, 96);
    // Parameters of these records are 16-bit words stored last argument first: height 100 comes
    // before width 200, and the rectangle below reads bottom, right, top, left.
    w.Add(WmfSetWindowExt, {100, 200});
    // The colour takes two words, low one first: 0xFF00 then 0 is green. Objects are numbered from
    // 0 here, hence the 0 selected next.
    w.Add(WmfCreateBrushIndirect, {BS_SOLID, 0xFF00, 0, 0});
    w.Add(WmfSelectObject, {0});
    w.Add(WmfRectangle, {100, 200, 0, 100});
    return w.Finish();
}

TEST(FigurePicture, MetafileFiguresMeasureDrawAndSaveBackByteForByte)
{
    for (const Bytes& metafile : {Enhanced(), Placeable()}) {
        SCOPED_TRACE(metafile.size());
        auto figure = std::make_unique<TBitmapFigure>(fkBitmap);
        figure->Picture().SetData(fptMetafile, metafile);
        EXPECT_EQ(figure->Picture().PixelSize(), (TSize{76, 38}));
        EXPECT_TRUE(figure->Picture().MetafileError().empty());

        TRecordingDC dc({200, 200});
        // The target is 38 by 19, half the picture's size, so its right half starts at 10 + 19 =
        // 29.
        figure->Picture().Draw(dc, {10, 10, 48, 29}, SRCCOPY);
        ASSERT_EQ(dc.Calls().size(), 1u);
        EXPECT_EQ(dc.Calls()[0].Call.Kind, TDrawCall::dcRectangle);
        EXPECT_EQ(dc.Calls()[0].Call.Rect, (TRect{29, 10, 48, 29}));
        EXPECT_EQ(dc.Calls()[0].State.Brush, SolidBrush(RGB(0, 255, 0)));

        TBytesStream out;
        figure->SaveToStream(out);
        // Whatever precedes the metafile is taken as the body, which works only while the
        // picture's bytes are the last thing the figure writes.
        const std::size_t body = out.Bytes().size() - metafile.size();
        EXPECT_EQ(Bytes(out.Bytes().begin() + std::ptrdiff_t(body), out.Bytes().end()), metafile);
        GoldenBytes count;
        // The stored count is four more than the metafile's own length, unlike the plain 0 of the
        // empty bitmap below.
        count.U8(fptMetafile).I32(std::int32_t(metafile.size() + 4));
        EXPECT_EQ(Bytes(out.Bytes().begin() + std::ptrdiff_t(body) - 5,
                        out.Bytes().begin() + std::ptrdiff_t(body)),
                  count.Bytes());
        TBytesStream in(out.Bytes());
        const auto read = LoadFigureFromStream(in, CurrentItemVersion);
        EXPECT_EQ(static_cast<TBitmapFigure&>(*read).Picture().Data(), metafile);
    }
}

// A metafile that fails to parse raises nothing from SetData: the reason is kept as text, the size
// becomes 0 by 0, and the bytes survive a save and load unchanged.
TEST(FigurePicture, MetafileThatCannotPlayKeepsItsBytesAndDrawsNothing)
{
    Bytes cut = Enhanced();
    cut.resize(cut.size() - 10);
    TFigurePicture picture;
    picture.SetData(fptMetafile, cut);
    EXPECT_EQ(picture.Metafile(), nullptr);
    EXPECT_NE(picture.MetafileError(), "");
    EXPECT_EQ(picture.Data(), cut);
    EXPECT_EQ(picture.PixelSize(), (TSize{0, 0}));
    TRecordingDC dc;
    picture.Draw(dc, {0, 0, 10, 10}, SRCCOPY);
    EXPECT_TRUE(dc.Calls().empty());
    TBytesStream out;
    picture.SaveToStream(out);
    TBytesStream in(out.Bytes());
    TFigurePicture again;
    again.LoadFromStream(in);
    EXPECT_EQ(again.Data(), cut);
}

TEST(FigurePicture, ABitmapOfNoBytesIsWrittenBackAsABitmapAndDrawsNothing)
{
    GoldenBytes stored;
    // The type byte has to outlive the empty data, or the record would not be written back
    // identically.
    stored.U8(fptBitmap).I32(0);
    TBytesStream in(stored.Bytes());
    TFigurePicture picture;
    picture.LoadFromStream(in);
    EXPECT_EQ(picture.Type(), fptBitmap);
    EXPECT_TRUE(picture.Data().empty());
    EXPECT_EQ(picture.PixelSize(), (TSize{0, 0}));
    TRecordingDC dc;
    picture.Draw(dc, {0, 0, 10, 10}, SRCCOPY);
    EXPECT_TRUE(dc.Calls().empty());
    TBytesStream out;
    picture.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), stored.Bytes());
}

// An icon of one 2 x 2 image of 32 bits: red and transparent on the top
// row, blue and green below.
Bytes Icon()
{
    GoldenBytes b;
    b.U16(0).U16(1).U16(1);
    // The image takes 40 bytes of header, 16 of pixels and 8 of mask, and starts at offset 22,
    // after the 6-byte directory and this 16-byte entry.
    b.U8(2).U8(2).U8(0).U8(0).U16(1).U16(32).I32(40 + 16 + 8).I32(22);
    // The height is 4 for a 2-pixel image because an icon's header counts the colour rows and the
    // mask rows together.
    b.I32(40).I32(2).I32(4).U16(1).U16(32).I32(0).I32(16).I32(0).I32(0).I32(0).I32(0);
    // Rows bottom-up, blue, green, red, alpha.
    b.U8(255).U8(0).U8(0).U8(255).U8(0).U8(255).U8(0).U8(255);
    b.U8(0).U8(0).U8(255).U8(255).U8(0).U8(0).U8(0).U8(0);
    b.I32(0).I32(0); // the mask, unused by an image with alpha
    return b.Bytes();
}

TEST(FigurePicture, IconsAreReadByTheIconReaderAndBlendedByTheirAlpha)
{
    TFigurePicture picture;
    picture.SetData(fptIcon, Icon());
    EXPECT_EQ(picture.PixelSize(), (TSize{2, 2}));
    const auto bitmap = picture.DecodeIcon();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->ToImage().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap->ToImage().pixel(1, 1), qRgb(0, 255, 0));

    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TPainterDC dc(image);
        picture.Draw(dc, {0, 0, 20, 20}, SRCCOPY);
    }
    // Each source pixel covers a 10 by 10 block, so these points lie inside blocks; at (15, 5) the
    // transparent pixel lets the white sheet through.
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(15, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 15), qRgb(0, 0, 255));

    TFigurePicture broken;
    // The directory announces one image, but its entry stops after the width and height. Decoding
    // it directly throws, whereas Draw lets no error out and blits nothing.
    broken.SetData(fptIcon, {0, 0, 1, 0, 1, 0, 2, 2});
    EXPECT_THROW(broken.DecodeIcon(), EGdiError);
    TRecordingDC dc;
    broken.Draw(dc, {0, 0, 10, 10}, SRCCOPY);
    EXPECT_TRUE(dc.Blits().empty());
}

// A 2 x 1 bitmap, red and white, stretched over a blue 20 x 10 sheet: the
// transparent one keeps the sheet under its white half, the other is
// combined by the raster operation.
TEST(FigurePicture, StretchedBitmapsLeaveTheirTransparentColourOut)
{
    struct TCase {
        bool Transparent;
        std::uint32_t Rop;
        QRgb Left;
        QRgb Right;
    };
    // SRCAND keeps the bits common to both colours: red with blue gives black, white with blue
    // gives blue. The last case also ends in blue, but because white is the transparent colour and
    // is skipped under SRCCOPY.
    const TCase cases[] = {
        {false, SRCCOPY, qRgb(255, 0, 0), qRgb(255, 255, 255)},
        {false, SRCAND, qRgb(0, 0, 0), qRgb(0, 0, 255)},
        {true, SRCCOPY, qRgb(255, 0, 0), qRgb(0, 0, 255)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Transparent << " " << c.Rop);
        TBitmap bitmap(2, 1, pf24bit);
        bitmap.Canvas().Handle().SetPixel(0, 0, RGB(255, 0, 0));
        bitmap.Canvas().Handle().SetPixel(1, 0, RGB(255, 255, 255));
        bitmap.SetTransparentColor(RGB(255, 255, 255));
        bitmap.SetTransparent(c.Transparent);
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 255));
        {
            TPainterDC dc(image);
            StretchDrawBitmap(dc, {0, 0, 20, 10}, bitmap, c.Rop);
        }
        EXPECT_EQ(image.pixel(5, 5), c.Left);
        EXPECT_EQ(image.pixel(15, 5), c.Right);
    }
}

TEST(FigurePicture, IconsNarrowerOrLowerThanFourPixelsAreLeftOut)
{
    TFigurePicture picture;
    picture.SetData(fptIcon, Icon());
    // Four pixels is the smallest side still drawn, and either side alone can rule the icon out.
    // The last rectangle is 20 by 4 away from the origin, so the limit has to apply to width and
    // height, not to the right and bottom coordinates.
    const std::pair<TRect, bool> cases[] = {{{0, 0, 3, 20}, false},
                                            {{0, 0, 20, 3}, false},
                                            {{0, 0, 4, 4}, true},
                                            {{5, 5, 25, 9}, true}};
    for (const auto& [rect, drawn] : cases) {
        SCOPED_TRACE(testing::Message() << rect.Width() << " x " << rect.Height());
        TRecordingDC dc;
        DrawExPicture(dc, rect, picture, SRCCOPY);
        EXPECT_EQ(dc.Blits().empty(), !drawn);
    }
}

} // namespace
} // namespace ovl::test::figure_picture_test
