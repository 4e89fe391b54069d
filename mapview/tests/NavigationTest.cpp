/*
 * Checks the arithmetic of zooming, panning, saved views and scroll bars by comparing the visible
 * flat rectangle, or the scale, with values worked out by hand. The fixture starts its view at 2
 * pixels a unit with the top left corner at (0, 50), so 200 x 100 pixels show X from 0 to 100 and
 * Y from 50 down to 0. Flat Y grows upwards and device Y downwards. Time comes from the fixture's
 * clock, which the tests move by hand because saving views depends on it.
 */
#include "mapview/tests/MapViewFixture.h"
#include "platform/io/MemoryStream.h"

#include <cstring>

namespace ovl::test {

struct Navigation : MapViewFixture {
    void SetUp() override
    {
        MapViewFixture::SetUp(); // a 200 x 100 client area
        View->ZoomToView(2, 1, {0, 50}, asNone);
        // Moves past the 200 ms in which no further view is saved, so the first zoom of a test can
        // save this one.
        Clock.Now += 1000;
        Refreshes = View->ContentCount();
    }
    /// True when a redraw was asked since the last call.
    bool Redrawn()
    {
        // The content count rises here if a redraw was pending. The new count becomes the
        // baseline, so one request is reported once.
        View->UpdateContentAll();
        const bool r = View->ContentCount() != Refreshes;
        Refreshes = View->ContentCount();
        return r;
    }
    // Takes the edges in the order of TFlatRect's own braces: left, top, right, bottom.
    static void ExpectRect(const TFlatRect& r, double xmin, double ymax, double xmax, double ymin)
    {
        EXPECT_NEAR(r.Xmin, xmin, 1e-9);
        EXPECT_NEAR(r.Ymax, ymax, 1e-9);
        EXPECT_NEAR(r.Xmax, xmax, 1e-9);
        EXPECT_NEAR(r.Ymin, ymin, 1e-9);
    }
    int Refreshes = 0;
};

TEST_F(Navigation, ZoomToViewThatChangesNothingDoesNothing)
{
    int changes = 0;
    View->Events().OnScaleChange = [&](TCustomContainer&) { ++changes; };
    // Called for its effect: it uses up a redraw still pending from the set-up, which would spoil
    // the check below.
    Redrawn();
    const size_t saved = View->LastViews().size();
    View->ZoomToView(2, 1, {0, 50}, asNormal);
    View->ZoomToView(0, 1, {5, 5}, asNone); // a zero scale is ignored
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(View->LastViews().size(), saved);
    EXPECT_FALSE(Redrawn());
    View->ZoomToView(4, 1, {0, 50}, asQuick);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Redrawn());
}

TEST_F(Navigation, ZoomFormulasGiveThePartsViews)
{
    // A rectangle that fits by height.
    View->ZoomToRect({10, 30, 30, 20}, 1, asNone);
    EXPECT_DOUBLE_EQ(View->ViewScale(), 10);
    ExpectRect(View->VisibleFlatExtent(), 10, 30, 30, 20);
    // A vertical segment is widened by 0.001 of its height on each side.
    View->ZoomToRect({5, 20, 5, 0}, 1, asNone);
    EXPECT_DOUBLE_EQ(View->ViewScale(), 5);
    const TFlatPoint c = View->VisibleFlatCenter();
    EXPECT_NEAR(c.X, 5, 1e-9);
    EXPECT_NEAR(c.Y, 10, 1e-9);
    // A horizontal one by 0.001 of its width.
    View->ZoomToRect({0, 7, 400, 7}, 1, asNone);
    EXPECT_DOUBLE_EQ(View->ViewScale(), 0.5);
    // A point does nothing.
    View->ZoomToRect({3, 3, 3, 3}, 1, asNone);
    EXPECT_DOUBLE_EQ(View->ViewScale(), 0.5);

    // ZoomToScale keeps the centre.
    View->ZoomToView(2, 1, {0, 50}, asNone);
    View->ZoomToScale(4, 1, asNone);
    const TFlatPoint centre = View->VisibleFlatCenter();
    EXPECT_NEAR(centre.X, 50, 1e-9);
    EXPECT_NEAR(centre.Y, 25, 1e-9);
    // ZoomInCenter keeps the point under the cursor.
    const TPoint at{40, 30};
    const TFlatPoint under = View->CurrentTransformator(nullptr)->PointDeviceToFlat(at);
    // With false the step is a factor of 1.25, from 4 to 5; with true, as below, it is 1.1. The
    // transformator is fetched again after the zoom, as the mapping has changed.
    View->ZoomInCenter(&at, asNone, false);
    EXPECT_NEAR(View->ViewScale(), 5, 1e-9);
    const TFlatPoint still = View->CurrentTransformator(nullptr)->PointDeviceToFlat(at);
    EXPECT_NEAR(still.X, under.X, 1e-9);
    EXPECT_NEAR(still.Y, under.Y, 1e-9);
    View->ZoomOutCenter(nullptr, asNone, true);
    EXPECT_NEAR(View->ViewScale(), 5 / 1.1, 1e-9);
}

