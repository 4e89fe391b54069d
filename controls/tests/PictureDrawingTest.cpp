// Pictures drawn by hand: the stretch-mode choice, clipped stretching that
// matches the unclipped drawing, alpha and fading, pictures in parallelograms,
// button widths and colour cells.

#include "controls/PictureDrawing.h"

#include "base/gui/ImageList.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/RecordingDC.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

/// A w x h bitmap whose pixel (x, y) has red x*40 and green y*40.
TBitmap Ramp(int w, int h)
{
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
    image.fill(Qt::white);
    return image;
}

TEST(PictureDrawingTest, ChooseStretchMode)
{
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
    for (const auto& c : cases)
        EXPECT_EQ(ChooseStretchMode(c.index, c.width, c.height, c.scale), c.mode)
            << c.index << " " << c.width << "x" << c.height << " at " << c.scale;
}

TEST(PictureDrawingTest, ClippedStretchMatchesTheWholeDrawing)
{
    const TBitmap bitmap = Ramp(4, 4);
    const TRect dest{10, 10, 50, 50}; // magnified ten times
    QImage whole = WhiteImage();
    {
        TPainterDC dc(whole);
        ASSERT_TRUE(StretchDrawBitmapClipped(dc, dest, bitmap, 0, false, SRCCOPY, {}));
    }
    const TRect clip{23, 17, 41, 33};
    QImage part = WhiteImage();
    {
        TPainterDC dc(part);
        ASSERT_TRUE(StretchDrawBitmapClipped(dc, dest, bitmap, 0, false, SRCCOPY, clip));
        EXPECT_FALSE(
            StretchDrawBitmapClipped(dc, dest, bitmap, 0, false, SRCCOPY, {60, 60, 70, 70}));
        EXPECT_FALSE(StretchDrawBitmapClipped(dc, {5, 5, 5, 9}, bitmap, 0, false, SRCCOPY, {}));
    }
    for (int y = clip.Top; y < clip.Bottom; ++y)
        for (int x = clip.Left; x < clip.Right; ++x)
            ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
    // Widened to whole source pixels, and no further.
    EXPECT_EQ(part.pixel(20, 10), whole.pixel(20, 10));
    EXPECT_EQ(part.pixel(19, 20), qRgb(255, 255, 255));
    EXPECT_EQ(part.pixel(45, 45), qRgb(255, 255, 255));

    const struct {
        int index;
        int mode;
    } modes[] = {{3, HALFTONE}, {0, COLORONCOLOR}, {-1, BLACKONWHITE}, {7, BLACKONWHITE}};
    for (const auto& m : modes) {
        TRecordingDC dc;
        StretchDrawBitmapClipped(dc, dest, bitmap, m.index, true, SRCCOPY, {});
        ASSERT_EQ(dc.Blits().size(), 1u);
        EXPECT_EQ(dc.Blits()[0].Call.StretchMode, m.mode) << m.index;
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
        QImage pixels = bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
        TPainterDC src(pixels);
        TPainterDC dc(plain);
        dc.StretchBlt(r.Left, r.Top, r.Width(), r.Height(), src, 0, 0, 4, 4, SRCCOPY);
        TPainterDC dc2(alpha);
        AlphaDrawBitmapRect(dc2, r, bitmap, 255);
    }
    EXPECT_EQ(plain, alpha);

    QImage half = WhiteImage();
    {
        TPainterDC dc(half);
        DrawBitmapEnabled(dc, 0, 0, bitmap, false);
    }
    const QRgb p = half.pixel(0, 0); // pixel (0,0) of the ramp is (0, 0, 200) over white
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
    EXPECT_NEAR(qGreen(faded.pixel(5, 5)), 127, 2);
    EXPECT_EQ(faded.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(PictureDrawingTest, GraphicInParallelogram)
{
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 0, 255));
    TBitmap bitmap;
    bitmap.AssignImage(two, pf24bit);
    const struct {
        std::array<TSurfacePoint, 3> corners;
        QPoint redAt, blueAt;
    } cases[] = {
        {{{{10, 10}, {10, 30}, {50, 30}}}, {15, 20}, {45, 20}},
        {{{{50, 10}, {50, 30}, {10, 30}}}, {45, 20}, {15, 20}}, // mirrored
        {{{{50, 10}, {10, 10}, {10, 50}}}, {30, 15}, {30, 45}}, // turned a quarter
    };
    for (const auto& c : cases) {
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
        TMetafileCanvas mc(metafile);
        mc.Brush().SetColor(RGB(255, 0, 0));
        mc.FillRect({0, 0, 10, 10});
        mc.Brush().SetColor(RGB(0, 0, 255));
        mc.FillRect({10, 0, 20, 10});
    }
    for (const auto& c : cases) {
        QImage target = WhiteImage();
        {
            TPainterDC dc(target);
            DrawGraphicInParallelogram(dc, c.corners, metafile, 0);
        }
        EXPECT_EQ(target.pixel(c.redAt), qRgb(255, 0, 0)) << c.redAt.x() << "," << c.redAt.y();
        EXPECT_EQ(target.pixel(c.blueAt), qRgb(0, 0, 255));
        EXPECT_EQ(target.pixel(70, 70), qRgb(255, 255, 255));
    }

    QImage target = WhiteImage();
    TPainterDC dc(target);
    DrawGraphicInParallelogram(dc, {{{10, 10}, {20, 20}, {30, 30}}}, bitmap, 0);
    DrawGraphicInParallelogram(dc, {{{10, 10}, {10, 30}, {50, 30}}}, TBitmap(), 0);
    EXPECT_EQ(target, WhiteImage());
}

