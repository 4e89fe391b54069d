/*
 * Draws item previews onto a pixel sheet and judges them by the ink left there: its bounds, its
 * pixel count and its colours. The fixture builds a symbol font and a fill font anew for each
 * test, so a test may move the corners of a stored figure before drawing it. The symbol tests draw
 * into a rectangle from 10 to 110, whose centre, 60, is also that of the 120-pixel sheet. The fill
 * origin lives outside the fixture, so a test that changes it has to put it back.
 */
#include "exfonts/render/ItemPreview.h"

#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/render/FillRenderer.h"
#include "exfonts/tests/FontFixtures.h"
#include "exfonts/tests/RenderFixtures.h"

#include <gtest/gtest.h>

namespace ovl::test::item_preview_test {
namespace {

/// A symbol font (handle 0) whose item is a 20 x 10 unit rectangle outline,
/// and a fill font (handle 1) of 10-unit tiles with a dot.
class ItemPreviewTest : public ::testing::Test {
protected:
    ExFontManager Manager;
    ScopedTyping Typing;

    void SetUp() override
    {
        // The order of this list fixes the handles the tests pass as literals: the symbol font is
        // added first and gets 0, the fill font 1.
        for (const std::int32_t type : {ExFontTypeSymbols, ExFontTypeFills}) {
            TExFont* font = Manager.AddNew();
            TExFontCaps caps = MakeFont(type, "P", {})->Caps();
            caps.Flag = 1;
            font->SetCaps(caps);
            font->SetItem(0, MakeItem(type, "item"));
            auto figure = NewFigure(fkRectangle);
            auto& box = static_cast<TLineFigure&>(*figure);
            if (type == ExFontTypeSymbols) {
                box.SetPos(0, {-10, -5});
                box.SetPos(1, {10, 5});
                static_cast<TSymbol&>(font->Items(0)->GetItems(0, 0))
                    .Figures()
                    .AddFigure(std::move(figure));
            } else {
                box.SetPos(1, {1, -1});
                auto& fill = static_cast<TPolygon&>(font->Items(0)->GetItems(0, 0));
                fill.SetXPeriod(10);
                fill.SetYPeriod(10);
                fill.Figures().AddFigure(std::move(figure));
            }
        }
    }
};

TEST_F(ItemPreviewTest, FittedSymbolFillsMostOfTheRectangle)
{
    TPixelSheet sheet(120, 120);
    DrawExItemPreview(sheet.DC, Manager, 0, 0, 0, 0, true, ExFontTypeSymbols, false,
                      {10, 10, 110, 110});
    // At most 0.85 of the 100 pixels across (the bounds include the pen and
    // a rounding margin), centred.
    const TRect ink = sheet.InkBox();
    EXPECT_GE(ink.Right - ink.Left + 1, 70);
    // The box is 20 by 10 units, so its width meets the limit first: 0.85 * 100 = 85, with one
    // pixel of slack.
    EXPECT_LE(ink.Right - ink.Left + 1, 86);
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 60, 1);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 60, 1);
    TPixelSheet thin(120, 120);
    DrawExItemPreview(thin.DC, Manager, 0, 0, 0, 0, true, ExFontTypeSymbols, false,
                      {10, 10, 11, 50});
    EXPECT_EQ(thin.CountInk(), 0);
}

TEST_F(ItemPreviewTest, FittedSymbolAwayFromItsOriginIsCentredToo)
{
    // The box lies wholly right of and above the insertion point.
    auto& box = static_cast<TLineFigure&>(
        static_cast<TSymbol&>(Manager.GetExFontPointer(0)->Items(0)->GetItems(0, 0))
            .Figures()
            .Item(0));
    // The centre of the box is now (20, 25), so a preview that centred the insertion point instead
    // of the figure would miss 60.
    box.SetPos(0, {10, 20});
    box.SetPos(1, {30, 30});
    TPixelSheet sheet(120, 120);
    DrawExItemPreview(sheet.DC, Manager, 0, 0, 0, 0, true, ExFontTypeSymbols, false,
                      {10, 10, 110, 110});
    const TRect ink = sheet.InkBox();
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 60, 1);
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, 60, 1);
}

TEST_F(ItemPreviewTest, TypesOutsideTheMaskDrawNothing)
{
    TPixelSheet sheet(120, 120);
    DrawExItemPreview(sheet.DC, Manager, 0, 0, 0, 0, true, ExFontTypeFills, false,
                      {10, 10, 110, 110});
    EXPECT_EQ(sheet.CountInk(), 0);
}

TEST_F(ItemPreviewTest, FillPreviewStaysInsideAndRestoresOriginAndClip)
{
    TPixelSheet sheet(120, 120);
    // An origin other than zero tells restoring the old value apart from merely resetting it.
    SetExFillOrigin({7, 3});
    DrawExItemPreview(sheet.DC, Manager, 1, 0, 0, 0, true, ExFontTypeFills, false,
                      {20, 20, 84, 84});
    EXPECT_EQ(GetExFillOrigin(), (TPoint{7, 3}));
    TRegion clip;
    // As in GDI, 0 means that the context has no clip region, so none is left over from the
    // preview.
    EXPECT_EQ(sheet.DC.GetClipRgn(clip), 0);
    const TRect ink = sheet.InkBox();
    EXPECT_GT(sheet.CountInk(), 10);
    EXPECT_GE(ink.Left, 20);
    EXPECT_LT(ink.Right, 84);
    SetExFillOrigin({0, 0});
}

TEST_F(ItemPreviewTest, SmallFillPreviewsSmoothTheirTiles)
{
    // Grey edge pixels, neither the black dots nor the white background,
    // only where both sides are at most 100 pixels.
    struct TCase {
        TRect R;
        bool Smooth;
    };
    // The second case passes the limit in width only, 200 against a height of 64, so one long side
    // must be enough to turn smoothing off.
    for (const TCase& c : {TCase{{0, 0, 64, 64}, true}, TCase{{0, 0, 200, 64}, false}}) {
        SCOPED_TRACE(c.R.Right);
        TPixelSheet sheet(200, 64);
        DrawExItemPreview(sheet.DC, Manager, 1, 0, 0, 0, true, ExFontTypeFills, false, c.R);
        const int black = sheet.CountColour(RGB(0, 0, 0));
        // Ink that is not pure black can only be a shade made by smoothing, as the tiles hold
        // nothing but black dots.
        const int grey = sheet.CountInk() - black;
        EXPECT_EQ(grey > 0, c.Smooth) << grey;
        EXPECT_GT(black, 0);
    }
}

} // namespace
} // namespace ovl::test::item_preview_test