TEST_F(Navigation, ZoomXYKeepsTheRowOrColumn)
{
    View->ZoomXYCenter(true, true, nullptr, asNone, false); // AllowScaleXY off: nothing
    EXPECT_DOUBLE_EQ(View->ScaleXY(), 1);
    View->SetAllowScaleXY(true);
    const TPoint at{50, 40};
    const TFlatPoint before = View->CurrentTransformator(nullptr)->PointDeviceToFlat(at);
    View->ZoomXYCenter(false, true, &at, asNone, false);
    EXPECT_DOUBLE_EQ(View->ScaleXY(), 1.25);
    EXPECT_NEAR(View->CurrentTransformator(nullptr)->PointDeviceToFlat(at).Y, before.Y, 1e-9);
    View->ZoomXYCenter(false, false, &at, asNone, false);
    EXPECT_NEAR(View->CurrentTransformator(nullptr)->PointDeviceToFlat(at).X, before.X, 1e-9);
    // The vertical scale is the product of the two: 2 * 1.25 = 2.5 after the first step. The
    // horizontal step changes ViewScale, so ScaleXY must change the opposite way to keep it.
    EXPECT_NEAR(View->ViewScale() * View->ScaleXY(), 2 * 1.25, 1e-9); // vertical scale stays
}

TEST_F(Navigation, PanToPointAboveLeftTakesALargeStep)
{
    const TFlatRect v = View->VisibleFlatExtent(); // 100 x 50 flat units
    TPoint offset{};
    // The point is in device pixels, 30 left of the client area and 10 above it. The view moves by
    // 40 and 20 units, two fifths of its width and height.
    EXPECT_TRUE(View->PanToPoint({-30, -10}, &offset, asNone));
    ExpectRect(View->VisibleFlatExtent(), v.Xmin - 40, v.Ymax + 20, v.Xmax - 40, v.Ymin + 20);
    // The offset is the same move in pixels at scale 2, with Y upwards: -40 * 2 = -80 and 20 * 2 =
    // 40.
    EXPECT_EQ(offset, (TPoint{-80, 40}));
    EXPECT_FALSE(View->PanToPoint({100, 50}, nullptr, asNone));
    const TFlatRect w = View->VisibleFlatExtent();
    // Just 5 pixels beyond the right edge at 200, so the step is 20 units, a fifth of the width,
    // and Y stays.
    EXPECT_TRUE(View->PanToPoint({205, 50}, nullptr, asNone)); // small step right
    ExpectRect(View->VisibleFlatExtent(), w.Xmin + 20, w.Ymax, w.Xmax + 20, w.Ymin);
}

TEST_F(Navigation, CheckInViewMovesOnlyWhenNeeded)
{
    EXPECT_FALSE(View->CheckPointInView(TFlatPoint{100, 0}, asNone)); // on the edge
    EXPECT_FALSE(View->CheckBoundsInView(TFlatRect{10, 40, 20, 30}, asNone));
    // The rectangle lies wholly outside, so the view is centred on it, at (155, 35).
    EXPECT_TRUE(View->CheckBoundsInView(TFlatRect{150, 40, 160, 30}, asNone));
    const TFlatPoint c = View->VisibleFlatCenter();
    EXPECT_NEAR(c.X, 155, 1e-9);
    EXPECT_NEAR(c.Y, 35, 1e-9);
    // 300 x 200 units tripled about the centre (150, 100) is 900 x 600. The height decides the
    // scale, 100 / 600, so the width shown is 1200: from 150 - 600 to 150 + 600.
    EXPECT_TRUE(View->CheckBoundsInView(TFlatRect{0, 200, 300, 0}, asNone)); // too big
    ExpectRect(View->VisibleFlatExtent(), -450, 400, 750, -200);             // three times, fitted
    EXPECT_FALSE(View->CheckBoundsInView(EmptyFlatRect, asNone));
}

TEST_F(Navigation, SavedViewsAreThrottledAndBounded)
{
    const size_t saved = View->LastViews().size();
    View->ZoomToView(3, 1, {0, 0}, asNone); // saves the view before
    View->ZoomToView(4, 1, {0, 0}, asNone); // within 200 ms: not saved
    ASSERT_EQ(View->LastViews().size(), saved + 1);
    EXPECT_DOUBLE_EQ(View->LastView()->ViewScale(), 2);
    // The step numbered i saves the view before it, of scale 4 + i, so the scales 4 to 203 are
    // saved. The oldest are dropped beyond 128, which leaves 76 to 203. A gap of exactly 200 ms is
    // enough to save.
    for (int i = 0; i < 200; ++i) {
        Clock.Now += 200;
        View->ZoomToView(5 + i, 1, {0, 0}, asNone);
    }
    ASSERT_EQ(View->LastViews().size(), 128u);
    EXPECT_DOUBLE_EQ(View->LastViews().front().ViewScale(), 5 + 200 - 128 - 1);
    // Takes the newest entry, of scale 203, off the list.
    View->RestoreLastView();
    EXPECT_DOUBLE_EQ(View->ViewScale(), 5 + 198);
    EXPECT_EQ(View->LastViews().size(), 127u); // restoring saves nothing
}