/// A picture that draws itself into parallelograms (as rasters do): it
/// fills the parallelogram it is given and remembers the call; a drawing of
/// the whole picture would be told by Draw.
class TSelfDrawnPicture : public TGraphic {
public:
    void Draw(TCanvas& /*canvas*/, const TRect& /*rect*/) const override { ++WholeDraws; }
    bool DrawParallelogram(QPainter& painter, const std::array<QPointF, 3>& corners,
                           bool smooth) const override
    {
        Corners = corners;
        Smooth = smooth;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 0));
        painter.drawPolygon(
            QPolygonF({corners[0], corners[1], corners[1] + corners[2] - corners[0], corners[2]}));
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
    for (const auto& c : cases)
        for (const int quality : {0, 3}) {
            SCOPED_TRACE(testing::Message()
                         << c.Inside.x() << "," << c.Inside.y() << " quality " << quality);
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

TEST(PictureDrawingTest, ButtonWidths)
{
    QImage image = WhiteImage();
    TPainterDC dc(image);
    TCanvas canvas(&dc);
    const int text = canvas.TextWidth("Ok");
    const struct {
        const char* text;
        int image;
        bool narrow;
        int width;
    } cases[] = {
        {"", -1, false, 17}, {"", -1, true, 11},          {"", 3, false, 21},
        {"", 3, true, 21},   {"Ok", -1, false, text + 9}, {"Ok", 0, false, text + 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetButtonWidth(canvas, c.text, c.image, c.narrow), c.width) << c.text << c.image;
        EXPECT_EQ(GetButtonWidthInRect(canvas, {0, 0, 15, 20}, c.text, c.image, c.narrow),
                  std::min(15, c.width));
        EXPECT_EQ(DrawButton(canvas, {0, 0, 100, 20}, false, c.narrow, c.image, nullptr, false,
                             true, c.text, false),
                  c.width);
    }
}

TEST(PictureDrawingTest, ColorCell)
{
    const TRect r{0, 0, 20, 16};
    for (bool selected : {false, true}) {
        TRecordingDC dc;
        TCanvas canvas(&dc);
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
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frames[size_t(i)].Call.Rect, (TRect{i, i, 20 - i, 16 - i}));
        EXPECT_EQ(frames[0].Call.Brush.Color, edge);
        EXPECT_EQ(frames[1].Call.Brush.Color, edge);
        EXPECT_EQ(frames[2].Call.Brush.Color, COLORREF(clSilver));
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].Call.Rect, (TRect{3, 3, 17, 13}));
        EXPECT_EQ(fills[0].Call.Brush.Color, RGB(255, 0, 0));
    }
    for (TColor special : {clNone, TColor(-1)}) {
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
