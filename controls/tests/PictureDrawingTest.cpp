// Pictures drawn by hand: the stretch-mode choice, clipped stretching that
// matches the unclipped drawing, alpha and fading, pictures in parallelograms,
// button widths and colour cells.

#include "controls/PictureDrawing.h"

#include "base/gui/ImageList.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/metafiles/Metafile.h"
#include "platform/gdi/metafiles/MetafileReader.h"
#include "platform/gdi/metafiles/MetafileWriter.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/io/MemoryStream.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <cstring>

namespace ovl::test {
namespace {

/// A w x h bitmap whose pixel (x, y) has red x*40 and green y*40.
TBitmap Ramp(int w, int h)
{
    // Blue stays at 200, so even pixel (0, 0) differs from the white targets. Steps of 40 fit a
    // colour byte only up to index 6 (240); at index 7 the value 280 would wrap to 24, so keep
    // both sides at 7 pixels or less.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 40, y * 40, 200));
    TBitmap bitmap;
    bitmap.AssignImage(image, pf24bit);
    return bitmap;
}

QImage WhiteImage(int w = 80, int h = 80)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels. Without the fill, the checks that untouched areas
    // are still white would mean nothing.
    image.fill(Qt::white);
    return image;
}

TEST(PictureDrawingTest, ChooseStretchMode)
{
    // Indexes outside 0 to 3 give mode 0. The pixel limit and the scale limit are separate: at
    // scale 256 a 100 x 100 picture would cover 100 x 100 x 256 x 256 pixels, far more than 2^24,
    // and still gets HALFTONE, so the pixel count is taken before scaling. Both limits are
    // inclusive: exactly 4096 x 4096 and exactly 256 keep the mode asked for.
    const struct {
        int index, width, height;
        double scale;
        int mode;
    } cases[] = {
        {0, 100, 100, 1, COLORONCOLOR},
        {1, 100, 100, 1, BLACKONWHITE},
        {2, 100, 100, 1, WHITEONBLACK},
        {3, 100, 100, 1, HALFTONE},
        {-1, 100, 100, 1, 0},
        {4, 100, 100, 1, 0},
        {3, 20000, 1000, 1, COLORONCOLOR}, // more than 2^24 pixels
        {1, 4096, 4096, 1, BLACKONWHITE},  // exactly 2^24 pixels
        {3, 100, 100, 256, HALFTONE},
        {3, 100, 100, 256.5, COLORONCOLOR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.width << " " << c.height);
        // The scale belongs in the message because three rows share index 3 and the size 100 x 100
        // and differ in nothing else.
        EXPECT_EQ(ChooseStretchMode(c.index, c.width, c.height, c.scale), c.mode)
            << c.index << " " << c.width << "x" << c.height << " at " << c.scale;
    }
}

TEST(PictureDrawingTest, ClippedStretchMatchesTheWholeDrawing)
{
    const TBitmap bitmap = Ramp(4, 4);
    const TRect dest{10, 10, 50, 50}; // magnified ten times
    QImage whole = WhiteImage();
    {
        TPainterDC dc(whole);
        // An empty clip rectangle stands for no clipping, so this call paints the whole picture
        // and gives the reference image.
        ASSERT_TRUE(StretchDrawBitmapClipped(dc, dest, bitmap, 0, false, SRCCOPY, {}));
    }
    // Each source pixel covers 10 target pixels from (10, 10). Columns 23 to 41 touch source
    // columns 1 to 3, and rows 17 to 33 touch source rows 0 to 2, so the area really painted is
    // (20, 10) to (50, 40), wider than the clip.
    const TRect clip{23, 17, 41, 33};
    QImage part = WhiteImage();
    {
        TPainterDC dc(part);
        ASSERT_TRUE(StretchDrawBitmapClipped(dc, dest, bitmap, 0, false, SRCCOPY, clip));
        // False reports that nothing was drawn: here the clip lies wholly outside the destination,
        // and in the next call the destination has zero width.
        EXPECT_FALSE(
            StretchDrawBitmapClipped(dc, dest, bitmap, 0, false, SRCCOPY, {60, 60, 70, 70}));
        EXPECT_FALSE(StretchDrawBitmapClipped(dc, {5, 5, 5, 9}, bitmap, 0, false, SRCCOPY, {}));
    }
    for (int y = clip.Top; y < clip.Bottom; ++y)
        for (int x = clip.Left; x < clip.Right; ++x)
            ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
    // Widened to whole source pixels, and no further.
    EXPECT_EQ(part.pixel(20, 10), whole.pixel(20, 10));
    // One pixel left of the widened area, which starts at x = 20. The next probe lies below it,
    // since the area ends at y = 40, though still inside the full destination.
    EXPECT_EQ(part.pixel(19, 20), qRgb(255, 255, 255));
    EXPECT_EQ(part.pixel(45, 45), qRgb(255, 255, 255));

    // The last two indexes choose no mode of their own, so their blits run in BLACKONWHITE, the
    // mode the DC also reports after each draw.
    const struct {
        int index;
        int mode;
    } modes[] = {{3, HALFTONE}, {0, COLORONCOLOR}, {-1, BLACKONWHITE}, {7, BLACKONWHITE}};
    for (const auto& m : modes) {
        SCOPED_TRACE(testing::Message() << m.index << " " << m.mode);
        TRecordingDC dc;
        StretchDrawBitmapClipped(dc, dest, bitmap, m.index, true, SRCCOPY, {});
        // Must stop the test when it fails, because the next line reads the first blit.
        ASSERT_EQ(dc.Blits().size(), 1u);
        EXPECT_EQ(dc.Blits()[0].Call.StretchMode, m.mode) << m.index;
        // The mode set for the blit must not outlive the call, or later blits on the same DC would
        // be stretched differently.
        EXPECT_EQ(dc.GetStretchBltMode(), BLACKONWHITE);
    }
}

TEST(PictureDrawingTest, AlphaAndFading)
{
    const TBitmap bitmap = Ramp(4, 4);
    const TRect r{5, 5, 25, 25};
    QImage plain = WhiteImage();
    QImage alpha = WhiteImage();
    {
        // StretchBlt takes a DC as its source, so the bitmap is copied to an image that a DC can
        // be opened on. The image is declared before the DC and therefore outlives it.
        QImage pixels = bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
        TPainterDC src(pixels);
        TPainterDC dc(plain);
        dc.StretchBlt(r.Left, r.Top, r.Width(), r.Height(), src, 0, 0, 4, 4, SRCCOPY);
        TPainterDC dc2(alpha);
        AlphaDrawBitmapRect(dc2, r, bitmap, 255);
    }
    // At alpha 255 nothing of the background may show through, so the result has to equal a plain
    // stretch in every pixel, including the white border around the rectangle.
    EXPECT_EQ(plain, alpha);

    QImage half = WhiteImage();
    {
        TPainterDC dc(half);
        DrawBitmapEnabled(dc, 0, 0, bitmap, false);
    }
    const QRgb p = half.pixel(0, 0); // pixel (0,0) of the ramp is (0, 0, 200) over white
    // The disabled look is an even mix with the background: red (0 + 255) / 2 = 127.5 and blue
    // (200 + 255) / 2 = 227.5. The tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(qRed(p), 127, 2);
    EXPECT_NEAR(qBlue(p), 227, 2);

    TImageList list;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(qRgba(255, 0, 0, 255));
    ASSERT_EQ(list.Add(red), 0);
    QImage faded = WhiteImage(), full = WhiteImage();
    {
        TPainterDC dc(faded);
        DrawImageEnabled(dc, 2, 2, list, 0, false);
        TPainterDC dc2(full);
        DrawImageEnabled(dc2, 2, 2, list, 0, true);
    }
    EXPECT_EQ(full.pixel(5, 5), qRgb(255, 0, 0));
    // Green is the channel to probe: red is 255 in both the image and the background and would not
    // change, while green goes from 0 to about half of 255. The 16 x 16 image drawn at (2, 2)
    // covers (5, 5) but not (0, 0).
    EXPECT_NEAR(qGreen(faded.pixel(5, 5)), 127, 2);
    EXPECT_EQ(faded.pixel(0, 0), qRgb(255, 255, 255));
}

constexpr std::uint32_t EmrSelectObject = 37;
constexpr std::uint32_t EmrCreateBrushIndirect = 39;
constexpr std::uint32_t EmrRectangle = 43;
constexpr std::uint32_t EmrStretchDIBits = 81;
constexpr std::uint32_t EmrExtCreateFontIndirectW = 82;
constexpr std::uint32_t EmrExtTextOutW = 84;
// The high bit marks a stock object instead of an index into the metafile's handle table, and the
// low part, 8, is NULL_PEN. The value is written as unsigned and then cast because it does not fit
// a positive 32-bit int.
constexpr std::int32_t StockNullPen = std::int32_t(0x80000008u);

/// Every picture with every case.
template <class Case, std::size_t N>
std::vector<std::pair<const TGraphic*, Case>> Pairs(std::initializer_list<const TGraphic*> pictures,
                                                    const Case (&cases)[N])
{
    // Pictures form the outer loop, so with two pictures and three cases the indexes 0 to 2 belong
    // to the first picture and 3 to 5 to the second. Only pointers are stored: the pictures must
    // outlive the result.
    std::vector<std::pair<const TGraphic*, Case>> all;
    for (const TGraphic* p : pictures)
        for (const Case& c : cases)
            all.emplace_back(p, c);
    return all;
}

TEST(PictureDrawingTest, GraphicInParallelogram)
{
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 0, 255));
    TBitmap bitmap;
    bitmap.AssignImage(two, pf24bit);
    const struct {
        // The corners are where the picture's top left, bottom left and bottom right go; the
        // fourth follows from them. In the last case the bottom edge runs from (10, 10) to (10,
        // 50), so the picture's x axis points down the target and the red half lies above the blue
        // one.
        std::array<TSurfacePoint, 3> corners;
        QPoint redAt, blueAt;
    } cases[] = {
        {{{{10, 10}, {10, 30}, {50, 30}}}, {15, 20}, {45, 20}},
        {{{{50, 10}, {50, 30}, {10, 30}}}, {45, 20}, {15, 20}}, // mirrored
        {{{{50, 10}, {10, 10}, {10, 50}}}, {30, 15}, {30, 45}}, // turned a quarter
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        QImage target = WhiteImage();
        {
            TPainterDC dc(target);
            DrawGraphicInParallelogram(dc, c.corners, bitmap, 0);
        }
        EXPECT_EQ(target.pixel(c.redAt), qRgb(255, 0, 0)) << c.redAt.x() << "," << c.redAt.y();
        EXPECT_EQ(target.pixel(c.blueAt), qRgb(0, 0, 255));
        EXPECT_EQ(target.pixel(70, 70), qRgb(255, 255, 255));
    }
    // A recording, replayed upright and turned.
    TMetafile metafile;
    metafile.SetSize(20, 10);
    {
        // The canvas lives in its own block, so recording is over before the metafile is drawn.
        TMetafileCanvas mc(metafile);
        mc.Brush().SetColor(RGB(255, 0, 0));
        mc.FillRect({0, 0, 10, 10});
        mc.Brush().SetColor(RGB(0, 0, 255));
        mc.FillRect({10, 0, 20, 10});
    }
    // The same picture read from its file form, which plays its records
    // into the parallelogram.
    TMetafile read;
    {
        // The frame is in hundredths of a millimetre: 2000 x 1000 is 20 x 10 mm. At 100 pixels per
        // 100 mm that makes 20 x 10 pixels, the same size as the recording above, so both pictures
        // can share the cases.
        TMetafileWriter w = TMetafileWriter::Enhanced({0, 0, 2000, 1000}, {100, 100}, {100, 100});
        // Without the null pen the default pen would outline each rectangle in black.
        w.Add(EmrSelectObject, {StockNullPen});
        for (const auto& [colour, left] : {std::pair{RGB(255, 0, 0), 0}, {RGB(0, 0, 255), 10}}) {
            // Both rounds create their brush under handle 1, so the second brush takes the place
            // of the first and has to be selected again. Handle 0 is reserved for the metafile
            // itself.
            w.Add(EmrCreateBrushIndirect, {1, BS_SOLID, int(colour), 0});
            w.Add(EmrSelectObject, {1});
            // A rectangle drawn with the null pen comes out one unit short at the right and
            // bottom, so 11 units are given to fill 10: red covers 0 to 10 and blue 10 to 20.
            w.Add(EmrRectangle, {left, 0, left + 11, 11});
        }
        TBytesStream s(w.Finish());
        read.LoadFromStream(s);
    }
    for (int caseIndex = 0; const auto& [picture, c] : Pairs({&metafile, &read}, cases)) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        QImage target = WhiteImage();
        {
            TPainterDC dc(target);
            DrawGraphicInParallelogram(dc, c.corners, *picture, 0);
        }
        EXPECT_EQ(target.pixel(c.redAt), qRgb(255, 0, 0)) << c.redAt.x() << "," << c.redAt.y();
        EXPECT_EQ(target.pixel(c.blueAt), qRgb(0, 0, 255));
        EXPECT_EQ(target.pixel(70, 70), qRgb(255, 255, 255));
    }

    QImage target = WhiteImage();
    TPainterDC dc(target);
    // Neither call may touch the target: the first has its three corners on one line, which spans
    // no area, and the second has an empty bitmap.
    DrawGraphicInParallelogram(dc, {{{10, 10}, {20, 20}, {30, 30}}}, bitmap, 0);
    DrawGraphicInParallelogram(dc, {{{10, 10}, {10, 30}, {50, 30}}}, TBitmap(), 0);
    EXPECT_EQ(target, WhiteImage());
}

