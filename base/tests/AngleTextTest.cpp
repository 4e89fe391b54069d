/*
 * Pins unit conversion and the text forms of angles: degrees with minutes and seconds, and
 * quadrant bearings. The formatters take radians while the parsers answer degrees, so inputs are
 * scaled by Deg and parsed results are compared unscaled. Bearings are checked in both directions
 * from one table. The default precision is state shared by a thread, which the formatting test
 * changes and puts back.
 */
#include "base/values/AngleText.h"

#include "base/values/ModelUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ovl::test {
namespace {

constexpr double Deg = std::numbers::pi / 180;

TEST(ModelUnits, ConversionsAndSuffixes)
{
    EXPECT_NEAR(ConvertUnits(muFeet, muMeters, 10), 3.048, 1e-15);
    EXPECT_NEAR(ConvertUnits(muDegrees, muKilometers, 1), 111.11111111111, 1e-10);
    // Bit 128 on a unit code does not change the unit: 2 metres are still 2000 mm, and the suffix
    // below stays that of degrees.
    EXPECT_NEAR(ConvertUnits(muMeters | 128, muMillimeters, 2), 2000, 1e-12);
    EXPECT_EQ(ConvertUnits(200, muMeters, 5), 5); // unknown code: one metre
    EXPECT_EQ(UnitSuffix(muKilometers), " км");
    EXPECT_EQ(UnitSuffix(muDegrees | 128), "°");
    EXPECT_EQ(UnitSuffix(11), "");
    EXPECT_EQ(FormatUnitValue(muMeters, muKilometers, 1500), "1.50 км");
    EXPECT_EQ(FormatUnitValue(muMeters, muKilometers, 1500, FormatSettingsRussian()), "1,50 км");
    const std::string nautical = FormatUnitValue(muMeters, muNautMiles, 1853);
    EXPECT_EQ(nautical, "1.00 морск.мил.");
}

TEST(AngleText, RoundingAndSplitting)
{
    EXPECT_NEAR(RoundAngle(2, 10.5 * Deg), 10 * Deg, 1e-15); // half to even
    EXPECT_NEAR(RoundAngle(2, 11.5 * Deg), 12 * Deg, 1e-15);
    // Precision 0 rounds to tens of degrees, so 26 becomes 30, while precision 2 above rounds to
    // whole degrees.
    EXPECT_NEAR(RoundAngle(0, 26 * Deg), 30 * Deg, 1e-15);
    EXPECT_EQ(RoundAngle(10, 0.123), 0.123);
    // The undefined marker must come back exactly, not rounded into an ordinary angle.
    EXPECT_EQ(RoundAngle(4, UndefinedValue), UndefinedValue);
    // The sign is kept apart from the parts, so -45.5° splits into Negative, 45 and 30.
    const TDMSParts p = SplitDMS(-(45 + 30.0 / 60) * Deg);
    EXPECT_TRUE(p.Negative);
    EXPECT_EQ(p.Degrees, 45);
    EXPECT_EQ(p.Minutes, 30);
    EXPECT_NEAR(p.Seconds, 0, 1e-6);
}

TEST(AngleText, DegreesMinutesSeconds)
{
    struct Case {
        int precision, pad;
        double degrees;
        const char* text;
    };
    // Precision 4 stops at minutes, 6 at whole seconds, and 8 and 9 add two and three decimals.
    // Pad 1 writes minutes and seconds with two digits. In the last case 359.99° is 359°59.4',
    // which rounds up to a full turn and prints as 0.
    const Case cases[] = {
        {4, 1, 10.99, "10°59'"},
        {2, 1, 10.99, "11°"},
        {8, 1, 10 + 5.25 / 3600, "10°00'05.25\""},
        {6, 1, 45.5, "45°30'00\""},
        {6, 0, 45.5, "45°30'0\""},
        {9, 1, 1.0 / 3600 / 1000, "0°00'00.001\""},
        {6, 1, -(12 + 5.0 / 60), "-12°05'00\""},
        {12, 1, 59.9999999, "60°00'00\""}, // unrounded seconds carry into the minutes
        {3, 1, 359.99, "0°00'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AngleToDMSText(c.precision, c.pad, c.degrees * Deg), c.text) << c.degrees;
    }
    EXPECT_EQ(AngleToDMSText(6, 1, UndefinedValue), "");
    // Angles of many turns keep their whole degrees, beyond any int.
    EXPECT_EQ(AngleToDMSText(2, 1, 1e8), "5729577951°");
    // 1e8 radians leave a fraction of about 0.308°, or 18.49 minutes, hence 18'.
    EXPECT_EQ(AngleToDMSText(4, 1, -1e8), "-5729577951°18'");
    // Past 18 digits the degrees take the exponent form, as any fixed text does.
    EXPECT_EQ(AngleToDMSText(6, 1, 1e300), "5.72957795130829011E+301°00'00\"");
    EXPECT_EQ(AngleToDMSText(6, 1, -1.7e308), ""); // more degrees than a double holds
    EXPECT_EQ(AngleToDMSText(8, 1, (10 + 5.25 / 3600) * Deg, FormatSettingsRussian()),
              "10°00'05,25\"");
    // -1 is this thread's default precision (6: whole seconds).
    EXPECT_EQ(AzimuthToDMSText({0, 0}, {1, 1}), "45°00'00\"");
    SetDefaultAnglePrecision(4);
    EXPECT_EQ(AzimuthToDMSText({0, 0}, {1, 1}), "45°00'");
    // Later tests on this thread would format with precision 4 if the default were not put back.
    SetDefaultAnglePrecision(6);
}

TEST(AngleText, BearingsBothWays)
{
    struct Case {
        double direction; // degrees counter-clockwise from +X
        const char* text;
    };
    // The angle is measured from the north-south line towards east or west. Direction 200 lies 70°
    // from south towards west, hence ЮЗ 70°.
    const Case cases[] = {
        {0, "СВ: 90° 0'"},   {90, "СВ:  0° 0'"},  {45, "СВ: 45° 0'"},   {-30, "ЮВ: 60° 0'"},
        {200, "ЮЗ: 70° 0'"}, {100, "СЗ: 10° 0'"}, {44.5, "СВ: 45°30'"}, {180, "ЮЗ: 90° 0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AngleToBearingText(c.direction * Deg), c.text) << c.direction;
        // The parser answers within one turn, so -30 is expected as 330; fmod keeps the sign,
        // hence the 360 added first.
        double expected = std::fmod(c.direction + 360, 360);
        EXPECT_NEAR(ParseBearingText(c.text), expected, 1e-9) << c.text;
    }
    // Latin C and B read as Cyrillic; lower case and blanks are accepted.
    EXPECT_NEAR(ParseBearingText("  CB: 45°30'  "), 44.5, 1e-9);
    EXPECT_NEAR(ParseBearingText("юз 10°15'"), 270 - 10.25, 1e-9);
    // A bearing over 90° is accepted and wrapped: 90 + 400 = 490, less one turn is 130.
    EXPECT_NEAR(ParseBearingText("СЗ: 400°0'"), 130, 1e-9);
    EXPECT_EQ(AngleToBearingText(UndefinedValue), "");
}

TEST(AngleText, BearingParserErrors)
{
    // A missing minutes part, missing degree sign, unknown quadrant and non-digit are all refused.
    // The colon is not what "СВ 10 20" fails for, since "юз 10°15'" parses without one.
    for (const char* bad : {"", "XX: 10°0'", "СВ: 10°", "СВ 10 20", "СВ: a°5'", "С"}) {
        SCOPED_TRACE(bad);
        try {
            ParseBearingText(bad);
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), std::string("Величина \"") + bad +
                                       "\" не допустима в качестве значения румба");
        }
    }
}

TEST(AngleText, ParseDMSAngle)
{
    struct Case {
        const char* text;
        double degrees;
    };
    // A closing seconds mark adds 1e-6 of a second. That is about 2.8e-10 degrees, well above the
    // 1e-12 tolerance, so the cases with and without the mark are told apart.
    const Case cases[] = {
        {"", 0},
        {"45", 45},
        {" 45° 30 ", 45.5},
        {"45°30'", 45.5},
        {"45°30'36", 45.51},
        {"45°30'36\"ignored", 45.51 + 1e-6 / 3600},
        {"°'", 0},
        {"359°59'59\"", 359 + 59.0 / 60 + (59 + 1e-6) / 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(ParseDMSAngle(c.text), c.degrees, 1e-12) << c.text;
    }
    // Degrees must stay below 360 and minutes and seconds below 60; signs and decimal fractions
    // are refused.
    for (const char* bad : {"360", "10°60'", "10°5'60\"", "-5", "1.5", "x°"}) {
        SCOPED_TRACE(bad);
        try {
            ParseDMSAngle(bad);
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), std::string("Величина \"") + bad +
                                       "\" не допустима в качестве значения дирекционного угла");
        }
    }
}

} // namespace
} // namespace ovl::test
