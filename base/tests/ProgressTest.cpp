/*
 * Checks how a progress service turns nested operations into bar positions, hook calls and abort
 * exceptions. The fixture plugs in a platform whose clock and Escape key are plain fields, and
 * records each displayed position, so a test drives time and keys by hand and then reads what was
 * shown. Later tests go through the free functions and the scoped helpers, which work on one
 * shared service. Each of those must therefore close what it opens, or the next test would start
 * inside a running operation.
 */
#include "base/Progress.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {
namespace {

/// A platform whose clock the test moves and whose Escape key it presses.
struct FakePlatform : TProgressPlatform {
    // Borrowed from the fixture: the service owns the platform, so these pointers let a test go on
    // changing the clock and the key after handing it over.
    std::uint32_t* Ticks;
    bool* Escape;
    int* Busy;
    FakePlatform(std::uint32_t* ticks, bool* escape, int* busy)
        : Ticks(ticks), Escape(escape), Busy(busy)
    {
    }
    std::uint32_t TickCount() override { return *Ticks; }
    TDateTime Now() override { return 1.5; }
    void BeginBusy() override { ++*Busy; }
    void EndBusy() override { --*Busy; }
    bool EscapePressed() override { return *Escape; }
};

class ProgressTest : public ::testing::Test {
protected:
    ProgressTest()
    {
        // The members are already initialised when the constructor body runs, so their addresses
        // can be passed on even though they are declared below P.
        P.SetPlatform(std::make_unique<FakePlatform>(&FTicks, &FEscape, &FBusy));
        P.OnProgressPosition = [this](int pos) { FShown.push_back(pos); };
    }

    TProgressService P;
    std::uint32_t FTicks = 5000;
    bool FEscape = false;
    // Begins minus ends of the busy state; zero after the last EndProgress means the calls were
    // balanced.
    int FBusy = 0;
    std::vector<int> FShown;
};

// 1000 positions in 100 steps refresh once per 10 positions. Zero steps, and also a single step
// over 10 positions, refresh at each position. The clock stands still, so time adds no refreshes.
TEST_F(ProgressTest, StepsSetHowOftenTheDisplayRefreshes)
{
    struct Case {
        int Count, Steps;
        std::size_t Refreshes;
    };
    for (const Case& c : {Case{1000, 100, 100}, Case{1000, 0, 1000}, Case{10, 1, 10}}) {
        SCOPED_TRACE(testing::Message() << c.Count << " " << c.Steps << " " << c.Refreshes);
        FShown.clear();
        P.BeginProgress(c.Count, "x", c.Steps);
        for (int i = 1; i <= c.Count; ++i)
            P.SetProgressPosition(i);
        P.EndProgress();
        EXPECT_EQ(FShown.size(), c.Refreshes) << c.Count << "/" << c.Steps;
    }
}

// Time runs from BeginProgress at 5000: at 5060 nothing is due, at 5101 the hook runs, and
// position 4 at the same tick does not run it again.
TEST_F(ProgressTest, TickHookRunsAtMostEvery100Milliseconds)
{
    int ticks = 0;
    P.OnProgressTick = [&] { ++ticks; };
    P.BeginProgress(1000, "x", 10);
    P.SetProgressPosition(1);
    FTicks += 60;
    P.SetProgressPosition(2);
    EXPECT_EQ(ticks, 0);
    FTicks += 41;
    P.SetProgressPosition(3);
    P.SetProgressPosition(4);
    EXPECT_EQ(ticks, 1);
    // The hook renewed the tick, so the refresh still waits for its step.
    EXPECT_TRUE(FShown.empty());
    P.EndProgress();
}

// The slice 0-99 counts as 100 positions and the nested count of 9 as ten parts, so position 9
// shows 9 * 100 / 10 = 90. The last part is filled only by EndProgress.
TEST_F(ProgressTest, RangeMapsTheNestedOperationIntoItsSlice)
{
    P.BeginProgress(300, "outer", 0);
    P.BeginProgressRange(0, 99);
    // An open range hands the bar to the next operation, so none counts as running until that one
    // begins.
    EXPECT_FALSE(P.IsProgressRunning());
    P.BeginProgress(9, "inner", 0);
    P.SetProgressPosition(9);
    EXPECT_EQ(P.GetProgressPosition(), 9);
    EXPECT_EQ(FShown.back(), 90);
    P.SetProgressPosition(50); // clamped to the inner count
    EXPECT_EQ(FShown.back(), 90);
    P.EndProgress();
    EXPECT_EQ(FShown.back(), 99);
    P.EndProgressRange();
    // Closing the range leaves the outer operation at the range's end, ready to continue from
    // there.
    EXPECT_EQ(P.Position(), 99);
    EXPECT_TRUE(P.IsProgressRunning());

    P.BeginProgressRange(200, 150); // "to" below "from": both ends 200
    P.BeginProgress(4, "inner", 0);
    P.EndProgress();
    EXPECT_EQ(FShown.back(), 200);
    P.EndProgressRange();
    P.EndProgress();
    EXPECT_EQ(FBusy, 0);
}

// Without a range, a nested operation leaves the outer position alone: 4 survives the nested 70
// and the step of 5. Back at level 1, steps add to the position and a negative one is raised to 0.
TEST_F(ProgressTest, DeeperOperationsChangeOnlyTheCaption)
{
    P.BeginProgress(10, "outer", 0);
    P.SetProgressPosition(4);
    P.BeginProgress(100, "nested", 0);
    P.SetProgressPosition(70);
    P.StepProgress(5);
    EXPECT_EQ(P.Caption(), "nested");
    P.SetProgressText("ignored below level 1");
    EXPECT_EQ(P.Caption(), "nested");
    P.EndProgress();
    EXPECT_EQ(P.Position(), 4);
    P.StepProgress(3);
    EXPECT_EQ(P.Position(), 7);
    P.SetProgressPosition(-5);
    EXPECT_EQ(P.Position(), 0);
    P.EndProgress();
    P.EndProgress(); // unbalanced: ignored
    EXPECT_EQ(P.Level(), 0);
}

// A negative count becomes 0. Only the outermost operation fires the hooks and switches the busy
// state, so "b" leaves no event.
TEST_F(ProgressTest, BeginAndEndHooksAndBusyCursor)
{
    std::vector<std::string> events;
    P.ProgressAbortEnabled = true;
    P.OnProgressBegin = [&](int count, const std::string& caption, bool abortEnabled) {
        events.push_back(caption + std::to_string(count) + (abortEnabled ? "+" : "-"));
    };
    P.OnProgressEnd = [&] { events.push_back("end"); };
    P.BeginProgress(-3, "a", 0);
    EXPECT_EQ(P.Count(), 0);
    EXPECT_EQ(FBusy, 1);
    P.BeginProgress(5, "b", 0);
    P.EndProgress();
    P.EndProgress();
    EXPECT_EQ(FBusy, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"a0+", "end"}));
}

