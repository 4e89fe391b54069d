// The content refresh on its own, without a window: requests, locks, the
// phases of a redraw cut into slices by a clock the test moves, failures.

#include "mapview/view/ContainerRefresh.h"

#include "geometry/primitives/RectMath.h"
#include "mapview/tests/MapViewFixture.h"
#include "mapview/view/ContentPhases.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"

#include <functional>
#include <memory>

namespace ovl::test {

namespace {

/// The content bitmap's rectangle the requests are clipped to.
constexpr TRect Bounds{0, 0, 128, 64};

/// Draws Items items of CostPerItem ticks each on the clock, stopping at the
/// deadline; counts the phases it ran.
class TClockedPhases : public TContentPhases {
public:
    TClockedPhases(TManualClock& clock, int items) : FClock(clock), FItems(items) {}

    // Resets Drawn but not Starts: a redraw that starts over draws its items again from zero,
    // while Starts keeps the number of beginnings.
    void Start(bool eraseBackground) override
    {
        ++Starts;
        Erased = eraseBackground;
        Drawn = 0;
    }

    // The deadline is looked at before each item. From tick 0 with a deadline of 10 and one tick
    // per item, ten items are drawn and the eleventh look returns false. Drawn is kept, so the
    // next call goes on with item eleven. Once the last item is drawn the result is true, even if
    // the deadline has been reached by then.
    bool Draw(TTickCount deadline) override
    {
        // Throws before an item is drawn, so a failing slice leaves the clock where it was.
        if (Fail)
            throw Exception("drawing failed");
        while (Drawn < FItems) {
            if (FClock.Ticks() >= deadline)
                return false;
            ++Drawn;
            // Drawing itself moves the clock, so a slice ends after the same item on every run,
            // however fast the machine is.
            FClock.Now += CostPerItem;
        }
        return true;
    }

    void Finish() override { ++Finishes; }

    int Starts = 0;
    int Finishes = 0;
    int Drawn = 0;
    bool Erased = false;
    bool Fail = false;
    TTickCount CostPerItem = 1;

private:
    // The same clock the fixture computes its deadlines from; it has to outlive the phases.
    TManualClock& FClock;
    int FItems;
};

struct ContainerRefreshTest : testing::Test {
    TManualClock Clock;
    TContainerRefresh Refresh{clWhite};

