/*
 * Tests the data that map views share through their unit, from its setup to its end, and what a
 * view draws over its map. The startup tests build a unit of their own and end it themselves,
 * because the order of setup, use and finalising is what they check. The others use the view of
 * the fixture, with a fake document and clock where content or time matters. Idle passes and freed
 * results are counted in integers owned by the test, which must outlive the objects that count in
 * them.
 */
#include "base/CodeTiming.h"
#include "base/Log.h"
#include "base/packs/ObjectPack.h"
#include "mapview/tests/MapViewFixture.h"
#include "mapview/view/ContainerTaskResult.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Startup.h"
#include "platform/ui/IdleService.h"
#include "testsupport/TestFolder.h"

#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

/// A mode that counts its idle passes.
class TIdleMode : public TContainerModeHandler {
public:
    // The count travels as the mode's data and comes back through Data().
    TIdleMode(const TContainerModeClass& cls, TModeContainer* view, void* count)
        : TContainerModeHandler(cls, view, count)
    {
    }
    // The cast holds only if the mode was registered or selected with the address of an int.
    void Idle() override { ++*static_cast<int*>(Data()); }
};

// One static object serves all callers, so its address can stand for the mode. The factory calls
// this function again and so must not run before cls is initialised.
const TContainerModeClass& IdleModeClass()
{
    static const TContainerModeClass cls("TIdleMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TIdleMode>(IdleModeClass(), view, data);
    });
    return cls;
}

/// Paints a square and counts its views while drawing.
class TSquareResult : public TContainerTaskResult {
public:
    explicit TSquareResult(int& freed) : FFreed(freed) {}
    // Counting in the destructor lets a test see when the view frees a result, even with no
    // pointer to it left.
    ~TSquareResult() override { ++FFreed; }
    void Draw(TCanvas& canvas, TCoordinateTransformator& t) override
    {
        // Noted while drawing, since the container is null again afterwards.
        Seen = Container();
        SeenFont = canvas.Font().Name();
        SeenFontHeight = canvas.Font().Height();
        const TRect r = t.RectFlatToDevice({10, 20, 20, 10});
        // The canvas takes colours with red in the low byte, so 0x00FFFF is yellow and reads as
        // 0xFFFF00 in a QImage.
        canvas.Brush().SetColor(0x00FFFF);
        canvas.FillRect(r);
    }
    void Execute() override {}
    TCustomContainer* Seen = nullptr;
    std::string SeenFont;
    int SeenFontHeight = 0;

private:
    int& FFreed;
};

} // namespace

TEST(MapViewUnitStartup, MakesAndFreesTheSharedData)
{
    TIdleService idle;
    TMapViewUnit unit;
    TStartupList list;
    AddMapViewUnit(list, unit, &idle);
    list.Initialize();
    EXPECT_EQ(unit.FlashColor(), TMapViewUnit::DefaultFlashColor);
    EXPECT_EQ(unit.GetUpdatingObjects().Count(), 0);
    QTimer* timer = nullptr;
    {
        // The inner scope ends the view before the list finalises the shared data it uses.
        TCustomContainer view(unit);
        int idles = 0;
        // Registered twice with one counter, the class gives two modes, so a single idle pass must
        // add 2.
        view.RegisterMode_(&IdleModeClass(), &idles);
        view.RegisterMode_(&IdleModeClass(), &idles);
        idle.RunUpdatePass();
        EXPECT_EQ(idles, 2); // every registered mode, active or not
        view.RefreshContent(true, false);
        timer = &unit.Refresher().RefreshTimer();
        EXPECT_EQ(timer->objectName(), "ContainerRefresherTimer");
        EXPECT_EQ(timer->interval(), 10);
        EXPECT_TRUE(idle.IsQuietTimer(timer));
    }
    list.Finalize();
    EXPECT_EQ(unit.ExistingRefresher(), nullptr);
    EXPECT_FALSE(idle.IsQuietTimer(timer));
    idle.RunUpdatePass(); // the view's handler went with it
}

// Collects the log's lines through a hook while a unit measures one mouse move, then looks for the
// report's parts.
TEST(MapViewUnitStartup, MouseHandlingIsTimedAndReportedAtTheEnd)
{
    TLogFile& log = ProcessLog();
    // The log belongs to the whole process, so its settings are saved here and put back before the
    // checks.
    const TLogPrecision precision = log.Precision();
    const std::string fileName = log.FileName();
    const TestFolder folder;
    std::vector<std::string> lines;
    log.SetFileName(folder / "timing.log");
    log.SetPrecision(lpDetails);
    log.SetHook([&lines](const std::string& text, TLogPrecision) { lines.push_back(text); });
    {
        TMapViewUnit unit;
        unit.Initialize(nullptr);
        ASSERT_NE(unit.Measures(), nullptr);
        EXPECT_EQ(unit.Measures()->ContextName(), "ContainerMeasures");
        EXPECT_EQ(unit.Measures()->Shift(), 30);
        TCustomContainer view(unit);
        int idles = 0;
        // An active mode is needed for the ActiveMode.MouseMove measure expected below.
        ASSERT_TRUE(view.SelectMode(&IdleModeClass(), &idles, -1, -1));
        view.resize(100, 100);
        view.show();
        view.MouseMove(0, 5, 5);
        unit.Finalize();
        EXPECT_EQ(unit.Measures(), nullptr);
    }
    // The hook refers to the local lines, so it must go before they do.
    log.SetHook({});
    log.SetPrecision(precision);
    log.SetFileName(fileName);
    // Searches by substring, so the text around the part does not matter.
    const auto has = [&lines](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&part](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("(ContainerMeasures, Shift=30, ContainerMeasures)"));
    EXPECT_TRUE(has(" - TCustomContainer.MouseMove"));
    EXPECT_TRUE(has(" - TCustomContainer.MouseMove:ActiveMode.MouseMove"));
    EXPECT_TRUE(has(" - TCustomContainer.MouseMove:UpdateCursor"));
    EXPECT_TRUE(has(" - TCustomContainer.UpdateCursor:WindowFromPoint"));
}

