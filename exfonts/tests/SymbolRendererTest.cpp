/*
 * Draws figures and whole symbols from an in-memory font onto small white sheets, then checks ink
 * bounds, single pixels and colour counts. Single figures go straight to DrawExFigure;
 * placeholders and figure lists go through DrawExSymbol, which picks the symbol by font handle,
 * SignIndex and StateIndex. The fixture shares one manager, sheet and parameter set, so Params
 * must be changed before the draw it should affect, and a fresh sheet is taken where earlier ink
 * would disturb a check. Insertion is at (24, 24); design y grows upward while pixel rows grow
 * downward.
 */
#include "exfonts/render/SymbolRenderer.h"

#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/BitmapFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/tests/FontFixtures.h"
#include "exfonts/tests/RenderFixtures.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/rtl/Rounding.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ovl::test::symbol_renderer_test {
namespace {

/// A manager holding one symbol font (handle 0) whose item 0 has one state,
/// and a white 48 x 48 image to draw on.
class SymbolRendererTest : public ::testing::Test {
protected:
    ExFontManager Manager;
    ScopedTyping Typing;
    TExFont* Font = nullptr;
    TPixelSheet Sheet{48, 48};
    TExDrawParams Params;

    void SetUp() override
    {
        // The draw calls pass handle 0, which is right only because this is the first font added
        // to the manager.
        Font = Manager.AddNew();
        TExFontCaps caps = MakeFont(ExFontTypeSymbols, "S", {})->Caps();
        caps.Flag = 1; // items made in memory: nothing to load
        Font->SetCaps(caps);
        Font->SetItem(0, MakeItem(ExFontTypeSymbols, "sign"));
        InitExDrawParams(Params);
    }

    // The cast is unchecked: it holds because SetUp gives both the font and its item 0 the type
    // ExFontTypeSymbols. The list is that of state 0, the one a test draws unless it changes
    // StateIndex.
    TFigures& Figures() { return static_cast<TSymbol&>(Font->Items(0)->GetItems(0, 0)).Figures(); }

    /// Adds a figure of `kind`, set up by `setUp`; returns it.
    template <class F> F& Add(TFigureKind kind, const std::function<void(F&)>& setUp = {})
    {
        auto figure = NewFigure(kind);
        // The cast is unchecked, so F must be the class NewFigure makes for this kind. The
        // reference is taken before the move below; moving the pointer into the list leaves the
        // object where it is, so the reference stays good while the list keeps the figure.
        F& typed = static_cast<F&>(*figure);
        if (setUp)
            setUp(typed);
        Figures().AddFigure(std::move(figure));
        return typed;
    }

