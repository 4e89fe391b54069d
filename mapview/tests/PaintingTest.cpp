/*
 * Drives a map view through its drawing stages and checks what each one leaves behind. A refresh
 * request marks a rectangle of the content bitmap as out of date, the document's figures are then
 * drawn into that bitmap in time-limited slices, and a paint puts a copy of it, with overlays,
 * into the window. The logging classes write to one shared list, so the order in which a mode,
 * events, handlers and a track client are told can be compared as a whole. Slicing tests give each
 * figure a cost on the fake clock and then read pixels to tell copied areas from untouched ones.
 */
#include "mapview/modes/TrackHandler.h"
#include "mapview/tests/MapViewFixture.h"
#include "mapview/view/ContainerEventHandler.h"
#include "mapview/view/ContainerSurfaces.h"
#include "mapview/view/ContainerTransformators.h"
#include "platform/gdi/Bitmap.h"

#include <QImage>

#include <array>
#include <cfenv>
#include <functional>

namespace ovl::test {

namespace {

/// Records each drawing step it sees into a shared log.
class TLogHandler : public TContainerEventHandler {
public:
    TLogHandler(std::vector<std::string>& log, std::string name) : FLog(log), FName(std::move(name))
    {
    }
    void BeforeContentDraw() override { FLog.push_back(FName + ":beforeContent"); }
    void AfterContentDraw() override { FLog.push_back(FName + ":afterContent"); }
    void BeforeLayerDraw(const void*, TCanvas&, TCoordinateTransformator&) override
    {
        FLog.push_back(FName + ":beforeLayer");
    }
    void AfterLayerDraw(const void*, TCanvas&, TCoordinateTransformator&) override
    {
        FLog.push_back(FName + ":afterLayer");
    }
    void BeforePaint() override { FLog.push_back(FName + ":beforePaint"); }
    void AfterPaint() override { FLog.push_back(FName + ":afterPaint"); }

private:
    // Held by reference, so the log must outlive the handler. Several listeners push into the same
    // vector, which is what makes their order relative to one another visible.
    std::vector<std::string>& FLog;
    std::string FName;
};

/// A mode that logs its drawing hooks.
class TLogMode : public TContainerModeHandler {
public:
    TLogMode(const TContainerModeClass& cls, TModeContainer* view, void* log)
        : TContainerModeHandler(cls, view, log)
    {
    }
    // The mode gets its log through the untyped data argument of SelectMode. The cast holds only
    // if the caller passed the address of a std::vector<std::string>; another type there would be
    // undefined behaviour.
    std::vector<std::string>& Log() { return *static_cast<std::vector<std::string>*>(Data()); }
    void BeforeContentDraw() override { Log().push_back("mode:beforeContent"); }
    void AfterContentDraw() override { Log().push_back("mode:afterContent"); }
    void BeforeLayerDraw(const void*, TCanvas&, TCoordinateTransformator&) override
    {
        Log().push_back("mode:beforeLayer");
    }
    void AfterLayerDraw(const void*, TCanvas&, TCoordinateTransformator&) override
    {
        Log().push_back("mode:afterLayer");
    }
    void BeforePaint() override { Log().push_back("mode:beforePaint"); }
    void AfterPaint() override { Log().push_back("mode:afterPaint"); }
};

/// A track client that logs the paints it is told of.
class TLogTrackHandler : public ITrackHandler {
public:
    explicit TLogTrackHandler(std::vector<std::string>& log) : FLog(log) {}
    void TrackConstruction(TCustomContainer&, TFlatPoint&, const void*) override {}
    // The one hook of this client that writes to the log; the others stay silent, so the track
    // adds a single entry per paint.
    void AfterPaint(TCustomContainer&) override { FLog.push_back("track:afterPaint"); }
    void Notify(TCustomContainer&, int, void*) override {}
    void SnapPosition(TCustomContainer&, TFlatPoint&, TFlatPoint&) override {}

private:
    std::vector<std::string>& FLog;
};

// The lambda names this very function, which is fine because it runs when a mode is created, after
// cls has been built. Calling it while cls is still being initialised would re-enter the static's
// initialisation. Each call returns the same object, so the class keeps one identity.
const TContainerModeClass& LogModeClass()
{
    static const TContainerModeClass cls("TLogMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TLogMode>(LogModeClass(), view, data);
    });
    return cls;
}

QRgb PixelOf(TBitmap& bitmap, int x, int y)
{
    // QImage::pixel returns alpha in the top byte; the mask drops it so that the result compares
    // with a plain 0xRRGGBB value. Colours given to a brush have red in the low byte instead, so
    // 0x0000FF drawn is 0xFF0000 read here.
    return bitmap.ToImage().pixel(x, y) & 0xFFFFFF;
}

} // namespace