// A query that returns without throwing lets the work go on; only an exception from it stops the
// operation.
TEST_F(ProgressTest, EscapeRunsTheQueryOnlyWhenAbortIsEnabled)
{
    int asked = 0;
    P.OnProgressAbortQuery = [&] { ++asked; };
    FEscape = true;
    P.BeginProgress(10, "x", 0);
    P.SetProgressPosition(1);
    EXPECT_EQ(asked, 0);
    P.ProgressAbortEnabled = true;
    P.SetProgressPosition(2);
    EXPECT_EQ(asked, 1);
    P.EndProgress();
}

// RequestProgressAbort merely records the wish; the query runs inside the next
// SetProgressPosition, so the exception skips ++done.
TEST_F(ProgressTest, AbortExceptionsTravelToTheWorkAndBatchesTellThemApart)
{
    P.ProgressAbortEnabled = true;
    P.OnProgressAbortQuery = [] { throw EProgressAbortAll(); };
    int done = 0;
    for (int item = 0; item < 3; ++item) {
        P.BeginProgress(10, "item", 0);
        try {
            P.RequestProgressAbort();
            P.SetProgressPosition(1);
            ++done;
        } catch (const EProgressAbortAll& e) {
            EXPECT_EQ(e.Message(), "Операция прервана");
            // The break skips the EndProgress after the try block, so the level has to be closed
            // here.
            P.EndProgress();
            break;
        }
        P.EndProgress();
    }
    EXPECT_EQ(done, 0);
    EXPECT_EQ(P.Level(), 0);
    EXPECT_EQ(FBusy, 0);
}

// Closing an operation or a range moves the bar but asks nothing: the
// scopes that close them run as the stack unwinds, where a raise would end
// the program. The abort waits for the next position.
TEST_F(ProgressTest, AnAbortIsNotAskedWhileOperationsClose)
{
    P.ProgressAbortEnabled = true;
    P.OnProgressAbortQuery = [] { throw EProgressAbortCur(); };
    P.BeginProgress(100, "outer", 0);
    P.BeginProgressRange(0, 50);
    P.BeginProgress(10, "inner", 0);
    P.RequestProgressAbort();
    EXPECT_NO_THROW(P.EndProgress());
    EXPECT_EQ(FShown.back(), 50);
    EXPECT_NO_THROW(P.EndProgressRange());
    // The request outlived both closings and is asked only now.
    EXPECT_THROW(P.SetProgressPosition(70), EProgressAbortCur);
    P.EndProgress();
    EXPECT_EQ(P.Level(), 0);
}

