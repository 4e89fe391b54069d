// The line style on a device: the calls its modes give (recorded), the
// segment-by-segment forms of straight and Bezier parts, reversed parts,
// pen widths, the selection colour handed back, model points, and the
// preview on real pixels.

#include "exfonts/render/ExRendererState.h"
#include "exfonts/tests/RenderFixtures.h"
#include "exfonts/tests/TopoFixtures.h"
#include "exfonts/topo/TopoLineStyle.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovl::test::topo_line_style_draw_test {
namespace {

// What one recorded call drew: a polyline ('L') or a Bezier chain ('B'),
// its points, and its pen.
struct TStroke {
    char Kind;
    std::vector<TPoint> Points;
    // The pen as it was when the call was recorded, so a later pen change does not alter it.
    TLogPen Pen;
};

// Point i of the fixture: distinct and easy to read back.
TPoint P(int i)
{
    // P(0) is (10, 20) and P(3) is (40, 29). X alone gives the index back: i = (X - 10) / 10.
    return {10 + 10 * i, 20 + 3 * i};
}

// Takes fixture points by index in the order given, so an expected {4, 0} reads directly as the
// closing segment and {1, 0} as a reversed one.
std::vector<TPoint> Points(std::initializer_list<int> Indexes)
{
    std::vector<TPoint> Result;
    for (const int i : Indexes)
        Result.push_back(P(i));
    return Result;
}

// The input counterpart of Points: P(0) up to P(Count - 1), and an empty list for a count of 0.
std::vector<TPoint> FirstPoints(int Count)
{
    std::vector<TPoint> Result;
    for (int i = 0; i < Count; ++i)
        Result.push_back(P(i));
    return Result;
}

class TopoLineStyleDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartTopoSigns();
        Canvas.SetHandle(&DC);
        Style.SetSolidStyle(clRed, 0.5);
    }

    // Turns the recorded calls into strokes in drawing order. A polygon counts as 'L' like a
    // polyline, so a test does not depend on which of them the style used. Calls of other kinds
    // are passed over.
    std::vector<TStroke> Strokes() const
    {
        std::vector<TStroke> Result;
        for (const TRecordedCall& C : DC.Calls()) {
            if (C.Call.Kind == TDrawCall::dcPolyline || C.Call.Kind == TDrawCall::dcPolygon)
                Result.push_back({'L', C.Call.Points, C.State.Pen});
            else if (C.Call.Kind == TDrawCall::dcBezier)
                Result.push_back({'B', C.Call.Points, C.State.Pen});
        }
        return Result;
    }

    // The point lists of the strokes, in order.
    std::vector<std::pair<char, std::vector<TPoint>>> Shapes() const
    {
        // Leaves out the pens, so a test about geometry can compare the whole list at once.
        std::vector<std::pair<char, std::vector<TPoint>>> Result;
        for (const TStroke& S : Strokes())
            Result.emplace_back(S.Kind, S.Points);
        return Result;
    }

    // Bezier comes before Options here, while DrawPolyline takes them the other way round. Most
    // tests vary the curve flag and leave the options at 0.
    void Draw(std::span<const TPoint> Pts, bool Closed, bool Bezier,
              TDrawContentOptions Options = 0, bool Locked = false)
    {
        Style.DrawPolyline(Canvas, Pts, Closed, View, 500, Options, Bezier, Locked);
    }

    // Declared before Canvas, which keeps a pointer to it from SetUp on.
    TRecordingDC DC{TSize{400, 300}};
    TCanvas Canvas;
    // One model unit is ten pixels; model (x, y) is device (10x, 10(30 - y)).
    TPaintTransformator View{TRect{0, 0, 400, 300}, TFlatPoint{0, 30}, 10, 1, 1, nullptr};
    TTopoLineStyle Style{nullptr, nullptr};
};

using TShapes = std::vector<std::pair<char, std::vector<TPoint>>>;

