#include "mapview/tests/TrackingFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "testsupport/gui/WidgetDriver.h"

#include <cmath>

namespace ovl::test {

namespace {

/// What the callback saw.
struct TCallbackLog {
    std::vector<TMoveBlockPointPaintPhase> Phases;
    std::vector<std::array<double, 6>> Values;
    TCanvas* Canvas = nullptr;
    bool HideOutline = false;
};

void LogCallback(void* data, double a, double b, double c, double d, double e, double f,
                 TMoveBlockPointPaintPhase phase, TCanvas*& canvas)
{
    auto& log = *static_cast<TCallbackLog*>(data);
    log.Phases.push_back(phase);
    log.Values.push_back({a, b, c, d, e, f});
    log.Canvas = canvas;
    if (log.HideOutline)
        canvas = nullptr;
}

/// The view at scale 1 from (0, 0): client (x, y) is flat (x, -y). The
/// block covers client (50, 30)-(150, 80), twice as wide as high; its
/// handles sit at (43, 23), (100, 23), (157, 23), (157, 55), (157, 87),
/// (100, 87), (43, 87), (43, 55) and, for the turn, (100, 2).
struct BlockHandlesTest : TrackingFixture {
    TFlatRect Block{50, -30, 150, -80};
    std::array<double, 6> M{7, 7, 7, 7, 7, 7};
    TBlockPointType Kind = bptSkew;
    TCallbackLog Log;

    void SetUp() override
    {
        TrackingFixture::SetUp();
        View->UpdateContentAll();
    }
    /// Presses at from, runs the stages, and drags.
    bool Drag(TPoint from, std::deque<std::function<void()>> stages, bool allowMovement = true)
    {
        Press(from.X, from.Y);
        Script(std::move(stages));
        return View->CustomMoveBlockPoint(from.X, from.Y, Block, allowMovement, M[0], M[1], M[2],
                                          M[3], M[4], M[5], &LogCallback, &Log, &Kind);
    }
    void ExpectTransform(const std::array<double, 6>& expected)
    {
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(M[i], expected[i], 1e-9) << "ABCDEF"[i];
    }
};

TEST_F(BlockHandlesTest, DragsGiveTheTransformationOfTheirKind)
{
    struct TCase {
        const char* Name;
        TPoint From, To;
        TBlockPointType Kind;
        std::array<double, 6> Expected;
    };
    const TCase cases[] = {
        // Ten pixels right: ten flat units.
        {"move", {100, 55}, {110, 55}, bptNone, {1, 0, 10, 0, 1, 0}},
        // Corner 4 by 20 pixels right: 1.2 both ways, the top-left kept.
        {"corner", {157, 87}, {177, 87}, bptScale, {1.2, 0, -10, 0, 1.2, 6}},
        // The right side: X only, the left side kept.
        {"side", {157, 55}, {177, 60}, bptScale, {1.2, 0, -10, 0, 1, 0}},
        // From above the centre to its left: a quarter turn counter-clockwise.
        {"turn", {100, 2}, {40, 55}, bptRotation, {0, -1, 45, 1, 0, -155}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Log = {};
        const bool moved = Drag(c.From, {[&] {
                                    Move(c.To.X, c.To.Y);
                                    Release(c.To.X, c.To.Y);
                                }});
        EXPECT_TRUE(moved);
        EXPECT_EQ(Kind, c.Kind);
        ExpectTransform(c.Expected);
        // The callback drew along in both phases, on the window canvas.
        ASSERT_GE(Log.Phases.size(), 2u);
        EXPECT_EQ(Log.Phases[0], mbpPrePaint);
        EXPECT_EQ(Log.Phases[1], mbpPostPaint);
        EXPECT_EQ(Log.Canvas, &View->Canvas());
        EXPECT_FALSE(View->Tracking());
    }
    // The block itself is the caller's to change.
    EXPECT_EQ(Block.Xmin, 50);
    EXPECT_EQ(Block.Ymax, -30);
}

TEST_F(BlockHandlesTest, NoMovementReturnsFalseAndLeavesTheView)
{
    // Inside the block without movement allowed: nothing starts.
    const int draws = View->DrawCount();
    Press(100, 55);
    EXPECT_FALSE(View->CustomMoveBlockPoint(100, 55, Block, false, M[0], M[1], M[2], M[3], M[4],
                                            M[5], &LogCallback, &Log, &Kind));
    Release(100, 55);
    EXPECT_EQ(Kind, bptNone);
    EXPECT_EQ(View->DrawCount(), draws);
    EXPECT_TRUE(Log.Phases.empty());
    // Without the left button held, or for an empty block, nothing either.
    M = {7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(View->CustomMoveBlockPoint(157, 87, Block, true, M[0], M[1], M[2], M[3], M[4],
                                            M[5], nullptr, nullptr, nullptr));
    EXPECT_EQ(M[0], 7);

    // Released where it was pressed: false, and no redraw of the content.
    EXPECT_TRUE(View->ContentUpdated());
    const bool moved = Drag({157, 87}, {[&] {
                                Move(170, 90);
                                Move(157, 87);
                                Release(157, 87);
                            }});
    EXPECT_FALSE(moved);
    EXPECT_EQ(Kind, bptNone);
    EXPECT_TRUE(View->ContentUpdated());
    EXPECT_TRUE(IsEmptyRect(View->UpdateRect()));
}

TEST_F(BlockHandlesTest, EscapeAndTheViewsDestructionEndTheDragQuietly)
{
    bool painted = false;
    EXPECT_THROW(Drag({157, 87}, {[&] {
                                      Move(180, 100);
                                      // Paints of others go on during the drag.
                                      const int draws = View->DrawCount();
                                      View->Invalidate();
                                      painted =
                                          WaitUntil([&] { return View->DrawCount() > draws; });
                                  },
                                  [&] { Key(Qt::Key_Escape); }}),
                 EAbort);
    EXPECT_TRUE(painted);
    Release(180, 100);
    EXPECT_EQ(Kind, bptNone);
    EXPECT_EQ(View->ForceCursor(), 0);
    EXPECT_EQ(View->EventHandlerCount(), 0);

    Press(157, 87);
    Script({[&] { Move(180, 100); }, [&] { View.reset(); }});
    TCustomContainer* view = View.get();
    EXPECT_THROW(view->CustomMoveBlockPoint(157, 87, Block, true, M[0], M[1], M[2], M[3], M[4],
                                            M[5], &LogCallback, &Log, &Kind),
                 EAbort);
    EXPECT_EQ(View, nullptr);
    EXPECT_EQ(Kind, bptNone);
}

TEST_F(BlockHandlesTest, TheOutlineIsDrawnUnlessTheCallbackTakesTheCanvas)
{
    // The top edge of a block moved 10 pixels right runs along row 28.
    auto outlinePixels = [&] {
        const QImage image = View->WindowImage();
        const QImage plain = View->Content().ToImage();
        int differing = 0;
        for (int x = 60; x < 160; ++x)
            differing += image.pixel(x, 28) != plain.pixel(x, 28);
        return differing;
    };
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        Log = {};
        Log.HideOutline = hide;
        int shown = -1;
        Drag({100, 55}, {[&] { Move(110, 55); },
                         [&] {
                             shown = outlinePixels();
                             Release(110, 55);
                         }});
        if (hide)
            EXPECT_EQ(shown, 0);
        else
            EXPECT_GT(shown, 20);
    }
}

} // namespace

} // namespace ovl::test
