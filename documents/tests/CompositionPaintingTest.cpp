/*
 * Checks how a composition draws itself on bitmaps and on printers, with and without smoothing.
 * The fixture plays the document: its update handler records the view of each drawing call in
 * Steps and fills one black rectangle, so a test can check the order and geometry of the calls as
 * well as the resulting pixels. Smooth drawing enlarges the view by a factor, draws it in tiles
 * and averages them down; where a deadline can interrupt it, tileIndex must be carried from call
 * to call until done is set. Printing goes through the same handler, one view per page.
 */
#include "base/Progress.h"
#include "documents/composition/Composition.h"
#include "documents/composition/SmoothAverage.h"
#include "documents/tests/CompositionFixture.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/core/TickClock.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/QtPrinter.h"
#include "platform/gdi/metafiles/RecordingPrinter.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <climits>
#include <functional>

namespace ovl::test {

namespace {

/// One drawing step as the document saw it.
struct Step {
    TRect Device;
    // Flat point at the top left of Device. Flat Y grows upwards, so lower tiles and pages have a
    // smaller Y.
    TFlatPoint Origin;
    double Scale;
    // Follows the smoothing factor (4 at factor 4) and, in print, the ratio of printer to screen
    // resolution.
    double SizeFactor;
    bool Printing;
};

/// A clock that moves one tick per reading.
class CountingClock : public TTickClock {
public:
    // Returns the value before the increment: the first reading is 100, so a deadline of 0 has
    // already passed by then. Time moves only when the code under test looks at it.
    TTickCount Ticks() override { return Now++; }
    TTickCount Now = 100;
};

// A composition whose whole content is one black rectangle. The handlers capture this and read
// Extent, Black and Fail when called, so a test may change them after construction.
struct CompositionPainting : CompositionFixture {
    CompositionPainting()
    {
        Composition.OnGetFullExtent = [this](TComposition&, TFlatRect& extent) { extent = Extent; };
        Composition.OnUpdateContent =
            [this](TComposition&, TCanvas& canvas, TCoordinateTransformator& t, TDrawPhase phase,
                   TTickCount, std::unique_ptr<TObject>&, bool& finished) {
                // Set ahead of the early return, because phases with nothing to draw must report
                // themselves complete too.
                finished = true;
                if (phase != dpDrawing)
                    return;
                // Throws before the step is recorded, so a failed drawing leaves Steps as it was.
                if (Fail)
                    throw Exception("layer failed");
                Steps.push_back(
                    {t.DeviceRect(), t.ViewOrigin(), t.ViewScale(), t.SizeFactor(), t.Printing()});
                canvas.Brush().SetColor(0x000000);
                // Black is in flat units and goes through the view: its edge at 10.5 lands on
                // device column 42 when the scale is 4.
                canvas.FillRect(t.RectFlatToDevice(Black));
            };
    }