using Painting = MapViewFixture;

TEST_F(Painting, ContentGrowsInStepsOf64)
{
    // Width and height are rounded up separately to a multiple of 64. A width of 65 needs two
    // steps and gives 128, a height of 200 needs four and gives 256, while an exact 64 gains
    // nothing.
    struct {
        int W, H, ContentW, ContentH;
    } cases[] = {{65, 10, 128, 64}, {64, 64, 64, 64}, {1, 1, 64, 64}, {130, 200, 192, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " " << c.H << " " << c.ContentW);
        auto view = MakeView(c.W, c.H);
        // The expected sizes follow from the client width, so a view with a frame or another size
        // would make the checks below meaningless.
        ASSERT_EQ(view->ClientWidth(), c.W);
        EXPECT_EQ(view->Content().Width(), c.ContentW) << c.W << "x" << c.H;
        EXPECT_EQ(view->Content().Height(), c.ContentH) << c.W << "x" << c.H;
    }
}

TEST_F(Painting, RefreshClipsUnitesAndMergesUnderLocks)
{
    // Starting from finished content leaves no older rectangle that could be united with the ones
    // requested below.
    View->UpdateContentAll();
    ASSERT_TRUE(View->ContentUpdated());
    const int w = View->Content().Width();
    const int h = View->Content().Height();

    // Clipping to the content moves the negative left and top to 0 and keeps the right and bottom,
    // 20 and 30.
    View->RefreshContent(TRect{-10, -10, 20, 30}, false, false);
    EXPECT_EQ(View->UpdateRect(), (TRect{0, 0, 20, 30}));
    // Clipped, this is (100, 50, w, h). United with the pending (0, 0, 20, 30) it spans the whole
    // bitmap, because the union is the bounding rectangle and not a list of pieces.
    View->RefreshContent(TRect{100, 50, w + 50, h + 50}, false, false);
    EXPECT_EQ(View->UpdateRect(), (TRect{0, 0, w, h}));
    View->UpdateContentAll();
    EXPECT_TRUE(IsEmptyRect(View->UpdateRect()));

    View->RefreshContent(TRect{w + 10, 0, w + 20, 10}, false, false); // all outside
    EXPECT_TRUE(View->ContentUpdated());

    // Two requests under one lock must end in one redraw: their union is (1, 1, 20, 20) and the
    // counter goes up by 1, not 2.
    const int started = View->ContentCount();
    View->LockRefresh();
    View->RefreshContent(TRect{1, 1, 5, 5}, false, false);
    View->RefreshContent(TRect{10, 10, 20, 20}, true, false);
    EXPECT_TRUE(View->ContentUpdated()); // held, not lost
    View->UnlockRefresh();
    EXPECT_FALSE(View->ContentUpdated());
    EXPECT_EQ(View->UpdateRect(), (TRect{1, 1, 20, 20}));
    View->UpdateContentAll();
    EXPECT_EQ(View->ContentCount(), started + 1);

    // A lock taken before a requested redraw started empties the rectangle:
    // the redraw then covers the whole view, unclipped.
    View->RefreshContent(TRect{1, 1, 5, 5}, false, false);
    // The request above is already pending here, unlike in the previous case, where both requests
    // came while the lock was held.
    View->LockRefresh();
    EXPECT_TRUE(IsEmptyRect(View->UpdateRect()));
    View->UnlockRefresh();
    EXPECT_FALSE(View->ContentUpdated());
    // The pending request was for (1, 1, 5, 5), yet output is set up for the full client area.
    EXPECT_EQ(View->OutputTransformator().DeviceRect(), View->ClientRect());
}