    void DrawSymbol(bool selected = false)
    {
        // Uses Params as they are at the moment of the call. The last argument, false here, keeps
        // contacts hidden; a test that wants them calls DrawExSymbol itself.
        DrawExSymbol(Sheet.DC, Manager, 0, 24, 24, Params, selected, 1.0, false, 0, false);
    }
};

/// One figure drawn alone at (24, 24), Size 10 and DS 1: one design unit is
/// one pixel.
struct TGeometryCase {
    const char* Name;
    // A maker instead of a finished figure, so the figure is built inside the loop, under the
    // trace that names the case.
    std::function<std::unique_ptr<TExFontFigure>()> Make;
    // In degrees, counter-clockwise: at 90 a line to the right points up.
    float Rotation;
    bool Mirror;
    TRect Ink; ///< inclusive bounds of the pixels drawn
};

std::unique_ptr<TExFontFigure> Line(TSinglePoint a, TSinglePoint b)
{
    auto f = NewFigure(fkLine);
    static_cast<TLineFigure&>(*f).SetPos(0, a);
    static_cast<TLineFigure&>(*f).SetPos(1, b);
    return f;
}

std::unique_ptr<TExFontFigure> Rect(TFigureKind kind, TSinglePoint a, TSinglePoint b)
{
    // Every kind passed here must be stored as a TLineFigure, whose two positions then serve as
    // opposite corners of the box.
    auto f = NewFigure(kind);
    static_cast<TLineFigure&>(*f).SetPos(0, a);
    static_cast<TLineFigure&>(*f).SetPos(1, b);
    return f;
}

std::unique_ptr<TExFontFigure> Circle(TFigureKind kind, float radius)
{
    auto f = NewFigure(kind);
    static_cast<TCircleFigure&>(*f).SetRadius(radius);
    return f;
}

std::unique_ptr<TExFontFigure> Poly(TFigureKind kind, TSinglePointDynArray points)
{
    auto f = NewFigure(kind);
    static_cast<TPolyLineFigure&>(*f).SetPoints(std::move(points));
    return f;
}

TEST_F(SymbolRendererTest, EveryKindDrawsItsGeometry)
{
    const TGeometryCase cases[] = {
        {"point", [] { return NewFigure(fkPoint); }, 0, false, {24, 24, 24, 24}},
        // The end pixel of a line is left out.
        {"line",
         [] {
             // Five units to the right end at column 29, which is not drawn, leaving columns 24 to
             // 28.
             return Line({0, 0}, {5, 0});
         },
         0,
         false,
         {24, 24, 28, 24}},
        {"line turned",
         [] {
             // The turn takes (5, 0) to (0, 5), that is row 19; with the end pixel left out, rows
             // 20 to 24 remain.
             return Line({0, 0}, {5, 0});
         },
         90,
         false,
         {24, 20, 24, 24}},
        {"line mirrored",
         [] {
             // Mirroring negates x: the end falls on column 19 and is left out, so the ink covers
             // columns 20 to 24.
             return Line({0, 0}, {5, 0});
         },
         0,
         true,
         {20, 24, 24, 24}},
        {"rectangle",
         [] {
             // Unlike a line, a rectangle includes its far edges: x from -3 to 3 gives columns 21
             // to 27, y from -2 to 2 gives rows 22 to 26.
             return Rect(fkRectangle, {-3, -2}, {3, 2});
         },
         0,
         false,
         {21, 22, 27, 26}},
        // Rotation turns the corners, not the box.
        {"rectangle turned",
         [] {
             // The corner (4, 2) turns to (-2, 4), which is column 22 and row 20; the other corner
             // stays at (24, 24).
             return Rect(fkRectangle, {0, 0}, {4, 2});
         },
         90,
         false,
         {22, 20, 24, 24}},
        {"circle", [] { return Circle(fkCircle, 4); }, 0, false, {20, 20, 28, 28}},
        {"filled circle", [] { return Circle(fkFillCircle, 3); }, 0, false, {21, 21, 27, 27}},
        {"polyline",
         [] {
             // The last point (6, 6) lies on row 18, and as with a single line its pixel is not
             // drawn, so the ink begins at row 19.
             return Poly(fkPolyline, {{0, 0}, {6, 0}, {6, 6}});
         },
         0,
         false,
         {24, 19, 30, 24}},
        {"polygon",
         [] {
             // The outline is closed, so no end pixel is missing: the tip (0, 4) shows on row 20
             // and the base reaches both columns 20 and 28.
             return Poly(fkPolygon, {{-4, 0}, {4, 0}, {0, 4}});
         },
         0,
         false,
         {20, 20, 28, 24}},
    };
    for (const TGeometryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // InkBox takes in all ink on a sheet, so cases sharing one would add up their bounds.
        TPixelSheet sheet(48, 48);
        TExDrawParams params;
        params.Rotation = c.Rotation;
        params.Mirror = c.Mirror;
        const auto figure = c.Make();
        DrawExFigure(sheet.DC, 24, 24, *figure, params, false, 1.0, 0, -1);
        EXPECT_EQ(sheet.InkBox(), c.Ink);
    }
}

TEST_F(SymbolRendererTest, FillKindsFillAndOutlinesStayHollow)
{
    TPixelSheet filled(48, 48);
    TPixelSheet hollow(48, 48);
    const auto fill = Rect(fkFillRectangle, {-5, -5}, {5, 5});
    const auto outline = Rect(fkRectangle, {-5, -5}, {5, 5});
    DrawExFigure(filled.DC, 24, 24, *fill, Params, false, 1.0, 0, -1);
    DrawExFigure(hollow.DC, 24, 24, *outline, Params, false, 1.0, 0, -1);
    EXPECT_EQ(filled.DC.GetPixel(24, 24), RGB(0, 0, 0));
    EXPECT_EQ(hollow.DC.GetPixel(24, 24), RGB(255, 255, 255));
    // Both kinds must have the same outer bounds, so that a fill neither loses an edge nor
    // outgrows the outline.
    EXPECT_EQ(filled.InkBox(), hollow.InkBox());
}

TEST_F(SymbolRendererTest, ColoursComeFromTheParametersAndNoneHides)
{
    const auto red = Line({-5, 2}, {5, 2});
    // The adjust colour is an index into Params.Colors; entry 1 is red after InitExDrawParams.
    // FixedAdjustColor below bypasses that table and takes the figure's own colour instead.
    red->SetAdjustColor(1);
    const auto fixed = Line({-5, -2}, {5, -2});
    fixed->SetAdjustColor(FixedAdjustColor);
    fixed->SetFixedColor(clLime);
    DrawExFigure(Sheet.DC, 24, 24, *red, Params, false, 1.0, 0, -1);
    DrawExFigure(Sheet.DC, 24, 24, *fixed, Params, false, 1.0, 0, -1);
    EXPECT_EQ(Sheet.DC.GetPixel(24, 22), RGB(255, 0, 0));
    EXPECT_EQ(Sheet.DC.GetPixel(24, 26), RGB(0, 255, 0));

    TPixelSheet hidden(48, 48);
    // Hides just the figures that take entry 1. The line with the fixed colour is still expected
    // in lime.
    Params.Colors[1] = clNone;
    DrawExFigure(hidden.DC, 24, 24, *red, Params, false, 1.0, 0, -1);
    DrawExFigure(hidden.DC, 24, 24, *fixed, Params, false, 1.0, 0, -1);
    EXPECT_EQ(hidden.DC.GetPixel(24, 22), RGB(255, 255, 255));
    EXPECT_EQ(hidden.DC.GetPixel(24, 26), RGB(0, 255, 0));
}

TEST_F(SymbolRendererTest, PenWidthIsScaledOrOverridden)
{
    const auto line = Line({-8, 0}, {8, 0});
    line->SetPenWidth(2.5F);
    DrawExFigure(Sheet.DC, 24, 24, *line, Params, false, 2.0, 0, -1);
    // The line is horizontal, so the ink height is the pen width: 2.5 x scale 2.0 = 5 pixels.
    EXPECT_EQ(Sheet.InkBox().Bottom - Sheet.InkBox().Top + 1, 5);
    TPixelSheet overridden(48, 48);
    // An override of 1 replaces the width altogether and is not scaled, else two rows would be
    // inked. The 0 passed above means no override.
    DrawExFigure(overridden.DC, 24, 24, *line, Params, false, 2.0, 1, -1);
    EXPECT_EQ(overridden.InkBox().Top, overridden.InkBox().Bottom);
}

TEST_F(SymbolRendererTest, MissingItemOrStateDrawsThePlaceholder)
{
    for (const int sign : {0, 7}) {
        SCOPED_TRACE(sign);
        TPixelSheet sheet(48, 48);
        // Both indices are set in each round because Params outlives the loop body.
        Params.SignIndex = sign;
        Params.StateIndex = sign == 0 ? 2 : 0; // item 0 has one state; item 7 none
        Params.Size = 5;
        DrawExSymbol(sheet.DC, Manager, 0, 24, 24, Params, false, 1.0, false, 0, false);
        // Half size round(2 x Size x DS) = 10: the silver frame covers 14..33.
        EXPECT_EQ(sheet.DC.GetPixel(14, 14), RGB(192, 192, 192));
        EXPECT_EQ(sheet.DC.GetPixel(33, 33), RGB(192, 192, 192));
        // Equality also shows that the number does not spill over the frame.
        EXPECT_EQ(sheet.InkBox(), (TRect{14, 14, 33, 33}));
        // The number SignIndex + 1 in red inside it.
        EXPECT_GT(sheet.CountNear(RGB(255, 0, 0), 100), 3);
    }
}

TEST_F(SymbolRendererTest, SelectedSymbolIsWidenedUnderTheNormalDrawing)
{
    Add<TLineFigure>(fkLine, [](TLineFigure& f) {
        f.SetPos(0, {-10, 0});
        f.SetPos(1, {10, 0});
    });
    DrawSymbol(true);
    // The normal black line on top, the selection grey 3 pixels around it.
    EXPECT_EQ(Sheet.DC.GetPixel(24, 24), RGB(0, 0, 0));
    EXPECT_EQ(Sheet.DC.GetPixel(24, 21), RGB(128, 128, 128));
    EXPECT_EQ(Sheet.DC.GetPixel(24, 27), RGB(128, 128, 128));
    EXPECT_EQ(Sheet.DC.GetPixel(24, 19), RGB(255, 255, 255));
    // The selection colour is shared by later drawings, so the setter's return value, the previous
    // colour, is put back before the check.
    const TColor old = SetExSelectionColor(clBlue);
    TPixelSheet blue(48, 48);
    DrawExSymbol(blue.DC, Manager, 0, 24, 24, Params, true, 1.0, false, 0, false);
    SetExSelectionColor(old);
    EXPECT_EQ(blue.DC.GetPixel(24, 22), RGB(0, 0, 255));
}

TEST_F(SymbolRendererTest, CharacterTooSmallIsSkippedAndOthersDrawn)
{
    Add<TCharFigure>(fkChar, [](TCharFigure& f) {
        f.SetSymbol(u'W');
        f.SetSize(9); // 9 x Size 1 / 10 truncates to 0 pixels
    });
    // The first end stays at the origin. At Size 1 the ten units shrink to one pixel of length,
    // and without the end pixel just (24, 24) is inked.
    Add<TLineFigure>(fkLine, [](TLineFigure& f) { f.SetPos(1, {10, 0}); });
    Params.Size = 1;
    DrawSymbol();
    EXPECT_EQ(Sheet.InkBox(), (TRect{24, 24, 24, 24}));

    TPixelSheet big(48, 48);
    Params.Size = 10;
    DrawExSymbol(big.DC, Manager, 0, 24, 24, Params, false, 1.0, false, 0, false);
    // A 9-pixel W centred on the insertion point.
    const TRect ink = big.InkBox();
    // The line runs to the right from column 24, so ink this far left can come from the W alone.
    EXPECT_LE(ink.Left, 21);
    EXPECT_GE(ink.Right, 27);
}

TEST_F(SymbolRendererTest, XorModeSkipsTextsAndKeepsShapes)
{
    const auto character = NewFigure(fkChar);
    static_cast<TCharFigure&>(*character).SetSymbol(u'H');
    static_cast<TCharFigure&>(*character).SetSize(12);
    // Red XOR the white paper gives cyan, which counts as ink. Black XOR white is white again, so
    // a line drawn in black would leave no trace to count.
    Params.Colors[0] = clRed;
    Sheet.DC.SetROP2(R2_XORPEN);
    DrawExFigure(Sheet.DC, 24, 24, *character, Params, false, 1.0, 0, -1);
    EXPECT_EQ(Sheet.CountInk(), 0);
    const auto line = Line({0, 0}, {5, 0});
    DrawExFigure(Sheet.DC, 24, 24, *line, Params, false, 1.0, 0, -1);
    EXPECT_EQ(Sheet.CountInk(), 5);
}

TEST_F(SymbolRendererTest, MirroredArcCoversTheReflectedQuarter)
{
    auto make = [] {
        auto f = NewFigure(fkArc);
        auto& arc = static_cast<TArcFigure&>(*f);
        arc.SetRadius(10);
        // Angles are given as points on the rays from the centre: (10, 0) lies to the right, (0,
        // 10) above.
        arc.SetAngle1({10, 0});
        arc.SetAngle2({0, 10});
        return f;
    };
    const auto arc = make();
    DrawExFigure(Sheet.DC, 24, 24, *arc, Params, false, 1.0, 0, -1);
    TPixelSheet mirrored(48, 48);
    // A reflection reverses the sense of travel. With the ends not exchanged, a counter-clockwise
    // arc from the left to the top would run through the other three quarters and break the bounds
    // below.
    Params.Mirror = true;
    DrawExFigure(mirrored.DC, 24, 24, *arc, Params, false, 1.0, 0, -1);
    // Counter-clockwise from the right to the top: the upper right quarter,
    // and mirrored the upper left one.
    const TRect ink = Sheet.InkBox();
    const TRect reflected = mirrored.InkBox();
    EXPECT_GE(ink.Left, 23);
    EXPECT_LE(ink.Bottom, 25);
    EXPECT_LE(reflected.Right, 25);
    EXPECT_LE(reflected.Bottom, 25);
    // The box reaches from 14 to 33: one pixel more to the left.
    EXPECT_EQ(ink.Right, 33);
    EXPECT_EQ(reflected.Left, 14);
}

TEST_F(SymbolRendererTest, TooTallTextShrinksToTheRectangleHeight)
{
    const auto figure = NewFigure(fkTextInRect);
    auto& text = static_cast<TRectangleTextFigure&>(*figure);
    text.SetPos(0, {-20, -3});
    text.SetPos(1, {20, 3}); // 40 x 6 pixels: the width would ask for a far taller font
    text.SetFixText("AB");
    DrawExFigure(Sheet.DC, 24, 24, *figure, Params, false, 1.0, 0, -1);
    const TRect ink = Sheet.InkBox();
    // Checked first, since the upper bounds below say nothing about a sheet without ink.
    ASSERT_GT(Sheet.CountInk(), 0);
    // The corners at y = -3 and 3 are seven rows apart when both are counted, 21 to 27.
    EXPECT_LE(ink.Bottom - ink.Top + 1, 7);
    EXPECT_LT(ink.Right - ink.Left + 1, 40);
    // Nothing at all without a text.
    TPixelSheet empty(48, 48);
    text.SetFixText("");
    DrawExFigure(empty.DC, 24, 24, *figure, Params, false, 1.0, 0, -1);
    EXPECT_EQ(empty.CountInk(), 0);
}

TEST_F(SymbolRendererTest, PictureIsStretchedAndSelectedThroughAnd)
{
    TBitmap bitmap(2, 2, pf24bit);
    bitmap.Canvas().Handle().FillRect({0, 0, 2, 2}, SolidBrush(RGB(0, 0, 255)));
    auto& picture = Add<TBitmapFigure>(fkBitmap);
    picture.Picture().AssignBitmap(bitmap);
    picture.SetBitmapScale(4); // 8 design units a side
    DrawSymbol();
    // Two bitmap pixels x 4 = 8 units, centred on the insertion point: 24 - 4 = 20 up to 27.
    EXPECT_EQ(Sheet.InkBox(), (TRect{20, 20, 27, 27}));
    EXPECT_EQ(Sheet.DC.GetPixel(24, 24), RGB(0, 0, 255));
    TPixelSheet selected(48, 48);
    DrawExFigure(selected.DC, 24, 24, picture, Params, true, 1.0, 0, -1);
    // Blue AND the selection pattern's grey and white.
    const COLORREF centre = selected.DC.GetPixel(24, 24);
    // Which of the two values appears depends on how the pattern falls on this pixel, so either is
    // accepted.
    EXPECT_TRUE(centre == RGB(0, 0, 128) || centre == RGB(0, 0, 255)) << centre;
}

TEST_F(SymbolRendererTest, ContactsAreHiddenUnlessShownWithTheirLetters)
{
    Add<TLineFigure>(fkLine, [](TLineFigure& f) { f.SetPos(1, {4, 0}); });
    Add<TPointFigure>(fkContact, [](TPointFigure& f) { f.SetPos({-1, -1}); });
    // One design unit is now ten pixels, which puts the contact at (-1, -1) on pixel (14, 34).
    Params.Size = 100; // cross half size 8, letter 10 pixels high
    DrawSymbol();
    EXPECT_EQ(Sheet.CountColour(RGB(255, 255, 0)), 0);
    TPixelSheet shown(48, 48);
    DrawExSymbol(shown.DC, Manager, 0, 24, 24, Params, false, 1.0, false, 0, true);
    // The yellow disc over the red cross at (14, 34), whose ends stick out.
    EXPECT_EQ(shown.DC.GetPixel(14, 34), RGB(255, 255, 0));
    // The upper left end of the cross, 8 pixels from its centre both ways: 14 - 8 = 6 and 34 - 8 =
    // 26.
    EXPECT_EQ(shown.DC.GetPixel(6, 26), RGB(255, 0, 0));
    EXPECT_GT(shown.CountNear(RGB(0, 0, 128), 60), 3); // the letter A
}

TEST_F(SymbolRendererTest, ContextIsLeftAsFoundAlsoWhenAFigureRaises)
{
    Add<TCharFigure>(fkChar, [](TCharFigure& f) { f.SetSymbol(u'A'); });
    Add<TRectangleTextFigure>(fkTextInRect, [](TRectangleTextFigure& f) {
        f.SetPos(1, {10, 5});
        f.SetFixText("x");
    });
    Add<TArcFigure>(fkPie, [](TArcFigure& f) { f.SetRadius(3); });
    // Unusual values on purpose: a renderer that reset the context to common defaults, instead of
    // restoring what it found, would fail here.
    Sheet.DC.SetTextColor(RGB(1, 2, 3));
    Sheet.DC.SetBkMode(OPAQUE);
    Sheet.DC.SetTextAlign(TA_BASELINE | TA_RIGHT);
    const TDCState before = Sheet.DC.State();
    auto same = [&before](const TDCState& after) {
        EXPECT_EQ(after.Pen, before.Pen);
        EXPECT_EQ(after.Brush, before.Brush);
        EXPECT_EQ(after.Font, before.Font);
        EXPECT_EQ(after.TextColor, before.TextColor);
        EXPECT_EQ(after.BkColor, before.BkColor);
        EXPECT_EQ(after.BkMode, before.BkMode);
        EXPECT_EQ(after.TextAlign, before.TextAlign);
    };
    DrawSymbol(true);
    same(Sheet.DC.State());
    // A design point beyond the pixel range raises in the middle of a list.
    Add<TLineFigure>(fkLine, [](TLineFigure& f) { f.SetPos(1, {3e9F, 0}); });
    EXPECT_THROW(DrawSymbol(), EInvalidOp);
    same(Sheet.DC.State());
    // The renderer state is shared beyond this context, so an entry left behind by the exception
    // would reach later drawings.
    EXPECT_TRUE(TExRendererState::Current().PenStack().empty());
    EXPECT_TRUE(TExRendererState::Current().BrushStack().empty());
}

TEST(ExRendererStateTest, SelectionPatternAndStartUp)
{
    TPixelSheet sheet(16, 16);
    // A two-colour pattern takes its colours from the context at the time of the fill, so both
    // must be set before FillRect.
    sheet.DC.SetTextColor(RGB(0, 0, 0));
    sheet.DC.SetBkColor(RGB(255, 255, 255));
    sheet.DC.FillRect({0, 0, 16, 16}, ExSelectionPatternBrush());
    // Rows 1 and 5 have the background at columns 1, 3, 5, 7; rows 3 and 7 at
    // 2, 4, 6, 8 (counted from 1).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool background = (y % 4 == 0 && x % 2 == 0) || (y % 4 == 2 && x % 2 == 1);
            EXPECT_EQ(sheet.DC.GetPixel(x, y), background ? RGB(255, 255, 255) : RGB(0, 0, 0))
                << x << "," << y;
        }
    // A colour other than the default, so that the grey found afterwards must come from
    // InitExRenderer.
    SetExSelectionColor(clRed);
    InitExRenderer();
    EXPECT_EQ(GetExSelectionColor(), clGray);
    EXPECT_GE(TExRendererState::Current().Points(0).size(), 10U);
    DoneExRenderer();
}

} // namespace
} // namespace ovl::test::symbol_renderer_test
