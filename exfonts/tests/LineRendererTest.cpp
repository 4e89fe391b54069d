#include "exfonts/render/LineRenderer.h"

#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/render/DrawLine.h"
#include "exfonts/render/DrawLine3.h"
#include "exfonts/render/DrawLine6.h"
#include "exfonts/tests/FontFixtures.h"
#include "exfonts/tests/RenderFixtures.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace ovl::test::line_renderer_test {
namespace {

/// A tick across the line at the pattern's origin: 3 design units to each
/// side.
void AddTick(TFigures& list)
{
    auto tick = NewFigure(fkLine);
    static_cast<TLineFigure&>(*tick).SetPos(0, {0, -3});
    static_cast<TLineFigure&>(*tick).SetPos(1, {0, 3});
    list.AddFigure(std::move(tick));
}

/// The places of the copies a walker lays along `points` at 1 pixel per
/// design unit.
std::vector<TLinePatternPlace> Walk(const TLine& line, const std::vector<TPoint>& points,
                                    bool closed = false, bool mirror = false)
{
    TRecordingDC dc({400, 400});
    TExDrawParams params;
    params.Mirror = mirror;
    std::vector<TLinePatternPlace> places;
    std::unique_ptr<TDrawLine> drawer;
    if (line.Os_line())
        drawer = std::make_unique<TDrawLine6>(dc, points, line, params, false, 1.0, true, true, 6,
                                              TRect{});
    else
        drawer = std::make_unique<TDrawLine>(dc, points, line, params, false, 1.0, true, true, 6,
                                             TRect{});
    drawer->SetClosed(closed);
    drawer->SetPlaceObserver([&places](const TLinePatternPlace& p) { places.push_back(p); });
    drawer->Draw();
    return places;
}

std::vector<TPoint> Origins(const std::vector<TLinePatternPlace>& places, TLinePatternPass pass)
{
    std::vector<TPoint> origins;
    for (const TLinePatternPlace& p : places)
        if (p.Pass == pass)
            origins.push_back(p.Origin);
    return origins;
}

TEST(DrawLineTest, BeginPeriodAndEndArePlacedAlongTheLine)
{
    TLine line(nullptr);
    line.SetPeriodLength(10);
    AddTick(line.PeriodFigures());
    const auto plain = Walk(line, {{10, 20}, {110, 20}});
    std::vector<TPoint> expected;
    for (int x = 10; x <= 100; x += 10)
        expected.push_back({x, 20});
    EXPECT_EQ(Origins(plain, lppPeriod), expected);
    EXPECT_EQ(plain.front().Rotation, 0);

    line.SetBeginLength(15);
    line.SetEndLength(15);
    const auto framed = Walk(line, {{10, 20}, {110, 20}});
    EXPECT_EQ(Origins(framed, lppBegin), (std::vector<TPoint>{{10, 20}}));
    expected.clear();
    for (int x = 25; x <= 85; x += 10)
        expected.push_back({x, 20});
    EXPECT_EQ(Origins(framed, lppPeriod), expected);
    EXPECT_EQ(Origins(framed, lppEnd), (std::vector<TPoint>{{95, 20}}));

    // A begin pattern longer than the line is all that is drawn.
    line.SetBeginLength(150);
    const auto begun = Walk(line, {{10, 20}, {110, 20}});
    EXPECT_EQ(Origins(begun, lppBegin), (std::vector<TPoint>{{10, 20}}));
    EXPECT_TRUE(Origins(begun, lppPeriod).empty());
    EXPECT_TRUE(Origins(begun, lppEnd).empty());
}

/// The distance along `points` from its start to `p`, which lies on it.
double ArcLength(const std::vector<TPoint>& points, TPoint p)
{
    double walked = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const TPoint a = points[i - 1];
        const TPoint b = points[i];
        const double length = std::hypot(b.X - a.X, b.Y - a.Y);
        const bool onX =
            a.Y == b.Y && p.Y == a.Y && p.X >= std::min(a.X, b.X) && p.X <= std::max(a.X, b.X);
        const bool onY =
            a.X == b.X && p.X == a.X && p.Y >= std::min(a.Y, b.Y) && p.Y <= std::max(a.Y, b.Y);
        if (onX || onY)
            return walked + std::hypot(p.X - a.X, p.Y - a.Y);
        walked += length;
    }
    return -1;
}