TEST(PictureDrawingTest, ParallelogramTransformMapsTheBoxCorners)
{
    const std::array<TSurfacePoint, 3> corners = {{{50, 10}, {10, 10}, {10, 50}}};
    TXForm world;
    ASSERT_TRUE(SetParallelogramTransform(world, 200, 100, corners));
    const struct {
        // X and Y are points of the 200 x 100 box. The last one, the top right, is not among the
        // given corners and must come out as top left + bottom right - bottom left: (50 + 10 - 10,
        // 10 + 50 - 10) = (50, 50).
        double X, Y;
        TSurfacePoint Expected;
    } cases[] = {{0, 0, {50, 10}}, {0, 100, {10, 10}}, {200, 100, {10, 50}}, {200, 0, {50, 50}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << " " << c.Y);
        const TXFormPoint p = world.Apply(c.X, c.Y);
        EXPECT_NEAR(p.X, c.Expected.X, 1e-9) << c.X << "," << c.Y;
        EXPECT_NEAR(p.Y, c.Expected.Y, 1e-9) << c.X << "," << c.Y;
    }
    TXForm unchanged = world;
    // Corners on one line and a box of zero width have no usable mapping. Both calls must return
    // false and leave the offset Dx as it was.
    EXPECT_FALSE(SetParallelogramTransform(unchanged, 200, 100, {{{0, 0}, {1, 1}, {2, 2}}}));
    EXPECT_FALSE(SetParallelogramTransform(unchanged, 0, 100, corners));
    EXPECT_EQ(unchanged.Dx, world.Dx);
}