    /// One slice of budget ticks on the refresh's own pending rectangle.
    TContainerRefresh::TSliceResult Slice(TClockedPhases& phases, TTickCount budget)
    {
        // RunSlice takes an absolute tick, not a length. Drawing has moved Now meanwhile, so a
        // second slice of 10 runs from tick 10 to tick 20.
        return Refresh.RunSlice(phases, Clock.Now + budget);
    }
};

TEST_F(ContainerRefreshTest, RequestsAreClippedToTheContent)
{
    struct Case {
        const char* Name;
        TRect Rect;
        bool Starts;
        TRect Pending; ///< when it starts
    };
    // Clipping takes the inner edge on each side: {-5, 40, 200, 80} within {0, 0, 128, 64} becomes
    // {0, 40, 128, 64}. A rectangle with nothing left after that asks for no redraw.
    const Case cases[] = {
        {"inside", {10, 10, 20, 20}, true, {10, 10, 20, 20}},
        {"partly outside", {-5, 40, 200, 80}, true, {0, 40, 128, 64}},
        {"entirely outside", {200, 0, 300, 10}, false, EmptyRect},
        {"empty", EmptyRect, false, EmptyRect},
    };
    for (const Case& c : cases) {
        // A new refresh for each case, since requests merge and a rectangle left pending by one
        // case would widen the next.
        TContainerRefresh refresh(clWhite);
        EXPECT_EQ(refresh.Request(c.Rect, Bounds, true), c.Starts) << c.Name;
        if (c.Starts)
            EXPECT_EQ(refresh.UpdateRect(), c.Pending) << c.Name;
        else
            EXPECT_TRUE(IsEmptyRect(refresh.UpdateRect())) << c.Name;
        EXPECT_EQ(refresh.NeedsDrawing(), c.Starts) << c.Name;
    }
}

TEST_F(ContainerRefreshTest, RedrawRunsItsPhasesAcrossSlices)
{
    EXPECT_TRUE(Refresh.Finished());
    EXPECT_FALSE(Refresh.NeedsDrawing());
    ASSERT_TRUE(Refresh.Request({0, 0, 50, 50}, Bounds, true));
    // A request only records the rectangle; the redraw counts as started once a slice has run.
    EXPECT_FALSE(Refresh.Started());
    EXPECT_EQ(Refresh.UpdateSmooth(), INT_MAX);

    TClockedPhases phases(Clock, 25);
    // The 25 items fall into slices of 10, 10 and 5.
    auto slice = Slice(phases, 10);
    EXPECT_TRUE(slice.StartedNow);
    EXPECT_FALSE(slice.Finished);
    EXPECT_TRUE(phases.Erased);
    EXPECT_EQ(phases.Drawn, 10);
    EXPECT_TRUE(Refresh.Started());
    // The rectangle stays pending until the last slice, so a redraw cut short still knows what it
    // has to cover.
    EXPECT_EQ(Refresh.UpdateRect(), (TRect{0, 0, 50, 50}));

    slice = Slice(phases, 10);
    EXPECT_FALSE(slice.StartedNow);
    EXPECT_FALSE(slice.Finished);
    EXPECT_EQ(phases.Drawn, 20);

    // Runs from tick 20 to tick 25 and ends by running out of items, before its deadline of 30.
    slice = Slice(phases, 10);
    EXPECT_TRUE(slice.Finished);
    EXPECT_EQ(phases.Drawn, 25);
    EXPECT_EQ(phases.Starts, 1);
    EXPECT_EQ(phases.Finishes, 1);
    EXPECT_EQ(Refresh.ContentCount(), 1);
    EXPECT_TRUE(IsEmptyRect(Refresh.UpdateRect()));
    EXPECT_TRUE(Refresh.Finished());
    EXPECT_FALSE(Refresh.NeedsDrawing());
}

TEST_F(ContainerRefreshTest, NoTimeLimitDrawsToTheEndInOneSlice)
{
    Refresh.Request(Bounds, Bounds, false);
    TClockedPhases phases(Clock, 1000);
    // Passed straight to RunSlice, because Slice would add the current tick to it.
    const auto slice = Refresh.RunSlice(phases, NoTimeLimit);
    EXPECT_TRUE(slice.StartedNow);
    EXPECT_TRUE(slice.Finished);
    EXPECT_FALSE(phases.Erased);
    EXPECT_EQ(phases.Drawn, 1000);
}

TEST_F(ContainerRefreshTest, RequestDuringRedrawMergesAndStartsOver)
{
    Refresh.Request({0, 0, 10, 10}, Bounds, true);
    TClockedPhases phases(Clock, 30);
    Slice(phases, 10);
    ASSERT_TRUE(Refresh.Started());

    // Abandons the redraw under way: its ten drawn items are lost, and the next slice calls Start
    // again.
    EXPECT_TRUE(Refresh.Request({20, 20, 30, 30}, Bounds, false));
    EXPECT_FALSE(Refresh.Started());
    // The merge is the bounding rectangle, so it also takes in the gap between (10, 10) and (20,
    // 20), which neither request asked for.
    EXPECT_EQ(Refresh.UpdateRect(), (TRect{0, 0, 30, 30}));
    const auto slice = Slice(phases, 10);
    EXPECT_TRUE(slice.StartedNow);
    EXPECT_FALSE(phases.Erased) << "the last request decides";
    EXPECT_EQ(phases.Starts, 2);
    // Redraws that never reached their end count too: the first was abandoned and the second has
    // drawn 10 of 30 items.
    EXPECT_EQ(Refresh.ContentCount(), 2);
}

TEST_F(ContainerRefreshTest, LockMergesRequestsIntoOne)
{
    Refresh.Lock();
    EXPECT_TRUE(Refresh.IsLocked());
    // False means that no redraw may begin now, not that the rectangle is dropped; it is collected
    // until the last unlock.
    EXPECT_FALSE(Refresh.Request({0, 0, 10, 10}, Bounds, true));
    EXPECT_FALSE(Refresh.Request({30, 5, 40, 20}, Bounds, true));
    EXPECT_FALSE(Refresh.NeedsDrawing());
    Refresh.Lock();
    EXPECT_FALSE(Refresh.Unlock()) << "an inner lock issues nothing";
    // True tells the caller that requests were collected and that it now has to request their
    // union itself.
    EXPECT_TRUE(Refresh.Unlock());
    EXPECT_EQ(Refresh.UpdateRect(), (TRect{0, 0, 40, 20}));
    EXPECT_FALSE(Refresh.Unlock()) << "no lock held";
    // The view requests the rectangle again: one redraw of the union.
    EXPECT_TRUE(Refresh.Request(Refresh.UpdateRect(), Bounds, Refresh.EraseBackground()));
    TClockedPhases phases(Clock, 5);
    // Slice adds Clock.Now again, so the deadline comes out as exactly NoTimeLimit.
    Slice(phases, NoTimeLimit - Clock.Now);
    EXPECT_EQ(Refresh.ContentCount(), 1);
}

TEST_F(ContainerRefreshTest, LockBeforeTheStartForgetsThePendingRectangle)
{
    Refresh.Request({0, 0, 10, 10}, Bounds, true);
    Refresh.Lock();
    EXPECT_TRUE(IsEmptyRect(Refresh.UpdateRect()));
    EXPECT_FALSE(Refresh.EraseBackground());
    // The lock forgot the earlier rectangle and nothing was requested under it, so there is
    // nothing for the caller to request again.
    EXPECT_FALSE(Refresh.Unlock());
    // The redraw requested stands, now over the whole view.
    EXPECT_TRUE(Refresh.NeedsDrawing());

    TContainerRefresh started(clWhite);
    started.Request({0, 0, 10, 10}, Bounds, true);
    TClockedPhases phases(Clock, 100);
    // Five of the 100 items are drawn, which leaves the redraw started but unfinished when the
    // lock comes.
    started.RunSlice(phases, Clock.Now + 5);
    started.Lock();
    EXPECT_EQ(started.UpdateRect(), (TRect{0, 0, 10, 10})) << "a started redraw keeps it";
    // The rectangle that was kept has to be requested again, hence true although no request came
    // under the lock.
    EXPECT_TRUE(started.Unlock());
}

TEST_F(ContainerRefreshTest, FailedSliceWaitsForTheNextRequest)
{
    Refresh.Request(Bounds, Bounds, true);
    TClockedPhases phases(Clock, 10);
    phases.Fail = true;
    EXPECT_THROW(Slice(phases, 100), Exception);
    // The exception passes through RunSlice, and whoever ran the slice reports it here. Afterwards
    // NeedsDrawing is false, so the same failing redraw is not tried over and over.
    Refresh.Fail();
    EXPECT_TRUE(Refresh.Failed());
    EXPECT_FALSE(Refresh.NeedsDrawing());
    EXPECT_FALSE(Refresh.Finished());

    phases.Fail = false;
    // A new request of any size clears the failure, here a single pixel; the redraw then begins
    // with Start instead of resuming.
    EXPECT_TRUE(Refresh.Request({0, 0, 1, 1}, Bounds, false));
    EXPECT_FALSE(Refresh.Failed());
    EXPECT_TRUE(Slice(phases, 100).Finished);
    EXPECT_EQ(phases.Starts, 2);
}

TEST_F(ContainerRefreshTest, ValidateCompletesWithoutDrawing)
{
    Refresh.Request(Bounds, Bounds, true);
    // Drops the pending rectangle and counts the redraw as done without running a phase, so
    // ContentCount stays at 0.
    Refresh.Validate();
    EXPECT_TRUE(Refresh.Finished());
    EXPECT_FALSE(Refresh.NeedsDrawing());
    EXPECT_TRUE(IsEmptyRect(Refresh.UpdateRect()));
    EXPECT_EQ(Refresh.ContentCount(), 0);
}

TEST_F(ContainerRefreshTest, HoldsNest)
{
    // A release without a hold returns false and must not push the count below zero, or the two
    // holds that follow would not balance their two releases.
    EXPECT_FALSE(Refresh.ReleaseResize());
    Refresh.HoldResize();
    Refresh.HoldResize();
    EXPECT_FALSE(Refresh.ReleaseResize());
    EXPECT_TRUE(Refresh.ResizeHeld());
    EXPECT_TRUE(Refresh.ReleaseResize());
    EXPECT_FALSE(Refresh.ResizeHeld());

    {
        const TCounterScope outer = Refresh.Updating();
        EXPECT_TRUE(Refresh.IsUpdating());
        try {
            // Destroyed while the exception unwinds, which gives back its own count only; the
            // outer scope still holds the update.
            const TCounterScope inner = Refresh.Updating();
            throw Exception("inner");
        } catch (const Exception&) {
            EXPECT_TRUE(Refresh.IsUpdating());
        }
    }
    EXPECT_FALSE(Refresh.IsUpdating());
}

TEST_F(ContainerRefreshTest, MemoryCopiesTheContentOncePerPaint)
{
    int resized = 0;
    const std::function<void()> onResize = [&resized] { ++resized; };
    TContainerBitmaps& bitmaps = Refresh.Bitmaps();
    TBitmap& content = bitmaps.Content();
    EXPECT_EQ(content.Width(), TContainerRefresh::InitialContentSize);
    EXPECT_EQ(&bitmaps.PaintSource(content), &content);

    bitmaps.BeginPaint();
    // The first call in a paint fits memory to the content's size, reports that through onResize
    // and copies the pixels.
    TBitmap& memory = bitmaps.Memory(content, onResize);
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(memory.Width(), content.Width());
    EXPECT_EQ(memory.Canvas().Pixel(3, 3), content.Canvas().Pixel(3, 3));
    // Makes memory differ from the content, so that a second copy would show by wiping the black
    // pixel out.
    memory.Canvas().SetPixel(3, 3, clBlack);
    EXPECT_EQ(&bitmaps.Memory(content, onResize), &memory);
    EXPECT_EQ(memory.Canvas().Pixel(3, 3), COLORREF(clBlack)) << "not copied again within a paint";
    EXPECT_EQ(&bitmaps.PaintSource(content), &memory);

    // Memory drawn in the last paint no longer counts: the content is the source again until
    // Memory is called.
    bitmaps.BeginPaint();
    EXPECT_EQ(&bitmaps.PaintSource(content), &content);
    bitmaps.Memory(content, onResize);
    EXPECT_EQ(resized, 1) << "same size: no resize";
    EXPECT_NE(memory.Canvas().Pixel(3, 3), COLORREF(clBlack)) << "a new paint copies anew";
    EXPECT_EQ(bitmaps.DrawCount(), 2);
}

TEST_F(ContainerRefreshTest, APaintIsOwedToTheScreenOnlyWhenMemoryCoversItUnclipped)
{
    // A 64 x 64 content (white) under a screen of screenSize (black); the
    // paint marks memory's (40, 40) green. Owed, the screen keeps black
    // until settled; copied, it shows the paint at once, where not clipped.
    struct {
        const char* Name;
        int ScreenSize;
        bool DrawOnMemory;
        bool Clipped; // to (0, 0)-(20, 20)
        bool Owed;
    } cases[] = {
        {"memory over the whole screen", 48, true, false, true},
        {"a clipped screen", 48, true, true, false},
        {"a screen larger than memory", 80, true, false, false},
        {"a paint without memory", 48, false, false, false},
    };
    for (const auto& c : cases) {
        // The cases share the fixture's bitmaps, so each one puts in a black screen of its own
        // first.
        TContainerBitmaps& bitmaps = Refresh.Bitmaps();
        TBitmap& content = bitmaps.Content();
        auto made = std::make_unique<TBitmap>(c.ScreenSize, c.ScreenSize, pf32bit);
        made->Canvas().Brush().SetColor(clBlack);
        made->Canvas().FillRect({0, 0, c.ScreenSize, c.ScreenSize});
        bitmaps.ReplaceScreen(std::move(made));
        // Taken after the move, since ReplaceScreen now owns the bitmap.
        TBitmap& screen = *bitmaps.Screen();
        if (c.Clipped)
            screen.Canvas().Handle().IntersectClipRect(0, 0, 20, 20);
        bitmaps.BeginPaint();
        TBitmap* memory = nullptr;
        if (c.DrawOnMemory) {
            memory = &bitmaps.Memory(content, nullptr);
            memory->Canvas().SetPixel(40, 40, clLime);
        }
        bitmaps.ShowPaint(content);
        bitmaps.EndPaint();
        // The clip is lifted before the checks, as (40, 40) lies outside it.
        if (c.Clipped)
            screen.Canvas().Handle().SelectClipRgn(nullptr);
        EXPECT_EQ(bitmaps.ScreenOwed(), c.Owed) << c.Name;
        EXPECT_EQ(bitmaps.Shown(), c.Owed ? memory : &screen) << c.Name;
        const COLORREF painted = c.DrawOnMemory ? COLORREF(clLime) : COLORREF(clWhite);
        // (10, 10) lies within the clip as well, so it turns white wherever the paint was copied
        // at once.
        EXPECT_EQ(screen.Canvas().Pixel(10, 10), c.Owed ? COLORREF(clBlack) : COLORREF(clWhite))
            << c.Name;
        EXPECT_EQ(screen.Canvas().Pixel(40, 40), c.Owed || c.Clipped ? COLORREF(clBlack) : painted)
            << c.Name;
        bitmaps.SettleScreen();
        EXPECT_FALSE(bitmaps.ScreenOwed()) << c.Name;
        // Settling copies only what is owed. In the clipped case nothing is, so (40, 40) stays
        // black although the clip is gone.
        EXPECT_EQ(screen.Canvas().Pixel(40, 40), c.Clipped ? COLORREF(clBlack) : painted)
            << c.Name << ": settled";
    }
}

} // namespace

} // namespace ovl::test