TEST_F(Painting, ListenersRunPerPhaseInOrder)
{
    std::vector<std::string> log;
    TFakeDocument doc(Clock, 3);
    View->SetComposition(&doc);
    // The address of the log travels as the mode's data and comes back in TLogMode::Log.
    View->SelectMode(&LogModeClass(), &log, -1, -1);
    View->Events().OnBeforeContentDraw = [&](TCustomContainer&) {
        log.push_back("event:beforeContent");
    };
    View->Events().OnAfterContentDraw = [&](TCustomContainer&) {
        log.push_back("event:afterContent");
    };
    View->Events().OnBeforePaint = [&](TCustomContainer&) { log.push_back("event:beforePaint"); };
    View->Events().OnAfterPaint = [&](TCustomContainer&) { log.push_back("event:afterPaint"); };
    TLogHandler a(log, "a");
    TLogHandler b(log, "b");
    View->AddEventHandler(&a);
    View->AddEventHandler(&b);
    View->AddEventHandler(&a); // once only
    EXPECT_EQ(View->EventHandlerCount(), 2);
    TLogTrackHandler track(log);
    View->SetTrackHandler(&track);
    View->RefreshContent(true, false);
    RunRefresher();
    // Within a phase the mode comes first, then the event, then the handlers in the order they
    // were added; the track client follows them after the paint. The layer phases have no event
    // entries because no layer event is assigned above.
    const std::vector<std::string> expected = {
        "mode:beforeContent", "event:beforeContent", "a:beforeContent",   "b:beforeContent",
        "mode:beforeLayer",   "a:beforeLayer",       "b:beforeLayer",     "mode:afterLayer",
        "a:afterLayer",       "b:afterLayer",        "mode:afterContent", "event:afterContent",
        "a:afterContent",     "b:afterContent",      "mode:beforePaint",  "event:beforePaint",
        "a:beforePaint",      "b:beforePaint",       "mode:afterPaint",   "event:afterPaint",
        "a:afterPaint",       "b:afterPaint",        "track:afterPaint"};
    // The whole list is compared, so a second paint or a repeated phase would fail as surely as a
    // wrong order.
    EXPECT_EQ(log, expected);
    // The view belongs to the fixture and outlives this body, while track and log are locals. The
    // client and the mode that point to them are therefore detached before the body ends; the
    // handlers leave the list by themselves when destroyed.
    View->SetTrackHandler(nullptr);
    EXPECT_EQ(doc.Calls, (std::vector<std::string>{"start", "draw", "finish"}));
    View->SelectMode(nullptr, nullptr, -1, -1);
    View->SetComposition(nullptr);
}

TEST_F(Painting, HandlersBelongToWhoAddedThem)
{
    auto view = MakeView(50, 50);
    auto kept = std::make_unique<TContainerEventHandler>();
    {
        // Destroyed at the end of the block while still registered, which leaves only kept in the
        // list.
        TContainerEventHandler alone;
        view->AddEventHandler(&alone);
        view->AddEventHandler(kept.get());
    } // destroyed on its own: leaves the list
    EXPECT_EQ(view->EventHandlerCount(), 1);
    // Taking out the last handler drops the list itself, not just its entry.
    view->RemoveEventHandler(kept.get());
    EXPECT_FALSE(view->HasEventHandlerList());
    view->AddEventHandler(kept.get());
    // The view goes first on purpose. Its handler must then have no container, or destroying kept
    // afterwards would try to leave the list of a view that is gone.
    view.reset(); // the view lets go of its handlers but never frees them
    EXPECT_EQ(kept->Container(), nullptr);
    kept.reset();
}

TEST_F(Painting, OneTickServesViewsInOrderWithinItsBudget)
{
    TFakeDocument doc(Clock, 300);
    // 300 figures at 10 ms each need 3000 ms, so one view takes three ticks and uses up the whole
    // budget of the third.
    doc.CostPerFigure = 10; // 100 figures per 1000 ms tick
    auto second = MakeView(40, 40);
    View->SetComposition(&doc);
    second->SetComposition(&doc);
    View->UpdateContentAll();
    second->UpdateContentAll();
    View->RefreshContent(true, false);
    second->RefreshContent(true, false);
    doc.Calls.clear();
    ASSERT_TRUE(Unit.Refresher().Refreshing());

    Unit.Refresher().Tick(); // the budget ends inside the first view
    // After the first tick about 100 of the 300 figures are done. The second view must not have
    // been served instead, since views are worked off in order.
    EXPECT_FALSE(View->ContentUpdated());
    EXPECT_FALSE(second->ContentUpdated());
    EXPECT_TRUE(Unit.Refresher().Refreshing());
    Unit.Refresher().Tick();
    // The third tick finishes the first view exactly at its limit, with no time left to begin the
    // second.
    Unit.Refresher().Tick(); // the first view completes; the second waits
    EXPECT_TRUE(View->ContentUpdated());
    EXPECT_FALSE(second->ContentUpdated());
    RunRefresher();
    EXPECT_TRUE(second->ContentUpdated());
    EXPECT_FALSE(Unit.Refresher().Refreshing());
    EXPECT_EQ(View->UpdateSmooth(), -1);
    second->SetComposition(nullptr);
    View->SetComposition(nullptr);
}

