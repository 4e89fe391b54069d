/*
 * Draws polygons filled with a small repeating tile and checks the result pixel by pixel or
 * through recorded device calls. The fixture builds a fill font before each test, and tests then
 * alter its tile, the drawing parameters or the fill origin before calling Draw. Pixel sheets show
 * where dots and background land; recording contexts show which kind of call was used, which
 * pixels alone would not tell. With the origin at zero and a scale of 1, dots stand at multiples
 * of 10, and most expected coordinates follow from that.
 */
#include "exfonts/render/FillRenderer.h"

#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/tests/FontFixtures.h"
#include "exfonts/tests/RenderFixtures.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovl::test::fill_renderer_test {
namespace {

/// A manager with one fill font (handle 0) whose item 0 is a tile of 10 x 10
/// design units holding one black dot at its corner.
class FillRendererTest : public ::testing::Test {
protected:
    ExFontManager Manager;
    // Answers password dialogs while a test runs; with no passwords queued, each one is cancelled.
    ScopedTyping Typing;
    // Points to the font added in SetUp; the fixture does not delete it.
    TExFont* Font = nullptr;
    TExDrawParams Params;
    // Larger than each surface used here, so this limit does not cut the drawings.
    const TRect Everything{0, 0, 1000, 1000};

    // The item must be in place before Fill() is used, because Fill() looks it up in slot 0.
    void SetUp() override
    {
        Font = Manager.AddNew();
        // Borrows the caps of a temporary font without slots. They are copied, as that font is
        // gone after this statement.
        TExFontCaps caps = MakeFont(ExFontTypeFills, "F", {})->Caps();
        caps.Flag = 1;
        Font->SetCaps(caps);
        Font->SetItem(0, MakeItem(ExFontTypeFills, "dots"));
        Fill().SetXPeriod(10);
        Fill().SetYPeriod(10);
        auto dot = NewFigure(fkRectangle); // a 2 x 2 square at the tile's corner
        static_cast<TLineFigure&>(*dot).SetPos(0, {0, 0});
        static_cast<TLineFigure&>(*dot).SetPos(1, {1, -1});
        Fill().Figures().AddFigure(std::move(dot));
        Params.BackColor = clWhite;
        // The origin is not tied to a context or manager, so it is reset here in case an earlier
        // test moved it.
        SetExFillOrigin({0, 0});
    }

    // Returns the tile stored in the font itself, so changes made through it affect the following
    // draws. The unchecked cast relies on the item having been made with the fills type.
    TPolygon& Fill() { return static_cast<TPolygon&>(Font->Items(0)->GetItems(0, 0)); }

    // ds scales design units to pixels: a period of 10 gives 10-pixel tiles at 1.0 and 3-pixel
    // tiles at 0.3.
    void Draw(TDeviceContext& dc, const std::vector<TPoint>& points, double ds = 1.0,
              bool selected = false, TExFillOptions options = {})
    {
        DrawExPolygon(dc, Manager, 0, points, {}, Params, selected, ds, Everything, false, 0,
                      nullptr, options);
    }

