/*
 * Pins the exact text that numbers turn into and the values read back from text, for plain floats
 * and for pickets such as "12+05.50", where the plus splits off the last digits. In BothWays the
 * text expected from PicketToStr is also the input to StrToPicket, so one table ties both
 * directions together.
 */
#include "geometry/NumberTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovl::test {
namespace {

TEST(NumberTexts, FloatToStrNoZeros)
{
    struct Case {
        int decimals;
        double x;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The first number limits the length of the text, point included, and the rest is cut, not
    // rounded: with 15, 12345678.1234568 keeps eight digits, the point and six more, ending in 6
    // although the next digit is 8.
    const Case cases[] = {
        {3, 1.23456, "1.2"},
        {3, 2.5, "2.5"},
        {1, 2.5, "2.5"}, // below 3 counts as 3
        {15, 0.1, "0.1"},
        {15, 1.0 / 3, "0.3333333333333"},
        {15, 12345678.1234568, "12345678.123456"},
        {15, -42, "-42"},
        {15, 0, "0"},
        {6, 123456789, "123456789"}, // the integer part stays whole
        {15, 1e20, "1E+020"},
        {15, std::nan(""), "NaN"},
        {15, inf, "INF"},
        {15, -inf, "-INF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStrNoZeros(c.decimals, c.x), c.text) << c.x;
    }
    EXPECT_EQ(FloatToStrInvariant(0.1), "0.1");
    EXPECT_EQ(FloatToStrNoZeros(5, 2.5, FormatSettingsRussian()), "2,5");
}

TEST(NumberTexts, TextToFloatDef)
{
    struct Case {
        const char* text;
        double value;
        bool failed;
    };
    const Case pointLocale[] = {
        {" 1 234,5", 1234.5, false}, {"1234.5", 1234.5, false}, {"abc", -1, true}, {"", -1, true},
        {"-2e3", -2000, false},
    };
    for (const Case& c : pointLocale) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite of the expected flag, so a call that never sets it fails the
        // check.
        bool failed = !c.failed;
        EXPECT_DOUBLE_EQ(TextToFloatDef(c.text, failed, -1), c.value) << c.text;
        EXPECT_EQ(failed, c.failed) << c.text;
    }
    bool failed = true;
    EXPECT_DOUBLE_EQ(TextToFloatDef("1 234,5", failed, -1, FormatSettingsRussian()), 1234.5);
    EXPECT_FALSE(failed);
    // The default is 0 here, so falling back to it would fail this check and the next two.
    EXPECT_TRUE(std::isinf(TextToFloatDef("+inf", failed, 0)));
    EXPECT_LT(TextToFloatDef("-INF", failed, 0), 0);
    EXPECT_TRUE(std::isnan(TextToFloatDef("nan", failed, 0)));
    EXPECT_FALSE(failed);
}

TEST(PicketTexts, BothWays)
{
    struct Case {
        int decimals, digits;
        double x;
        const char* text;
    };
    // With 2 digits, 1205.5 is 12 hundreds and 5.5, padded to "05.50". A negative number repeats
    // its minus in place of the plus. 1299.999 leaves 99.999, which rounds to 100.00 and so adds
    // one to the hundreds.
    const Case cases[] = {
        {2, 2, 1205.5, "12+05.50"},
        {2, 2, -1234.56, "-12-34.56"},
        {2, 2, 1234.56, "12+34.56"},
        {2, 2, 0.00005, "0+00.00"},
        {2, 2, 1200, "12+00.00"},
        {2, 2, 1199.9999999, "12+00.00"}, // within 1e-6 of an integer
        {2, 2, 1299.999, "13+00.00"},     // the rounded remainder carries over
        {2, 2, -1299.999, "-13-00.00"},
        {3, 3, 12345.6789, "12+345.679"},
        {2, 0, 1234.56, "1234.56"}, // no digits after the plus: a plain number
        {2, 7, 1234.56, "1234.56"},
        {0, 2, 1250, "12+50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PicketToStr(c.decimals, c.digits, c.x), c.text) << c.x;
        if (c.digits > 0 && c.digits <= 6) {
            EXPECT_NEAR(StrToPicket(c.text, c.digits), c.x, 0.01) << c.text;
        }
    }
    EXPECT_EQ(PicketToStr(2, 2, 1.1e4932L), "");
    EXPECT_EQ(PicketToStr(2, 2, 1205.5, FormatSettingsRussian()), "12+05,50");
}

TEST(PicketTexts, Reading)
{
    struct Case {
        const char* text;
        int digits;
        double value;
    };
    // A leading minus covers both halves. With 3 digits "1+5" is 1 * 1000 + 5; with 0, "12+345"
    // also reads as 12 * 1000 + 345.
    const Case cases[] = {
        {"12+34.56", 2, 1234.56},
        {"-12+34.56", 2, -1234.56},
        {"-12-34.56", 2, -1234.56},
        {"1234.5", 2, 1234.5},
        {"", 2, 0},
        {"12+345", 0, 12345},
        {"abc+12", 2, 12},
        {"-5", 2, -5},
        {"1+5", 3, 1005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(StrToPicket(c.text, c.digits), c.value, 1e-9) << c.text;
    }
}

} // namespace
} // namespace ovl::test