    TComposition Composition{Unit};
    // Left, top, right, bottom, the top being the larger Y: 600 units wide and 300 high.
    TFlatRect Extent{0, 300, 600, 0};
    TFlatRect Black{0, 300, 10.5, 0}; ///< ends in the middle of pixel 10 at scale 1
    std::vector<Step> Steps;
    bool Fail = false;
};

} // namespace

TEST_F(CompositionPainting, SmoothTilesGoFromTopLeftAndAverageTheirPixels)
{
    TBitmap picture(600, 300, pf24bit);
    TPaintFlatTransformator t({0, 0, 600, 300}, {0, 300}, 1, 1, 1, muUnknown);
    Composition.PaintSmooth(picture.Canvas(), t, 4);
    ASSERT_EQ(Steps.size(), 6U); // 3 x 2 tiles of 256
    // Row by row: the second row begins 256 units lower, at 300 - 256 = 44.
    const TFlatPoint origins[] = {{0, 300}, {256, 300}, {512, 300}, {0, 44}, {256, 44}, {512, 44}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Steps[i].Origin.X, origins[i].X) << i;
        EXPECT_EQ(Steps[i].Origin.Y, origins[i].Y) << i;
        EXPECT_EQ(Steps[i].Scale, 4);
        EXPECT_EQ(Steps[i].SizeFactor, 4);
        // Tiles at the edge are rendered at full size too, 256 * 4 = 1024, though only 88 x 44
        // pixels of the last one fall inside the picture.
        EXPECT_EQ(Steps[i].Device, (TRect{0, 0, 1024, 1024}));
    }
    auto& canvas = picture.Canvas();
    EXPECT_EQ(canvas.Pixel(5, 100), 0x000000u);
    // Pixel 10 averages columns 40 to 43 of the enlarged tile, two black and two white: 255 / 2 =
    // 127.5, cut to 127, which is 0x7F.
    EXPECT_EQ(canvas.Pixel(10, 299), 0x7F7F7Fu); // half black, half white
    EXPECT_EQ(canvas.Pixel(11, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(599, 299), 0xFFFFFFu); // the cut bottom-right tile
}

TEST_F(CompositionPainting, PaintOverloadsTakeTheirViewAndChooseSmoothness)
{
    struct Case {
        const char* Name;
        std::function<void(TCanvas&)> Call;
        size_t Steps; ///< drawing steps the document saw
        double Scale; ///< view scale of the first
        TRect Device; ///< device rectangle of the first
        TFlatPoint Origin;
    };
    TPaintFlatTransformator view({0, 0, 600, 300}, {0, 300}, 1, 1, 1, muUnknown);
    const Case cases[] = {
        {"transformator, plain",
         [&](TCanvas& c) { Composition.Paint(c, view, false, 4); },
         1,
         1,
         {0, 0, 600, 300},
         {0, 300}},
        {"transformator, smooth",
         [&](TCanvas& c) { Composition.Paint(c, view, true, 4); },
         6,
         4,
         {0, 0, 1024, 1024},
         {0, 300}},
        {"values, plain",
         [&](TCanvas& c) {
             Composition.Paint(c, {0, 0, 300, 150}, {10, 290}, 0.5, 1, 1, muMeters, false, 4);
         },
         1,
         0.5,
         {0, 0, 300, 150},
         {10, 290}},
        {"values, smooth",
         [&](TCanvas& c) {
             // 300 x 150 pixels need two tiles in one row. Factor 2 turns scale 0.5 into 1 and a
             // 256 tile into 512 x 512.
             Composition.Paint(c, {0, 0, 300, 150}, {10, 290}, 0.5, 1, 1, muMeters, true, 2);
         },
         2,
         1,
         {0, 0, 512, 512},
         {10, 290}},
        {"smooth values",
         [&](TCanvas& c) {
             Composition.PaintSmooth(c, {0, 0, 300, 150}, {10, 290}, 0.5, 1, 1, muMeters, 2);
         },
         2,
         1,
         {0, 0, 512, 512},
         {10, 290}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Steps is shared by the cases, so it is emptied for Steps[0] to be the first step of this
        // one.
        Steps.clear();
        TBitmap picture(600, 300, pf24bit);
        c.Call(picture.Canvas());
        ASSERT_EQ(Steps.size(), c.Steps);
        EXPECT_EQ(Steps[0].Scale, c.Scale);
        EXPECT_EQ(Steps[0].Device, c.Device);
        EXPECT_EQ(Steps[0].Origin.X, c.Origin.X);
        EXPECT_EQ(Steps[0].Origin.Y, c.Origin.Y);
    }
}

TEST_F(CompositionPainting, TilesOfAStretchedViewMeetWithoutGaps)
{
    // Two device pixels per flat unit upwards: a tile row is 128 flat units.
    TBitmap picture(300, 300, pf24bit);
    TPaintFlatTransformator t({0, 0, 300, 300}, {0, 300}, 1, 2, 1, muUnknown);
    Composition.PaintSmooth(picture.Canvas(), t, 4);
    ASSERT_EQ(Steps.size(), 4U);
    // Two columns by two rows, so step 2 opens the second row at 300 - 128 = 172. Ignoring the
    // stretch would put it at 44 and leave the units between undrawn.
    EXPECT_EQ(Steps[2].Origin.Y, 300 - 256 / 2.0);
}

TEST_F(CompositionPainting, UnofferedFactorsDrawNothing)
{
    TBitmap picture(100, 100, pf24bit);
    TPaintFlatTransformator t({0, 0, 100, 100}, {0, 300}, 1, 1, 1, muUnknown);
    CountingClock clock;
    for (const std::uint8_t factor : {1, 3, 5, 32}) {
        SCOPED_TRACE(factor);
        int tileIndex = INT_MAX;
        bool done = false;
        Composition.UpdateContentSmooth(picture.Canvas(), t, clock, 0, factor, tileIndex, done,
                                        false, nullptr);
        // Done must be set even when nothing is drawn, or a caller that loops until done would
        // never finish.
        EXPECT_TRUE(done);
    }
    EXPECT_TRUE(Steps.empty());
    // Factor 0 is the unit's default.
    Unit.SetDefaultSmoothFactor(8);
    int tileIndex = INT_MAX;
    bool done = false;
    Composition.UpdateContentSmooth(picture.Canvas(), t, clock, ~TTickCount(0), 0, tileIndex, done,
                                    false, nullptr);
    ASSERT_EQ(Steps.size(), 1U);
    // 100 x 100 pixels fit in one tile, drawn at 1 * 8.
    EXPECT_EQ(Steps[0].Scale, 8);
}

TEST_F(CompositionPainting, APassedDeadlineStillDrawsOneTilePerCall)
{
    TBitmap picture(600, 300, pf24bit);
    TPaintFlatTransformator t({0, 0, 600, 300}, {0, 300}, 1, 1, 1, muUnknown);
    CountingClock clock;
    // INT_MAX starts a new picture. The six tiles count down from 5 to 0, and each call leaves the
    // index of the next one to draw.
    int tileIndex = INT_MAX;
    std::vector<int> left;
    bool done = false;
    while (!done) {
        Composition.UpdateContentSmooth(picture.Canvas(), t, clock, 0, 4, tileIndex, done, false,
                                        nullptr);
        left.push_back(tileIndex);
    }
    // The first call draws tile 5 and leaves 4; the last draws tile 0 and leaves -1 along with
    // done.
    EXPECT_EQ(left, (std::vector<int>{4, 3, 2, 1, 0, -1}));
    EXPECT_EQ(Steps.size(), 6U);
}

TEST_F(CompositionPainting, SmoothProgressCountsTheTilesLeftAtEachCall)
{
    // Each call under a deadline opens a bar of the tiles still to draw and
    // closes it when it stops; every tile moves the bar by one.
    auto& service = ProgressService();
    std::vector<std::pair<int, std::string>> begun;
    int ended = 0;
    service.OnProgressBegin = [&](int count, const std::string& caption, bool) {
        begun.emplace_back(count, caption);
    };
    service.OnProgressEnd = [&] { ++ended; };
    std::vector<int> positions;
    // Replaces the fixture's handler, so Steps stays empty here. Reading the position in the
    // drawing phase alone gives one value per tile.
    Composition.OnUpdateContent = [&](TComposition&, TCanvas&, TCoordinateTransformator&,
                                      TDrawPhase phase, TTickCount, std::unique_ptr<TObject>&,
                                      bool& finished) {
        finished = true;
        if (phase == dpDrawing)
            positions.push_back(service.Position());
    };
    TBitmap picture(600, 300, pf24bit);
    TPaintFlatTransformator t({0, 0, 600, 300}, {0, 300}, 1, 1, 1, muUnknown);
    CountingClock clock;
    int tileIndex = INT_MAX;
    bool done = false;
    // The clock reads 100, 101, ... after each tile: the first call passes
    // its deadline after four tiles, the second draws the rest.
    Composition.UpdateContentSmooth(picture.Canvas(), t, clock, clock.Now + 2, 4, tileIndex, done,
                                    true, nullptr);
    // The deadline is 102. Readings 100, 101 and 102 do not pass it, 103 after the fourth tile
    // does, which leaves 6 - 4 = 2 tiles for the second bar.
    EXPECT_FALSE(done);
    Composition.UpdateContentSmooth(picture.Canvas(), t, clock, ~TTickCount(0), 4, tileIndex, done,
                                    true, nullptr);
    EXPECT_TRUE(done);
    const std::string caption = "Улучшение изображения методом 4x4...";
    EXPECT_EQ(begun, (std::vector<std::pair<int, std::string>>{{6, caption}, {2, caption}}));
    EXPECT_EQ(ended, 2);
    // The bar moves before the document draws, so the first tile already sees 1, and the second
    // bar counts afresh.
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 1, 2}));
    EXPECT_EQ(service.Level(), 0);
    // Without showProgress, or through PaintSmooth, no bar at all.
    Composition.PaintSmooth(picture.Canvas(), t, 4);
    EXPECT_EQ(begun.size(), 2U);
    // The handlers refer to locals of this test and must be taken off before those go. An ASSERT
    // above would return early and skip this.
    service.OnProgressBegin = nullptr;
    service.OnProgressEnd = nullptr;
}