TEST_F(Painting, MiddleSliceCopiesOnlyItsRectangle)
{
    TFakeDocument doc(Clock, 100);
    View->SetComposition(&doc);
    // Two pixels to a flat unit, with flat (0, 100) at the top left corner and y growing upwards,
    // so device y is (100 - y) * 2.
    View->ZoomToView(2, 1, {0, 100}, asNone);
    View->SetColor(0x00FF00);
    View->UpdateContentAll();
    View->Repaint();

    // The cost is raised only now, after the setup has drawn. With 200 ms to a slice about 20 of
    // the 100 figures fit, so two slices leave the redraw unfinished and the second is a true
    // middle slice.
    doc.CostPerFigure = 10;
    View->RefreshContent(TRect{10, 10, 60, 40}, true, false);
    bool finished = false;
    View->UpdateContent(Clock.Now + 200, finished); // first slice: a full paint
    ASSERT_FALSE(finished);
    QImage first = View->WindowImage();
    // Taken after the first slice, which paints. An unchanged count later shows that the middle
    // slice reached the window by copying and not through another paint.
    const int drawCount = View->DrawCount();
    // Magenta reads the same in both byte orders. Painted over the content behind the view's back,
    // it turns up in the window only where a slice has copied.
    View->Content().Canvas().Brush().SetColor(0xFF00FF); // marks both sides
    View->Content().Canvas().FillRect({0, 0, 200, 100});
    View->UpdateContent(Clock.Now + 200, finished); // a middle slice
    ASSERT_FALSE(finished);
    EXPECT_EQ(View->DrawCount(), drawCount);
    const QImage middle = View->WindowImage();
    // (15, 15) lies inside the requested (10, 10, 60, 40), and figures end left of x 15, so no
    // figure can cover the mark there.
    EXPECT_EQ(middle.pixel(15, 15) & 0xFFFFFF, 0xFF00FFu);  // copied
    EXPECT_EQ(middle.pixel(100, 80), first.pixel(100, 80)); // outside: untouched
    EXPECT_EQ(middle.pixel(5, 5), first.pixel(5, 5));
    View->SetComposition(nullptr);
}

// An empty update rectangle is the whole view: a middle slice copies nothing
// to the window, which changes on the first slice and at the end only.
TEST_F(Painting, MiddleSliceOfTheWholeViewCopiesNothing)
{
    TFakeDocument doc(Clock, 100);
    View->SetComposition(&doc);
    View->ZoomToView(2, 1, {0, 100}, asNone);
    View->SetColor(0x00FF00);
    View->UpdateContentAll();
    View->Repaint();

    doc.CostPerFigure = 10;
    // A lock taken before the requested redraw starts empties its rectangle:
    // the redraw then covers the whole view, unclipped.
    View->RefreshContent(TRect{10, 10, 60, 40}, true, false);
    View->LockRefresh();
    View->UnlockRefresh();
    ASSERT_TRUE(IsEmptyRect(View->UpdateRect()));
    bool finished = false;
    View->UpdateContent(Clock.Now + 200, finished); // first slice: a full paint
    ASSERT_FALSE(finished);
    const QImage first = View->WindowImage();
    const int drawCount = View->DrawCount();
    // The content now differs from the window at both points checked below, so a copy of any part
    // holding them would show as magenta.
    View->Content().Canvas().Brush().SetColor(0xFF00FF);
    View->Content().Canvas().FillRect({0, 0, 200, 100});
    View->UpdateContent(Clock.Now + 200, finished); // a middle slice
    ASSERT_FALSE(finished);
    EXPECT_EQ(View->DrawCount(), drawCount);
    const QImage middle = View->WindowImage();
    // This point was inside the rectangle first requested, (10, 10, 60, 40). It stays as it was
    // because that rectangle was emptied by the lock.
    EXPECT_EQ(middle.pixel(15, 15), first.pixel(15, 15));
    EXPECT_EQ(middle.pixel(100, 80), first.pixel(100, 80));
    View->SetComposition(nullptr);
}

