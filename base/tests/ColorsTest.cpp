/*
 * Checks colour scales, mixing, text names and conversions between colour forms. Expected colours
 * are written with red in the high byte, while a TColor keeps red in the low byte, so Rgb turns
 * one into the other before comparing. System colours are codes rather than colours and have to be
 * resolved before any channel arithmetic, which several tests check by comparing with an already
 * resolved colour. Two pieces of state outlive a call, the source of system colours and the flash
 * colour, and the tests that change them put them back.
 */
#include "base/values/Colors.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {
namespace {

// Colours below are written 0xRRGGBB for reading; the functions speak TColor.
TColor Rgb(uint32_t rrggbb)
{
    return TColor(RGB(uint8_t(rrggbb >> 16), uint8_t(rrggbb >> 8), uint8_t(rrggbb)));
}

struct TScaleCase {
    int Scale;
    double Ratio;
    uint32_t Expected; // 0xRRGGBB
};

TEST(ColorScales, ColourAtRatio)
{
    // A ratio is cut to 0..1 and then spread over the stops: scale 44 has 7, so 0.5 * 6 = 3 is
    // exactly the fourth. Scale 1 takes a stop without blending and rounds down: 0.999 * 215 =
    // 214.785 gives stop 214, where rounding to nearest would give black. NaN counts as 0, and an
    // unknown scale gives black.
    const TScaleCase cases[] = {
        {4, 0.5, 0x808080}, // 127.5 rounds half to even
        {4, 0.0, 0xFFFFFF},          {4, 1.0, 0x000000},
        {4, -0.1, 0xFFFFFF},         {4, 1.5, 0x000000},
        {44, 0.5, 0x008000}, // exactly the fourth stop
        {1, 1.0, 0x000000},          {1, 0.0, 0xFFFFFF},
        {1, 0.999, 0x000033}, // stop 214 of the cube
        {41, 1.0, 0xFF0000},         {42, 0.0, 0x404040},
        {45, 1.0, 0xFE009B},         {46, 1.0 / 6, 0x00FFFF},
        {48, 0.0, 0xFFFFFF},         {39, 1.0, 0xFFFFFF},
        {0, 0.0, 0x000000}, // the basic colours start with black
        {0, 9.0 / 255, 0xFF0000},    {0, 1.0, 0xF9F9F9},
        {3, 0.0, 0xFFFFFF},          {3, 1.0, 0x000000},
        {2, 0.0, 0x000000},          {2, 1.0, 0xFFFFFF},
        {51, 0.5, 0x000000},         {-1, 0.5, 0x000000}, // no such scale
        {4, std::nan(""), 0xFFFFFF}, {4, 1e300, 0x000000},
    };
    for (const TScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Scale << " " << c.Ratio);
        EXPECT_EQ(GetScaleColor(c.Scale, c.Ratio), Rgb(c.Expected))
            << "scale " << c.Scale << " ratio " << c.Ratio;
    }
}

// 0.5 / 6 over the 6 intervals of scale 44 is position 0.5, so green is halfway between 0 and
// 0x80, which is 0x40.
TEST(ColorScales, GradientInterpolatesBetweenNeighbours)
{
    // Halfway between the first two stops of "Радуга": FF0000 and FF8000.
    EXPECT_EQ(GetScaleColor(44, 0.5 / 6), Rgb(0xFF4000));
}

TEST(ColorScales, StopCountsAndNames)
{
    // A new scale needs its count added here: an entry missing at the end of the array is 0 and
    // fails the comparison, and one too many does not compile.
    const int counts[ColorScaleCount] = {256, 216, 256, 256, 2,  25, 21, 25, 15, 13, 15, 13, 23,
                                         19,  13,  13,  13,  13, 13, 13, 13, 13, 13, 13, 13, 13,
                                         13,  13,  13,  13,  13, 13, 13, 13, 13, 13, 13, 13, 13,
                                         13,  13,  7,   10,  13, 7,  13, 7,  13, 13, 13, 13};
    for (int i = 0; i < ColorScaleCount; ++i)
        EXPECT_EQ(GetColorScaleStopCount(i), counts[i]) << "scale " << i;
    EXPECT_EQ(GetColorScaleName(0), "Стандартные цвета");
    EXPECT_EQ(GetColorScaleName(50), "Поверхность земли 2");
    EXPECT_THROW(GetColorScaleName(51), EListError);
    EXPECT_THROW(GetColorScaleName(-1), EListError);
}

