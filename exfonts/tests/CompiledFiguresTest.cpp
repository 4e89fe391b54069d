/*
 * Checks that a figure list compiled once and played back gives the same result as drawing its
 * figures one by one. Compile takes the list, draw parameters, selection and scale and must come
 * before Play, which gets the same parameters and selection but no position. Pixel sheets compare
 * the finished image, while a recording device context exposes the pen and the number of calls.
 * One compiled object is reused across passes, so compiling again has to replace the former
 * entries.
 */
#include "exfonts/render/CompiledFigures.h"

#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/Figures.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/render/SymbolRenderer.h"
#include "exfonts/tests/RenderFixtures.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test::compiled_figures_test {
namespace {

/// One figure of every kind the compiled list keeps, a polyline of 100
/// points among them.
void FillWithEveryKind(TFigures& list)
{
    Add<TPointFigure>(list, fkPoint).SetPos({-8, 8});
    auto& line = Add<TLineFigure>(list, fkLine);
    line.SetPos(0, {-9, -9});
    line.SetPos(1, {9, -7});
    line.SetAdjustColor(1);
    TSinglePointDynArray zigzag;
    // x runs from -10 to 9.8 in steps of 0.2 while y alternates between 9 and 7, so no point can
    // be dropped as a duplicate of its neighbour.
    for (int i = 0; i < 100; ++i)
        zigzag.push_back({-10 + 0.2F * static_cast<float>(i), (i % 2 == 0) ? 9.0F : 7.0F});
    Add<TPolyLineFigure>(list, fkPolyline).SetPoints(zigzag);
    Add<TPolyLineFigure>(list, fkPolygon).SetPoints({{2, 2}, {6, 2}, {4, 5}});
    Add<TPolyLineFigure>(list, fkBezier).SetPoints({{-6, 0}, {-4, 4}, {-2, -4}, {0, 0}});
    auto& rect = Add<TLineFigure>(list, fkFillRectangle);
    rect.SetPos(0, {-5, -5});
    rect.SetPos(1, {-2, -2});
    rect.SetAdjustColor(2);
    Add<TCircleFigure>(list, fkCircle).SetRadius(3);
    auto& pie = Add<TArcFigure>(list, fkPie);
    pie.SetPos({5, -4});
    pie.SetRadius(3);
    // The angles are given as points: this one and the next lie 3 units from the centre (5, -4)
    // along perpendicular radii.
    pie.SetAngle1({8, -4});
    pie.SetAngle2({5, -1});
    auto& character = Add<TCharFigure>(list, fkChar);
    character.SetPos({6, 6});
    character.SetSymbol(u'K');
    character.SetSize(6);
}

TEST(CompiledFiguresTest, ReplayDrawsTheSamePixelsAsDirectDrawing)
{
    TFigures list;
    FillWithEveryKind(list);
    for (const float rotation : {0.0F, 30.0F}) {
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(testing::Message() << rotation << (selected ? " selected" : ""));
            TExDrawParams params;
            params.Rotation = rotation;
            params.Size = 20;
            TPixelSheet direct(64, 64);
            TPixelSheet replayed(64, 64);
            for (int i = 0; i < list.Count(); ++i)
                DrawExFigure(direct.DC, 32, 32, list.Item(i), params, selected, 1.0, 0, -1);
            TCompiledFigures compiled;
            compiled.Compile(list, params, selected, 1.0);
            EXPECT_EQ(compiled.Count(), list.Count());
            // Play has no position argument, so the viewport origin does what the 32, 32 arguments
            // do for the direct drawing.
            replayed.DC.SetViewportOrgEx(32, 32);
            compiled.Play(replayed.DC, params, selected);
            // Play must leave the caller's origin as it found it, even when the list is rotated.
            EXPECT_EQ(replayed.DC.GetViewportOrgEx(), (TPoint{32, 32}));
            EXPECT_TRUE(direct.Image == replayed.Image);
            // Keeps two blank or nearly blank sheets from passing as equal.
            EXPECT_GT(direct.CountInk(), 300);
        }
    }
}

TEST(CompiledFiguresTest, ContactsAndUnknownKindsGetNoEntry)
{
    TFigures list;
    Add<TPointFigure>(list, fkPoint);
    Add<TPointFigure>(list, fkContact);
    TCompiledFigures compiled;
    compiled.Compile(list, TExDrawParams{}, false, 1.0);
    // The point gets an entry and the contact none, so an entry's index need not be the index of
    // its figure in the list.
    EXPECT_EQ(compiled.Count(), 1);
}

TEST(CompiledFiguresTest, WidePensAreClampedNotWrapped)
{
    TFigures list;
    auto& line = Add<TLineFigure>(list, fkLine);
    line.SetPos(1, {5, 0});
    line.SetPenWidth(200);
    TCompiledFigures compiled;
    TRecordingDC dc;
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "plain");
        // 200 x 1.3 = 260 pixels, and 266 selected: beyond a byte both.
        compiled.Compile(list, TExDrawParams{}, selected, 1.3);
        // Drops the calls of the previous pass, so that exactly one call is expected each time. A
        // second one would mean that Compile had kept old entries.
        dc.Clear();
        compiled.Play(dc, TExDrawParams{}, selected);
        ASSERT_EQ(dc.Calls().size(), 1U);
        // Cut to a byte, 260 would become 4 and 266 would become 10, turning a very wide pen into
        // a thin one.
        EXPECT_EQ(dc.Calls()[0].State.Pen.Width, 255);
    }
}

TEST(CompiledFiguresTest, NoneColourHidesUnlessSelected)
{
    TFigures list;
    auto& line = Add<TLineFigure>(list, fkLine);
    line.SetPos(1, {5, 0});
    TExDrawParams params;
    params.Colors[0] = clNone;
    TCompiledFigures compiled;
    TRecordingDC dc;
    compiled.Compile(list, params, false, 1.0);
    compiled.Play(dc, params, false);
    // The recorder is not cleared after this, because the unselected pass must have left nothing
    // in it.
    EXPECT_TRUE(dc.Calls().empty());
    // Selection is passed to Compile as well as Play; the list is compiled anew because the hidden
    // line may have been settled at that stage.
    compiled.Compile(list, params, true, 1.0);
    compiled.Play(dc, params, true);
    EXPECT_EQ(dc.Calls().size(), 1U);
}

} // namespace
} // namespace ovl::test::compiled_figures_test
