/*
 * Checks the drawing helpers for dashed lines, styled lines, arrows and Bezier paths by the calls
 * they leave on a recording device context. Each test draws, then compares the kind, points and
 * counts of the recorded calls and the pen and brush in force at each of them. LineParts and Text
 * turn line calls into one string, so that a whole dash pattern is compared at once. Failing input
 * and failing devices are covered too: the pen and brush must come back and no path may stay open.
 */
#include "shapes/render/DrawingPrimitives.h"

#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

using TSegments = std::vector<std::vector<TPoint>>;

/// Every part of every line call, in order.
TSegments LineParts(const TRecordingDC& DC)
{
    // One call may carry several parts: Points holds them end to end and Counts gives their
    // lengths. Flattening them makes the result independent of how the dashes were batched into
    // calls.
    TSegments Parts;
    for (const TRecordedCall& R : DC.Calls()) {
        // Polygons and path calls are left out; tests that expect them read Calls() themselves.
        if (R.Call.Kind != TDrawCall::dcPolyline)
            continue;
        // Offset of the current part in Points. With counts {2, 2} the parts begin at 0 and 2.
        size_t Start = 0;
        for (int N : R.Call.Counts) {
            Parts.emplace_back(R.Call.Points.begin() + Start, R.Call.Points.begin() + Start + N);
            Start += size_t(N);
        }
    }
    return Parts;
}

std::string Text(const TSegments& Parts)
{
    // The segment (0, 0) to (4, 0) becomes "[(0,0)(4,0)]". A mismatch then shows both lists in
    // full.
    std::string S;
    for (const auto& Part : Parts) {
        S += "[";
        for (const TPoint& P : Part)
            S += "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")";
        S += "]";
    }
    return S;
}

// -- The dash walk ----------------------------------------------------------------------

struct TWalkCase {
    const char* Name;
    std::vector<TPoint> Points;
    // When true, the walk also runs from the last point back to the first.
    bool Closed;
    // Lengths along the line, taken in turn as dash and gap and repeated from the start when used
    // up. With an odd number of entries the roles swap on each round.
    std::vector<double> Pattern;
    // Factor on every pattern length: {2, 1} at scale 2 walks as {4, 2}.
    double Scale;
    // Marks a corner that falls into a gap with a segment of no length.
    bool KeepCorners;
    TSegments Expected;
};

// gtest finds this by the argument's type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const TWalkCase& c, std::ostream* os)
{
    *os << c.Name;
}

class DashWalkTest : public ::testing::TestWithParam<TWalkCase> {};

TEST_P(DashWalkTest, DashesAreTheExpectedSegments)
{
    const TWalkCase& c = GetParam();
    TRecordingDC DC;
    // No pen is selected, as only the geometry matters here; the pen has its own tests below.
    DrawDashedPolyline(DC, c.Points, c.Pattern, c.KeepCorners, c.Scale, c.Closed);
    EXPECT_EQ(Text(LineParts(DC)), Text(c.Expected));
    // A closed walk must be drawn as dashes too, never as a polygon.
    for (const TRecordedCall& R : DC.Calls())
        EXPECT_EQ(R.Call.Kind, TDrawCall::dcPolyline);
}