TEST(FitFlatExtent, TheLongerSideFillsAndTheOtherIsCentred)
{
    TFlatPoint origin;
    double scale = 0;
    FitFlatExtent({0, 100, 200, 0}, 256, 256, origin, scale);
    // The width decides: 256 / 200 = 1.28. The view then shows 256 / 1.28 = 200 units of height
    // for an extent of 100, so 50 spare units go above it and the origin is 100 + 50 = 150.
    EXPECT_DOUBLE_EQ(scale, 1.28);
    EXPECT_DOUBLE_EQ(origin.X, 0);
    EXPECT_DOUBLE_EQ(origin.Y, 150);
    FitFlatExtent({0, 200, 100, 0}, 256, 256, origin, scale);
    // Now the height decides, and the 100 spare units of width are split, 50 to the left of 0.
    EXPECT_DOUBLE_EQ(origin.X, -50);
    EXPECT_DOUBLE_EQ(origin.Y, 200);
}

TEST_F(CompositionPainting, PrintsAWideRectangleOnOnePortraitPage)
{
    TRecordingPrinter printer({2480, 3508}, 300);
    Composition.Print(printer, "План");
    ASSERT_EQ(printer.Printed(), (std::vector<std::string>{"План"}));
    EXPECT_EQ(printer.Pages().size(), 1U);
    ASSERT_EQ(Steps.size(), 1U);
    // The width limits the scale: 2480 / 600 is less than 3508 / 300. The height follows as 300 *
    // 2480 / 600 = 1240.
    EXPECT_EQ(Steps[0].Device, (TRect{0, 0, 2480, 1240}));
    EXPECT_DOUBLE_EQ(Steps[0].Scale, 2480.0 / 600);
    EXPECT_DOUBLE_EQ(Steps[0].SizeFactor, 300.0 / 96); // printer PPI / screen PPI
    EXPECT_TRUE(Steps[0].Printing);
}