using TaskResults = MapViewFixture;

TEST_F(TaskResults, DrawnOverTheMapAndOwnedByTheView)
{
    int freed = 0;
    View->ZoomToView(2, 1, {0, 50}, asNone);
    View->UpdateContentAll();
    auto owned = std::make_unique<TSquareResult>(freed);
    TSquareResult* result = owned.get();
    View->SetTaskResult(std::move(owned));
    // Texts of the result take the view's font, not what the memory canvas
    // was left with.
    View->Font().SetName("Courier New");
    View->Font().SetHeight(-23);
    View->Memory().Canvas().Font().SetName("Leftover");
    View->Memory().Canvas().Font().SetHeight(-5);
    View->Repaint();
    EXPECT_EQ(result->SeenFont, "Courier New");
    EXPECT_EQ(result->SeenFontHeight, -23);
    EXPECT_EQ(result->Seen, View.get());
    EXPECT_EQ(result->Container(), nullptr); // only while drawing
    // At scale 2 with origin (0, 50) the square covers x from 10 x 2 = 20 to 40 and y from (50 -
    // 20) x 2 = 60 to 80, so (30, 70) is its middle.
    EXPECT_EQ(View->WindowImage().pixel(30, 70) & 0xFFFFFF, 0xFFFF00u);
    // The result is drawn over the window's picture and not into the stored map content.
    EXPECT_NE(View->Content().ToImage().pixel(30, 70) & 0xFFFFFF, 0xFFFF00u);
    View->SetTaskResult(std::make_unique<TSquareResult>(freed)); // frees the old one
    EXPECT_EQ(freed, 1);
    // The same object handed in again stays, unfreed.
    TContainerTaskResult* current = View->TaskResult();
    // For a moment two owners hold the same object, so the view must recognise it and not free it.
    View->SetTaskResult(std::unique_ptr<TContainerTaskResult>(current));
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(View->TaskResult(), current);
    View.reset();
    // The second result goes with its view.
    EXPECT_EQ(freed, 2);
}

TEST_F(TaskResults, ThumbTrackingPreviewsTheShiftedPicture)
{
    TFakeDocument doc(Clock, 1000);
    View->SetScrollBars(ssBoth);
    View->SetColor(0xFFFFFF);
    View->SetComposition(&doc);
    // The origin is at flat y 20, so flat 0 lies 20 x 4 = 80 pixels down.
    View->ZoomToView(4, 1, {0, 20}, asNone); // the document's lower edge at y 80
    View->UpdateContentAll();
    View->Repaint();
    // Counts the red pixels of column 20, the document's colour, in the rows before to.
    auto redRows = [](const QImage& image, int from, int to) {
        int n = 0;
        for (int y = from; y < to; ++y)
            n += (image.pixel(20, y) & 0xFFFFFF) == 0xFF0000u;
        return n;
    };
    // Red above row 40 and none from 80 on is the starting picture; without it the preview would
    // prove nothing.
    ASSERT_GT(redRows(View->WindowImage(), 0, 40), 0);
    ASSERT_EQ(redRows(View->WindowImage(), 80, View->ClientHeight()), 0);
    const TFlatRect v = View->VisibleFlatExtent();
    // Dragging the vertical thumb down by a tenth of the bar previews the
    // picture moved up by about 40 pixels; the view itself stays until the
    // thumb is let go.
    const int down = View->ScrollPos().Y + 1600;
    View->ScrollMessage(5, false, down);
    const QImage preview = View->WindowImage();
    // The lower edge moves from 80 to about 40. The checks stop at 38 and start at 42 to leave
    // room for rounding.
    EXPECT_GT(redRows(preview, 0, 38), 0);
    EXPECT_EQ(redRows(preview, 42, View->ClientHeight()), 0);
    EXPECT_EQ(View->VisibleFlatExtent().Ymax, v.Ymax);
    View->ScrollMessage(4, false, down);
    // About 40 pixels at scale 4 are 10 flat units, so a shift of more than 9 allows for rounding.
    EXPECT_LT(View->VisibleFlatExtent().Ymax, v.Ymax - 9);
    // The document is a local and goes before the view, so it is detached first.
    View->SetComposition(nullptr);
}

TEST_F(TaskResults, AnimatedZoomEndsInTheSameView)
{
    TFakeDocument doc(Clock, 1000);
    View->SetComposition(&doc);
    View->ZoomToView(1, 1, {0, 100}, asNone);
    RunRefresher();
    // Starting from finished content keeps outstanding drawing out of the measured time.
    ASSERT_FALSE(View->NeedUpdateContent());
    Clock.Step = 20; // the 400 ms pass in about twenty frames
    const TTickCount start = Clock.Now;
    View->ZoomToView(2, 1, {10, 90}, asNormal);
    // The fake clock moves on by its step, so the animation's length is checked without real
    // waiting.
    EXPECT_GE(Clock.Now - start, 400u);
    EXPECT_DOUBLE_EQ(View->ViewScale(), 2);
    EXPECT_DOUBLE_EQ(View->ViewOrigin().X, 10);
    const TTickCount quick = Clock.Now;
    View->ZoomToView(3, 1, {10, 90}, asQuick); // no animation
    EXPECT_LT(Clock.Now - quick, 100u);
    View->SetComposition(nullptr);
}

} // namespace ovl::test
