/*
 * Checks that flashing points on the view marks the window for a moment and then leaves it as it
 * was. The fixture draws a fake document completely before each test, so window images taken
 * before and after can be compared pixel by pixel. Callbacks handed to the flash count its passes
 * or grab the window in the middle of one. The waits between passes run on the test's clock.
 */
#include "mapview/tests/MapViewFixture.h"

#include <QKeyEvent>
#include <QTimer>

namespace ovl::test {

namespace {

/// Counts the flash passes it is called in.
void CountPass(TCanvas&, const void* data)
{
    // The callback type takes const data; writing is allowed because the callers pass the address
    // of a plain int.
    ++*static_cast<int*>(const_cast<void*>(data));
}

} // namespace

struct Flashing : MapViewFixture {
    void SetUp() override
    {
        MapViewFixture::SetUp();
        Doc = std::make_unique<TFakeDocument>(Clock, 100);
        View->SetComposition(Doc.get());
        View->ZoomToView(2, 1, {0, 50}, asNone);
        View->UpdateContentAll();
        View->Repaint();
        Clock.Step = 20; // the waits pass on the test's clock, 20 ms a look
    }
    void TearDown() override
    {
        // Doc is a member of this fixture and is destroyed before those of the base, so the view
        // has to let go of it first.
        View->SetComposition(nullptr);
        MapViewFixture::TearDown();
    }
    std::unique_ptr<TFakeDocument> Doc;
};

TEST_F(Flashing, FourPassesLeaveTheWindowAsItWas)
{
    const QImage before = View->WindowImage();
    int passes = 0;
    const TModelPoint points[] = {{10, 10}, {30, 20}, {10, 10}};
    for (TFlashPointsMode mode : {fpmPoints, fpmLines, fpmPolyline, fpmPolygon}) {
        SCOPED_TRACE(static_cast<int>(mode));
        passes = 0;
        // Drawing the same shape twice by not-xor restores the pixels, so an even number of passes
        // leaves no trace.
        View->FlashModelPoints(points, nullptr, true, CountPass, &passes, mode);
        EXPECT_EQ(passes, 4) << mode;
        EXPECT_EQ(View->WindowImage(), before) << mode;
    }
}

TEST_F(Flashing, InputCutsTheFlashAfterTwoPassesAndIsNotLost)
{
    const QImage before = View->WindowImage();
    int passes = 0;
    int keys = 0;
    struct TKeyCounter : QObject {
        int* Keys;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++*Keys;
            // False lets the event go on to the viewport; the filter only counts.
            return false;
        }
    } counter;
    counter.Keys = &keys;
    View->viewport()->installEventFilter(&counter);
    // Fires from the event loop the flash runs, so the key arrives while the flash is under way.
    QTimer::singleShot(0, View->viewport(), [this] {
        QCoreApplication::postEvent(View->viewport(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    });
    const TPoint p[] = {{40, 40}};
    View->FlashDevicePoints(p, 0, &passes, CountPass, false);
    // Cut after a whole pair of passes; stopping after an odd one would leave the discs on the
    // window.
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(View->WindowImage(), before);
    EXPECT_EQ(keys, 0); // held while flashing
    QCoreApplication::processEvents();
    EXPECT_EQ(keys, 1); // and delivered afterwards
    View->viewport()->removeEventFilter(&counter);
}

TEST_F(Flashing, FlashDrawsInTheFlashColour)
{
    int passes = 0;
    QImage during;
    struct TGrab {
        TCustomContainer* View;
        QImage* Image;
    } grab{View.get(), &during};
    auto drawProc = [](TCanvas&, const void* data) {
        auto* g = static_cast<const TGrab*>(data);
        // Keeps the first pass only, as the second one takes the discs away again.
        if (g->Image->isNull())
            *g->Image = g->View->WindowImage();
    };
    (void)passes;
    EXPECT_EQ(Unit.FlashColor(), 0xFF0000u); // blue, as a COLORREF
    const QImage before = View->WindowImage();
    const TPoint p[] = {{150, 80}};
    View->FlashDevicePoints(p, 0, &grab, drawProc, false);
    ASSERT_FALSE(during.isNull());
    // Five discs over the centre: an odd number of not-xors of blue over white
    // leaves blue; the ring between the two outer discs is covered twice.
    ASSERT_EQ(before.pixel(150, 80) & 0xFFFFFF, 0xFFFFFFu);
    // Not-xor of blue over white gives blue, and over blue gives white again. COLORREF has blue in
    // its high byte and QRgb in its low one, so 0xFF0000 reads as 0x0000FF here.
    EXPECT_EQ(during.pixel(150, 80) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(during.pixel(150 - 7, 80) & 0xFFFFFF, 0xFFFFFFu);
    // One pixel further out only the largest disc is left, a single pass of blue.
    EXPECT_EQ(during.pixel(150 - 8, 80) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(during.pixel(170, 80), before.pixel(170, 80)); // outside the discs
}

TEST_F(Flashing, HighlightBringsThePointIntoViewAndRestoresIt)
{
    const TFlatRect before = View->VisibleFlatExtent();
    View->HighlightFlatPoint({before.Xmax + 500, before.Ymin - 300});
    const TFlatPoint c = View->VisibleFlatCenter();
    EXPECT_NEAR(c.X, before.Xmax + 500, 1);
    EXPECT_NEAR(c.Y, before.Ymin - 300, 1);
    EXPECT_TRUE(View->ContentUpdated());

    View->Repaint();
    const QImage shown = View->WindowImage();
    // The point is already the view's centre, so the view need not move and the window can be
    // compared as a whole.
    View->HighlightModelPoint({c.X, c.Y}, nullptr);
    EXPECT_EQ(View->WindowImage(), shown);
}

} // namespace ovl::test