std::int32_t FloatBits(float v)
{
    std::int32_t bits = 0;
    // Copies the bits instead of converting the value, since the record stores floats in 32-bit
    // words: 1.0f becomes 0x3F800000. A pointer cast would break the aliasing rules.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> values)
{
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(std::uint32_t(v) >> (8 * i)));
    return bytes;
}

/// A read metafile of 100 x 50 reference pixels holding the text "Ab" in
/// Arial 20 units high at (10, 10) and a 2 x 2 bitmap stretched over 20 x 20.
TMetafile TextAndBitmap()
{
    // 1000 x 500 hundredths of a millimetre are 10 x 5 mm, and 1000 pixels over 100 mm are 10
    // pixels per mm, hence 100 x 50 pixels.
    TMetafileWriter w = TMetafileWriter::Enhanced({0, 0, 1000, 500}, {1000, 1000}, {100, 100});
    // The handle index comes first, then the font description. The negative height asks for a
    // character height of 20, not a cell height.
    std::vector<std::uint8_t> font = Words({1, -20, 0, 0, 0, FW_NORMAL, 0, 0});
    for (char16_t c : std::u16string(u"Arial"))
        font.insert(font.end(), {std::uint8_t(c), 0});
    // 4 bytes of handle and 92 bytes of LOGFONTW. The zeros added here also end the face name.
    font.resize(96);
    w.AddBytes(EmrExtCreateFontIndirectW, font);
    w.Add(EmrSelectObject, {1});
    // Offsets count from the record's start, including its 8 bytes of type and size: 17 words are
    // 68 bytes, so the characters begin at 76. Adding or removing a word means changing that
    // number.
    std::vector<std::uint8_t> text =
        Words({0, 0, 0, 0, 1, FloatBits(1), FloatBits(1), 10, 10, 2, 76, 0, 0, 0, 0, 0, 0});
    text.insert(text.end(), {'A', 0, 'b', 0});
    w.AddBytes(EmrExtTextOutW, text);
    // 18 words and the 8-byte record head put the bitmap header at 80; its 40 bytes put the pixels
    // at 120.
    std::vector<std::uint8_t> blit =
        Words({0, 0, 0, 0, 60, 10, 0, 0, 2, 2, 80, 40, 120, 16, 0, int(SRCCOPY), 20, 20});
    // 0x00180001 packs two 16-bit fields: 1 plane in the low half and 24 bits per pixel in the
    // high half.
    const std::vector<std::uint8_t> info = Words({40, 2, 2, 0x00180001, 0, 0, 0, 0, 0, 0});
    blit.insert(blit.end(), info.begin(), info.end());
    // Two pixels of 3 bytes make 6, padded to 8 bytes per row, so two rows take the 16 bytes
    // announced in the record.
    blit.resize(blit.size() + 16, 0x80);
    w.AddBytes(EmrStretchDIBits, blit);
    TMetafile metafile;
    TBytesStream s(w.Finish());
    metafile.LoadFromStream(s);
    return metafile;
}

