/*
 * Checks the two functions that carry a design point of a symbol to device pixels and to model
 * coordinates, and the defaults of the drawing parameters. Fixed cases pin down the directions and
 * the rounding, and Oracle repeats the transform with complex numbers so that both functions can
 * be compared with an independent result. Both turn the point first, mirror it second and scale it
 * by a tenth of the given scale. They differ in y, which grows upwards in the model and downwards
 * on the device.
 */
#include "exfonts/render/SymbolCoordinates.h"

#include "exfonts/fonts/ExDrawParams.h"
#include "platform/rtl/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace ovl::test::symbol_coordinates_test {
namespace {

/// The offset of a design point by complex multiplication: turned by the
/// rotation, then reflected about the vertical axis when mirrored.
std::complex<double> Oracle(bool mirror, double rotation, double scale, double x, double y)
{
    std::complex<double> z =
        std::complex<double>(x, y) * std::polar(1.0, rotation * std::numbers::pi / 180.0);
    // Negating the conjugate turns x + iy into -x + iy. It has to follow the turn: mirroring first
    // would reverse the sense of the rotation.
    if (mirror)
        z = -std::conj(z);
    return z * scale / 10.0;
}

TEST(SymbolCoordinates, DevicePointsOfTheDocumentedCases)
{
    struct Case {
        const char* Name;
        bool Mirror;
        float Rotation;
        float X, Y;
        TPoint Expected;
    };
    // At scale 10 a design unit is one pixel, so the offsets from (100, 100) can be read off
    // directly. Turned by 90 degrees, (10, 0) becomes (0, 10), which is up and gives device y 90.
    // The halves go to the even neighbour, on both sides of zero.
    const Case cases[] = {
        {"x turned by 90", false, 90.0F, 10.0F, 0.0F, {100, 90}},
        {"y turned by 90", false, 90.0F, 0.0F, 10.0F, {90, 100}},
        {"mirrored", true, 0.0F, 10.0F, 5.0F, {90, 95}},
        {"2.5 rounds to 2", false, 0.0F, 2.5F, 2.5F, {102, 98}},
        {"3.5 rounds to 4", false, 0.0F, 3.5F, 3.5F, {104, 96}},
        {"-2.5 rounds to -2", false, 0.0F, -2.5F, -2.5F, {98, 102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ExSymbolPointToDevice(100, 100, c.Mirror, c.Rotation, 10.0, c.X, c.Y), c.Expected)
            << c.Name;
    }
}

TEST(SymbolCoordinates, MirrorReflectsTheTurnedSymbolAboutTheInsertionPoint)
{
    for (float x : {-7.25F, 0.0F, 3.0F, 11.5F}) {
        SCOPED_TRACE(x);
        for (float y : {-4.0F, 0.5F, 9.75F}) {
            SCOPED_TRACE(y);
            const TPoint plain = ExSymbolPointToDevice(50, 60, false, 30.0F, 13.0, x, y);
            const TPoint mirrored = ExSymbolPointToDevice(50, 60, true, 30.0F, 13.0, x, y);
            // This holds exactly only because rounding is symmetric about zero; rounding down
            // would take 2.5 to 2 but -2.5 to -3.
            EXPECT_EQ(mirrored.X - 50, -(plain.X - 50)) << x << ", " << y;
            EXPECT_EQ(mirrored.Y, plain.Y) << x << ", " << y;
        }
    }
}

TEST(SymbolCoordinates, BothTransformsAgreeWithComplexRotation)
{
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored" : "plain");
        for (float rotation : {0.0F, 30.0F, 90.0F, 135.5F, -200.0F}) {
            SCOPED_TRACE(rotation);
            for (double scale : {1.0, 7.5, 40.0}) {
                SCOPED_TRACE(scale);
                // Both values are exact in a float, so the casts for the device call below lose
                // nothing.
                const double x = 12.25;
                const double y = -3.5;
                const std::complex<double> d = Oracle(mirror, rotation, scale, x, y);
                const TFlatPoint model =
                    ExSymbolPointToModel(mirror, 1000.0, 2000.0, rotation, scale, x, y);
                EXPECT_NEAR(model.X, 1000.0 + d.real(), 1e-9);
                EXPECT_NEAR(model.Y, 2000.0 + d.imag(), 1e-9);
                const TPoint device =
                    ExSymbolPointToDevice(100, 100, mirror, rotation, scale, static_cast<float>(x),
                                          static_cast<float>(y));
                // Pixels are compared without a tolerance, so a new case whose offset falls on a
                // half could fail through a tiny floating-point error.
                EXPECT_EQ(device.X, 100 + Round(d.real())) << rotation << " " << scale;
                EXPECT_EQ(device.Y, 100 - Round(d.imag())) << rotation << " " << scale;
            }
        }
    }
}

TEST(SymbolCoordinates, ModelPointOfAnUnturnedSymbol)
{
    // At scale 1 ten design units make one model unit, so (10, 20) adds (1, 2).
    const TFlatPoint p = ExSymbolPointToModel(false, 1000.0, 2000.0, 0.0F, 1.0, 10.0, 20.0);
    EXPECT_DOUBLE_EQ(p.X, 1001.0);
    EXPECT_DOUBLE_EQ(p.Y, 2002.0);
}

TEST(SymbolCoordinates, PixelsBeyondTheIntegerRangeAreRefused)
{
    EXPECT_THROW(ExSymbolPointToDevice(0, 0, false, 0.0F, 1e12, 1e6F, 0.0F), EInvalidOp);
    // The offset of 100 fits by itself; the sum, 2147483700, passes the largest 32-bit value,
    // 2147483647. The range check therefore has to cover the final coordinate.
    EXPECT_THROW(ExSymbolPointToDevice(2147483600, 0, false, 0.0F, 10.0, 100.0F, 0.0F), EInvalidOp);
}

TEST(ExDrawParams, InitGivesTheDefaultsAndClearsTheTexts)
{
    TExDrawParams params;
    // Each field checked below first gets a value other than its default, so one that
    // InitExDrawParams fails to reset shows up.
    params.SignIndex = 7;
    params.StateIndex = 2;
    params.ScaleIndex = 1;
    params.Size = 3.0F;
    params.Colors = {1, 2, 3, 4};
    params.Strings = "один\x01два";
    params.BackColor = clNone;
    params.SmoothColor = clNone;
    params.Rotation = 45.0F;
    params.Mirror = true;
    InitExDrawParams(params);
    EXPECT_EQ(params.SignIndex, 0);
    EXPECT_EQ(params.StateIndex, 0);
    EXPECT_EQ(params.ScaleIndex, 0);
    EXPECT_EQ(params.Size, 10.0F);
    EXPECT_EQ(params.Colors,
              (TColor4Array{RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0)}));
    EXPECT_TRUE(params.Strings.empty());
    EXPECT_EQ(params.BackColor, RGB(255, 255, 255));
    EXPECT_EQ(params.SmoothColor, RGB(128, 128, 128));
    EXPECT_EQ(params.Rotation, 0.0F);
    EXPECT_FALSE(params.Mirror);
}

} // namespace
} // namespace ovl::test::symbol_coordinates_test