    static std::vector<TPoint> Box(int left, int top, int right, int bottom)
    {
        return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    }
};

TEST_F(FillRendererTest, TilesRepeatOnTheGridOfTheFillOrigin)
{
    TPixelSheet sheet(64, 64);
    Draw(sheet.DC, Box(4, 4, 60, 60));
    // A dot every 10 pixels from the origin, white between them.
    for (int y = 10; y <= 50; y += 10)
        for (int x = 10; x <= 50; x += 10) {
            // The second check, half a tile away on both axes, falls midway between four dots.
            EXPECT_EQ(sheet.Pixel(x, y), RGB(0, 0, 0)) << x << "," << y;
            EXPECT_EQ(sheet.Pixel(x + 5, y + 5), RGB(255, 255, 255)) << x << "," << y;
        }
    // Nothing outside the polygon.
    EXPECT_EQ(sheet.Pixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(sheet.Pixel(62, 62), RGB(255, 255, 255));
    TPixelSheet moved(64, 64);
    // Dots now stand at 3 + 10k across and 2 + 10k down, so (13, 12) is black and the former place
    // (10, 10) is white.
    SetExFillOrigin({3, 2});
    Draw(moved.DC, Box(4, 4, 60, 60));
    EXPECT_EQ(moved.Pixel(13, 12), RGB(0, 0, 0));
    EXPECT_EQ(moved.Pixel(10, 10), RGB(255, 255, 255));
}

// The shared edge at x = 33 is off the 10-pixel grid. A pattern started at each polygon's own
// corner would break there, while one tied to the fill origin gives identical images.
TEST_F(FillRendererTest, AdjacentPolygonsContinueThePattern)
{
    TPixelSheet whole(64, 64);
    TPixelSheet halves(64, 64);
    Draw(whole.DC, Box(5, 5, 57, 57));
    Draw(halves.DC, Box(5, 5, 33, 57));
    Draw(halves.DC, Box(33, 5, 57, 57));
    EXPECT_TRUE(whole.Image == halves.Image);
}

// A fill is the pattern of its bounding box cut to the outline and to the
// clip the context had; rows whose middle lies outside a concave outline, and
// a clip of many runs, included. The context keeps its clip.
TEST_F(FillRendererTest, ConcaveOutlinesUnderAComplexClipCutThePatternExactly)
{
    // A U: rows through the notch start and end inside, their middle outside.
    const std::vector<TPoint> u = {{3, 4},   {60, 4},  {60, 61}, {41, 61},
                                   {41, 20}, {22, 20}, {22, 61}, {3, 61}};
    // The reference pattern, drawn over the bounding box of the U without a clip.
    TPixelSheet box(64, 64);
    Draw(box.DC, Box(3, 4, 60, 61));
    // The notch spans x 22 to 41 from y = 20 down and covers the box's middle, near x = 31. A test
    // of a row's middle alone would wrongly drop the two legs.
    const TRegion outline = TRegion::Polygon(u);
    const TRegion ellipse = TRegion::Ellipse({1, 8, 63, 58});
    for (const bool clipped : {false, true}) {
        SCOPED_TRACE(clipped ? "clipped" : "unclipped");
        TPixelSheet sheet(64, 64);
        if (clipped)
            sheet.DC.SelectClipRgn(&ellipse);
        Draw(sheet.DC, u);
        int wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside =
                    outline.Contains({x, y}) && (!clipped || ellipse.Contains({x, y}));
                // Mismatches are counted, so a fault gives one failure and not up to 64 * 64 of
                // them.
                wrong += sheet.Pixel(x, y) != (inside ? box.Pixel(x, y) : RGB(255, 255, 255));
            }
        EXPECT_EQ(wrong, 0);
        TRegion kept;
        // GetClipRgn returns 1 when a clip is set and 0 when there is none.
        EXPECT_EQ(sheet.DC.GetClipRgn(kept), clipped ? 1 : 0);
        if (clipped) {
            EXPECT_TRUE(kept == ellipse);
        }
    }
}

TEST_F(FillRendererTest, RowShiftMakesBricks)
{
    Fill().SetDX(5);
    TPixelSheet sheet(64, 64);
    Draw(sheet.DC, Box(0, 0, 64, 64));
    // Each row is shifted half a tile against the row above.
    const int row = 20;
    // Stays -1 if no dot is found; 20 pixels cover two whole tiles, so one should be.
    int first = -1;
    for (int x = 0; x < 20 && first < 0; ++x)
        if (sheet.Pixel(x, row) == RGB(0, 0, 0))
            first = x;
    int next = -1;
    for (int x = 0; x < 20 && next < 0; ++x)
        if (sheet.Pixel(x, row + 10) == RGB(0, 0, 0))
            next = x;
    ASSERT_GE(first, 0);
    ASSERT_GE(next, 0);
    // Adding 10 keeps the remainder positive whichever row's dot comes first: 0 then 5 gives 15 %
    // 10 = 5, and 5 then 0 gives 5 % 10 = 5.
    EXPECT_EQ((next - first + 10) % 10, 5);
}

TEST_F(FillRendererTest, TheGridStartsOnAHalfPixelRoundedToEven)
{
    // Tiles of 4.5 pixels: the grid starts one tile before the origin, at
    // -4.5, which rounds to -4, so that its cells begin at 0, 5, 10, ...
    Fill().SetXPeriod(5);
    Fill().SetYPeriod(5);
    TPixelSheet sheet(40, 40);
    Draw(sheet.DC, Box(0, 0, 40, 40), 0.9);
    EXPECT_EQ(sheet.Pixel(5, 5), RGB(0, 0, 0));
    // A start rounded down to -5 would put a cell at -5 + 9 = 4, so white here tells the two
    // roundings apart.
    EXPECT_EQ(sheet.Pixel(4, 4), RGB(255, 255, 255));
}

// Two plain colours are involved: tiles too small to draw use SmoothColor, and a tile without
// figures uses BackColor. The first option flag asks for SmoothColor outright, even though the
// tile is still empty by then.
TEST_F(FillRendererTest, TooFineOrEmptyTilesAreFilledPlain)
{
    Params.SmoothColor = clBlue;
    TPixelSheet fine(32, 32);
    Draw(fine.DC, Box(2, 2, 30, 30), 0.3); // 3-pixel tiles
    EXPECT_EQ(fine.Pixel(15, 15), RGB(0, 0, 255));
    Fill().Figures().Clear();
    Params.BackColor = clYellow;
    TPixelSheet empty(32, 32);
    Draw(empty.DC, Box(2, 2, 30, 30));
    EXPECT_EQ(empty.Pixel(15, 15), RGB(255, 255, 0));
    TPixelSheet plain(32, 32);
    Draw(plain.DC, Box(2, 2, 30, 30), 1.0, false, {true, false, false});
    EXPECT_EQ(plain.Pixel(15, 15), RGB(0, 0, 255));
}

TEST_F(FillRendererTest, TransparentFillKeepsTheBackground)
{
    TPixelSheet sheet(64, 64);
    sheet.DC.FillRect({0, 0, 64, 64}, SolidBrush(RGB(0, 255, 0)));
    // The second option flag leaves out the background, so (25, 25), between dots, keeps the green
    // painted beforehand.
    Draw(sheet.DC, Box(4, 4, 60, 60), 1.0, false, {false, true, false});
    EXPECT_EQ(sheet.Pixel(20, 20), RGB(0, 0, 0));
    EXPECT_EQ(sheet.Pixel(25, 25), RGB(0, 255, 0));
}

// A metafile must receive the figures as drawing calls with no blits, whereas a display gets
// blits.
TEST_F(FillRendererTest, MetafilesGetFiguresAndSelectionCombinesThroughAnd)
{
    TRecordingDC metafile({200, 200}, TDeviceKind::dkMetafile);
    Draw(metafile, Box(4, 4, 60, 60));
    EXPECT_TRUE(metafile.Blits().empty());
    EXPECT_GT(metafile.Calls().size(), 20U);

    TRecordingDC display({200, 200}, TDeviceKind::dkDisplay);
    Draw(display, Box(4, 4, 60, 60), 1.0, true);
    // Checked first because the loop below would pass on an empty list.
    ASSERT_FALSE(display.Blits().empty());
    for (const TRecordedBlit& blit : display.Blits())
        EXPECT_EQ(blit.Call.Rop, SRCAND);
    ASSERT_FALSE(display.Calls().empty());
    // The first recorded call paints with a pattern brush. SRCAND leaves the surface unchanged
    // where the tile is white, so that pattern can show between the dots.
    EXPECT_EQ(display.Calls().front().State.Brush.Style, BS_PATTERN);
}

// Two points enclose no area and must produce no output at all. A sign index with no item in the
// font, here 3 where only slot 0 is filled, must still draw something visible: grey at the box's
// left edge and some red.
TEST_F(FillRendererTest, DegenerateAndMissingFills)
{
    TRecordingDC dc({200, 200});
    Draw(dc, {{1, 1}, {50, 50}});
    EXPECT_TRUE(dc.Calls().empty());
    EXPECT_TRUE(dc.Blits().empty());
    Params.SignIndex = 3;
    TPixelSheet sheet(64, 64);
    Draw(sheet.DC, Box(4, 4, 60, 60));
    EXPECT_EQ(sheet.Pixel(4, 30), RGB(128, 128, 128));
    EXPECT_GT(sheet.CountNear(RGB(255, 0, 0), 100), 3);
}

TEST_F(FillRendererTest, FillRectFillsTheWholeRectangle)
{
    TPixelSheet sheet(64, 64);
    DrawExFillRect(sheet.DC, Manager, 0, Params, {5, 5, 45, 45}, 0, false, 1.0, false, {});
    // Between 5 and 45 the grid has dots from 10 to 40 on both axes, and these bound the ink.
    EXPECT_EQ(sheet.InkBox(), (TRect{10, 10, 41, 41}));
    const TDCState& state = sheet.DC.State();
    // The sheet had no clip before the call, so one found here would have been left behind by it.
    EXPECT_FALSE(state.Clip.has_value());
}

} // namespace
} // namespace ovl::test::fill_renderer_test
