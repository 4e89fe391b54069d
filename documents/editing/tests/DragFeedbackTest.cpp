/*
 * Draws a drag image over some content through the drag feedback and compares the resulting window
 * pixel by pixel with a computed picture. Each row of the table pairs a drawing call with the
 * inverse mapping, which tells for a window pixel which image pixel should have arrived there. One
 * loop runs the rows through the same steps, with fresh bitmaps for each, and also checks that the
 * content bitmap comes out unchanged.
 */
#include "documents/editing/DragFeedback.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>

namespace ovl::test {

namespace DragFeedbackTest {

// The sizes are odd and unequal, so swapped axes or a wrong row length show up: a 24-bit row takes
// 23 * 3 = 69 bytes, which is not a multiple of four.
constexpr int W = 23;
constexpr int H = 17;

/// An image whose every pixel differs from its neighbours.
QImage Pattern(int seed)
{
    // The masks wrap each channel into 0 to 255. With seed 1 the pixel at (1, 0) is red 38, green
    // 1, blue 7.
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.setPixel(
                x, y, qRgb((x * 37 + seed) & 255, (y * 53 + seed) & 255, (x * y + 7 * seed) & 255));
    return image;
}

TBitmap BitmapOf(const QImage& image, TPixelFormat format = pf32bit)
{
    TBitmap bitmap;
    bitmap.AssignImage(image, format);
    return bitmap;
}

/// Shows the image shifted by (dx, dy).
std::function<void(TDragFeedback&, TBitmap&, TCanvas&)> Shifted(int dx, int dy)
{
    return [=](TDragFeedback& f, TBitmap& c, TCanvas& w) { f.ShowShifted(c, w, {dx, dy}); };
}

/// The image pixel shown at (x, y) when shifted by (dx, dy).
std::function<QPoint(int, int)> ShiftedSource(int dx, int dy)
{
    // This is the inverse of the shift: for (3, -2) the window pixel (10, 5) shows the image pixel
    // (7, 7). The result may lie outside the image, which the caller has to check.
    return [=](int x, int y) { return QPoint(x - dx, y - dy); };
}

} // namespace DragFeedbackTest

using namespace DragFeedbackTest;

TEST(DragFeedback, TheWindowShowsTheContentExclusiveOredWithTheImageWhereTheDragTakesIt)
{
    // The oracle: each window pixel is the content's, exclusive-or'ed with
    // the image pixel that the drag brings there, if any.
    const QImage content = Pattern(1);
    // Another seed makes the image differ from the content, as equal pixels would cancel to black.
    const QImage image = Pattern(90);
    const struct {
        const char* Name;
        std::function<void(TDragFeedback&, TBitmap&, TCanvas&)> Show;
        std::function<QPoint(int, int)> Source; ///< the image pixel shown at (x, y)
        TPixelFormat ContentFormat = pf32bit;
    } cases[] = {
        {"shifted", Shifted(3, -2), ShiftedSource(3, -2)},
        {"shifted up and left", Shifted(-5, -4), ShiftedSource(-5, -4)},
        {"shifted to the bottom-right corner", Shifted(W - 2, H - 1), ShiftedSource(W - 2, H - 1)},
        {"shifted off the window", Shifted(W, 0), ShiftedSource(W, 0)},
        {"shifted off the left", Shifted(-W, 3), ShiftedSource(-W, 3)},
        {"shifted off the top", Shifted(2, -H), ShiftedSource(2, -H)},
        {"shifted on 24-bit content", Shifted(3, 4), ShiftedSource(3, 4), pf24bit},
        {"mapped by a shift",
         [](TDragFeedback& f, TBitmap& c, TCanvas& w) {
             // The three points are where the top-left, top-right and bottom-left corners of the
             // image go, here a shift by (-4, 5).
             f.ShowMapped(c, w, {TPoint{-4, 5}, TPoint{W - 4, 5}, TPoint{-4, H + 5}});
         },
         [](int x, int y) { return QPoint(x + 4, y - 5); }},
        {"mapped as a mirror",
         [](TDragFeedback& f, TBitmap& c, TCanvas& w) {
             // Corners lie on pixel edges, so the left edge goes to W and not W - 1. Window column
             // 0 then shows image column 22.
             f.ShowMapped(c, w, {TPoint{W, 0}, TPoint{0, 0}, TPoint{W, H}});
         },
         [](int x, int y) { return QPoint(W - 1 - x, y); }},
        {"mapped as a half turn",
         [](TDragFeedback& f, TBitmap& c, TCanvas& w) {
             f.ShowMapped(c, w, {TPoint{W, H}, TPoint{0, H}, TPoint{W, 0}});
         },
         [](int x, int y) { return QPoint(W - 1 - x, H - 1 - y); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap contentBitmap = BitmapOf(content, c.ContentFormat);
        TBitmap imageBitmap = BitmapOf(image);
        TBitmap window(W, H, pf32bit);
        TDragFeedback feedback(imageBitmap);
        c.Show(feedback, contentBitmap, window.Canvas());
        const QImage shown = window.ToImage();
        // Wrong pixels are counted, so a bad case gives one failure and not hundreds.
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const QPoint s = c.Source(x, y);
                QRgb expected = content.pixel(x, y) & 0xFFFFFF;
                // Where the drag brings no image pixel, the plain content is expected.
                if (image.rect().contains(s))
                    expected ^= image.pixel(s) & 0xFFFFFF;
                if ((shown.pixel(x, y) & 0xFFFFFF) != expected)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // The conversion is for the 24-bit case, since images of different formats do not compare
        // equal.
        EXPECT_EQ(contentBitmap.ToImage().convertToFormat(QImage::Format_RGB32), content)
            << "the content is never drawn over";
    }
}

} // namespace ovl::test