TEST(DrawLineTest, PhaseIsCarriedAcrossVerticesAndTheClosingOne)
{
    TLine line(nullptr);
    line.SetPeriodLength(10);
    AddTick(line.PeriodFigures());
    struct TCase {
        const char* Name;
        std::vector<TPoint> Points;
        bool Closed;
        std::vector<TPoint> Path; ///< the walked path, closing segment included
    };
    const TCase cases[] = {
        {"corner", {{10, 10}, {45, 10}, {45, 80}}, false, {{10, 10}, {45, 10}, {45, 80}}},
        {"closed square",
         {{10, 10}, {47, 10}, {47, 47}, {10, 47}},
         true,
         {{10, 10}, {47, 10}, {47, 47}, {10, 47}, {10, 10}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto places = Walk(line, c.Points, c.Closed);
        // Every copy lies a whole number of periods from the start (the
        // copies re-laid before a vertex to bend around it included), and
        // the closing segment has its own.
        double farthest = 0;
        for (const TPoint origin : Origins(places, lppPeriod)) {
            double along = ArcLength(c.Path, origin);
            if (along < 0) { // re-laid before the vertex: along the next segment's line
                continue;
            }
            const double phase = std::fmod(along, 10.0);
            EXPECT_TRUE(phase < 0.6 || phase > 9.4) << origin.X << "," << origin.Y;
            farthest = std::max(farthest, along);
        }
        const double total =
            ArcLength(c.Path, c.Path.back()) > 0 ? ArcLength(c.Path, c.Path.back()) : 0;
        (void)total;
        EXPECT_GE(farthest, c.Closed ? 140.0 : 100.0);
    }
}

TEST(DrawLineTest, MirrorWalksFromTheLastPoint)
{
    TLine line(nullptr);
    line.SetPeriodLength(10);
    AddTick(line.PeriodFigures());
    const auto places = Walk(line, {{10, 20}, {60, 20}}, false, true);
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.front().Origin, (TPoint{60, 20}));
    EXPECT_EQ(places.front().Rotation, 180);
}

TEST(DrawLineTest, ScaleByWholePeriodFitsWholePeriods)
{
    TLine line(nullptr);
    line.SetScaleByWholePeriod(true);
    line.SetBeginLength(10);
    line.SetEndLength(10);
    line.SetPeriodLength(30);
    const std::vector<TPoint> points{{0, 0}, {1000, 0}};
    EXPECT_DOUBLE_EQ(AdjustScaleByWholePeriod(line, 1.0, points, false), 1000.0 / (20 + 33 * 30));
    line.SetPeriodLength(0); // no period: left as it is rather than divided by 0
    EXPECT_EQ(AdjustScaleByWholePeriod(line, 1.0, points, false), 1.0);
    // Half a period over rounds to the even count, as every rounding of the
    // renderer does: 2.5 periods become 2, 3.5 become 4.
    line.SetBeginLength(0);
    line.SetEndLength(0);
    line.SetPeriodLength(10);
    EXPECT_DOUBLE_EQ(AdjustScaleByWholePeriod(line, 1.0, {{{0, 0}, {25, 0}}}, false), 25.0 / 20);
    EXPECT_DOUBLE_EQ(AdjustScaleByWholePeriod(line, 1.0, {{{0, 0}, {35, 0}}}, false), 35.0 / 40);
    line.SetPeriodLength(30);
    line.SetScaleByWholePeriod(false);
    EXPECT_EQ(AdjustScaleByWholePeriod(line, 1.0, points, false), 1.0);
}

TEST(DrawLineTest, AxialCopiesStandInTheGapsAndTurnAtVertices)
{
    // Gaps of 4 and dashes of 6 units: a copy every 10 units, the first in
    // the middle of the gap after a half dash.
    TLine line(nullptr);
    line.SetOs_line(true);
    line.SetPeriodLength(10);
    line.SetEmptyDlin(4);
    AddTick(line.PeriodFigures());
    std::vector<TPoint> expected;
    for (int x = 15; x <= 105; x += 10)
        expected.push_back({x, 20});
    EXPECT_EQ(Origins(Walk(line, {{10, 20}, {110, 20}}), lppPeriod), expected);

    // An end pattern of 12 units stops the axis and the copies at x = 98.
    line.SetEndLength(12);
    AddTick(line.EndFigures());
    const auto ended = Walk(line, {{10, 20}, {110, 20}});
    expected.pop_back();
    EXPECT_EQ(Origins(ended, lppPeriod), expected);
    EXPECT_EQ(Origins(ended, lppEnd), (std::vector<TPoint>{{98, 20}}));

    // The phase runs on round a corner: the fifth copy 5 units down the
    // second segment, turned to point down.
    line.SetEndLength(0);
    const auto turned = Walk(line, {{10, 20}, {50, 20}, {50, 80}});
    ASSERT_GE(turned.size(), 6U);
    EXPECT_EQ(turned[4].Origin, (TPoint{50, 25}));
    EXPECT_EQ(turned[4].Rotation, 270);
    EXPECT_EQ(turned[3].Rotation, 0);

    // A begin pattern of 30 units: the axis starts after it.
    line.SetBeginLength(30);
    AddTick(line.BeginFigures());
    const auto begun = Walk(line, {{10, 20}, {110, 20}});
    EXPECT_EQ(Origins(begun, lppBegin), (std::vector<TPoint>{{10, 20}}));
    EXPECT_EQ(Origins(begun, lppPeriod).front(), (TPoint{45, 20}));

    // An end pattern longer than the line leaves no axis and no copies.
    line.SetBeginLength(0);
    line.SetEndLength(200);
    const auto covered = Walk(line, {{10, 20}, {110, 20}});
    EXPECT_TRUE(Origins(covered, lppPeriod).empty());
    EXPECT_EQ(Origins(covered, lppEnd), (std::vector<TPoint>{{10, 20}}));
}

TEST(DrawLineTest, LinesOnlyPatternsLookAsWhenClippedToCorridors)
{
    // A dash along the line from 0 to 8 units and a tick, every 10 units: the
    // dash laid at x = 50 crosses the corner at 55 and bends down it.
    TLine line(nullptr);
    line.SetPeriodLength(10);
    AddTick(line.PeriodFigures());
    auto dash = NewFigure(fkLine);
    static_cast<TLineFigure&>(*dash).SetPos(1, {8, 0});
    line.PeriodFigures().AddFigure(std::move(dash));
    const std::vector<TPoint> points{{10, 20}, {55, 20}, {55, 80}, {100, 80}};
    TExDrawParams params;
    TPixelSheet clipped(120, 100);
    TPixelSheet cut(120, 100);
    {
        TDrawLine general(clipped.DC, points, line, params, false, 1.0, true, true, 6, {});
        general.Draw();
        TDrawLine3 lines(cut.DC, points, line, params, false, 1.0, true, true, 6, {});
        lines.Draw();
    }
    EXPECT_EQ(cut.Image, clipped.Image);
    EXPECT_EQ(cut.Pixel(54, 20), RGB(0, 0, 0));
    EXPECT_EQ(cut.Pixel(57, 20), RGB(255, 255, 255)) << "nothing past the corner";
    EXPECT_EQ(cut.Pixel(55, 22), RGB(0, 0, 0)) << "the dash's rest on the next segment";
    EXPECT_EQ(cut.Pixel(55, 24), RGB(255, 255, 255));
}

TEST(DrawLineTest, LinesOnlyCutsRoundHalvesToEven)
{
    // At half a pixel per unit a period of 5 units is 2.5 pixels; after a
    // begin of 1 pixel the last dash on the 11-pixel segment starts 2.5
    // pixels before the corner, a cut that rounds to 2 and ends it there.
    TLine line(nullptr);
    line.SetBeginLength(2);
    line.SetPeriodLength(5);
    auto dash = NewFigure(fkLine);
    static_cast<TLineFigure&>(*dash).SetPos(1, {8, 0});
    line.PeriodFigures().AddFigure(std::move(dash));
    const std::vector<TPoint> points{{10, 20}, {21, 20}, {21, 60}};
    TRecordingDC dc({100, 100});
    {
        TDrawLine3 lines(dc, points, line, TExDrawParams{}, false, 0.5, true, false, 6, {});
        lines.Draw();
    }
    int farthest = 0;
    for (const auto& call : dc.Calls())
        for (const TPoint p : call.Call.Points)
            if (p.Y == 20)
                farthest = std::max(farthest, p.X);
    EXPECT_EQ(farthest, 21);
}

TEST(DrawLineTest, LinesOnlyPiecesLookAsDrawnOneByOne)
{
    // Copies every 10 pixels along a straight line of 12-pixel segments, too
    // short for compiled copies: every piece is cut and drawn on its own
    // terms. Offsets from the origin of each copy away from the vertices,
    // with the colour the pixel must have.
    struct TProbe {
        int DX;
        int DY;
        COLORREF Colour;
    };
    struct TCase {
        const char* Name;
        std::uint8_t TickColour; ///< colour index; 8 a dotted construction line
        float TickTop;           ///< the tick runs from 3 units below to here
        bool Dash;               ///< a black dash of 6 units along the line
        int Rop;
        std::vector<TProbe> Probes;
    };
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF yellow = RGB(255, 255, 0);
    const TCase cases[] = {
        {"a red tick under the black dash drawn after it",
         1,
         3,
         true,
         R2_COPYPEN,
         {{0, 0, black}, {0, 2, red}, {0, -2, red}, {2, 0, black}}},
        {"a rubber band inverts the pixel the tick and the dash share twice",
         0,
         3,
         true,
         R2_NOTXORPEN,
         {{0, 0, white}, {0, 2, black}, {2, 0, black}}},
        {"every dotted tick starts with a dot",
         8,
         2,
         false,
         R2_COPYPEN,
         {{0, 3, yellow}, {0, 1, yellow}, {0, 0, white}, {0, -1, white}}},
    };
    std::vector<TPoint> points;
    for (int x = 10; x <= 118; x += 12)
        points.push_back({x, 20});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLine line(nullptr);
        line.SetPeriodLength(10);
        auto& tick = Add<TLineFigure>(line.PeriodFigures(), fkLine);
        tick.SetPos(0, {0, -3});
        tick.SetPos(1, {0, c.TickTop});
        tick.SetAdjustColor(c.TickColour);
        if (c.Dash)
            Add<TLineFigure>(line.PeriodFigures(), fkLine).SetPos(1, {6, 0});
        TPixelSheet sheet(130, 40);
        sheet.DC.SetROP2(c.Rop);
        {
            TDrawLine3 lines(sheet.DC, points, line, TExDrawParams{}, false, 1.0, true, true, 6,
                             {});
            lines.Draw();
        }
        for (const int x : {20, 30, 40, 50, 60, 80, 90, 100})
            for (const TProbe& probe : c.Probes)
                EXPECT_EQ(sheet.Pixel(x + probe.DX, 20 + probe.DY), probe.Colour)
                    << "copy at " << x << ", pixel " << probe.DX << ", " << probe.DY;
    }
}