// Drawing starts from the program's floating-point environment whatever a
// driver left behind.
TEST_F(Painting, DrawingResetsTheRoundingMode)
{
    TFakeDocument doc(Clock, 5);
    View->SetComposition(&doc);
    // Stands in for a driver that changed the rounding mode and did not put it back.
    std::fesetround(FE_UPWARD);
    View->UpdateContentAll();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    // Restored even if the check above failed, since EXPECT does not leave the test and later
    // tests run in the same process.
    std::fesetround(FE_TONEAREST);
    View->SetComposition(nullptr);
}

TEST_F(Painting, ASliceKeepsTheRubberBandOverIt)
{
    TFakeDocument doc(Clock, 1000);
    View->SetComposition(&doc);
    View->UpdateContentAll();
    // A polyline track from (20, 20) with the cursor at (90, 20).
    TCoordinateTransformator* t = View->CurrentTransformator(nullptr);
    View->SetTrackFigure(tfPolyline);
    View->TrackState().AddPoint() = t->PointDeviceToFlat({20, 20});
    View->SetTrackPrevPos(t->PointDeviceToFlat({90, 20}));
    View->SetTracking(true);
    // Puts the band into the window before any slice runs; what follows has to preserve it.
    View->Repaint();
    doc.CostPerFigure = 10;
    // The rectangle ends at x 60 while the band runs from 20 to 90 along y 20, so the slice covers
    // only the left part of it.
    View->RefreshContent(TRect{10, 10, 60, 40}, true, false);
    bool finished = false;
    View->UpdateContent(Clock.Now + 200, finished); // first slice: a full paint
    ASSERT_FALSE(finished);
    const QImage first = View->WindowImage();
    View->Content().Canvas().Brush().SetColor(0xFF00FF);
    View->Content().Canvas().FillRect({0, 0, 200, 100});
    View->UpdateContent(Clock.Now + 200, finished); // a middle slice
    ASSERT_FALSE(finished);
    const QImage middle = View->WindowImage();
    View->SetTracking(false);
    View->SetComposition(nullptr);
    // Inside the slice the band is drawn not-xor over the new content,
    // beside it the content shows; outside the slice the band stays.
    EXPECT_EQ(middle.pixel(30, 20) & 0xFFFFFF, 0x00FF00u); // not magenta
    // Five pixels below the band, so the copied content shows without it.
    EXPECT_EQ(middle.pixel(30, 25) & 0xFFFFFF, 0xFF00FFu);
    // On the band but right of the slice. Drawing not-xor a second time restores the background,
    // so redrawing the band beyond the rectangle would erase it here.
    EXPECT_EQ(middle.pixel(80, 20), first.pixel(80, 20));
}

TEST_F(Painting, FailingDocumentIsShownOnceAndWaits)
{
    TFakeDocument doc(Clock, 10);
    // The document throws this text while drawing; it must reach the user once, unchanged.
    doc.FailWith = std::make_unique<std::string>("сломано");
    View->SetComposition(&doc);
    View->RefreshContent(true, false);
    RunRefresher(50);
    EXPECT_EQ(Shown, std::vector<std::string>{"сломано"});
    // The failure is remembered by the view, and that state keeps the refresher from starting the
    // same redraw again and again.
    EXPECT_TRUE(View->ContentFailed());
    EXPECT_FALSE(Unit.Refresher().Refreshing()); // no storm of error boxes
    // A failed drawing must also end the document's side of the update, or it would go on pointing
    // at the view.
    EXPECT_EQ(doc.UpdateContainer(), nullptr);

    doc.FailWith.reset();
    View->RefreshContent(true, false); // the next refresh tries again
    RunRefresher();
    EXPECT_TRUE(View->ContentUpdated());
    // Still the single message from the first failure: the retry succeeded and added none.
    EXPECT_EQ(Shown.size(), 1u);
    View->SetComposition(nullptr);
}