TEST_F(CompositionPainting, PrintsAtAScaleColumnByColumn)
{
    TRecordingPrinter printer({1000, 500}, 300);
    // 600 x 300 flat units at 4 pixels each: 2400 x 1200 pixels, 3 x 3 pages.
    Composition.Print(printer, "Лист", Extent, 4, 1, muUnknown);
    EXPECT_EQ(printer.Pages().size(), 9U);
    ASSERT_EQ(Steps.size(), 9U);
    // A page shows 250 x 125 units. Step 1 is the page below the first, so X stays 0 and Y drops
    // to 175; step 3 opens the second column.
    EXPECT_EQ(Steps[1].Origin.X, 0);
    EXPECT_EQ(Steps[1].Origin.Y, 300 - 500.0 / 4);
    EXPECT_EQ(Steps[3].Origin.X, 250);
    // What remains after two full pages each way: 2400 - 2000 = 400 and 1200 - 1000 = 200.
    EXPECT_EQ(Steps[8].Device, (TRect{0, 0, 400, 200})); // cut at the right and bottom
}

TEST_F(CompositionPainting, EmptyRectanglesStartNoJobAndFailuresReachTheCaller)
{
    TRecordingPrinter printer;
    Composition.Print(printer, "Пусто", EmptyFlatRect, muUnknown);
    EXPECT_EQ(printer.PageNumber(), 0);
    Fail = true;
    EXPECT_THROW(Composition.Print(printer, "Сбой"), Exception);
    // A failure in mid-job must abort it, so that no partly drawn document counts as printed.
    EXPECT_TRUE(printer.Aborted());
    EXPECT_TRUE(printer.Printed().empty());
}

TEST_F(CompositionPainting, PrintsToPdf)
{
    OVL_REQUIRE_TOOL("command -v pdfinfo", "poppler-utils");
    TestFolder dir;
    TQtPrinter printer("");
    printer.SetOutputFileName(dir / "plan.pdf");
    Composition.Print(printer, "План", Extent, 0.5, 1, muUnknown);
    const auto info = RunTool("pdfinfo " + ShellQuoted(dir / "plan.pdf"));
    ASSERT_TRUE(info);
    const auto pages = info->find("Pages:");
    ASSERT_NE(pages, std::string::npos) << *info;
    // Two characters are compared, so that a count such as 10 or 12 does not pass for 1.
    EXPECT_EQ(info->substr(info->find_first_not_of(' ', pages + 6), 2), "1\n") << *info;
    EXPECT_NE(info->find("Title:           План"), std::string::npos) << *info;
}

} // namespace ovl::test