TEST(ColorScales, ByRatioOfTwoCounts)
{
    // The ratio is the first count over the sum of both. With both counts 0 there is no ratio, and
    // the answer is black rather than the white that scale 4 starts with.
    EXPECT_EQ(GetScaleColorByRatio(0, 0, 4), 0);
    EXPECT_EQ(GetScaleColorByRatio(1, 1, 4), Rgb(0x808080));
    EXPECT_EQ(GetScaleColorByRatio(3, 0, 4), Rgb(0x000000));
    // The sum would overflow 32 bits.
    EXPECT_EQ(GetScaleColorByRatio(INT32_MAX, INT32_MAX, 4), Rgb(0x808080));
}

struct TMixCase {
    TColor C1, C2;
    int W1, W2;
    uint32_t Int, Float; // 0xRRGGBB of MixColors and MixColorsFloat
};

TEST(ColorText, NamesElseDollarAndEightHexDigits)
{
    // The digits show the TColor code itself, so $000000FE is an almost pure red. A name is found
    // by value: the plain number 0xC0DCC0 comes back as clMoneyGreen.
    const struct {
        TColor Color;
        const char* Text;
    } cases[] = {
        {clRed, "clRed"},           {clNone, "clNone"},      {clBtnFace, "clBtnFace"},
        {0xC0DCC0, "clMoneyGreen"}, {0x804020, "$00804020"}, {-1, "$FFFFFFFF"},
        {0x0000FE, "$000000FE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ColorToString(c.Color), c.Text) << c.Text;
    }
}

TEST(ColorMixing, WeightedChannels)
{
    // Each channel is (c1 * w1 + c2 * w2) / (w1 + w2). Red and blue at 3 to 1 give 255 * 3 / 4 =
    // 191.25, kept as BF, and 63.75, kept as 3F. Weights 2 and -1 give 510 or -255, which are cut
    // to 255 and 0.
    const TMixCase cases[] = {
        {clBlack, clWhite, 1, 1, 0x7F7F7F, 0x7F7F7F}, // truncation, not rounding
        {clRed, clBlue, 3, 1, 0xBF003F, 0xBF003F},
        {clRed, clBlue, 0, 0, 0xFF0000, 0xFF0000},     // no weight: the first colour
        {clWhite, clBlack, 2, -1, 0xFFFFFF, 0xFFFFFF}, // beyond white is kept at white
        {clBlack, clWhite, 2, -1, 0x000000, 0x000000},
    };
    for (const TMixCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W1 << " " << c.W2 << " " << c.Int);
        EXPECT_EQ(MixColors(c.C1, c.C2, c.W1, c.W2), Rgb(c.Int)) << c.W1 << "," << c.W2;
        EXPECT_EQ(MixColorsFloat(c.C1, c.C2, c.W1, c.W2), Rgb(c.Float)) << c.W1 << "," << c.W2;
    }
}

TEST(ColorMixing, SystemColoursAreResolvedFirst)
{
    const TColor face = ColorToRGB(clBtnFace);
    ASSERT_FALSE(IsSystemColor(face));
    EXPECT_EQ(MixColors(clBtnFace, clBtnFace, 1, 1), face);
    // Without weights the first colour is the answer, and here too it has to be the resolved
    // colour, not the system code.
    EXPECT_EQ(MixColors(clBtnFace, clBlack, 0, 0), face);
    EXPECT_EQ(MixColorsFloat(clBtnFace, clWhite, 1, 0), face);
}

TEST(ColorConversion, ArgbAndSwaps)
{
    EXPECT_EQ(ColorToARGB(clRed), 0xFFFF0000u);
    EXPECT_EQ(ColorToARGB(clBlue), 0xFF0000FFu);
    // A TColor and an ARGB value hold red and blue in opposite places, so the conversion is a swap
    // plus an opaque alpha byte.
    EXPECT_EQ(ColorToARGB(clBtnFace), 0xFF000000u | SwapRedBlue(uint32_t(ColorToRGB(clBtnFace))));
    EXPECT_EQ(SwapRedBlue(0x00123456), 0x00563412u);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
}

TEST(ColorConversion, InstalledSystemColourSource)
{
    auto source = [](int index) -> COLORREF { return index == COLOR_BTNFACE ? 0x123456 : 0; };
    // The call returns the source it replaces, and the end of the test puts that one back for the
    // tests that follow. The checks in between are EXPECTs, which do not leave the function, so a
    // failure cannot skip the restoring call.
    const TSystemColorSource previous = SetSystemColorSource(source);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x123456);
    EXPECT_EQ(ColorToRGB(clWindowText), 0);
    SetSystemColorSource(previous);
}