TEST_F(Painting, ACompleteContentReturnsAtOnceAsFinished)
{
    TFakeDocument doc(Clock, 3);
    View->SetComposition(&doc);
    View->UpdateContentAll();
    ASSERT_TRUE(View->ContentUpdated());
    // A copy, so that calls made by the document later can be told from those of the first
    // drawing.
    const std::vector<std::string> calls = doc.Calls;
    TRect rect{0, 0, 10, 10};
    // Starts as false, so a true below was set by the call itself.
    bool finished = false;
    View->UpdateContentTo(View->Content().Canvas(), rect, NoTimeLimit, finished, false, false);
    EXPECT_TRUE(finished);
    EXPECT_EQ(doc.Calls, calls) << "nothing drawn";
    View->SetComposition(nullptr);
}

TEST_F(Painting, DocumentGoneLeavesTheView)
{
    auto doc = std::make_unique<TFakeDocument>(Clock, 5);
    View->SetComposition(doc.get());
    EXPECT_EQ(doc->ContainerCount(), 1);
    doc.reset();
    EXPECT_EQ(View->Composition(), nullptr);
    // No check follows: with its document gone the view has to get through a full update without
    // touching the freed object.
    View->UpdateContentAll();
}

TEST_F(Painting, PaintDrawsFiguresBackgroundAndOverlaysOnACopy)
{
    TFakeDocument doc(Clock, 1);
    View->SetComposition(&doc);
    View->SetColor(0xFFFFFF);
    View->ZoomToView(2, 1, {0, 10}, asNone); // figure 0 at flat y 0.5: device y 19
    View->UpdateContentAll();
    View->Repaint();
    EXPECT_EQ(PixelOf(View->Content(), 5, 19), 0xFF0000u); // COLORREF red, shown as RGB
    // Away from the only figure the content shows the view's background colour.
    EXPECT_EQ(PixelOf(View->Content(), 5, 40), 0xFFFFFFu);
    const QImage window = View->WindowImage();
    EXPECT_EQ(window.pixel(5, 19) & 0xFFFFFF, 0xFF0000u);

    // An overlay drawn on the memory bitmap reaches the window, not the content.
    View->Events().OnBeforePaint = [](TCustomContainer& v) {
        v.Memory().Canvas().Brush().SetColor(0x00FF00);
        v.Memory().Canvas().FillRect({50, 50, 60, 60});
    };
    View->Repaint();
    EXPECT_EQ(View->WindowImage().pixel(55, 55) & 0xFFFFFF, 0x00FF00u);
    // The paint works on a copy, so an overlay does not pile up in the content and can be
    // different at the next paint.
    EXPECT_EQ(PixelOf(View->Content(), 55, 55), 0xFFFFFFu);
    View->Events().OnBeforePaint = nullptr;
    View->SetComposition(nullptr);
}