/// A manager with one line font (handle 0) whose item 0 is a line type of
/// ticks every 10 design units.
class LineRendererTest : public ::testing::Test {
protected:
    ExFontManager Manager;
    ScopedTyping Typing;
    TExFont* Font = nullptr;
    TExDrawParams Params;

    void SetUp() override
    {
        Font = Manager.AddNew();
        TExFontCaps caps = MakeFont(ExFontTypeLines, "L", {})->Caps();
        caps.Flag = 1;
        Font->SetCaps(caps);
        Font->SetItem(0, MakeItem(ExFontTypeLines, "ticks"));
        Line().SetPeriodLength(10);
        AddTick(Line().PeriodFigures());
    }

    TLine& Line() { return static_cast<TLine&>(Font->Items(0)->GetItems(0, 0)); }

    void Draw(TPixelSheet& sheet, const std::vector<TPoint>& points, double ds = 1.0,
              bool closed = false, TExLineMode mode = elmLineType)
    {
        DrawExLine(sheet.DC, Manager, 0, points, Params, false, ds, closed, false, 0, {}, mode);
    }
};

TEST_F(LineRendererTest, TicksAreDrawnAcrossTheLine)
{
    TPixelSheet sheet(120, 40);
    Draw(sheet, {{10, 20}, {110, 20}});
    for (int x = 10; x <= 100; x += 10) {
        // From 3 below the line up to 3 above it, its last pixel left out.
        EXPECT_EQ(sheet.DC.GetPixel(x, 23), RGB(0, 0, 0)) << x;
        EXPECT_EQ(sheet.DC.GetPixel(x, 18), RGB(0, 0, 0)) << x;
        EXPECT_EQ(sheet.DC.GetPixel(x + 5, 18), RGB(255, 255, 255)) << x;
    }
}