TEST(ColorConversion, PaletteCube)
{
    // The cube steps down from white by 0x33 with blue changing fastest: index 1 lowers blue,
    // index 36 lowers red, and 215 = 6 * 6 * 6 - 1 is black. Indices outside 0..215 give clNone.
    EXPECT_EQ(GetPaletteCubeColor(0), clWhite);
    EXPECT_EQ(GetPaletteCubeColor(215), clBlack);
    EXPECT_EQ(GetPaletteCubeColor(1), Rgb(0xFFFFCC));
    EXPECT_EQ(GetPaletteCubeColor(36), Rgb(0xCCFFFF));
    EXPECT_EQ(GetPaletteCubeColor(216), clNone);
    EXPECT_EQ(GetPaletteCubeColor(-1), clNone);
}

TEST(ColorConversion, ClampByte)
{
    EXPECT_EQ(ClampByte(-3), 0);
    // Halves go to the even neighbour, so 2.5 becomes 2 while 3.5 becomes 4.
    EXPECT_EQ(ClampByte(2.5), 2);
    EXPECT_EQ(ClampByte(3.5), 4);
    EXPECT_EQ(ClampByte(254.6), 255);
    EXPECT_EQ(ClampByte(1e9), 255);
    EXPECT_EQ(ClampByte(std::nan("")), 0);
}

struct THsbCase {
    uint32_t Rrggbb;
    THSB Hsb;
};

TEST(ColorConversion, HueSaturationBrightnessBothWays)
{
    // Hue is in degrees, saturation and brightness run from 0 to 255. Greys have no hue and are
    // given hue 0 and saturation 0. The input here is 0xRRGGBB, not a TColor.
    const THsbCase cases[] = {
        {0xFF0000, {0, 255, 255}},  {0x00FF00, {120, 255, 255}}, {0x0000FF, {240, 255, 255}},
        {0xFFFF00, {60, 255, 255}}, {0x00FFFF, {180, 255, 255}}, {0xFF00FF, {300, 255, 255}},
        {0x808080, {0, 0, 128}},    {0x000000, {0, 0, 0}},       {0xFFFFFF, {0, 0, 255}},
        {0x800000, {0, 255, 128}},
    };
    for (const THsbCase& c : cases) {
        SCOPED_TRACE(c.Rrggbb);
        THSB hsb;
        RGBToHSB(hsb, c.Rrggbb);
        EXPECT_EQ(hsb, c.Hsb) << std::hex << c.Rrggbb;
        uint8_t r, g, b;
        HSBToRGB(hsb, r, g, b);
        EXPECT_EQ((uint32_t(r) << 16) | (uint32_t(g) << 8) | b, c.Rrggbb) << std::hex << c.Rrggbb;
    }
}

TEST(ColorConversion, HueOutsideTheCircleWraps)
{
    uint8_t r, g, b;
    // 360 is the same hue as 0, and -120 wraps to 240, which is blue.
    HSBToRGB({360, 255, 255}, r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 0, 0}));
    HSBToRGB({-120, 255, 255}, r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0, 0, 255}));
}

TEST(ColorConversion, SaturationAndBrightnessKeepTheHue)
{
    // A TColor keeps red in its low byte: pure red must stay red, not turn blue.
    EXPECT_EQ(SetColorSaturationBrightness(clRed, 255, 128), Rgb(0x800000));
    EXPECT_EQ(SetColorSaturationBrightness(clBlue, 255, 255), clBlue);
    // Saturation 0 removes the hue and leaves a grey of the asked brightness: 200 is 0xC8.
    EXPECT_EQ(SetColorSaturationBrightness(clRed, 0, 200), Rgb(0xC8C8C8));
    // A system colour is resolved, not read as hue of its code.
    const TColor highlight = SetColorSaturationBrightness(clHighlight, 255, 255);
    const TColor direct = SetColorSaturationBrightness(ColorToRGB(clHighlight), 255, 255);
    EXPECT_EQ(highlight, direct);
}

TEST(ColorConversion, FlashColourAlternates)
{
    // The current colour is shared state, so the test does not assume which of the two comes
    // first; it switches twice and leaves the colour as it found it.
    const TColor first = GetFlashColor();
    SwitchFlashColor();
    const TColor second = GetFlashColor();
    SwitchFlashColor();
    EXPECT_EQ(GetFlashColor(), first);
    EXPECT_NE(first, second);
    EXPECT_TRUE((first == clYellow && second == clFuchsia) ||
                (first == clFuchsia && second == clYellow));
}

} // namespace
} // namespace ovl::test