TEST_F(Navigation, StoredViewIsThirtyTwoBytes)
{
    TBytesStream stream;
    View->StoreView(stream);
    ASSERT_EQ(stream.Size(), 32);
    double values[4];
    std::memcpy(values, stream.Bytes().data(), 32);
    EXPECT_DOUBLE_EQ(values[0], 0);   // Xmin
    EXPECT_DOUBLE_EQ(values[1], 50);  // Ymax
    EXPECT_DOUBLE_EQ(values[2], 100); // Xmax
    EXPECT_DOUBLE_EQ(values[3], 0);   // Ymin

    // Moves far away first, so that the old extent can come only from the stream. The stream
    // stands at its end after writing and has to be rewound.
    View->ZoomToView(8, 1, {-500, 500}, asNone);
    stream.Seek(0, soBeginning);
    View->RestoreView(stream, false);
    ExpectRect(View->VisibleFlatExtent(), 0, 50, 100, 0);

    // Four zeros make a rectangle without size, which leaves the view as it was. The 8 extra bytes
    // show that reading stops after 32.
    TBytesStream zeros(std::vector<uint8_t>(40, 0));
    View->RestoreView(zeros, false); // only consumes its 32 bytes
    EXPECT_EQ(zeros.Position(), 32);
    ExpectRect(View->VisibleFlatExtent(), 0, 50, 100, 0);
    TBytesStream shortStream(std::vector<uint8_t>(10, 0));
    EXPECT_ANY_THROW(View->RestoreView(shortStream, false));
}

TEST_F(Navigation, ScrollBarsFollowTheExtentAndScroll)
{
    auto view = MakeView(200, 100);
    view->SetScrollBars(ssBoth);
    view->Events().OnGetFullExtent = [](TCustomContainer&, TFlatRect& r) { r = {0, 100, 1000, 0}; };
    view->ZoomToView(1, 1, {0, 100}, asNone);
    // Read from the view and not assumed to be 200, since scroll bars may take part of the client
    // area.
    const int cw = view->ClientWidth();
    const TPoint page = view->ScrollPage();
    // The bar's range of 16000 stands for the full extent of 1000 units: a client width of 200
    // would give a page of 3200.
    EXPECT_EQ(page.X, int(std::lround(cw / 1000.0 * 16000)));
    EXPECT_EQ(view->ScrollPos().X, 0);
    const TFlatRect before = view->VisibleFlatExtent();
    view->ScrollMessage(TCustomContainer::ScrollSmallForward, true, 0);
    // A small step is a fiftieth of the page. With a page of 3200 that is 64 positions, or 4
    // units.
    EXPECT_NEAR(view->VisibleFlatExtent().Xmin - before.Xmin, 1000.0 * page.X / 50 / 16000, 1e-6);
    // Positions are whole numbers, so the step back is reckoned from this rounded position and
    // need not return exactly to the start.
    const TPoint pos = view->ScrollPos();
    view->ScrollMessage(TCustomContainer::ScrollSmallBack, true, 0);
    EXPECT_NEAR(view->VisibleFlatExtent().Xmin, 1000.0 * (pos.X - page.X / 50.0) / 16000, 1e-6);
    view->ScrollMessage(7, true, 0); // bottom: the right end
    // The tolerance is one bar position, 0.0625 units.
    EXPECT_NEAR(view->VisibleFlatExtent().Xmax, 1000, 1000.0 / 16000);

    // A full extent no larger than the view gives a full thumb.
    view->Events().OnGetFullExtent = [&](TCustomContainer& v, TFlatRect& r) {
        r = v.VisibleFlatExtent();
    };
    // The handler was replaced without any move of the view, so the bars are told to update.
    view->UpdateScrollBars();
    EXPECT_EQ(view->ScrollPage(), (TPoint{16000, 16000}));
    EXPECT_EQ(view->ScrollPos(), (TPoint{0, 0}));
}

TEST_F(Navigation, ManualMoveSteps)
{
    EXPECT_DOUBLE_EQ(View->ManualMoveOffset(0), 5);
    EXPECT_DOUBLE_EQ(View->ManualMoveOffset(ssShift), 50);
    EXPECT_DOUBLE_EQ(View->ManualMoveOffset(ssAlt), 0.5);
    // Shift wins over Alt: together they give 50, not 0.5 or the plain 5.
    EXPECT_DOUBLE_EQ(View->ManualMoveOffset(ssAlt | ssShift), 50);
}

} // namespace ovl::test