TEST_F(LineRendererTest, SegmentSeparateRestartsAtEveryVertex)
{
    Line().SetSegmentSeparate(true);
    TPixelSheet sheet(120, 120);
    Draw(sheet, {{10, 20}, {37, 20}, {37, 100}}, 1.0, true);
    // A tick at the second vertex, across the vertical segment, and one at
    // the start of the closing segment.
    EXPECT_EQ(sheet.DC.GetPixel(35, 20), RGB(0, 0, 0));
    EXPECT_EQ(sheet.DC.GetPixel(39, 20), RGB(0, 0, 0));
    EXPECT_GT(sheet.CountInk(), 0);
}

TEST_F(LineRendererTest, FineScalesAndOtherModesDrawPlainLines)
{
    Params.Colors[0] = clRed;
    struct TCase {
        const char* Name;
        double DS;
        TExLineMode Mode;
        int Height; ///< rows the line covers
    };
    const TCase cases[] = {
        {"q 0.3", 0.3, elmLineType, 1},
        {"thin mode", 1.0, elmThinLine, 1},
        {"wide mode", 0.5, elmWideLine, 5}, // q = 0.5 x Size 10 / 10... width round(5)
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPixelSheet sheet(120, 40);
        Params.Size = c.Mode == elmWideLine ? 100 : 10;
        Draw(sheet, {{10, 20}, {110, 20}}, c.DS, false, c.Mode);
        const TRect ink = sheet.InkBox();
        EXPECT_EQ(ink.Bottom - ink.Top + 1, c.Height);
        EXPECT_EQ(sheet.DC.GetPixel(60, 20), RGB(255, 0, 0));
    }
}