// GapOverACorner shows the walk. The line is 15 long and the pattern {3, 4}: a dash covers 0 to 3,
// the gap 3 to 7 uses up the 2 left on the first edge and 2 of the second, so the next dash runs
// from (5, 2) to (5, 5). The gap after it ends at (5, 9), and the last dash is cut off at the
// line's end. A dash that goes round a corner is split there into two segments. Halves round to
// even: 2.5 gives 2 and 7.5 gives 8.
INSTANTIATE_TEST_SUITE_P(
    DrawingPrimitives, DashWalkTest,
    ::testing::Values(
        TWalkCase{"LastDashClosedAtTheEnd",
                  {{0, 0}, {20, 0}},
                  false,
                  {4, 2},
                  1,
                  false,
                  {{{0, 0}, {4, 0}}, {{6, 0}, {10, 0}}, {{12, 0}, {16, 0}}, {{18, 0}, {20, 0}}}},
        TWalkCase{"DashGoesRoundACorner",
                  {{0, 0}, {5, 0}, {5, 10}},
                  false,
                  {8, 2},
                  1,
                  false,
                  {{{0, 0}, {5, 0}}, {{5, 0}, {5, 3}}, {{5, 5}, {5, 10}}}},
        TWalkCase{"GapOverACorner",
                  {{0, 0}, {5, 0}, {5, 10}},
                  false,
                  {3, 4},
                  1,
                  false,
                  {{{0, 0}, {3, 0}}, {{5, 2}, {5, 5}}, {{5, 9}, {5, 10}}}},
        TWalkCase{"KeepCornersMarksACornerInAGap",
                  {{0, 0}, {5, 0}, {5, 10}},
                  false,
                  {3, 4},
                  1,
                  true,
                  {{{0, 0}, {3, 0}}, {{5, 0}, {5, 0}}, {{5, 2}, {5, 5}}, {{5, 9}, {5, 10}}}},
        TWalkCase{"ClosedWalkTakesTheClosingEdge",
                  {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                  true,
                  {10, 10},
                  1,
                  false,
                  {{{0, 0}, {10, 0}}, {{10, 10}, {0, 10}}}},
        TWalkCase{"ClosingEdgeEndsAnUnfinishedDashAtTheStart",
                  {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                  true,
                  {35, 2},
                  1,
                  false,
                  {{{0, 0}, {10, 0}},
                   {{10, 0}, {10, 10}},
                   {{10, 10}, {0, 10}},
                   {{0, 10}, {0, 5}},
                   {{0, 3}, {0, 0}}}},
        TWalkCase{"PositionsGoToTheNearestPixelHalvesToEven",
                  {{0, 0}, {10, 0}},
                  false,
                  {2.5, 5},
                  1,
                  false,
                  {{{0, 0}, {2, 0}}, {{8, 0}, {10, 0}}}},
        TWalkCase{"NegativeHalvesGoToEvenToo",
                  {{0, 0}, {-10, 0}},
                  false,
                  {2.5, 5},
                  1,
                  false,
                  {{{0, 0}, {-2, 0}}, {{-8, 0}, {-10, 0}}}},
        TWalkCase{"ScaleStretchesThePattern",
                  {{0, 0}, {10, 0}},
                  false,
                  {2, 1},
                  2,
                  false,
                  {{{0, 0}, {4, 0}}, {{6, 0}, {10, 0}}}},
        TWalkCase{"OddPatternAlternatesDashAndGap",
                  {{0, 0}, {10, 0}},
                  false,
                  {3},
                  1,
                  false,
                  {{{0, 0}, {3, 0}}, {{6, 0}, {9, 0}}}},
        TWalkCase{"CoincidentPointsAddNoPiece",
                  {{0, 0}, {5, 0}, {5, 0}, {10, 0}},
                  false,
                  {20},
                  1,
                  false,
                  {{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Patterns that cannot be shown as dashes: after scaling an entry is below 2 pixels, or there is
// no entry at all.
struct TPlainCase {
    const char* Name;
    std::vector<double> Pattern;
    double Scale;
};

void PrintTo(const TPlainCase& c, std::ostream* os)
{
    *os << c.Name;
}

class DashPlainTest : public ::testing::TestWithParam<TPlainCase> {};

TEST_P(DashPlainTest, ShortPatternDrawsThePlainLineWithASolidPenAndNoFill)
{
    const TPlainCase& c = GetParam();
    const std::vector<TPoint> P{{0, 0}, {40, 0}, {40, 40}};
    TRecordingDC DC;
    // A dashed pen shows whether the plain line really gets a solid copy of it; width and colour
    // must stay.
    const TLogPen Pen{PS_DASHDOT, 3, RGB(200, 0, 0)};
    const TLogBrush Brush = SolidBrush(RGB(0, 0, 200));
    DC.SelectPen(Pen);
    DC.SelectBrush(Brush);

    // The same points are drawn open and then closed, which gives one call each.
    DrawDashedPolyline(DC, P, c.Pattern, false, c.Scale, false);
    DrawDashedPolyline(DC, P, c.Pattern, false, c.Scale, true);
    ASSERT_EQ(DC.Calls().size(), 2u);
    const TRecordedCall& Open = DC.Calls()[0];
    EXPECT_EQ(Open.Call.Kind, TDrawCall::dcPolyline);
    // The three points arrive in one piece, not split at the corner as dashes would be.
    EXPECT_EQ(Open.Call.Points.size(), 3u);
    EXPECT_EQ(Open.State.Pen, (TLogPen{PS_SOLID, 3, RGB(200, 0, 0)}));
    const TRecordedCall& Closed = DC.Calls()[1];
    EXPECT_EQ(Closed.Call.Kind, TDrawCall::dcPolygon);
    // A polygon call would fill the interior with the selected blue brush, so an empty brush has
    // to be in force for it.
    EXPECT_EQ(Closed.State.Brush.Style, BS_NULL);
    // The caller's pen and brush are selected again afterwards.
    EXPECT_EQ(DC.Pen(), Pen);
    EXPECT_EQ(DC.Brush(), Brush);
}

// The limit lies between 1.9 and 2: an entry of 1.9 is refused here, while the batch test below
// draws dashes of exactly 2. At scale 0.4 the pattern {8, 4} becomes {3.2, 1.6}, and the second
// entry is too short. A pen of width 0 yields a pattern of zeros and so ends up here as well.
INSTANTIATE_TEST_SUITE_P(
    DrawingPrimitives, DashPlainTest,
    ::testing::Values(TPlainCase{"EntryOf1_9Pixels", {8, 1.9, 8}, 1},
                      TPlainCase{"ScaleShrinksAnEntry", {8, 4}, 0.4},
                      TPlainCase{"ScaleZero", {8, 4}, 0}, TPlainCase{"EmptyPattern", {}, 1},
                      TPlainCase{"PenOfWidthZero", PenStyleDashPattern(psDashDot, 0), 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(DrawingPrimitives, DashesAreDrawnWithASolidCopyOfThePenInBatchesOf64)
{
    // 130 dashes of 2 pixels with gaps of 2.
    TRecordingDC DC;
    const TLogPen Pen{PS_DOT, 4, RGB(1, 2, 3)};
    DC.SelectPen(Pen);
    // 130 dashes and 129 gaps of 2 make 518, so the line ends exactly with the last dash.
    const std::vector<TPoint> P{{0, 0}, {518, 0}};
    DrawDashedPolyline(DC, P, std::vector<double>{2, 2}, false, 1, false);
    ASSERT_EQ(DC.Calls().size(), 3u);
    // 64 + 64 + 2 = 130: the rest that does not fill a batch must still be drawn after the walk.
    const int Sizes[] = {64, 64, 2};
    for (int i = 0; i < 3; ++i) {
        const TRecordedCall& R = DC.Calls()[i];
        EXPECT_EQ(R.Call.Kind, TDrawCall::dcPolyline);
        // Each dash is a part of its own with two points.
        EXPECT_EQ(R.Call.Counts, std::vector<int>(Sizes[i], 2));
        EXPECT_EQ(R.State.Pen, (TLogPen{PS_SOLID, 4, RGB(1, 2, 3)}));
    }
    // The last dash runs from 516 to 518.
    EXPECT_EQ(DC.Calls()[2].Call.Points.back(), (TPoint{518, 0}));
    EXPECT_EQ(DC.Pen(), Pen);
}

/// A device context whose drawing fails with an exception.
class TFailingDC : public TRecordingDC {
protected:
    // Throws in place of the drawing, after the helper has already changed the pen or brush.
    void Render(const TDrawCall&) override { throw std::runtime_error("device lost"); }
};

TEST(DrawingPrimitives, PenAndBrushComeBackWhenTheDrawingFails)
{
    TFailingDC DC;
    const TLogPen Pen{PS_DASH, 1, RGB(9, 9, 9)};
    const TLogBrush Brush = HatchBrush(HS_CROSS, RGB(1, 1, 1));
    DC.SelectPen(Pen);
    DC.SelectBrush(Brush);
    const std::vector<TPoint> P{{0, 0}, {50, 0}, {50, 50}};
    // The dashed way: only the pen is replaced while drawing.
    EXPECT_THROW(DrawDashedPolyline(DC, P, std::vector<double>{5, 5}, false, 1, false),
                 std::runtime_error);
    // The pattern {1} is too short, so this takes the plain way with a polygon, where the brush is
    // replaced as well.
    EXPECT_THROW(DrawDashedPolyline(DC, P, std::vector<double>{1}, false, 1, true),
                 std::runtime_error);
    // Both must be restored while the exception passes through, not only after a normal return.
    EXPECT_EQ(DC.Pen(), Pen);
    EXPECT_EQ(DC.Brush(), Brush);
}

TEST(DrawingPrimitives, PolyPolylineDashesEachPartAndRefusesCountsBeyondThePoints)
{
    // With counts {2, 2, 1} the parts are two lines of length 6 and a single point.
    const std::vector<TPoint> P{{0, 0}, {6, 0}, {0, 10}, {0, 16}, {7, 7}};
    TRecordingDC DC;
    DrawDashedPolyPolyline(DC, P, std::vector<int>{2, 2, 1}, std::vector<double>{4, 4}, false, 1,
                           false);
    // Each part starts the pattern afresh. Carried over, the gap of the first part would still
    // have 2 to go and the second part would begin at (0, 12). The single point draws nothing.
    EXPECT_EQ(Text(LineParts(DC)), Text({{{0, 0}, {4, 0}}, {{0, 10}, {0, 14}}}));

    TRecordingDC Refused;
    // The counts ask for 6 points where there are 5. The first part would fit, yet nothing of it
    // may be drawn.
    DrawDashedPolyPolyline(Refused, P, std::vector<int>{2, 4}, std::vector<double>{4, 4}, false, 1,
                           false);
    // The sum, 1, is within the points, so the negative count has to be caught by itself.
    DrawDashedPolyPolyline(Refused, P, std::vector<int>{-1, 2}, std::vector<double>{4, 4}, false, 1,
                           false);
    EXPECT_TRUE(Refused.Calls().empty());
}

// -- Styled lines and arrows -------------------------------------------------------------

TEST(DrawingPrimitives, PenStylesBecomePatternsOfTwiceThePenWidth)
{
    // A dash is 6 pen widths long, a dot and a gap between entries 2. For psDashDot at width 2
    // this gives {12, 4, 4, 4}. Dash and dot pens need one entry only, as it serves as dash and
    // gap in turn. Styles without dashes give an empty pattern.
    const struct {
        TPenStyle Style;
        int Width;
        std::vector<double> Pattern;
    } Cases[] = {
        {psDash, 1, {6}},
        {psDot, 3, {6}},
        {psDashDot, 2, {12, 4, 4, 4}},
        {psDashDotDot, 1, {6, 2, 2, 2, 2, 2}},
        {psDash, 0, {0}},
        {psSolid, 5, {}},
        {psClear, 1, {}},
        {psInsideFrame, 1, {}},
    };
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Width);
        EXPECT_EQ(PenStyleDashPattern(c.Style, c.Width), c.Pattern)
            << int(c.Style) << " " << c.Width;
    }
}

TEST(DrawingPrimitives, StyledLinesEmulateDashedPensAndOutlineClosedParts)
{
    TRecordingDC DC;
    TCanvas Canvas(&DC);
    // Dashed at width 2, the pen gives the pattern {12}.
    Canvas.Pen().SetStyle(psDash);
    Canvas.Pen().SetWidth(2);
    Canvas.Pen().SetColor(RGB(0, 128, 0));
    const std::vector<TPoint> P{{0, 0}, {30, 0}};
    DrawStyledPolyline(Canvas, P, false);
    // Dash 0 to 12, gap 12 to 24, and a dash cut off at the line's end at 30.
    EXPECT_EQ(Text(LineParts(DC)), Text({{{0, 0}, {12, 0}}, {{24, 0}, {30, 0}}}));
    EXPECT_EQ(DC.Calls()[0].State.Pen, (TLogPen{PS_SOLID, 2, RGB(0, 128, 0)}));

    // Drops the calls recorded so far, so that Calls()[0] is the next drawing.
    DC.Clear();
    Canvas.Pen().SetStyle(psSolid);
    const std::vector<TPoint> Square{{0, 0}, {9, 0}, {9, 9}, {0, 9}, {20, 20}, {30, 20}};
    // With a solid pen both closed parts go out in a single polygon call, and the counts are
    // passed on.
    DrawStyledPolyPolyline(Canvas, Square, std::vector<int>{4, 2}, true);
    ASSERT_EQ(DC.Calls().size(), 1u);
    EXPECT_EQ(DC.Calls()[0].Call.Kind, TDrawCall::dcPolygon);
    EXPECT_EQ(DC.Calls()[0].Call.Counts, (std::vector<int>{4, 2}));
    EXPECT_EQ(DC.Calls()[0].State.Brush.Style, BS_NULL);
    // The empty brush is in force for the drawing only; the canvas keeps its own.
    EXPECT_EQ(Canvas.Brush().Style(), bsSolid);

    DC.Clear();
    // The 2 is the index of the last point to draw, not a count, hence the three points below.
    DrawStyledPolylineHigh(Canvas, Square, 2, false);
    ASSERT_EQ(DC.Calls().size(), 1u);
    EXPECT_EQ(DC.Calls()[0].Call.Kind, TDrawCall::dcPolyline);
    EXPECT_EQ(DC.Calls()[0].Call.Points.size(), 3u);
}

struct TArrowCase {
    const char* Name;
    TPoint P1, P2;
    bool BothEnds;
    // Scales the head: at 2 the wings lie 12 back and 4 aside.
    double Size;
    bool Filled;
    // An open head adds two lines, wing to tip and tip to the other wing. A filled head adds none.
    TSegments Lines;    ///< the line and the wings, in order
    // Three points each: wing, tip, other wing. The head at P2 comes before the one at P1.
    TSegments Polygons; ///< filled heads
};

void PrintTo(const TArrowCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ArrowTest : public ::testing::TestWithParam<TArrowCase> {};

TEST_P(ArrowTest, HeadsHaveTheirWingsAtSixBackAndTwoAside)
{
    const TArrowCase& c = GetParam();
    TRecordingDC DC;
    TCanvas Canvas(&DC);
    Canvas.Pen().SetColor(RGB(10, 20, 30));
    DrawLineWithArrows(Canvas, c.P1, c.P2, c.BothEnds, c.Size, c.Filled);
    EXPECT_EQ(Text(LineParts(DC)), Text(c.Lines));
    // Filled heads are gathered apart from the lines, so their order relative to the line is not
    // checked.
    TSegments Polygons;
    for (const TRecordedCall& R : DC.Calls())
        if (R.Call.Kind == TDrawCall::dcPolygon) {
            Polygons.push_back(R.Call.Points);
            // A filled head takes the colour of the pen, not the canvas brush.
            EXPECT_EQ(R.State.Brush, SolidBrush(RGB(10, 20, 30)));
        }
    EXPECT_EQ(Text(Polygons), Text(c.Polygons));
}

// OpenHeadIsTwoWingLines shows the geometry on a slanted line. From (0, 0) to (30, 40) the
// direction is (0.6, 0.8); 6 back from the tip lies (26.4, 35.2), and 2 aside from there lie (28,
// 34) and (24.8, 36.4), which rounds to (25, 36). On the 7 pixel line no head is drawn at either
// end, even though both are asked for.
INSTANTIATE_TEST_SUITE_P(
    DrawingPrimitives, ArrowTest,
    ::testing::Values(
        TArrowCase{
            "SevenPixelLineHasNoHead", {0, 0}, {7, 0}, true, 1, true, {{{0, 0}, {7, 0}}}, {}},
        TArrowCase{"FilledHead",
                   {0, 0},
                   {20, 0},
                   false,
                   1,
                   true,
                   {{{0, 0}, {20, 0}}},
                   {{{14, -2}, {20, 0}, {14, 2}}}},
        TArrowCase{"FilledHeadsAtBothEnds",
                   {0, 0},
                   {20, 0},
                   true,
                   1,
                   true,
                   {{{0, 0}, {20, 0}}},
                   {{{14, -2}, {20, 0}, {14, 2}}, {{6, 2}, {0, 0}, {6, -2}}}},
        TArrowCase{"OpenHeadIsTwoWingLines",
                   {0, 0},
                   {30, 40},
                   false,
                   1,
                   false,
                   {{{0, 0}, {30, 40}}, {{28, 34}, {30, 40}}, {{30, 40}, {25, 36}}},
                   {}},
        TArrowCase{"SizeScalesTheHead",
                   {100, 0},
                   {0, 0},
                   false,
                   2,
                   false,
                   {{{100, 0}, {0, 0}}, {{12, 4}, {0, 0}}, {{0, 0}, {12, -4}}},
                   {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// -- Bezier paths -------------------------------------------------------------------------

TEST(DrawingPrimitives, ContoursCloseBezierTriplesAndLeftoverPointsAsEdges)
{
    // Parts of 3 (a closed chain), 4 and 5 points; an empty part is skipped.
    std::vector<TPoint> P;
    // Points on a parabola are all different, so a part that begins or closes on the wrong point
    // is noticed.
    for (int i = 0; i < 12; ++i)
        P.push_back({i, i * i});
    TRecordingDC DC;
    // PathKeep leaves the finished path in the context, where GetPath can read it.
    ASSERT_TRUE(PolyBezierContours(DC, P, std::vector<int>{3, 0, 4, 5}, PathKeep));
    std::vector<TPoint> Points;
    std::vector<uint8_t> Types;
    // 4 + 5 + 6 points. The part of 3 gets its first point again as the end of its only curve. The
    // part of 4 is a full curve plus a closing edge. The part of 5 has one point left after the
    // curve, which takes an edge of its own before the closing one.
    ASSERT_EQ(DC.GetPath(Points, Types), 15);
    // The added bit 1 stands on the last point of each figure and closes it.
    const std::vector<uint8_t> Expected{PT_MOVETO,     PT_BEZIERTO, PT_BEZIERTO,  PT_BEZIERTO | 1,
                                        PT_MOVETO,     PT_BEZIERTO, PT_BEZIERTO,  PT_BEZIERTO,
                                        PT_LINETO | 1, PT_MOVETO,   PT_BEZIERTO,  PT_BEZIERTO,
                                        PT_BEZIERTO,   PT_LINETO,   PT_LINETO | 1};
    EXPECT_EQ(Types, Expected);
    // Each part ends on its own first point.
    EXPECT_EQ(Points[3], P[0]);
    EXPECT_EQ(Points[8], P[3]);
    EXPECT_EQ(Points[14], P[7]);
    // Building the path alone draws nothing.
    EXPECT_TRUE(DC.Calls().empty());
}

TEST(DrawingPrimitives, PathModesStrokeFillOrBoth)
{
    const std::vector<TPoint> P{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const struct {
        int Mode;
        TDrawCall::TKind Kind;
    } Cases[] = {{PathStrokeAndFill, TDrawCall::dcStrokeFillPath},
                 {PathStroke, TDrawCall::dcStrokePath},
                 {PathFill, TDrawCall::dcFillPath}};
    // Both helpers must react alike to a mode, so each case runs them on contexts of their own.
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Mode);
        TRecordingDC Contours, Path;
        ASSERT_TRUE(PolyBezierContours(Contours, P, std::vector<int>{4}, c.Mode));
        ASSERT_TRUE(PolyBezierPath(Path, P, c.Mode));
        for (int caseIndex = 0; const TRecordingDC* DC : {&Contours, &Path}) {
            SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
            ASSERT_EQ(DC->Calls().size(), 1u) << c.Mode;
            EXPECT_EQ(DC->Calls()[0].Call.Kind, c.Kind) << c.Mode;
        }
        // PolyBezierPath closes the figure with the flag on its last curve point and adds no edge
        // to the start, unlike PolyBezierContours with a part of 4.
        EXPECT_EQ(Path.Calls()[0].Call.Types,
                  (std::vector<uint8_t>{PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | 1}));
    }
    TRecordingDC Kept;
    ASSERT_TRUE(PolyBezierPath(Kept, P, PathKeep));
    EXPECT_TRUE(Kept.Calls().empty());
    // Converting to a region needs a finished path, so this also shows that the path was ended and
    // not just begun.
    EXPECT_TRUE(Kept.PathToRegion().has_value());
}

TEST(DrawingPrimitives, FailedPathsAnswerFalseAndLeaveNoOpenPath)
{
    const std::vector<TPoint> Five{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}};
    const std::vector<TPoint> Line{{0, 0}, {10, 10}};
    TRecordingDC DC;
    // A chain needs 3n + 1 points; 5 leaves one over, which this function refuses although
    // PolyBezierContours would make it an edge.
    EXPECT_FALSE(PolyBezierPath(DC, Five, PathStroke));
    // The counts need 6 points and there are 5.
    EXPECT_FALSE(PolyBezierContours(DC, Five, std::vector<int>{3, 3}, PathStroke));
    EXPECT_FALSE(PolyBezierContours(DC, Five, std::vector<int>{-1}, PathStroke));
    // Drawing goes to the device again, not into a path.
    ASSERT_TRUE(DC.Polyline(Line));
    ASSERT_EQ(DC.Calls().size(), 1u);
    EXPECT_EQ(DC.Calls()[0].Call.Kind, TDrawCall::dcPolyline);
}

} // namespace
} // namespace ovl::test