TEST_F(Painting, TheWindowShowsEachPaintWhoeverReadsOrDrawsBetween)
{
    // Figures lie left of x 15: the points looked at show the background
    // (green), the overlay (blue) or what a case put there.
    TFakeDocument doc(Clock, 100);
    View->SetComposition(&doc);
    View->ZoomToView(2, 1, {0, 100}, asNone);
    View->SetColor(0x00FF00);
    View->Events().OnBeforePaint = [](TCustomContainer& v) {
        // Blue in the brush's byte order, read back as 0x0000FF. The same swap separates the fill
        // colours from the Expected values in the table below.
        v.Memory().Canvas().Brush().SetColor(0xFF0000);
        v.Memory().Canvas().FillRect({150, 50, 160, 60});
    };
    const auto fill = [](TCanvas& canvas, TColor color, const TRect& rect) {
        canvas.Brush().SetColor(color);
        canvas.FillRect(rect);
    };
    // Each case paints, then does something before the window looks again;
    // the window and its canvas must agree at (20, 20), inside the middle
    // slice's rectangle, at (155, 55) on the overlay and at (100, 80).
    struct {
        const char* Name;
        std::function<void()> Between;
        std::array<QRgb, 3> Expected;
    } cases[] = {
        {"nothing", [] {}, {0x00FF00, 0x0000FF, 0x00FF00}},
        {"a middle slice over magenta content",
         [&] {
             doc.CostPerFigure = 10;
             View->RefreshContent(TRect{10, 10, 60, 40}, true, false);
             bool finished = false;
             View->UpdateContent(Clock.Now + 200, finished); // the first slice paints
             fill(View->Content().Canvas(), 0xFF00FF, {0, 0, 200, 100});
             View->UpdateContent(Clock.Now + 200, finished); // a middle slice copies
             // ASSERT leaves only this lambda; the comparison of the case still runs afterwards.
             ASSERT_FALSE(finished);
         },
         {0xFF00FF, 0x0000FF, 0x00FF00}},
        {"a yellow mark on the window canvas",
         [&] {
             // Drawn straight on the window canvas, the mark covers (100, 80) and must survive
             // until the next paint.
             fill(View->Canvas(), 0x00FFFF, {95, 75, 105, 85});
         },
         {0x00FF00, 0x0000FF, 0xFFFF00}},
        {"red drawn on memory outside a paint",
         [&] {
             // Covers all three points, yet none may turn red: memory is passed to the window
             // during a paint, not whenever it changes.
             fill(View->Memory().Canvas(), 0x0000FF, {0, 0, 200, 100});
         },
         {0x00FF00, 0x0000FF, 0x00FF00}},
    };
    for (const auto& c : cases) {
        // Undoes the earlier case: without the cost reset, the full redraw and the repaint, a
        // half-done slice, magenta content or the yellow mark would leak into the next one.
        doc.CostPerFigure = 0;
        View->RefreshContent(true, false);
        View->UpdateContentAll();
        View->Repaint();
        c.Between();
        // The window first: the canvas read settles what it owes.
        const QImage window = View->viewport()->grab().toImage();
        const QImage canvas = View->WindowImage();
        for (const QImage* image : {&window, &canvas}) {
            const char* side = image == &window ? "window" : "canvas";
            EXPECT_EQ(image->pixel(20, 20) & 0xFFFFFF, c.Expected[0]) << c.Name << ", " << side;
            EXPECT_EQ(image->pixel(155, 55) & 0xFFFFFF, c.Expected[1]) << c.Name << ", " << side;
            EXPECT_EQ(image->pixel(100, 80) & 0xFFFFFF, c.Expected[2]) << c.Name << ", " << side;
        }
    }
    View->Events().OnBeforePaint = nullptr;
    View->SetComposition(nullptr);
}

TEST_F(Painting, SurfacesReattachToNewTargets)
{
    TContainerSurface& content = View->ContentModelSurface();
    TDeviceContext* first = content.RawDC();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(content.TargetGdiPlus());
    View->resize(400, 300); // a larger content bitmap
    // Lets the pending resize events be handled, so that the content bitmap has its new size
    // before the surface is asked for again.
    QApplication::processEvents();
    TContainerSurface& again = View->ContentModelSurface();
    // The surface has to follow the view to the new bitmap's context; one left on the old context
    // would draw where nothing is shown.
    EXPECT_EQ(again.RawDC(), &View->Content().Canvas().Handle());

    TContainerSurface& screen = View->ScreenDeviceSurface();
    EXPECT_EQ(screen.RawDC(), &View->Canvas().Handle());
    // The same rule for the screen: a new window brings a new context, and the surface obtained
    // afterwards must point to it.
    View->RecreateWnd(); // the window is made anew
    TContainerSurface& screen2 = View->ScreenDeviceSurface();
    EXPECT_EQ(screen2.RawDC(), &View->Canvas().Handle());
    EXPECT_FALSE(View->MemoryDeviceSurface().TargetGdiPlus());

    // A model surface converts flat coordinates through the view.
    View->ZoomToView(2, 1, {10, 50}, asNone);
    // With flat (10, 50) at the top left and a scale of 2, x is (20 - 10) * 2 = 20 and y is (50 -
    // 40) * 2 = 20.
    EXPECT_EQ(View->ScreenModelSurface().PointToDevice({20, 40}), (TPoint{20, 20}));
    // A device surface takes the coordinates as pixels already, so the same point passes through
    // unchanged.
    EXPECT_EQ(View->ContentDeviceSurface().PointToDevice({20, 40}), (TPoint{20, 40}));
}

} // namespace ovl::test
