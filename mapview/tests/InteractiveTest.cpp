/*
 * Runs the view's interactive commands (zooming by click or rectangle, panning, steering a master
 * view from an overview) with scripted mouse input, and checks the resulting scale and origin. A
 * tracking command returns when its gesture ends, so each test queues the gesture with Script
 * before starting the command. Expected results come from plain arithmetic or from a second view
 * moved by direct calls. Rectangles are converted to flat coordinates before the command changes
 * the view they refer to.
 */
#include "geometry/primitives/RectMath.h"
#include "mapview/modes/TrackExceptions.h"
#include "mapview/tests/TrackingFixture.h"
#include "testsupport/gui/WidgetDriver.h"

namespace ovl::test {

namespace {

struct Interactive : TrackingFixture {
    // Starts equal to View and receives the direct calls that a gesture should match; the overview
    // test uses it as the master instead.
    std::unique_ptr<TCustomContainer> Twin;

    void SetUp() override
    {
        TrackingFixture::SetUp();
        // Animations run on the clock: it must move.
        Clock.Step = 50;
        Twin = MakeView(200, 100);
        for (TCustomContainer* v : {View.get(), Twin.get()})
            v->ZoomToView(2, 1, {10, 60}, asNone);
    }
    void TearDown() override
    {
        Twin.reset();
        TrackingFixture::TearDown();
    }
    /// The flat rectangle a zoom drag over drag (client pixels) gives: its
    /// second corner fitted to the client's aspect.
    TFlatRect ZoomRectOf(const TRect& drag)
    {
        const TRect fitted = FitRectToAspect(drag, 200, 100);
        TFlatRect r{Flat(drag.Left, drag.Top).X, Flat(drag.Left, drag.Top).Y,
                    Flat(fitted.Right, fitted.Bottom).X, Flat(fitted.Right, fitted.Bottom).Y};
        // Device y runs down and flat y up, so the corners of a drag can come out swapped.
        NormalizeFlatRect(r);
        return r;
    }
    void ExpectSameView(TCustomContainer& a, TCustomContainer& b)
    {
        EXPECT_NEAR(a.ViewScale(), b.ViewScale(), 1e-12);
        EXPECT_NEAR(a.ViewOrigin().X, b.ViewOrigin().X, 1e-9);
        EXPECT_NEAR(a.ViewOrigin().Y, b.ViewOrigin().Y, 1e-9);
    }
};

TEST_F(Interactive, ZoomInByClickOrRectangle)
{
    Script({[&] { Click(50, 30); }});
    View->TrackZoomIn();
    const TPoint at{50, 30};
    Twin->ZoomInCenter(&at, asNormal, false);
    ExpectSameView(*View, *Twin);
    EXPECT_NEAR(View->ViewScale(), 2 * 1.25, 1e-12);

    // A drag: the rectangle fitted to the client's aspect.
    Script({[&] {
        Press(20, 20);
        Move(120, 70);
        Release(120, 70);
    }});
    const TFlatRect expected = ZoomRectOf({20, 20, 120, 70});
    // Copies the view reached by the click, so that the twin starts the second step from the same
    // place.
    Twin->ZoomToView(View->ViewScale(), 1, View->ViewOrigin(), asNone);
    View->TrackZoomIn();
    Twin->SetVisibleFlatExtent(expected);
    ExpectSameView(*View, *Twin);

    // At the largest scale nothing is tracked.
    View->SetMaxScale(View->ViewScale());
    bool tracked = false;
    Script({[&] { tracked = View->Tracking(); }});
    View->TrackZoomIn();
    // The command returns without running the script, so the script must run here; otherwise
    // tracked would stay false without having been tested.
    Drain();
    EXPECT_FALSE(tracked);
}

TEST_F(Interactive, ZoomOutShowsTheViewInsideTheRectangle)
{
    Script({[&] {
        Press(50, 25);
        Move(150, 75);
        Release(150, 75);
    }});
    const TFlatRect r = ZoomRectOf({50, 25, 150, 75});
    const TFlatRect v = View->VisibleFlatExtent();
    const double k = (r.Xmax - r.Xmin) / (v.Xmax - v.Xmin);
    const TFlatPoint o = View->ViewOrigin();
    View->TrackZoomOut();
    // The drag covers 50 of 100 flat units, so k is 0.5 and the scale drops from 2 to 1. The
    // origin goes from 10,60 to -40,85, which puts the old view at pixels 50,25 to 150,75, exactly
    // the rectangle.
    EXPECT_NEAR(View->ViewScale(), 2 * k, 1e-12);
    EXPECT_NEAR(View->ViewOrigin().X, o.X - (r.Xmin - o.X) / k, 1e-9);
    EXPECT_NEAR(View->ViewOrigin().Y, o.Y - (r.Ymax - o.Y) / k, 1e-9);

    // A click zooms out by 1.25 about it.
    Twin->ZoomToView(View->ViewScale(), 1, View->ViewOrigin(), asNone);
    Script({[&] { Click(40, 40); }});
    View->TrackZoomOut();
    const TPoint at{40, 40};
    Twin->ZoomOutCenter(&at, asNormal, false);
    ExpectSameView(*View, *Twin);
}

TEST_F(Interactive, DragPanMovesTheOriginAndEscapeLeavesIt)
{
    const TFlatPoint o = View->ViewOrigin();
    // TrackPan takes over a button that is already down, so the press comes before it and just the
    // move and release are scripted.
    Press(50, 50);
    Script({[&] {
        Move(70, 60);
        Release(70, 60);
    }});
    View->TrackPan(true, mbLeft);
    EXPECT_NEAR(View->ViewOrigin().X, o.X - 20 / 2.0, 1e-9);
    EXPECT_NEAR(View->ViewOrigin().Y, o.Y + 10 / 2.0, 1e-9);

    const TFlatPoint kept = View->ViewOrigin();
    Press(50, 50);
    Script({[&] {
        Move(90, 90);
        Key(Qt::Key_Escape);
    }});
    // Escape leaves the pan by an exception, with the origin as it was before. The button is still
    // down then, hence the release after it.
    EXPECT_THROW(View->TrackPan(true, mbLeft), EAbort);
    Release(90, 90);
    EXPECT_EQ(View->ViewOrigin().X, kept.X);
    EXPECT_EQ(View->ViewOrigin().Y, kept.Y);

    // The middle button pans from the view's own dispatch.
    Script({[&] {
        Move(40, 50);
        Release(40, 50, Qt::MiddleButton);
    }});
    // The whole pan happens inside this press. Dragging 10 pixels left at scale 2 moves the origin
    // 5 units right.
    Press(50, 50, Qt::MiddleButton);
    EXPECT_NEAR(View->ViewOrigin().X, kept.X + 10 / 2.0, 1e-9);

    // Pan: the pan starts where the next press is.
    const TFlatPoint before = View->ViewOrigin();
    // Two steps: the first gives Pan the press it waits for, the second drags once the pan has
    // begun.
    Script({[&] { Press(100, 50); },
            [&] {
                Move(100, 30);
                Release(100, 30);
            }});
    View->Pan();
    EXPECT_NEAR(View->ViewOrigin().X, before.X, 1e-9);
    EXPECT_NEAR(View->ViewOrigin().Y, before.Y - 20 / 2.0, 1e-9);
    EXPECT_EQ(View->ForceCursor(), 0);
}

TEST_F(Interactive, AnOverviewSteersItsMaster)
{
    // View is the overview of Twin, which shows a part of it.
    Twin->ZoomToView(8, 1, {30, 50}, asNone);
    View->SetMasterContainer(Twin.get());
    View->ZoomToView(2, 1, {0, 80}, asNone);
    Script({[&] {
        Press(20, 20);
        Move(60, 60);
        Release(60, 60);
    }});
    const TFlatRect r = ZoomRectOf({20, 20, 60, 60});
    View->MasterSelect();
    // Starts from the same view the master had, so that both fit the rectangle from equal
    // conditions.
    auto expected = MakeView(200, 100);
    expected->ZoomToView(8, 1, {30, 50}, asNone);
    expected->SetVisibleFlatExtent(r);
    ExpectSameView(*Twin, *expected);

    // Dragging the master's frame by (10, 5) overview pixels.
    const TFlatRect frame = Twin->VisibleFlatExtent();
    const TRect device = View->CurrentTransformator(nullptr)->RectFlatToDevice(frame);
    const double scale = Twin->ViewScale();
    // Two pixels inside the frame's corner, so that the press lands on the frame. The drag then
    // ends at 12,7 from the corner, a shift of 10,5.
    Press(device.Left + 2, device.Top + 2);
    Script({[&] {
        Move(device.Left + 12, device.Top + 7);
        Release(device.Left + 12, device.Top + 7);
    }});
    View->MasterPan();
    const TFlatRect moved = View->CurrentTransformator(nullptr)->RectDeviceToFlat(
        {device.Left + 10, device.Top + 5, device.Right + 10, device.Bottom + 5});
    EXPECT_DOUBLE_EQ(Twin->ViewScale(), scale);
    // The origin is the top left corner of the visible area, hence Xmin and Ymax.
    EXPECT_NEAR(Twin->ViewOrigin().X, moved.Xmin, 1e-9);
    EXPECT_NEAR(Twin->ViewOrigin().Y, moved.Ymax, 1e-9);
    // TearDown destroys Twin before View, so the link to it is cut first.
    View->SetMasterContainer(nullptr);
}

} // namespace
} // namespace ovl::test
