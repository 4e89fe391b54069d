/*
 * Draws the built-in symbols, lines and fills onto small in-memory sheets and checks single pixels
 * and ink boxes against hand-computed positions. The font managers here hold no loaded fonts, so
 * the signs are reached through the reserved handles BuiltInSymbols, BuiltInLines and BuiltInFills
 * alone. A caps table is checked first, then drawing by sign index, including indexes outside the
 * set. The fill origin is state that outlives a draw call, so the test that moves it also puts it
 * back.
 */
#include "exfonts/render/BuiltInSigns.h"

#include "exfonts/fonts/ExFontQueries.h"
#include "exfonts/render/FillRenderer.h"
#include "exfonts/render/LineRenderer.h"
#include "exfonts/render/SymbolRenderer.h"
#include "exfonts/tests/FontFixtures.h"
#include "exfonts/tests/RenderFixtures.h"

#include <gtest/gtest.h>

namespace ovl::test::built_in_signs_test {
namespace {

struct TCapsCase {
    HExFont Handle;
    int Sign;
    // A bit mask of the colours the sign uses: symbol 11 has 0b111 and is drawn below with the
    // first three entries of Colors.
    std::uint8_t Colors;
    std::int16_t Radius;
};

TEST(BuiltInSignsTest, CapsFollowTheTables)
{
    const TCapsCase cases[] = {
        {BuiltInSymbols, 0, 0b1, 10},    {BuiltInSymbols, 1, 0b11, 10},
        {BuiltInSymbols, 10, 0b101, 10}, {BuiltInSymbols, 11, 0b111, 10},
        {BuiltInSymbols, 14, 0b101, 16}, {BuiltInSymbols, 15, 0b111, 16},
        {BuiltInSymbols, 18, 0b1, 13},   {BuiltInSymbols, 19, 0b11, 13},
        {BuiltInSymbols, 20, 0b1, 10},   {BuiltInSymbols, 23, 0b1, 10},
        {BuiltInSymbols, 24, 0b1, 13},   {BuiltInLines, 0, 0, 1},
        {BuiltInLines, 3, 0b1, 1},       {BuiltInLines, 5, 0b1, 1},
        {BuiltInLines, 8, 0b1, 2},       {BuiltInLines, 11, 0b1, 4},
        {BuiltInLines, 12, 0b11, 2},     {BuiltInLines, 15, 0b11, 8},
        {BuiltInLines, 16, 0b111, 4},    {BuiltInLines, 19, 0b111, 10},
        {BuiltInLines, 20, 0b1, 3},      {BuiltInLines, 21, 0b1, 4},
        {BuiltInLines, 22, 0b1, 10},     {BuiltInLines, 30, 0b1, 1},
        {BuiltInFills, 0, 0b1, 10},      {BuiltInFills, 8, 0b1, 10},
    };
    ExFontManager manager;
    for (const TCapsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Handle << " " << c.Sign);
        TExFontItemCaps caps;
        EXPECT_TRUE(GetExSymbolCaps(manager, c.Handle, c.Sign, caps));
        // The whole struct is compared, so the flag and the two middle numbers must come back as
        // false and 0 for these signs too.
        EXPECT_EQ(caps, (TExFontItemCaps{false, c.Colors, 0, 0, c.Radius}));
    }
}

TEST(BuiltInSignsTest, SymbolElevenIsAFilledCircleWithARedCentre)
{
    ExFontManager manager;
    TPixelSheet sheet(64, 64);
    TExDrawParams params;
    params.SignIndex = 11;
    params.Size = 20;
    params.Colors = {clBlack, clYellow, clRed, clBlue};
    // The sign is centred on (32, 32), so a radius of 20 reaches from 12 to 52 on both axes.
    DrawExSymbol(sheet.DC, manager, BuiltInSymbols, 32, 32, params, false, 1.0, false, 0, false);
    // Radius R = 20, the inner circle (R + 1) div 3 = 7.
    EXPECT_EQ(sheet.InkBox(), (TRect{12, 12, 52, 52}));
    EXPECT_EQ(sheet.Pixel(12, 32), RGB(0, 0, 0));
    EXPECT_EQ(sheet.Pixel(32, 18), RGB(255, 255, 0));
    EXPECT_EQ(sheet.Pixel(32, 32), RGB(255, 0, 0));
    // Five pixels above the centre is inside the inner radius of 7 and still red; the next check,
    // nine pixels above, is already yellow.
    EXPECT_EQ(sheet.Pixel(32, 27), RGB(255, 0, 0));
    EXPECT_EQ(sheet.Pixel(32, 23), RGB(255, 255, 0));
}

TEST(BuiltInSignsTest, SignsOutsideTheSetShowThePlaceholder)
{
    ExFontManager manager;
    // The highest symbol in the caps table is 24, so 25 is just past the end and -1 just before
    // the start.
    for (const int sign : {25, -1}) {
        SCOPED_TRACE(sign);
        TPixelSheet sheet(64, 64);
        TExDrawParams params;
        params.SignIndex = sign;
        params.Size = 5;
        DrawExSymbol(sheet.DC, manager, BuiltInSymbols, 32, 32, params, false, 1.0, false, 0,
                     false);
        // The point is 10 pixels from the centre on both axes although Size is 5, so the
        // placeholder reaches beyond the requested size.
        EXPECT_EQ(sheet.Pixel(22, 22), RGB(192, 192, 192));
    }
}

TEST(BuiltInSignsTest, EveryShapeFollowsRotationAndMirror)
{
    ExFontManager manager;
    for (int sign = 0; sign < BuiltInSymbolCount; ++sign) {
        SCOPED_TRACE(sign);
        TExDrawParams params;
        params.SignIndex = sign;
        params.Size = 10;
        TPixelSheet plain(64, 64);
        DrawExSymbol(plain.DC, manager, BuiltInSymbols, 32, 32, params, false, 1.0, false, 0,
                     false);
        // Guards the box comparison below: a sign that drew nothing could otherwise match its
        // equally empty turned copy.
        EXPECT_GT(plain.CountInk(), 10);
        // Turned a half turn and mirrored: reflected about the horizontal.
        params.Rotation = 180;
        // The half turn takes (x, y) to (-x, -y) and the mirror takes that to (x, -y), so left and
        // right stay while top and bottom swap.
        params.Mirror = true;
        TPixelSheet turned(64, 64);
        DrawExSymbol(turned.DC, manager, BuiltInSymbols, 32, 32, params, false, 1.0, false, 0,
                     false);
        const TRect a = plain.InkBox();
        const TRect b = turned.InkBox();
        EXPECT_EQ(a.Left, b.Left);
        EXPECT_EQ(a.Right, b.Right);
        // One pixel of slack is left for rounding in the vertical direction; the horizontal edges
        // must match exactly.
        EXPECT_NEAR(32 - a.Top, b.Bottom - 32, 1);
    }
}

TEST(BuiltInSignsTest, LineThirteenIsTwoPassesAndTwentyThreeAnArrow)
{
    ExFontManager manager;
    TExDrawParams params;
    params.SignIndex = 13;
    params.Colors = {clBlack, clRed, clBlue, clGreen};
    TPixelSheet sheet(100, 40);
    const std::vector<TPoint> line{{10, 20}, {90, 20}};
    DrawExLine(sheet.DC, manager, BuiltInLines, line, params, false, 1.0, false, false, 0, {},
               elmLineType);
    // A 6-pixel black line with a 2-pixel red one on top.
    int black = 0;
    int red = 0;
    for (int y = 10; y < 30; ++y) {
        // The column x = 50 is the middle of the line, away from its ends, so the count gives the
        // pen widths: 4 black rows remain visible around 2 red ones.
        black += sheet.Pixel(50, y) == RGB(0, 0, 0) ? 1 : 0;
        red += sheet.Pixel(50, y) == RGB(255, 0, 0) ? 1 : 0;
    }
    EXPECT_EQ(black + red, 6);
    EXPECT_EQ(red, 2);

    params.SignIndex = 23;
    for (const int end : {95, 17}) { // a last segment of 85 pixels, then of 7
        SCOPED_TRACE(end);
        TPixelSheet arrow(100, 40);
        DrawExLine(arrow.DC, manager, BuiltInLines, std::vector<TPoint>{{10, 20}, {end, 20}},
                   params, false, 1.0, false, false, 0, {}, elmLineType);
        const TRect ink = arrow.InkBox();
        // The head's wings reach 3 units (at Size 10) to either side.
        EXPECT_EQ(ink.Bottom - ink.Top + 1, end > 50 ? 7 : 1);
    }
}

TEST(BuiltInSignsTest, FillsHatchOnTheFillOriginOrFillPlain)
{
    ExFontManager manager;
    TExDrawParams params;
    params.SignIndex = 2; // vertical lines every 8 x p pixels
    params.BackColor = clYellow;
    params.SmoothColor = clBlue;
    const std::vector<TPoint> box{{4, 4}, {60, 4}, {60, 60}, {4, 60}};
    const TExFillOptions options;
    TPixelSheet sheet(64, 64);
    // The setter returns the former origin, which is kept for the restore at the end.
    const TPoint old = SetExFillOrigin({3, 0});
    DrawExPolygon(sheet.DC, manager, BuiltInFills, box, {}, params, false, 1.0, {0, 0, 64, 64},
                  false, 0, nullptr, options);
    // With the origin at x = 3 and a step of 8 the lines fall on 3, 11, 19 and so on. The loop
    // starts at 11, the first one inside the box, and x + 4 probes midway between two lines.
    for (int x = 11; x < 56; x += 8) {
        EXPECT_EQ(sheet.Pixel(x, 30), RGB(0, 0, 0)) << x;
        EXPECT_EQ(sheet.Pixel(x + 4, 30), RGB(255, 255, 0)) << x;
    }
    EXPECT_EQ(sheet.Pixel(2, 30), RGB(255, 255, 255));
    params.SignIndex = 4;
    TPixelSheet fine(64, 64);
    DrawExPolygon(fine.DC, manager, BuiltInFills, box, {}, params, false, 0.3, {0, 0, 64, 64},
                  false, 0, nullptr, options);
    // At scale 0.3 the hatch is replaced by a plain fill in SmoothColor.
    EXPECT_EQ(fine.Pixel(30, 30), RGB(0, 0, 255));
    // The checks above are all non-fatal, so a failing one still lets the origin be restored for
    // later tests.
    SetExFillOrigin(old);
}

} // namespace
} // namespace ovl::test::built_in_signs_test