TEST(PictureDrawingTest, TurnedMetafileKeepsItsTextsAsPathsAndStretchesItsBitmaps)
{
    const TMetafile metafile = TextAndBitmap();
    // Turned a quarter counter-clockwise, four times the frame's size.
    const std::array<TSurfacePoint, 3> corners = {{{10, 410}, {210, 410}, {210, 10}}};
    TRecordingDC plain({500, 500});
    DrawGraphicInParallelogram(plain, corners, metafile, 3);
    ASSERT_EQ(plain.Calls().size(), 1u);
    EXPECT_EQ(plain.Calls()[0].Call.Kind, TDrawCall::dcText);
    // A picture point (x, y) lands at (10 + 4y, 410 - 4x). Text therefore runs straight up, which
    // is 900 tenths of a degree, and its height of -20 grows to -80.
    EXPECT_EQ(plain.Calls()[0].State.Font.Escapement, 900);
    EXPECT_EQ(plain.Calls()[0].State.Font.Height, -80);
    ASSERT_EQ(plain.Blits().size(), 1u);
    // The bitmap is magnified 10 times by its record and 4 times by the
    // parallelogram: halftone, as quality 3 asks.
    EXPECT_EQ(plain.Blits()[0].State.StretchMode, HALFTONE);

    TRecordingDC paths({500, 500});
    DrawGraphicInParallelogram(paths, corners, metafile, 0, true);
    ASSERT_EQ(paths.Calls().size(), 1u);
    EXPECT_EQ(paths.Calls()[0].Call.Kind, TDrawCall::dcFillPath);
    // The letters run up the target from the turned reference point (50, 370).
    int top = 1 << 20, bottom = -top;
    for (const TPoint& p : paths.Calls()[0].Call.Points) {
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
        EXPECT_GE(p.X, 40);
        EXPECT_LE(p.X, 130);
    }
    EXPECT_LE(bottom, 371);
    // Also catches a path without points, because top would then still hold its huge starting
    // value.
    EXPECT_LT(top, 330);
    EXPECT_EQ(paths.GetStretchBltMode(), BLACKONWHITE);
}

