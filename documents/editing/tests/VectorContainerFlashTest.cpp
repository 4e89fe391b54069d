/*
 * Checks what the editing view paints for flashes, adjust points, block frames and the popup
 * figure by comparing images pixel by pixel. The fixture draws squares A and B, point C and line L
 * first, so a test can keep a picture, act, and compare the window or a bitmap with it. Pictures
 * from the middle of a flash come from a timer that the flashing's own event loop serves. Device
 * gives the places to look at: at scale 2, flat (x, y) lies at device (2x, 200 - 2y). Selection
 * checks rest on the flags and the call count kept by the layer.
 */
#include "documents/editing/tests/VectorContainerFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Exception.h"

#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

namespace ovl::test {

namespace {

/// Pixels of two images of one size that differ.
int DifferentPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    // The bounds come from a alone, so b must be at least as large; each unequal pair adds one.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

/// Whether any pixel of a box around p differs between the images.
bool ChangedAround(const QImage& a, const QImage& b, TPoint p, int half)
{
    // Both ends are included, so half 2 looks at 5 x 5 pixels; those outside a are skipped.
    for (int y = p.Y - half; y <= p.Y + half; ++y)
        for (int x = p.X - half; x <= p.X + half; ++x)
            if (a.valid(x, y) && a.pixel(x, y) != b.pixel(x, y))
                return true;
    return false;
}

/// Fills the bitmap white.
void Clear(TBitmap& bitmap)
{
    bitmap.Canvas().Brush().SetStyle(bsSolid);
    bitmap.Canvas().Brush().SetColor(RGB(255, 255, 255));
    bitmap.Canvas().FillRect({0, 0, bitmap.Width(), bitmap.Height()});
}

QImage ImageOf(TBitmap& bitmap)
{
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            // COLORREF keeps red in its low byte and QRgb keeps blue there, so the channels are
            // taken apart and put together again.
            const COLORREF c = bitmap.Canvas().Pixel(x, y);
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    return image;
}

} // namespace

/// A view with its content drawn and shown.
class VectorContainerFlash : public VectorContainerFixture {
protected:
    VectorContainerFlash()
    {
        // The figures must be in the layer before the content is built, and the window painted
        // before a test takes its first picture.
        AddEditFigures();
        View->UpdateContentAll();
        View->Repaint();
        QApplication::processEvents();
    }
    /// Runs action and notes the window once, after delay ms of it.
    QImage WindowDuring(int delay, const std::function<void()>& action)
    {
        QImage during;
        // The shot is taken only if action runs an event loop for longer than delay, since during
        // is filled by reference before the return.
        QTimer::singleShot(delay, &Context, [&] { during = View->WindowImage(); });
        action();
        return during;
    }
    // Owns the timer shots: it is destroyed before the base fixture resets the view, so a pending
    // shot is dropped with it.
    QObject Context;
};

TEST_F(VectorContainerFlash, NoFlashStillSetsAndRestoresTheSelections)
{
    A->SetSelected(true);
    const QImage before = View->WindowImage();
    Edit->SelectCalls = 0;
    View->FlashFigures(Edit, {B}, false, 0, {});
    EXPECT_EQ(Edit->SelectCalls, 2) << "set to the flashed figures, then back";
    EXPECT_TRUE(A->Selected());
    EXPECT_FALSE(B->Selected());
    EXPECT_EQ(DifferentPixels(before, View->WindowImage()), 0);
}

TEST_F(VectorContainerFlash, TheFlashImageIsBlackButWhereTheFiguresAre)
{
    // The layer paints by the figures' selected flags and is not given the group's list, so B is
    // selected beforehand.
    Edit->SelectFigures({B}, nullptr);
    std::vector<TPoint> marks;
    TBitmap& image = View->MakeFlashImage({TLayerFigureGroup{Edit, {B}}},
                                          [&](TCoordinateTransformator&, TCanvas& canvas) {
                                              canvas.Rectangle(2, 2, 6, 6);
                                              // One entry is added per call, so the size checked
                                              // below shows that the callback ran exactly once.
                                              marks.push_back({2, 2});
                                          });
    const QImage shown = ImageOf(image);
    // B covers flat (60, 60) .. (70, 70): device (120, 60) .. (140, 80); A is
    // not selected and stays black.
    EXPECT_NE(shown.pixel(130, 70), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(30, 170), qRgb(0, 0, 0)) << "A";
    EXPECT_EQ(shown.pixel(100, 100), qRgb(0, 0, 0));
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_NE(shown.pixel(3, 3), qRgb(0, 0, 0)) << "the caller's marks";
}

TEST_F(VectorContainerFlash, TwoFlashesLeaveTheWindowAsItWas)
{
    A->SetSelected(true);
    const QImage before = View->WindowImage();
    // At about 300 ms a flash, 50 ms falls within the first of the two.
    const QImage during = WindowDuring(50, [&] { View->FlashFigures(Edit, {B}, false, 2, {}); });
    EXPECT_TRUE(ChangedAround(before, during, Device(65, 65), 2)) << "B shows while it flashes";
    // A covers device (20, 160) .. (40, 180), and the box of 24 .. 36 by 164 .. 176 stays inside
    // it.
    EXPECT_FALSE(ChangedAround(before, during, Device(15, 15), 6)) << "A does not";
    EXPECT_EQ(DifferentPixels(before, View->WindowImage()), 0);
    EXPECT_TRUE(A->Selected());
    EXPECT_FALSE(B->Selected());
}

TEST_F(VectorContainerFlash, InputEndsTheFlashingAtOnce)
{
    const QImage before = View->WindowImage();
    QTimer::singleShot(30, &Context, [&] { QTest::keyClick(View.get(), Qt::Key_A); });
    QElapsedTimer clock;
    clock.start();
    View->FlashFigures(Edit, {A, B}, false, 20, {});
    EXPECT_LT(clock.elapsed(), 2000) << "twenty flashes take six seconds";
    EXPECT_EQ(DifferentPixels(before, View->WindowImage()), 0);
}

TEST_F(VectorContainerFlash, FiguresOfSeveralLayersFlashByLayer)
{
    AddFourFigures();
    // The two lists run in parallel, a layer for each figure, so two layers with one figure are
    // refused.
    EXPECT_THROW(View->FlashLayersFigures({Edit, Edit}, {A}, false, 0, {}), Exception);
    Edit->SelectCalls = 0;
    // The entries of Edit are not adjacent yet form one group: one call sets A and B, one
    // restores, where two groups would make four calls.
    View->FlashLayersFigures({Edit, Layer, Edit}, {A, P1, B}, false, 0, {});
    EXPECT_EQ(Edit->SelectCalls, 2) << "one group for the layer's two figures";
}

TEST_F(VectorContainerFlash, FourAdjustPointPassesLeaveTheWindowAsItWas)
{
    View->SetEditedFigures({L});
    const QImage before = View->WindowImage();
    // Point 3 is the new-point handle and cannot be selected, yet it flashes when listed.
    const std::vector<int> points{0, 3};
    IContainer& asShapesSee = *View;
    QElapsedTimer clock;
    clock.start();
    // The picture at 20 ms falls between the first pass and the second, which comes after 50 ms.
    const QImage during = WindowDuring(20, [&] { asShapesSee.FlashAdjustPoints(*L, points); });
    EXPECT_GE(clock.elapsed(), 200) << "50, 100 and 50 ms between the passes";
    EXPECT_TRUE(ChangedAround(before, during, Device(20, 80), 3));
    EXPECT_TRUE(ChangedAround(before, during, Device(50, 80), 3)) << "the new point";
    EXPECT_FALSE(ChangedAround(before, during, Device(30, 80), 3)) << "not listed";
    EXPECT_EQ(DifferentPixels(before, View->WindowImage()), 0);
}

TEST_F(VectorContainerFlash, AdjustPointsAndBlockFramesAreDrawnAsThePhaseSays)
{
    TBitmap bitmap(200, 200, pf24bit);
    Clear(bitmap);
    const QImage blank = ImageOf(bitmap);

    View->SetEditedFigures({L});
    // Only even points can be selected, so 2 qualifies. Neighbours are 20 pixels apart, so a box
    // of half 4 around one does not reach the next.
    View->SetEditedPoints({2});
    View->DrawSelectedAdjustPoints(bitmap.Canvas(), true, true);
    QImage drawn = ImageOf(bitmap);
    EXPECT_TRUE(ChangedAround(blank, drawn, Device(40, 80), 3)) << "the selected point";
    EXPECT_FALSE(ChangedAround(blank, drawn, Device(20, 80), 4)) << "not selected";
    EXPECT_FALSE(ChangedAround(blank, drawn, Device(30, 80), 4)) << "not selectable";

    // Each drawing starts from white again, because all are compared with the same blank picture.
    Clear(bitmap);
    View->DrawAdjustPoints(bitmap.Canvas(), false);
    drawn = ImageOf(bitmap);
    EXPECT_TRUE(ChangedAround(blank, drawn, Device(20, 80), 3));
    EXPECT_TRUE(ChangedAround(blank, drawn, Device(40, 80), 3));

    Clear(bitmap);
    View->SetEditedFigures({A, B});
    View->SetEditPhase(epGroup);
    View->DrawAdjustPoints(bitmap.Canvas(), true);
    drawn = ImageOf(bitmap);
    // The frame around A and B runs from flat (10, 10) to (70, 70): (10, 40) is on its left side
    // and (40, 40) is its centre.
    EXPECT_TRUE(ChangedAround(blank, drawn, Device(10, 40), 4)) << "the frame's side";
    EXPECT_FALSE(ChangedAround(blank, drawn, Device(40, 40), 4)) << "inside the frame";
}

TEST_F(VectorContainerFlash, ThePopupFigureIsMarkedUnlessItIsPartOfABlock)
{
    View->Repaint();
    // The drawing is read from this bitmap and not from the window; the reference stays in use for
    // both halves of the test.
    TBitmap& memory = View->Memory();
    Clear(memory);
    const QImage blank = ImageOf(memory);
    View->DrawCurrentFigure(100, 100, Edit, B);
    QImage drawn = ImageOf(memory);
    EXPECT_TRUE(ChangedAround(blank, drawn, Device(65, 65), 2)) << "the figure drawn marked";
    EXPECT_TRUE(ChangedAround(blank, drawn, {100, 100}, 7)) << "the mark at AX - 8, AY - 8";
    // The mark starts at 92, and this box covers only 89 .. 91, so it must stay white.
    EXPECT_FALSE(ChangedAround(blank, drawn, {100 - 10, 100 - 10}, 1));
    EXPECT_FALSE(B->Selected()) << "the layer's selection is back";

    Clear(memory);
    View->SetEditedFigures({A, B});
    View->DrawCurrentFigure(100, 100, Edit, B);
    drawn = ImageOf(memory);
    EXPECT_FALSE(ChangedAround(blank, drawn, Device(65, 65), 2)) << "a block is not redrawn";
}

} // namespace ovl::test