TEST_F(TopoLineStyleDrawTest, ModesGiveTheirPens)
{
    const std::vector<TPoint> Line = FirstPoints(3);
    struct TCase {
        const char* Name;
        std::function<void(TTopoLineStyle&)> Set;
        TDrawContentOptions Options;
        int Strokes;
        int Width;
    };
    // The width of 5 is 0.5 units times 10 pixels. Wire drawing gives 1 pixel whatever the width,
    // and draws a line even for a style that has none. A width of 0 is drawn with the view's size
    // factor, 1 here.
    const TCase Cases[] = {
        {"none", [](auto& S) { S.SetNoneStyle(); }, 0, 0, 0},
        {"none, wire", [](auto& S) { S.SetNoneStyle(); }, dcoDrawWireLine, 1, 1},
        {"solid: 10 px per unit × 0.5", [](auto&) {}, 0, 1, 5},
        {"solid, wire", [](auto&) {}, dcoDrawWireLine, 1, 1},
        {"solid of width 0: the size factor", [](auto& S) { S.SetWidth(0); }, 0, 1, 1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case starts from a new red line, so what one case sets cannot reach the next.
        TTopoLineStyle S(nullptr, nullptr);
        S.SetSolidStyle(clRed, 0.5);
        C.Set(S);
        DC.Clear();
        S.DrawPolyline(Canvas, Line, false, View, 500, C.Options, false, false);
        const std::vector<TStroke> Got = Strokes();
        // An ASSERT, because the checks below read the first stroke. A case that expects no stroke
        // leaves the loop at the continue.
        ASSERT_EQ(static_cast<int>(Got.size()), C.Strokes) << C.Name;
        if (Got.empty())
            continue;
        EXPECT_EQ(Got[0].Points, Line) << C.Name;
        EXPECT_EQ(Got[0].Pen.Width, C.Width) << C.Name;
        EXPECT_EQ(Got[0].Pen.Color, RGB(255, 0, 0)) << C.Name << ": colour 0";
    }

    // A thick view's size factor stands in for a width of 0.
    TPaintTransformator Thick{TRect{0, 0, 400, 300}, TFlatPoint{0, 30}, 10, 1, 3.4, nullptr};
    Style.SetWidth(0);
    DC.Clear();
    Style.DrawPolyline(Canvas, Line, false, Thick, 500, 0, false, false);
    ASSERT_EQ(Strokes().size(), 1u);
    // The factor 3.4 is rounded to a whole 3 pixels.
    EXPECT_EQ(Strokes()[0].Pen.Width, 3);
}

TEST_F(TopoLineStyleDrawTest, StraightPartsBySegments)
{
    Style.SetDrawBySegments(true);
    const std::vector<TPoint> Five = FirstPoints(5);
    // Five closed points give five calls of two points each, the last one going from point 4 back
    // to point 0. Drawn whole, the same line would be one call.
    Draw(Five, true, false);
    EXPECT_EQ(Shapes(), (TShapes{{'L', Points({0, 1})},
                                 {'L', Points({1, 2})},
                                 {'L', Points({2, 3})},
                                 {'L', Points({3, 4})},
                                 {'L', Points({4, 0})}}));
    DC.Clear();
    Style.SetReverseDraw(true);
    Draw(Five, true, false);
    EXPECT_EQ(Shapes(), (TShapes{{'L', Points({1, 0})},
                                 {'L', Points({2, 1})},
                                 {'L', Points({3, 2})},
                                 {'L', Points({4, 3})},
                                 {'L', Points({0, 4})}}))
        << "each segment from its later end, in the same order";

    DC.Clear();
    // An empty closed line has no first point to close to, so no call may be made.
    Draw(std::span<const TPoint>(), true, false);
    EXPECT_TRUE(Shapes().empty());
}

TEST_F(TopoLineStyleDrawTest, BezierPartsBySegments)
{
    Style.SetDrawBySegments(true);
    struct TCase {
        int Count;
        bool Closed;
        TShapes Expected;
    };
    const TCase Cases[] = {
        {7, false, {{'B', Points({0, 1, 2, 3})}, {'B', Points({3, 4, 5, 6})}}},
        {8,
         false,
         {{'B', Points({0, 1, 2, 3})}, {'B', Points({3, 4, 5, 6})}, {'L', Points({6, 7})}}},
        {6, false, {{'B', Points({0, 1, 2, 3})}, {'L', Points({3, 4})}, {'L', Points({4, 5})}}},
        {2, false, {{'L', Points({0, 1})}}},
        {1, false, {}},
        {6, true, {{'B', Points({0, 1, 2, 3})}, {'B', Points({3, 4, 5, 0})}}},
        {5, true, {{'B', Points({0, 1, 2, 3})}, {'L', Points({3, 4})}, {'L', Points({4, 0})}}},
        {4, true, {{'B', Points({0, 1, 2, 3})}, {'L', Points({3, 0})}}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Count << (C.Closed ? " closed" : " open"));
        DC.Clear();
        const std::vector<TPoint> Pts = FirstPoints(C.Count);
        Draw(Pts, C.Closed, true);
        EXPECT_EQ(Shapes(), C.Expected) << C.Count << (C.Closed ? " closed" : " open");
    }

    // Reversed: the pieces backwards, the segments with their ends swapped.
    Style.SetReverseDraw(true);
    DC.Clear();
    const std::vector<TPoint> Eight = FirstPoints(8);
    // The curves and the line still come in forward order, as straight segments do. Each has its
    // own points turned round, control points included.
    Draw(Eight, false, true);
    EXPECT_EQ(
        Shapes(),
        (TShapes{{'B', Points({3, 2, 1, 0})}, {'B', Points({6, 5, 4, 3})}, {'L', Points({7, 6})}}));
}

TEST_F(TopoLineStyleDrawTest, ReverseDrawTurnsThePartsAndTheirOrder)
{
    Style.SetReverseDraw(true);
    const std::vector<TPoint> Pts = FirstPoints(5);
    // The counts cut the five points into 0, 1, 2 and 3, 4. Reversed, the last part comes first
    // and each part runs backwards, as if the whole path were walked from its end.
    const std::vector<int> Counts{3, 2};
    Style.DrawPolyPolyline(Canvas, Pts, Counts, false, View, 500, 0, false, false);
    EXPECT_EQ(Shapes(), (TShapes{{'L', Points({4, 3})}, {'L', Points({2, 1, 0})}}));

    // A count running past the points: only the parts the points reach,
    // as drawing forwards does.
    DC.Clear();
    // The counts add up to 7 but there are 5 points. The second part would need points 3 to 6, so
    // it is dropped whole and not drawn as the stub 3, 4. Forward drawing below must choose the
    // same part.
    const std::vector<int> TooMany{3, 4};
    Style.DrawPolyPolyline(Canvas, Pts, TooMany, false, View, 500, 0, false, false);
    EXPECT_EQ(Shapes(), (TShapes{{'L', Points({2, 1, 0})}}));
    Style.SetReverseDraw(false);
    DC.Clear();
    Style.DrawPolyPolyline(Canvas, Pts, TooMany, false, View, 500, 0, false, false);
    EXPECT_EQ(Shapes(), (TShapes{{'L', Points({0, 1, 2})}}));
}

// Drawing a selected line left the renderer's selection colour set for
// every drawing after it.
TEST_F(TopoLineStyleDrawTest, SelectionColourIsSetForTheLineOnly)
{
    // Green is used by neither of the selections below, so finding it again after each drawing
    // shows that the colour was put back.
    SetExSelectionColor(clGreen);
    const std::vector<TPoint> Line = FirstPoints(2);
    Draw(Line, false, false, dcoPaintSelected, true);
    // The selection is drawn first and the line over it, so the wider stroke shows on both sides.
    // Its width is the 5 pixels of the line plus the extra width.
    const std::vector<TStroke> Got = Strokes();
    ASSERT_EQ(Got.size(), 2u) << "the selection under the line";
    EXPECT_EQ(Got[0].Pen.Color, ColorToRGB(LockedObjectColor));
    EXPECT_EQ(Got[0].Pen.Width, 5 + ExSelectionExtraWidth);
    EXPECT_EQ(Got[1].Pen.Color, RGB(255, 0, 0));
    EXPECT_EQ(GetExSelectionColor(), clGreen);

    DC.Clear();
    // The same line without the lock takes the flash colour and not the colour of locked objects,
    // and again hands the green back.
    Draw(Line, false, false, dcoPaintSelected, false);
    ASSERT_EQ(Strokes().size(), 2u);
    EXPECT_EQ(Strokes()[0].Pen.Color, ColorToRGB(GetFlashColor()));
    EXPECT_EQ(GetExSelectionColor(), clGreen);
    // The selection colour is shared beyond this fixture, so the green is not left behind for the
    // tests that follow.
    SetExSelectionColor(clGray);
}

TEST_F(TopoLineStyleDrawTest, ModelPointsAreTurnedIntoDevicePoints)
{
    // Y is turned over: (1, 29) becomes (10, 10 × (30 - 29)) = (10, 10), and (5, 20) becomes (50,
    // 100).
    const std::vector<TModelPoint> Model{{1, 29}, {3, 28}, {5, 20}};
    Style.DrawModelPolyline(Canvas, Model, false, View, 500, 0, false, false);
    EXPECT_EQ(Shapes(), (TShapes{{'L', {{10, 10}, {30, 20}, {50, 100}}}}));

    DC.Clear();
    // One row for each part, so no counts are needed. The parts may differ in length, and each
    // becomes a stroke of its own.
    const TModelPointDynMatrix Parts{{{1, 29}, {3, 28}}, {{5, 20}, {6, 20}, {7, 21}}};
    Style.DrawModelPolyPolyline(Canvas, Parts, false, View, 500, 0, false, false);
    EXPECT_EQ(Shapes(),
              (TShapes{{'L', {{10, 10}, {30, 20}}}, {'L', {{50, 100}, {60, 100}, {70, 90}}}}));

    DC.Clear();
    // The same parts as one flat list with counts, now closed. The check is on the number of
    // strokes, one for each part.
    const std::vector<int> Counts{2, 3};
    const std::vector<TModelPoint> Flat{{1, 29}, {3, 28}, {5, 20}, {6, 20}, {7, 21}};
    Style.DrawModelPolyPolyline(Canvas, Flat, Counts, true, View, 500, 0, false, false);
    EXPECT_EQ(Strokes().size(), 2u);

    DC.Clear();
    // The model forms respect the kind too: a style set to no line draws nothing, however the
    // points are given.
    Style.SetNoneStyle();
    Style.DrawModelPolyline(Canvas, Model, false, View, 500, 0, false, false);
    EXPECT_TRUE(Strokes().empty());
}

TEST_F(TopoLineStyleDrawTest, SignLinesGoToTheLineTypes)
{
    // The test line types have no figures: drawn as line types they leave
    // nothing, where a pen line would have been drawn in colour 0.
    Style.SetSignStyle(MakeTopoSignCode(0, 1), clBlue, 100);
    const std::vector<TPoint> Line = FirstPoints(3);
    Draw(Line, false, false);
    EXPECT_TRUE(Strokes().empty());

    // A sign the font lacks: the renderer's grey line of a missing item.
    Style.SetSign(MakeTopoSignCode(5, 0));
    // No Clear is needed before this drawing, because the one before it left no strokes.
    Draw(Line, false, false);
    ASSERT_FALSE(Strokes().empty());
    EXPECT_EQ(Strokes().front().Points, Line);
    EXPECT_EQ(Strokes().front().Pen.Color, ColorToRGB(clGray));
}

TEST_F(TopoLineStyleDrawTest, PreviewIsALineAcrossTheRow)
{
    // A reference to the scale used for line previews, not a copy. The test changes it through
    // this reference, so the old value is kept and put back at the end.
    TPreviewScale& Current = TopoPreviewScale(tpkLines);
    const TPreviewScale Kept = Current;
    Current = 2;
    Style.SetSolidStyle(clRed, 0.2);
    TPixelSheet Row(100, 40);
    TCanvas RowCanvas(&Row.DC);
    // The line should run from edge to edge of the 100 pixel row and lie at half its height of 40,
    // so the middle of the ink is near 20.
    Style.PaintPreview(RowCanvas, TRect{0, 0, 100, 40}, true);
    const TRect Ink = Row.InkBox();
    EXPECT_LE(Ink.Left, 1);
    EXPECT_GE(Ink.Right, 98);
    EXPECT_NEAR((Ink.Top + Ink.Bottom) / 2.0, 20, 1.5);
    // The doubled row is 200 × 80: 10 pixels per unit, 2 pixels of width,
    // 1 in the row.
    EXPECT_LE(Ink.Bottom - Ink.Top, 2);
    // With the scale at 0 the same width of 0.2 gives a thicker line than at 2, so the drawn
    // thickness follows the scale setting.
    Current = 0;
    TPixelSheet Large(100, 40);
    TCanvas LargeCanvas(&Large.DC);
    Style.PaintPreview(LargeCanvas, TRect{0, 0, 100, 40}, true);
    EXPECT_GT(Large.InkBox().Bottom - Large.InkBox().Top, Ink.Bottom - Ink.Top);
    Current = Kept;
}

} // namespace
} // namespace ovl::test::topo_line_style_draw_test