/// A picture that draws itself into parallelograms (as rasters do): it
/// fills the parallelogram it is given and remembers the call; a drawing of
/// the whole picture would be told by Draw.
class TSelfDrawnPicture : public TGraphic {
public:
    // Counts instead of drawing, so a test can tell that the whole-picture route was not taken.
    void Draw(TCanvas& /*canvas*/, const TRect& /*rect*/) const override { ++WholeDraws; }
    bool DrawParallelogram(QPainter& painter, const std::array<QPointF, 3>& corners,
                           bool smooth) const override
    {
        Corners = corners;
        Smooth = smooth;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 0));
        // The third vertex is the bottom right corner, computed from the other three. The vertices
        // must go round the outline in this order; swapping the last two would fill a crossed
        // shape.
        painter.drawPolygon(
            QPolygonF({corners[0], corners[1], corners[1] + corners[2] - corners[0], corners[2]}));
        // True tells the caller that the picture is drawn.
        return true;
    }
    int Width() const override { return 4000; }
    int Height() const override { return 3000; }
    void LoadFromStream(TStream& /*stream*/) override {}
    void SaveToStream(TStream& /*stream*/) const override {}
    std::unique_ptr<TGraphic> Clone() const override
    {
        return std::make_unique<TSelfDrawnPicture>();
    }

    // Mutable because the drawing methods are const, yet have to leave a record for the test.
    mutable int WholeDraws = 0;
    mutable std::array<QPointF, 3> Corners;
    mutable bool Smooth = false;
};