TEST_F(LineRendererTest, AxialLineTooFineIsAPlainLine)
{
    Line().SetOs_line(true);
    Line().SetPeriodLength(0); // gap and dash of 0 pixels
    TPixelSheet sheet(120, 40);
    Draw(sheet, {{10, 20}, {110, 20}}, 3.0);
    // A 3-pixel pen with its round ends.
    EXPECT_EQ(sheet.InkBox(), (TRect{9, 19, 110, 21}));
}

TEST_F(LineRendererTest, AxialLineDrawsItsAxisBetweenTheGaps)
{
    Line().SetOs_line(true);
    Line().SetEmptyDlin(4);
    TPixelSheet sheet(120, 40);
    Draw(sheet, {{10, 20}, {110, 20}});
    // Dashes 10-12 and 17-22, gaps between with the tick at 15.
    for (const int x : {10, 12, 17, 22, 60}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(sheet.DC.GetPixel(x, 20), RGB(0, 0, 0)) << x;
    }
    for (const int x : {13, 14, 16, 23, 24}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(sheet.DC.GetPixel(x, 20), RGB(255, 255, 255)) << x;
    }
    EXPECT_EQ(sheet.DC.GetPixel(15, 18), RGB(0, 0, 0));
    EXPECT_EQ(sheet.DC.GetPixel(20, 18), RGB(255, 255, 255));
}

TEST_F(LineRendererTest, MissingItemDrawsAGreyLineAndItsNumber)
{
    Params.SignIndex = 5;
    TPixelSheet sheet(120, 60);
    Draw(sheet, {{10, 30}, {60, 30}, {110, 30}});
    EXPECT_EQ(sheet.DC.GetPixel(20, 30), RGB(128, 128, 128));
    EXPECT_GT(sheet.CountNear(RGB(255, 0, 0), 100), 3);
    // One point: the number at that point, nothing read before it.
    TPixelSheet single(60, 60);
    Draw(single, {{30, 30}});
    EXPECT_GT(single.CountNear(RGB(255, 0, 0), 100), 3);
    const TRect ink = single.InkBox();
    EXPECT_LE(ink.Left, 30);
    EXPECT_GE(ink.Right, 30);
}

TEST_F(LineRendererTest, LongPolylineAndContextLeftAsFound)
{
    std::vector<TPoint> points;
    for (int i = 0; i < 70000; ++i)
        points.push_back({10 + (i % 180), 10 + (i / 180) % 180});
    TPixelSheet sheet(200, 200);
    sheet.DC.SetViewportOrgEx(3, 4);
    const TRegion clip(TRect{0, 0, 150, 150});
    sheet.DC.SelectClipRgn(&clip);
    Draw(sheet, points, 1.0, true);
    EXPECT_EQ(sheet.DC.GetViewportOrgEx(), (TPoint{3, 4}));
    TRegion after;
    ASSERT_EQ(sheet.DC.GetClipRgn(after), 1);
    EXPECT_EQ(after, clip);
    EXPECT_GT(sheet.CountInk(), 1000);
    EXPECT_EQ(sheet.InkBox().Right, 149);
}

TEST_F(LineRendererTest, BezierLineIsFlattened)
{
    TPixelSheet sheet(120, 80);
    Draw(sheet, {}, 1.0);
    EXPECT_EQ(sheet.CountInk(), 0);
    DrawExBezierLine(sheet.DC, Manager, 0,
                     std::vector<TPoint>{{10, 60}, {30, 0}, {90, 0}, {110, 60}}, Params, false, 1.0,
                     false, false, 0, {}, elmLineType);
    // The ticks follow the curve: ink near its top, none on the chord.
    EXPECT_GT(sheet.CountInk(), 40);
    EXPECT_EQ(sheet.DC.GetPixel(60, 60), RGB(255, 255, 255));
    EXPECT_LT(sheet.InkBox().Top, 20);
}

} // namespace
} // namespace ovl::test::line_renderer_test
