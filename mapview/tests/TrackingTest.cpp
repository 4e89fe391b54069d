/*
 * Drives the map view's interactive tracking with scripted mouse and key input and checks the
 * figures it returns. A track call returns only when its figure is finished or an exception ends
 * it, so a test queues its input with Script first and then starts the track, during which the
 * stages run. Expected points come from the same pixels through Flat. The exception type tells how
 * a track failed: EEscapeAbort for a cancel, EPointTracked for a click where a drag was wanted,
 * EAbort for other quiet ends. Small view subclasses replace the snapping where a test needs it to
 * fail or to hit a known point.
 */
#include "base/gui/KeyState.h"
#include "mapview/modes/TrackExceptions.h"
#include "mapview/modes/TrackHandler.h"
#include "mapview/tests/TrackingFixture.h"
#include "platform/gdi/Bitmap.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"

#include <QImage>
#include <QWheelEvent>

#include <cmath>
#include <functional>
#include <optional>

namespace ovl::test {

namespace {

using Tracking = TrackingFixture;

// The tolerance is absolute, in flat units, so points that reached the same place through
// different conversions still count as equal.
void ExpectFlat(const TFlatPoint& a, const TFlatPoint& b)
{
    EXPECT_NEAR(a.X, b.X, 1e-9);
    EXPECT_NEAR(a.Y, b.Y, 1e-9);
}

// Covers both ways to give a second point, and the distance at which a release stops being part of
// a click and becomes that point.
TEST_F(Tracking, TwoPointFiguresFromADragOrTwoClicks)
{
    // A drag gives the rectangle at the release.
    Script({[&] {
        // Press, move and release share one stage: while the button is held, Move sends plain
        // events and leaves the real cursor alone.
        Press(10, 10);
        Move(60, 40);
        Release(60, 40);
    }});
    TFlatRect r = View->TrackFlatRectangle(0, 0, nullptr);
    EXPECT_DOUBLE_EQ(r.Xmin, Flat(10, 10).X);
    EXPECT_DOUBLE_EQ(r.Xmax, Flat(60, 40).X);
    // Flat y grows upwards and device y downwards, so the upper pixel row, 10, gives Ymax and row
    // 40 gives Ymin.
    EXPECT_DOUBLE_EQ(r.Ymax, Flat(10, 10).Y);
    EXPECT_DOUBLE_EQ(r.Ymin, Flat(60, 40).Y);
    // A click at one place and a second 100 pixels away.
    Script({[&] { Click(20, 20); }, [&] { Click(120, 70); }});
    r = View->TrackFlatRectangle(0, 0, nullptr);
    EXPECT_DOUBLE_EQ(r.Xmin, Flat(20, 20).X);
    EXPECT_DOUBLE_EQ(r.Xmax, Flat(120, 70).X);
    // A circle whose release lies 4 pixels from the centre goes on with
    // clicks; 6 pixels away the release is the second point.
    Script({[&] {
                Press(50, 50);
                Release(54, 50);
            },
            [&] {
                // Still tracking with one point shows that the release at (54, 50) was not taken
                // as the second point.
                EXPECT_TRUE(View->Tracking());
                EXPECT_EQ(View->TrackedCount(), 1);
                Click(50, 80);
            }});
    TFlatCircle c = View->TrackFlatCircle(nullptr);
    ExpectFlat(c.Center, Flat(50, 50));
    // The second click is 80 - 50 = 30 pixels straight below the centre; dividing by the scale
    // turns pixels into flat units.
    EXPECT_DOUBLE_EQ(c.Radius, 30 / View->ViewScale());
    Script({[&] {
        Press(50, 50);
        Release(56, 50);
    }});
    c = View->TrackFlatCircle(nullptr);
    EXPECT_DOUBLE_EQ(c.Radius, 6 / View->ViewScale());
}

// Each case puts the second click too close to the first for its kind of figure. The track then
// ends with EPointTracked instead of returning a tiny figure.
TEST_F(Tracking, ClicksWhereADragWasAskedRaisePointTracked)
{
    const struct {
        const char* Name;
        std::function<void(TCustomContainer&)> Track;
        // Offset in pixels of the second click from (30, 30). The case with 40 and 2 clicks at
        // (70, 32): wide enough, but too flat to be a rectangle.
        int Dx, Dy;
    } cases[] = {
        {"zoom rectangle 1 px", [](TCustomContainer& v) { v.TrackZoomRectangle(nullptr); }, 1, 1},
        {"rectangle 2 px in y", [](TCustomContainer& v) { v.TrackFlatRectangle(0, 0, nullptr); },
         40, 2},
        {"circle below 2 px",
         [](TCustomContainer& v) { v.TrackFlatSelectCircle(nullptr, true, {}); }, 1, 0},
        {"segment |dx|+|dy| 2", [](TCustomContainer& v) { v.TrackFlatSegment(3, nullptr); }, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Two clicks: release-always kinds take the release as the second point.
        Script({[&] { Click(30, 30); }, [&] { Click(30 + c.Dx, 30 + c.Dy); }});
        EXPECT_THROW(c.Track(*View), EPointTracked);
        // The exception must leave the view out of tracking, as a track still running would refuse
        // the one the next case starts.
        EXPECT_FALSE(View->Tracking());
    }
}

// Follows figures without a fixed number of points through the input that ends, shortens or
// cancels them: Enter, Backspace, Escape and the right button.
TEST_F(Tracking, OpenEndedFiguresAndTheirKeys)
{
    // Enter after three clicks: a polyline of three points.
    Script({[&] {
        Click(10, 10);
        Click(50, 10);
        Click(50, 60);
        Key(Qt::Key_Return);
    }});
    auto line = View->TrackFlatPolyline(3, nullptr);
    ASSERT_EQ(line->PointNumber(), 3);
    // Points are read by part and index, both from 0, so (0, 2) is the third click.
    EXPECT_DOUBLE_EQ(line->GetPoint(0, 2).Y, Flat(50, 60).Y);
    // Enter after one point is too few: the silent abort, not a cancel.
    Script({[&] {
        Click(10, 10);
        Key(Qt::Key_Return);
    }});
    // EXPECT_THROW with EAbort would also accept a type derived from it, so EEscapeAbort is caught
    // first and reported as a failure.
    try {
        View->TrackFlatPolyline(3, nullptr);
        ADD_FAILURE() << "no abort";
    } catch (const EEscapeAbort&) {
        ADD_FAILURE() << "a cancel";
    } catch (const EAbort&) {
        // Swallowed: the abort the test waits for.
    }
    // Backspace with one point does nothing; with three it takes the third.
    Script({[&] {
                Click(10, 10);
                Key(Qt::Key_Backspace);
            },
            [&] {
                // The count is read in a new stage, after the view has handled the Backspace. The
                // only point is still there.
                EXPECT_EQ(View->TrackedCount(), 1);
                Click(20, 10);
                Click(30, 30);
                Key(Qt::Key_Backspace);
            },
            [&] {
                // One point and two clicks made three, and Backspace took the last, leaving two.
                EXPECT_EQ(View->TrackedCount(), 2);
                Click(40, 40);
                Click(10, 40);
                // A right click finishes a polygon.
                Press(10, 40, Qt::RightButton);
                Release(10, 40, Qt::RightButton);
            }});
    auto polygon = View->TrackFlatPolygon(5, nullptr);
    // Two points were left and two clicks followed, which makes four. The right click ends the
    // polygon without adding a point of its own.
    EXPECT_EQ(polygon->PointNumber(), 4);
    // Escape cancels.
    Script({[&] {
        Click(10, 10);
        Key(Qt::Key_Escape);
    }});
    EXPECT_THROW(View->TrackFlatPolygon(5, nullptr), EEscapeAbort);
    EXPECT_FALSE(View->Tracking());
    // A right click on a point track cancels it.
    Script({[&] {
        Press(10, 40, Qt::RightButton);
        Release(10, 40, Qt::RightButton);
    }});
    // A single point has nothing to finish, so here the right button means cancel, unlike in the
    // polygon above.
    EXPECT_THROW(View->TrackFlatPoint(nullptr), EEscapeAbort);
}

// Runs the same two scripts for both selection rules, as the choice between inside only and
// touching must not change how the polygon is entered.
TEST_F(Tracking, SelectionPolygonsEndByEnterOrARightClick)
{
    for (const bool insideOnly : {true, false}) {
        SCOPED_TRACE(insideOnly ? "inside only" : "touching");
        Script({[&] {
            Click(10, 10);
            Click(60, 10);
            Click(60, 50);
            Key(Qt::Key_Return);
        }});
        auto polygon = View->TrackFlatSelectPolygon(5, nullptr, insideOnly, {});
        ASSERT_TRUE(polygon);
        EXPECT_EQ(polygon->PointNumber(), 3);
        EXPECT_FALSE(View->Tracking());
        Script({[&] {
                    Click(10, 10);
                    Click(60, 10);
                    Click(90, 90);
                    Key(Qt::Key_Backspace);
                },
                [&] {
                    // Three clicks less the one Backspace took. The next click then supplies the
                    // third corner again.
                    EXPECT_EQ(View->TrackedCount(), 2);
                    Click(60, 50);
                    Press(60, 50, Qt::RightButton);
                    Release(60, 50, Qt::RightButton);
                }});
        polygon = View->TrackFlatSelectPolygon(5, nullptr, insideOnly, {});
        ASSERT_TRUE(polygon);
        EXPECT_EQ(polygon->PointNumber(), 3);
        // The third corner is the click at (60, 50), so the removed point at (90, 90) did not stay
        // in the polygon.
        EXPECT_DOUBLE_EQ(polygon->GetPoint(0, 2).Y, Flat(60, 50).Y);
    }
}

// The same input has two meanings: it ends a figure with an open number of points, but gives a
// rectangle its two points.
TEST_F(Tracking, DoubleClickEndsAPolylineAndAddsToARectangle)
{
    // A double click: press, release, then the double press and its release.
    auto doubleClick = [this](int x, int y) {
        Click(x, y);
        QTest::mouseDClick(Port(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        Release(x, y);
    };
    int finished = 0;
    // Counts the finish notifications, which tell a track finished by Enter from one ended by a
    // double click.
    View->InputEvents().OnTrackedObject = [&](TCustomContainer&, const TFlatPoint&) { ++finished; };
    Script({[&] {
        Click(10, 10);
        doubleClick(60, 10);
    }});
    auto line = View->TrackFlatPolyline(3, nullptr);
    // The two points are (10, 10) and (60, 10): the second press of the double click adds no third
    // point on top of the second.
    ASSERT_EQ(line->PointNumber(), 2);
    EXPECT_DOUBLE_EQ(line->GetPoint(0, 1).X, Flat(60, 10).X);
    EXPECT_EQ(finished, 0) << "a double click ends the track, it does not finish it";
    Script({[&] {
        Click(10, 10);
        Click(60, 10);
        Key(Qt::Key_Return);
    }});
    View->TrackFlatPolyline(3, nullptr);
    EXPECT_EQ(finished, 1) << "Enter finishes it";
    // The handler refers to the local counter, and the view outlives this function, so it is taken
    // off here.
    View->InputEvents().OnTrackedObject = nullptr;
    // The double click's presses are clicks of the rectangle: both at one
    // place make a click, not a drag.
    Script({[&] { doubleClick(60, 10); }});
    // Both presses fall on (60, 10), so the rectangle has no size and ends like two clicks at one
    // place.
    EXPECT_THROW(View->TrackFlatRectangle(0, 0, nullptr), EPointTracked);
}

// With Ctrl held a new point is turned about the one before it to the nearest 15 degree direction,
// and its distance is kept.
TEST_F(Tracking, CtrlStepsDirectionsBy15Degrees)
{
    if (!TestKeysAreHeldNow())
        GTEST_SKIP() << "Ctrl is read as held now, from the display server's keyboard";
    Script({[&] {
        Click(20, 50);
        // Ctrl held at the second press: (10, -1) pixels from the first point.
        QTest::mousePress(Port(), Qt::LeftButton, Qt::ControlModifier, QPoint(30, 49));
        QTest::mouseRelease(Port(), Qt::LeftButton, Qt::ControlModifier, QPoint(30, 49));
        Key(Qt::Key_Return);
    }});
    auto line = View->TrackFlatPolyline(3, nullptr);
    ASSERT_EQ(line->PointNumber(), 2);
    const TModelPoint a = line->GetPoint(0, 0);
    const TModelPoint b = line->GetPoint(0, 1);
    EXPECT_NEAR(b.Y, a.Y, 1e-9);
    // The offset (10, -1) lies about 5.7 degrees from horizontal, nearer to 0 than to 15, so y
    // stays as it was. The length stays the square root of 101, about 10.05 pixels, rather than
    // falling to 10.
    EXPECT_NEAR(b.X - a.X, std::hypot(10.0, 1.0) / View->ViewScale(), 1e-9);
}

// Points of a finished track can start the next one, and a second track begun inside a running one
// is refused without harming it.
TEST_F(Tracking, KeptPointsAndRefusedNestedTracks)
{
    Script({[&] {
        Click(10, 10);
        Click(30, 10);
        Key(Qt::Key_Return);
    }});
    View->TrackFlatPolyline(3, nullptr);
    // Asked for after the first track has ended, while the state still holds its two points.
    View->TrackState().SetKeepPointsBeforeNextTrack(true);
    bool refused = false;
    // This stage runs inside the polyline's track, so the point track it asks for is a nested one
    // without a push and gets EAbort.
    Script({[&] {
        try {
            View->TrackFlatPoint(nullptr);
        } catch (const EAbort&) {
            // The refusal is what the test looks for below.
            refused = true;
        }
        EXPECT_EQ(View->TrackFigure(), tfPolyline) << "the running track keeps its kind";
        Click(30, 40);
        Key(Qt::Key_Return);
    }});
    auto line = View->TrackFlatPolyline(3, nullptr);
    EXPECT_TRUE(refused);
    // Two kept points and one new click make three.
    EXPECT_EQ(line->PointNumber(), 3);
    // Kept once only.
    Script({[&] {
        Click(30, 40);
        Key(Qt::Key_Return);
    }});
    // The request was used up by the track before. One click alone is too few for a polyline; with
    // the three points kept again it would have made four and succeeded.
    EXPECT_THROW(View->TrackFlatPolyline(3, nullptr), EAbort);
}

/// Records the constructions asked for and runs a nested point track for
/// the one of Space.
class TRecordingHandler : public ITrackHandler {
public:
    explicit TRecordingHandler(TCustomContainer& view) : FView(view) {}
    // Takes the number of the command from the view and records it. For 21 it sets the running
    // track aside, tracks one point, and brings the first track back. Without the push the nested
    // track would be refused, and without the pop the polyline would not get its points back.
    void TrackConstruction(TCustomContainer& sender, TFlatPoint& point, const void*) override
    {
        Commands.push_back(sender.TrackPointsPopupMenuVariant());
        if (Commands.back() == 21) {
            FView.TrackPush();
            CountAfterPush = FView.TrackedCount();
            Nested = FView.TrackFlatPoint(nullptr);
            // Read after the nested track has returned but before the pop, so the state set aside
            // is still on the stack.
            StackWhileNested = FView.TrackStackCount();
            FView.TrackPop();
        }
        (void)point;
    }
    void AfterPaint(TCustomContainer&) override {}
    void Notify(TCustomContainer&, int, void*) override {}
    void SnapPosition(TCustomContainer&, TFlatPoint&, TFlatPoint&) override {}

    std::vector<int> Commands;
    TFlatPoint Nested{};
    // The -1 here and below means that the construction did not run, which a count of 0 could not
    // tell.
    int StackWhileNested = -1;
    int CountAfterPush = -1;

private:
    TCustomContainer& FView;
};

// Sends each command key during one polyline track, then a construction with a track inside it,
// and then edits the same polyline by commands. The final line shows that the outer track survived
// all of this.
TEST_F(Tracking, CommandsReachTheTrackHandler)
{
    TRecordingHandler handler(*View);
    View->SetTrackHandler(&handler);
    // The order matters: the expected command numbers below follow it one for one, from Insert as
    // 10 and key 1 as 19 to key 0 as 18.
    const Qt::Key keys[] = {Qt::Key_Insert, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,
                            Qt::Key_6,      Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0};
    std::deque<std::function<void()>> stages = {[&] { Click(10, 10); }};
    // One stage for each key lets the view handle a command before the next key comes. The key is
    // captured by value because the loop variable is gone when the stage runs.
    for (Qt::Key key : keys)
        stages.push_back([this, key] { Key(key); });
    // Space: a construction that tracks a point of its own inside.
    stages.push_back([&] { Key(Qt::Key_Space); });
    // Answers the point track that Space started, so this click must not appear in the polyline.
    stages.push_back([&] { Click(70, 70); });
    stages.push_back([&] {
        EXPECT_TRUE(View->Tracking());
        // Only (10, 10) is there: the pop restored the outer track, and neither the keys nor the
        // nested click added to it.
        EXPECT_EQ(View->TrackedCount(), 1);
        Click(40, 10);
        Click(40, 40);
        View->SetTrackPointsPopupMenuVariant(2); // delete the last point
    });
    stages.push_back([&] {
        // One point and two clicks made three, and the command took the last.
        EXPECT_EQ(View->TrackedCount(), 2);
        Move(90, 20);
        View->SetTrackPointsPopupMenuVariant(1); // the point under the cursor, then finish
    });
    Script(std::move(stages));
    auto line = View->TrackFlatPolyline(3, nullptr);
    // Twelve commands for eleven keys and Space; the menu commands 1 and 2 are carried out by the
    // view and do not reach the handler.
    EXPECT_EQ(handler.Commands, (std::vector<int>{10, 19, 11, 12, 13, 14, 20, 15, 16, 17, 18, 21}));
    ExpectFlat(handler.Nested, Flat(70, 70));
    EXPECT_EQ(handler.StackWhileNested, 1);
    EXPECT_EQ(handler.CountAfterPush, 0) << "a push clears the current state";
    EXPECT_EQ(View->TrackStackCount(), 0);
    ASSERT_EQ(line->PointNumber(), 3);
    EXPECT_DOUBLE_EQ(line->GetPoint(0, 2).X, Flat(90, 20).X);
    // Command 0 cancels.
    Script({[&] { View->SetTrackPointsPopupMenuVariant(0); }});
    EXPECT_THROW(View->TrackFlatPolyline(3, nullptr), EEscapeAbort);
    // The handler is a local that goes before the view does, so the view must let go of it.
    View->SetTrackHandler(nullptr);
    // Push and pop do nothing without a track or a stack.
    View->TrackPush();
    View->TrackPop();
    EXPECT_FALSE(View->Tracking());
}

// During a track the wheel still zooms the view, while a press of the right button belongs to the
// track and is not passed on to the view's own mouse event.
TEST_F(Tracking, TheWheelReachesTheViewAndTheRightButtonDoesNot)
{
    int rightPresses = 0;
    View->InputEvents().OnMouseDown = [&](TCustomContainer&, int button, unsigned, int, int) {
        if (button == mbRight)
            ++rightPresses;
    };
    const double scale = View->ViewScale();
    Script({[&] {
        Click(10, 10);
        QWheelEvent wheel(QPointF(50, 50), Port()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Port(), &wheel);
        Press(20, 20, Qt::RightButton);
        Key(Qt::Key_Return);
    }});
    // Only one point was clicked, too few for a polyline, so the track ends by an abort. The test
    // looks at what the wheel and the button left behind.
    EXPECT_THROW(View->TrackFlatPolyline(3, nullptr), EAbort);
    EXPECT_GT(View->ViewScale(), scale);
    EXPECT_EQ(rightPresses, 0);
}

// Takes a picture in the middle of a drag and looks for the band at exact columns, then checks
// that the end of the track removed it.
TEST_F(Tracking, RubberBandsLandOnTheirPixels)
{
    QImage during;
    // A rectangle from (20, 20) to (80, 60) with two inner vertical lines.
    Script({[&] {
                // The button stays down until the next stage has taken its picture, as the release
                // would end the track.
                Press(20, 20);
                Move(80, 60);
            },
            [&] {
                // What a paint of the view shows.
                View->Repaint();
                during = View->WindowImage();
                Release(80, 60);
            }});
    View->TrackFlatRectangle(2, 0, nullptr);
    const QRgb black = qRgb(0, 0, 0);
    // The not-xor dotted pen blackens every other pixel of the white map.
    auto column = [&](int x, int y0, int y1) {
        // Adds one for each black pixel of column x, from y0 up to but not including y1.
        int dark = 0;
        for (int y = y0; y < y1; ++y)
            dark += during.pixel(x, y) == black;
        return dark;
    };
    // Rows 21 to 58 leave out the corners. Of these 38 pixels a dotted line blackens about 19, so
    // more than 10 proves a line without depending on where the dots start.
    EXPECT_GT(column(20, 21, 59), 10);
    EXPECT_GT(column(40, 21, 59), 10); // 20 + 60 x 1/3
    EXPECT_GT(column(60, 21, 59), 10); // 20 + 60 x 2/3
    // Column 50 lies between the inner lines at 40 and 60, and column 90 right of the edge at 80.
    EXPECT_EQ(column(50, 21, 59), 0);
    EXPECT_EQ(column(90, 21, 59), 0);
    // After the track the band is gone.
    const QImage after = View->WindowImage();
    // A pixel of the former left edge must look like one at (5, 5), which the band did not touch.
    EXPECT_EQ(after.pixel(20, 30), after.pixel(5, 5));
}

// A track must notice from inside its own loop that its view is gone or hidden, and leave by an
// exception instead of waiting for more input.
TEST_F(Tracking, AViewDestroyedOrHiddenDuringATrackEndsItQuietly)
{
    // Starts the track, while View is emptied by the second stage. After that this pointer must
    // not be used.
    TCustomContainer* view = View.get();
    Script({[&] { Click(10, 10); }, [&] { View.reset(); }});
    EXPECT_THROW(view->TrackFlatPolyline(3, nullptr), EAbort);
    EXPECT_FALSE(View);
    // The second half and the end of the test need a living view again.
    View = MakeView(200, 100);
    Script({[&] { View->hide(); }});
    EXPECT_THROW(View->TrackFlatPoint(nullptr), EAbort);
    // A hidden view still exists, so unlike the destroyed one it can be asked about its state.
    EXPECT_FALSE(View->Tracking());
}

TEST_F(Tracking, FiguresSetUpBeforeTheirTrackLeaveADestroyedViewAlone)
{
    // Each sets the track up and puts it back afterwards: not on a view
    // that died inside the track.
    const std::function<void(TCustomContainer&)> tracks[] = {
        [](TCustomContainer& view) { view.TrackFlatRectangle(2, 3, nullptr); },
        [](TCustomContainer& view) { view.TrackZoomRectangle(nullptr); },
    };
    for (const auto& track : tracks) {
        TCustomContainer* view = View.get();
        Script({[&] { View.reset(); }});
        EXPECT_THROW(track(*view), EAbort);
        EXPECT_FALSE(View);
        // The loop takes its raw pointer from View at the start of each round, so the destroyed
        // view is replaced here.
        View = MakeView(200, 100);
    }
}

namespace {

/// A view whose grid snapping fails while it is on.
class TFailingSnapView : public TCustomContainer {
public:
    using TCustomContainer::TCustomContainer;
    // Keeps the switch in this class, so the test can read in what position a failed call left it.
    bool SnapToGrid() const override { return FSnap; }
    void SetSnapToGrid(bool value) override { FSnap = value; }
    void PointSnapToGrid(TFlatPoint&, bool) override
    {
        // Fails only while snapping is on. As it starts off, an exception shows that Shift had
        // turned it on for the call.
        if (FSnap)
            throw Exception("snapping failed");
    }

private:
    bool FSnap = false;
};

} // namespace

// Shift reverses grid snapping while a point is accepted. The old setting must come back even if
// the snapping throws, or the view would go on with it reversed.
TEST_F(Tracking, GridSnappingTurnedByShiftComesBackWhenItFails)
{
    if (!TestKeysAreHeldNow())
        GTEST_SKIP() << "Shift is read as held now, from the display server's keyboard";
    TFailingSnapView view(Unit);
    view.resize(100, 100);
    view.show();
    // Shift held, as the last input said.
    QTest::mouseMove(view.viewport(), QPoint(5, 5));
    QTest::mousePress(view.viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));
    QTest::mouseRelease(view.viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));
    // Without Shift seen as held the snapping would stay off and nothing would throw, so the rest
    // would prove nothing.
    ASSERT_TRUE(IsShiftDown(true));
    TFlatPoint p{1, 1};
    bool continueTracking = true;
    EXPECT_THROW(view.AcceptTrackedPoint(p, continueTracking), Exception);
    // Off before the call, turned on by Shift for it, and off again after the exception.
    EXPECT_FALSE(view.SnapToGrid());
    // Shift let go for the tests that follow.
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(IsShiftDown(true));
}

namespace {

/// A view that snaps every tracked point to Target: by the grid or to the
/// nearest point of a figure.
class TSnappingView : public TCustomContainer {
public:
    // byGrid chooses which of the two overrides moves the point; the other leaves it alone.
    TSnappingView(TMapViewUnit& unit, bool byGrid) : TCustomContainer(unit), FByGrid(byGrid) {}
    // While empty, neither way of snapping changes a point.
    std::optional<TFlatPoint> Target;
    void PointSnapToGrid(TFlatPoint& point, bool) override
    {
        if (FByGrid && Target)
            point = *Target;
    }
    TFlatPoint SnapToNearestPoint(const TFlatPoint& point, const void*) override
    {
        return !FByGrid && Target ? *Target : point;
    }

private:
    bool FByGrid;
};

} // namespace

// Clicks at (20, 20) and lets the view snap the point to (50, 40). The shape of the mark there
// tells which kind of snap took it.
TEST_F(Tracking, ASnappedPointIsMarkedWhereTheSnapTookIt)
{
    const QRgb black = qRgb(0, 0, 0);
    const struct {
        const char* Name;
        bool ByGrid;
        bool Snaps;
        bool Square; ///< (50 +- 3, 40): the grid's mark
        bool Circle; ///< (50 +- 5, 40): the figure point's mark
    } cases[] = {
        {"grid", true, true, true, false},
        {"figure point", false, true, false, true},
        {"left where it was", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto owned = std::make_unique<TSnappingView>(Unit, c.ByGrid);
        // View keeps the object by its base type, so this pointer is what reaches Target after
        // ownership has moved.
        TSnappingView* view = owned.get();
        View = Prepare(std::move(owned), 200, 100);
        // Flat asks the view now in View, so the target can be worked out only after the new view
        // is in place.
        if (c.Snaps)
            view->Target = Flat(50, 40);
        Script({[&] { Click(20, 20); }});
        const TFlatPoint p = View->TrackFlatPoint(nullptr);
        ExpectFlat(p, c.Snaps ? Flat(50, 40) : Flat(20, 20));
        View->Repaint();
        const QImage image = View->WindowImage();
        // The square's sides are at 50 - 3 = 47 and 50 + 3 = 53, the circle's at 45 and 55, so
        // neither mark can pass for the other.
        EXPECT_EQ(image.pixel(47, 40) == black, c.Square);
        EXPECT_EQ(image.pixel(53, 40) == black, c.Square);
        EXPECT_EQ(image.pixel(45, 40) == black, c.Circle);
        EXPECT_EQ(image.pixel(55, 40) == black, c.Circle);
        EXPECT_NE(image.pixel(50, 40), black) << "the marks are outlines";
    }
}

// A track state belongs to one view: it cannot be made without one or filled from another view's
// state.
TEST_F(Tracking, StateCopiesStayInTheirView)
{
    EXPECT_THROW(TTrackState(nullptr), Exception);
    auto other = MakeView(50, 50);
    TTrackState mine(View.get());
    TTrackState theirs(other.get());
    theirs.AddPoint() = {1, 2};
    EXPECT_THROW(mine.CopyFrom(&theirs), Exception);
    TTrackState source(View.get());
    source.SetFigure(tfPolygon);
    source.AddPoint() = {3, 4};
    source.SetKeepPointsBeforeNextTrack(true);
    mine.CopyFrom(&source);
    EXPECT_EQ(mine.Figure(), tfPolygon);
    EXPECT_EQ(mine.Count(), 1);
    // The figure and its points are copied, but the request to keep points is not.
    EXPECT_FALSE(mine.KeepPointsBeforeNextTrack());
    mine.CopyFrom(nullptr);
    // Copying from null is allowed and empties the state of the point it had just taken over.
    EXPECT_EQ(mine.Count(), 0);
}

} // namespace
} // namespace ovl::test