TEST(PictureDrawingTest, LargePicturesDrawThemselvesIntoTheParallelogram)
{
    // Corners as the drawing takes them (top left, bottom left, bottom
    // right) and as the picture gets them (top left, top right, bottom left).
    const struct {
        std::array<TSurfacePoint, 3> Corners;
        // The top right corner is derived as top left + bottom right - bottom left. In the last
        // case (50, 10) + (10, 50) - (10, 10) gives (50, 50).
        std::array<QPointF, 3> Given;
        QPoint Inside;
    } cases[] = {
        {{{{10, 10}, {10, 30}, {50, 30}}},
         {QPointF(10, 10), QPointF(50, 10), QPointF(10, 30)},
         {30, 20}},
        {{{{50, 10}, {50, 30}, {10, 30}}},
         {QPointF(50, 10), QPointF(10, 10), QPointF(50, 30)},
         {30, 20}},
        {{{{50, 10}, {10, 10}, {10, 50}}},
         {QPointF(50, 10), QPointF(50, 50), QPointF(10, 10)},
         {30, 30}},
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        for (const int quality : {0, 3}) {
            SCOPED_TRACE(testing::Message()
                         << c.Inside.x() << "," << c.Inside.y() << " quality " << quality);
            // A new picture for each round, so the counter and the remembered corners cannot come
            // from an earlier one.
            const TSelfDrawnPicture picture;
            QImage target = WhiteImage();
            {
                TPainterDC dc(target);
                DrawGraphicInParallelogram(dc, c.Corners, picture, quality);
            }
            EXPECT_EQ(picture.WholeDraws, 0);
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_EQ(picture.Corners[i], c.Given[i]) << i;
            EXPECT_EQ(picture.Smooth, quality == 3);
            EXPECT_EQ(target.pixel(c.Inside), qRgb(255, 0, 0));
            EXPECT_EQ(target.pixel(70, 70), qRgb(255, 255, 255));
        }
    }
}