// Ending the operation that holds the range drops the range too, so "y" gets the whole bar.
TEST_F(ProgressTest, RangeLeftOpenDoesNotOutliveTheOperation)
{
    P.BeginProgress(10, "x", 0);
    P.BeginProgressRange(0, 5);
    P.EndProgress(); // an abort skipped EndProgressRange
    P.BeginProgress(10, "y", 0);
    EXPECT_TRUE(P.IsProgressRunning());
    P.EndProgress();
}

// A zero count gives 0 percent instead of a division by zero. The remaining time is elapsed * (100
// - 25) / 25: 65.432 s * 3 = 196.296 s, shown as 3:16.2 because tenths are cut, not rounded. With
// 0 percent or a negative time the text is empty.
TEST(ProgressTextTest, PercentElapsedAndRemainingTexts)
{
    EXPECT_DOUBLE_EQ(ProgressPercent(25, 200), 12.5);
    EXPECT_EQ(ProgressPercent(5, 0), 0.0);
    EXPECT_EQ(FormatProgressPercent(12.5), "12,5%");
    EXPECT_EQ(FormatProgressPercent(0), "0,0%");
    const TDateTime elapsed = EncodeTime(0, 1, 5, 432);
    EXPECT_EQ(FormatProgressTime(elapsed), "0:01:05.4  с");
    // A quarter done after 1:05.432: three times as long to go.
    EXPECT_EQ(FormatProgressRemaining(elapsed, 25), "0:03:16.2  с");
    EXPECT_EQ(FormatProgressRemaining(elapsed, 0), "");
    EXPECT_EQ(FormatProgressTime(-1), "");
}

TEST(ProgressServiceTest, FreeCallsUseTheThreadsService)
{
    BeginProgress(4, "free", 0);
    StepProgress(3);
    EXPECT_EQ(GetProgressPosition(), 3);
    EXPECT_TRUE(IsProgressRunning());
    EndProgress();
    EXPECT_FALSE(IsProgressRunning());
}

TEST(ProgressServiceTest, ScopedOperationsCloseOnEveryExitAndInactiveOnesShowNothing)
{
    try {
        // The object needs a name: a temporary would close the operation at the end of this
        // statement.
        const TScopedProgress Progress(10, "scoped", 0);
        Progress.Step(2);
        Progress.SetPosition(7);
        EXPECT_EQ(GetProgressPosition(), 7);
        throw Exception("stop");
    } catch (const Exception&) {
        // Swallowed: the exception only leaves the scope; the bar is checked below.
    }
    EXPECT_FALSE(IsProgressRunning());
    const TScopedProgress Inactive(10, "hidden", 0, false);
    Inactive.Step(1);
    EXPECT_FALSE(IsProgressRunning());
}

TEST(ProgressServiceTest, ScopedOperationsClampCountsBeyondAnInt)
{
    // The cast comes before the multiplication, which would overflow an int. Cutting 6442450941 to
    // 32 bits would give 2147483645, so the exact comparison tells clamping from truncation.
    const TScopedProgress Progress(std::int64_t(INT32_MAX) * 3, "huge", 0);
    EXPECT_EQ(ProgressService().Count(), INT32_MAX);
}

TEST(ProgressServiceTest, ScopedRangesReleaseTheBarOnEveryExit)
{
    const TScopedProgress Outer(100, "outer", 0);
    try {
        const TScopedProgressRange Range(20, 60);
        EXPECT_FALSE(IsProgressRunning());
        throw Exception("stop");
    } catch (const Exception&) {
        // Swallowed: the exception only leaves the scope; the bar is checked below.
    }
    EXPECT_TRUE(IsProgressRunning());
    // Leaving the scope moves the bar to the range's end, although no nested operation ran and an
    // exception caused the exit.
    EXPECT_EQ(ProgressService().Position(), 60);
    {
        const TScopedProgressRange Inactive(70, 80, false);
        EXPECT_TRUE(IsProgressRunning());
    }
    EXPECT_EQ(ProgressService().Position(), 60);
}

} // namespace
} // namespace ovl::test