TEST(PictureDrawingTest, ButtonWidths)
{
    QImage image = WhiteImage();
    TPainterDC dc(image);
    TCanvas canvas(&dc);
    // Measured on the same canvas, so the expected widths hold for whatever font is in use.
    const int text = canvas.TextWidth("Ok");
    const struct {
        const char* text;
        int image;
        bool narrow;
        // An image index of -1 means no image. The narrow flag shrinks only the empty button, from
        // 17 to 11; with an image both forms are 21 wide.
        int width;
    } cases[] = {
        {"", -1, false, 17}, {"", -1, true, 11},          {"", 3, false, 21},
        {"", 3, true, 21},   {"Ok", -1, false, text + 9}, {"Ok", 0, false, text + 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetButtonWidth(canvas, c.text, c.image, c.narrow), c.width) << c.text << c.image;
        // The rectangle caps the width: 17 becomes 15, while the narrow 11 stays 11.
        EXPECT_EQ(GetButtonWidthInRect(canvas, {0, 0, 15, 20}, c.text, c.image, c.narrow),
                  std::min(15, c.width));
        // Drawing must return the same width that measuring gives, or a layout worked out
        // beforehand would not match the buttons.
        EXPECT_EQ(DrawButton(canvas, {0, 0, 100, 20}, false, c.narrow, c.image, nullptr, false,
                             true, c.text, false),
                  c.width);
    }
}

TEST(PictureDrawingTest, ColorCell)
{
    const TRect r{0, 0, 20, 16};
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        TRecordingDC dc;
        TCanvas canvas(&dc);
        // An unusual colour, so the edge of an unselected cell can be traced to the brush the
        // caller left on the canvas.
        canvas.Brush().SetColor(RGB(1, 2, 3));
        DrawColorCell(canvas, clRed, r, selected);
        std::vector<TRecordedCall> frames, fills;
        for (const TRecordedCall& c : dc.Calls()) {
            if (c.Call.Kind == TDrawCall::dcFrameRect)
                frames.push_back(c);
            if (c.Call.Kind == TDrawCall::dcFillRect)
                fills.push_back(c);
        }
        ASSERT_EQ(frames.size(), 3u);
        const COLORREF edge = selected ? COLORREF(ColorToRGB(clHighlight)) : RGB(1, 2, 3);
        // The frames are nested, each one pixel further in: the two outer ones take the edge
        // colour and the third is silver. That leaves (3, 3) to (17, 13) for the colour itself.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frames[size_t(i)].Call.Rect, (TRect{i, i, 20 - i, 16 - i}));
        EXPECT_EQ(frames[0].Call.Brush.Color, edge);
        EXPECT_EQ(frames[1].Call.Brush.Color, edge);
        EXPECT_EQ(frames[2].Call.Brush.Color, COLORREF(clSilver));
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].Call.Rect, (TRect{3, 3, 17, 13}));
        EXPECT_EQ(fills[0].Call.Brush.Color, RGB(255, 0, 0));
    }
    // Neither value is a colour to show. Such a cell gets a white ground with a mark on it, and
    // either a line or a text counts as the mark.
    for (TColor special : {clNone, TColor(-1)}) {
        SCOPED_TRACE(special);
        TRecordingDC dc;
        TCanvas canvas(&dc);
        DrawColorCell(canvas, special, r, false);
        bool white = false, marks = false;
        for (const TRecordedCall& c : dc.Calls()) {
            if (c.Call.Kind == TDrawCall::dcFillRect && c.Call.Brush.Color == RGB(255, 255, 255))
                white = true;
            if (c.Call.Kind == TDrawCall::dcPolyline || c.Call.Kind == TDrawCall::dcText)
                marks = true;
        }
        EXPECT_TRUE(white && marks) << special;
    }
}

} // namespace
} // namespace ovl::test
