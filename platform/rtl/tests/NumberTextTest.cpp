/*
 * Pins how numbers become text and are read back: general, exponent, fixed, grouped and currency
 * layouts, picture formats, and integers in decimal and hexadecimal. Most tests walk a table of
 * inputs and exact texts, under invariant or Russian settings. Two more check the float writer on
 * bulk values: one reads 17-digit texts back, the other compares with a slow, exact rounding built
 * from snprintf. The reading tests call the throwing, the Try and the default-value forms on the
 * same text, so that these cannot drift apart.
 */
#include "platform/rtl/NumberText.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

const long double kInf = std::numeric_limits<long double>::infinity();
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();
// The group separator of the Russian settings, a no-break space. A plain space in an expected text
// would look the same and fail.
const std::string kNbsp = "\u00A0";

const TFormatSettings& Inv()
{
    return FormatSettingsInvariant();
}
const TFormatSettings& Rus()
{
    return FormatSettingsRussian();
}

TEST(FloatToStr, GeneralFormWith15Digits)
{
    struct Row {
        long double value;
        const char* text;
    };
    // Rounding to 15 digits comes before the choice of layout. 1e14 has 15 digits and is written
    // out, 1e15 needs 16 and becomes 1E15, and 999999999999999.9 rounds up to that same 1E15. On
    // the small side 0.0001 stays fixed while 0.00001 turns into 1E-5. Negative zero loses its
    // sign.
    const Row rows[] = {
        {0, "0"},
        {-0.0L, "0"},
        {1, "1"},
        {-2, "-2"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {12345.678, "12345.678"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {999999999999999.9L, "1E15"},
        {123456789012345678.0L, "1.23456789012346E17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {-1.5e-7, "-1.5E-7"},
        {1e-300, "1E-300"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {kInf, "INF"},
        {-kInf, "-INF"},
        {kNaN, "NAN"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(FloatToStr(r.value), r.text) << static_cast<double>(r.value);
    }
    EXPECT_EQ(FloatToStr(1234.5L, Rus()), "1234,5");
    EXPECT_EQ(FloatToStr(1.5e-7L, Rus()), "1,5E-7");
}

TEST(FloatToStrF, Layouts)
{
    struct Row {
        long double value;
        TFloatFormat format;
        int precision;
        int digits;
        const char* text;
    };
    // In ffFixed the precision is applied first: 1234567.89 at 8 digits is 1234567.9, then zeros
    // fill the four decimals; at 4 digits the seven-digit integer part does not fit and the
    // exponent layout takes over. A minus sign goes when the rounded result is zero, as for -0.001
    // at two decimals. Precision beyond 18 adds nothing, so 40 gives the same text. 1.005 as a
    // double lies just below the tie, hence 1.00, while 0.125 is an exact tie and gives 0.13.
    const Row rows[] = {
        // general: fixed while the integer part fits the precision
        {1234567.89, ffGeneral, 8, 4, "1234567.9"},
        {1234567.89, ffGeneral, 4, 4, "1.235E+0006"},
        {100, ffGeneral, 2, 0, "1E2"},
        {0.5, ffGeneral, 15, 0, "0.5"},
        {1.0L / 3, ffGeneral, 18, 0, "0.333333333333333333"},
        {1.0L / 3, ffGeneral, 40, 0, "0.333333333333333333"},
        // exponent: mantissa padded to the precision, sign always
        {1234567.89, ffExponent, 8, 4, "1.2345679E+0006"},
        {1000, ffExponent, 15, 3, "1.00000000000000E+003"},
        {0, ffExponent, 15, 3, "0.00000000000000E+000"},
        {1.5e-7, ffExponent, 5, 0, "1.5000E-7"},
        {-9.99999, ffExponent, 3, 2, "-1.00E+01"},
        {5, ffExponent, 1, 0, "5E+0"},
        // fixed: precision caps the significant digits, digits the decimals
        {1234567.89, ffFixed, 8, 4, "1234567.9000"},
        {1234567.89, ffFixed, 4, 4, "1.235E+006"},
        {1e20, ffFixed, 15, 2, "1.00000000000000E+020"},
        {-1e20, ffFixed, 15, 2, "-1.00000000000000E+020"},
        {12345678.12345678, ffFixed, 15, 15, "12345678.123456800000000"},
        {0.1, ffFixed, 18, 18, "0.100000000000000006"},
        {999.999, ffFixed, 15, 2, "1000.00"},
        {999999999999999.9L, ffFixed, 15, 0, "1.00000000000000E+015"},
        {3.14159, ffFixed, 15, 0, "3"},
        {-0.001, ffFixed, 15, 2, "0.00"},
        {-0.0L, ffFixed, 15, 1, "0.0"},
        {0.0004, ffFixed, 15, 3, "0.000"},
        // exact ties round away from zero; binary values below a tie round down
        {0.125, ffFixed, 15, 2, "0.13"},
        {0.375, ffFixed, 15, 2, "0.38"},
        {2.5, ffFixed, 15, 0, "3"},
        {-2.5, ffFixed, 15, 0, "-3"},
        {0.5, ffFixed, 15, 0, "1"},
        {1.005, ffFixed, 15, 2, "1.00"},
        {1.015, ffFixed, 15, 2, "1.01"},
        {0.45, ffFixed, 15, 1, "0.5"},
        {1.25, ffGeneral, 2, 0, "1.3"},
        {1e23, ffGeneral, 15, 0, "1E23"},
        // number and currency
        {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
        {-1234567.891, ffNumber, 15, 2, "-1,234,567.89"},
        {999, ffNumber, 15, 0, "999"},
        {123456, ffNumber, 15, 1, "123,456.0"},
        {1234.5, ffCurrency, 15, 2, "\u00A41,234.50"},
        {-1234.5, ffCurrency, 15, 2, "(\u00A41,234.50)"},
        // specials in every layout
        {kInf, ffFixed, 15, 2, "INF"},
        {-kInf, ffNumber, 15, 2, "-INF"},
        {kNaN, ffExponent, 15, 3, "NAN"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(FloatToStrF(r.value, r.format, r.precision, r.digits), r.text)
            << static_cast<double>(r.value) << " format " << r.format << " " << r.precision << "/"
            << r.digits;
    }
}

TEST(FloatToStrF, RussianSettings)
{
    EXPECT_EQ(FloatToStrF(1234567.891L, ffNumber, 15, 2, Rus()),
              "1" + kNbsp + "234" + kNbsp + "567,89");
    EXPECT_EQ(FloatToStrF(1234.5L, ffCurrency, 15, 2, Rus()), "1" + kNbsp + "234,50 ₽");
    EXPECT_EQ(FloatToStrF(-1234.5L, ffCurrency, 15, 2, Rus()), "-1" + kNbsp + "234,50 ₽");
    EXPECT_EQ(FloatToStrF(1000.0L, ffExponent, 15, 3, Rus()), "1,00000000000000E+003");
}

TEST(FloatToStrF, CurrencyLayoutsOfNegativeAmounts)
{
    TFormatSettings fs;
    fs.CurrencyString = "$";
    // The position in the array is the NegCurrFormat value: 5 gives -1.50$, with the minus before
    // the amount and the currency sign after it.
    const char* expected[] = {"($1.50)", "-$1.50",  "$-1.50",   "$1.50-",  "(1.50$)", "-1.50$",
                              "1.50-$",  "1.50$-",  "-1.50 $",  "-$ 1.50", "1.50 $-", "$ 1.50-",
                              "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
    for (int i = 0; i < 16; ++i) {
        fs.NegCurrFormat = i;
        EXPECT_EQ(FloatToStrF(-1.5L, ffCurrency, 15, 2, fs), expected[i]) << i;
    }
    // CurrencyFormat 0 and 1 set the sign tight before or after the amount, 2 and 3 add a space.
    // NegCurrFormat is still 15 from the loop above and must not show in positive amounts.
    const char* positive[] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
    for (int i = 0; i < 4; ++i) {
        fs.CurrencyFormat = i;
        EXPECT_EQ(FloatToStrF(1.5L, ffCurrency, 15, 2, fs), positive[i]) << i;
    }
}

// Every double printed with 17 significant digits reads back as itself: a
// wrong digit anywhere in the generator or the reader breaks this.
TEST(FloatToStrF, SeventeenDigitsRoundTripDoubles)
{
    // A fixed seed makes the sequence the same on each run, so a failing value can be reproduced.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 2000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        double v;
        std::uint64_t bits = state;
        // The 64 random bits are taken as a double's own pattern, which spreads the values over
        // the whole exponent range instead of one interval.
        std::memcpy(&v, &bits, sizeof v);
        // Patterns with all exponent bits set are infinities or NaNs. They have no digits to test,
        // and a NaN would fail the comparison even with itself.
        if (!std::isfinite(v))
            continue;
        // 17 significant digits tell any two doubles apart. 15 do not: 0.1 + 0.2 would print as
        // 0.3 and read back as a different double.
        const std::string text = FloatToStrF(v, ffGeneral, 17, 0);
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(text, back)) << text;
        ASSERT_EQ(back, v) << text;
    }
}

// The digits of a double rounded half away from zero, worked out from its
// exact decimal expansion (which the C library prints in full), laid out as
// ffExponent and ffFixed would: an oracle independent of the generator's
// shortcuts for doubles, near ties and around powers of ten.
struct TExactRounding {
    // Taken from the sign bit, so it is also set for -0.0 and for negatives that round to zero.
    // The text builders print a minus only when Digits is not empty.
    bool Negative = false;
    std::string Digits; ///< rounded, kept digits; empty for zero
    int Exponent = 0;   ///< value = 0.Digits × 10^Exponent
};

// Cuts the exact digits at whichever limit comes first, precision in significant digits or
// decimals after the point, and rounds on the next digit. For 0.125 with precision 15 and two
// decimals the digits are 125 and the exponent 0, so two digits are kept, the 5 rounds them up,
// and the result is 13 with exponent 0, that is 0.13.
TExactRounding RoundExactly(double v, int precision, int decimals)
{
    TExactRounding r;
    r.Negative = std::signbit(v);
    // Room for a leading digit, the point, 1100 decimals, an exponent such as e-324 and the final
    // null. No double has more than 767 significant digits, so the text is exact and ends in
    // zeros.
    std::vector<char> buf(1200);
    const int n = std::snprintf(buf.data(), buf.size(), "%.1100e", std::fabs(v));
    const std::string text(buf.data(), std::size_t(n));
    const std::size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    // printf puts the point after the first digit and Digits has it before, so the exponent grows
    // by one: 1.25e-01 becomes 0.125 with exponent 0.
    int exponent = std::stoi(text.substr(e + 1)) + 1;
    if (v == 0)
        return r;
    const int keep = std::min(precision, exponent + decimals);
    // Below zero even the rounding digit is a zero: 0.001 at one decimal has exponent -2 and keeps
    // -1 digits, so it is zero. Exactly zero kept digits must go on, since 0.0625 at one decimal
    // still rounds up to 0.1.
    if (keep < 0)
        return r;
    // One digit decides because the expansion is exact: 5 or more means at least half, and a tie
    // goes away from zero.
    const bool up = digits[std::size_t(keep)] >= '5';
    digits.resize(std::size_t(keep));
    if (up) {
        std::size_t i = digits.size();
        // Carries through trailing nines. 0.99999 kept to three digits goes from 999 to 000, then
        // gets a 1 in front and exponent 1, which is 1.00.
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    // Trailing zeros carry no value here; the text builders pad again to the length they need. A
    // result of zero ends up with no digits, which is how they recognise it.
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (!digits.empty()) {
        r.Digits = digits;
        r.Exponent = exponent;
    }
    return r;
}

// Pads the digits with zeros to the precision and puts the point after the first one. Digits 13
// with Exponent 0, precision 3 and two exponent digits give 1.30E-01.
std::string ExponentText(const TExactRounding& r, int precision, int expDigits)
{
    std::string m = r.Digits.empty() ? "0" : r.Digits;
    m.resize(std::size_t(std::max<int>(precision, int(m.size()))), '0');
    std::string out = r.Negative && !r.Digits.empty() ? "-" : "";
    out += m.substr(0, 1);
    if (m.size() > 1)
        out += "." + m.substr(1);
    // Moving the point behind the first digit lowers the exponent by one. Zero has no first digit
    // and prints exponent 0.
    const int x = r.Digits.empty() ? 0 : r.Exponent - 1;
    std::string xs = std::to_string(std::abs(x));
    // expDigits is a minimum, so 308 is printed whole. Without the clamp a negative pad count
    // would turn into a huge size_t.
    xs.insert(0, std::size_t(std::max<int>(expDigits - int(xs.size()), 0)), '0');
    return out + "E" + (x < 0 ? "-" : "+") + xs;
}

// Only for values whose integer part fits the precision.
std::string FixedText(const TExactRounding& r, int decimals)
{
    // Digits before position Exponent form the integer part, with zeros where they run out: Digits
    // 1 with Exponent 3 gives 100. An Exponent of zero or less leaves the single 0.
    std::string whole = "0";
    if (r.Exponent > 0) {
        whole = r.Digits.substr(0, std::size_t(r.Exponent));
        whole.resize(std::size_t(r.Exponent), '0');
    }
    std::string out = r.Negative && !r.Digits.empty() ? "-" + whole : whole;
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) {
            const int at = r.Exponent + i;
            // A negative position is a zero between the point and the first digit. Digits 5 with
            // Exponent -2 and three decimals reads positions -2, -1 and 0, giving 0.005.
            out += at >= 0 && at < int(r.Digits.size()) ? r.Digits[std::size_t(at)] : '0';
        }
    }
    return out;
}

// Doubles of the kinds tables hold: quotients of small integers, decimal
// fractions, exact binary ties, values just beside powers of ten, random bit
// patterns and the smallest normal and subnormal ones.
std::vector<double> OracleValues()
{
    std::vector<double> values;
    for (int g = 1; g <= 400; ++g) {
        values.push_back(g / 7.0);
        values.push_back(g / 33.0 * 1e-5);
        values.push_back(g * 0.01);
        values.push_back(g + 0.5);
        values.push_back(-(g * 0.125));
        values.push_back(g / 1024.0);
        // A tie far from the point: g needs at most 9 bits, so the shifted value and its half take
        // about 50 of the 53 bits a double has, and the .5 stays exact.
        values.push_back(std::ldexp(double(g), 40) + 0.5);
    }
    for (int p = -20; p <= 20; ++p) {
        const double ten = std::pow(10.0, p);
        values.push_back(ten);
        values.push_back(std::nextafter(ten, 0.0));
        values.push_back(std::nextafter(ten, 1e300));
        // Digits that start at or near 95 sit where rounding to one digit may carry into the next
        // power of ten.
        values.push_back(ten * 0.95);
        values.push_back(ten * 9.5);
    }
    std::uint64_t state = 0x2545F4914F6CDD1Du;
    for (int i = 0; i < 600; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        double v;
        std::memcpy(&v, &state, sizeof v);
        if (std::isfinite(v))
            values.push_back(v);
    }
    values.push_back(std::numeric_limits<double>::min());
    values.push_back(std::numeric_limits<double>::denorm_min());
    values.push_back(std::numeric_limits<double>::denorm_min() * 12345);
    values.push_back(std::numeric_limits<double>::max());
    return values;
}

TEST(FloatToStrF, DoublesRoundLikeTheirExactExpansion)
{
    for (const double v : OracleValues()) {
        SCOPED_TRACE(v);
        for (const int precision : {1, 2, 3, 5, 7, 10, 14, 15, 16, 17, 18}) {
            SCOPED_TRACE(precision);
            // A decimals limit this large leaves precision as the one that counts, and half of
            // INT_MAX leaves room to add the exponent without overflow.
            const TExactRounding r = RoundExactly(v, precision, INT_MAX / 2);
            ASSERT_EQ(FloatToStrF(v, ffExponent, precision, 2), ExponentText(r, precision, 2))
                << std::hexfloat << v << " precision " << precision;
        }
        for (const int decimals : {0, 1, 2, 4, 9}) {
            SCOPED_TRACE(decimals);
            const TExactRounding r = RoundExactly(v, 15, decimals);
            // Above 15 integer digits ffFixed switches to the exponent layout, which FixedText
            // does not build. The exponent is the rounded one, so 999999999999999.9 at zero
            // decimals becomes 10^15, has Exponent 16 and is skipped.
            if (r.Exponent > 15)
                continue;
            ASSERT_EQ(FloatToStrF(v, ffFixed, 15, decimals), FixedText(r, decimals))
                << std::hexfloat << v << " decimals " << decimals;
        }
    }
}

// The general form of the same values: the texts a grid shows for a float
// field, pinned for the values of the kinds above.
TEST(FloatToStrF, GeneralFormOfTypicalFieldValues)
{
    struct Row {
        double value;
        int precision;
        const char* text;
    };
    // Two rows that look like ties differ: 1234.5 is exact in binary and goes up to 1235 at four
    // digits, while 0.00015 is stored slightly low and goes down to 0.0001 at one digit. The pair
    // for 0.1 + 0.2 shows the stored error hidden at 15 digits and visible at 17.
    const Row rows[] = {
        {1.0 / 3, 15, "0.333333333333333"},
        {2.0 / 3, 15, "0.666666666666667"},
        {100.0 / 7, 15, "14.2857142857143"},
        {0.1, 15, "0.1"},
        {0.1 + 0.2, 15, "0.3"},
        {0.1 + 0.2, 17, "0.30000000000000004"},
        {1234.5, 4, "1235"},
        {-1234.5, 4, "-1235"},
        {0.00015, 1, "0.0001"},
        {0.0625, 3, "0.0625"},
        {0.0625, 2, "0.063"},
        {999999999999999.5, 15, "1E15"},
        {123456789012345.6, 15, "123456789012346"},
        {1e-4, 15, "0.0001"},
        {1.5e-5, 15, "1.5E-5"},
        {-0.0, 15, "0"},
        {std::numeric_limits<double>::min(), 15, "2.2250738585072E-308"},
        {std::numeric_limits<double>::denorm_min(), 15, "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), 15, "1.79769313486232E308"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(FloatToStrF(r.value, ffGeneral, r.precision, 0), r.text)
            << r.value << " precision " << r.precision;
    }
}

TEST(FormatFloat, Pictures)
{
    struct Row {
        const char* format;
        long double value;
        const char* text;
    };
    // Semicolons split a picture into positive, negative and zero sections, and the rounded value
    // decides: -0.001 under two decimals takes the zero section, or the first one when there is no
    // third. An empty negative section falls back to the first with a minus, so -1.5 gives -1.50.
    // Quoted text is copied, semicolons included, and % does not multiply by 100. E- shows only a
    // negative exponent sign, E+ both. An empty picture, or a value as large as 1e20, uses the
    // general form.
    const Row rows[] = {
        {"0.00", 1234.567, "1234.57"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0", 999.6, "1,000"},
        {"#,##0", 12, "12"},
        {"#.##", 0.5, ".5"},
        {"#.##", 0, ""},
        {"0.##", 1, "1"},
        {"0.0##", 1.5, "1.5"},
        {"0.0##", 1.23456, "1.235"},
        {"000", 7, "007"},
        {"00.0", 1.25, "01.3"},
        {"#", 1234.5, "1235"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {".00", 12.5, "12.50"},
        {"0.00E+00", 1234, "1.23E+03"},
        {"0.00E-00", 1234, "1.23E03"},
        {"0.00E-00", 0.001234, "1.23E-03"},
        {"0.###E+0", 0.000123456, "1.235E-4"},
        {"0.00e+000", 0, "0.00e+000"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
        {"#,##0.00;(#,##0.00);Zero", 0, "Zero"},
        {"0.00;-0.00;'zero'", -0.001, "zero"},
        {"0.00;;'zero'", -1.5, "-1.50"},
        {"0;(0)", -0.3, "0"},
        {"0.00", -0.001, "0.00"},
        {"'Total: '0.00", 5, "Total: 5.00"},
        {"\"x\"0", 5, "x5"},
        {"'a;b'0", 5, "a;b5"},
        {"0 kg", 5, "5 kg"},
        {"0%", 50, "50%"},
        {"", 1.5, "1.5"},
        {";(0)", 5, "5"},
        {"0", 1e20, "1E20"},
        {"0.00", kNaN, "NAN"},
        {"0.00", -kInf, "-INF"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(FormatFloat(r.format, r.value), r.text)
            << r.format << " " << static_cast<double>(r.value);
    }
}

TEST(FormatFloat, RussianSeparators)
{
    // In a picture the point and comma are placeholders whatever the settings; the characters
    // written come from the settings.
    EXPECT_EQ(FormatFloat("0.00", 1234.5L, Rus()), "1234,50");
    EXPECT_EQ(FormatFloat("#,##0", 1234567, Rus()), "1" + kNbsp + "234" + kNbsp + "567");
}

TEST(StrToFloat, ReadsTextsOfTheSettings)
{
    struct Row {
        const char* text;
        bool russian;
        long double value;
    };
    // A point needs digits on one side only, so +.5 and 5. are both read. Blanks, tabs and line
    // ends around the number are skipped. An exponent too small for the type gives 0 instead of a
    // failure, and INF is matched without regard to case.
    const Row rows[] = {
        {"1.5", false, 1.5L},
        {" 1.5 ", false, 1.5L},
        {"\t2\n", false, 2},
        {"-1.5e3", false, -1500},
        {"+.5", false, 0.5L},
        {"5.", false, 5},
        {"1E-2", false, 0.01L},
        {"0.1", false, 0.1L},
        {"123456789012345678", false, 123456789012345678.0L},
        {"1,5", true, 1.5L},
        {"-1,25E+2", true, -125},
        {"1e-5000", false, 0},
        {"INF", false, kInf},
        {"-inf", false, -kInf},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const TFormatSettings& fs = r.russian ? Rus() : Inv();
        EXPECT_EQ(StrToFloat(r.text, fs), r.value) << r.text;
        long double v = 0;
        EXPECT_TRUE(TryStrToFloat(r.text, v, fs)) << r.text;
    }
    // Kept out of the table because a NaN never equals itself.
    EXPECT_TRUE(std::isnan(StrToFloat("NAN")));
}

TEST(StrToFloat, RejectsMalformedText)
{
    struct Row {
        const char* text;
        bool russian;
    };
    // Only the decimal separator of the given settings counts, so 1,5 and 1.5 each fail under the
    // other's. Group separators are refused on reading, even in 1,000.5. Overflow (1e5000) fails
    // although underflow does not, and -NAN fails although -INF is read.
    const Row rows[] = {
        {"", false},    {" ", false},    {"abc", false},     {"1.5x", false},
        {"1,5", false}, {"1.5", true},   {"1e", false},      {"1e+", false},
        {".", false},   {"-", false},    {"1 000", false},   {"1e5000", false},
        {"--1", false}, {"0x10", false}, {"1.2.3", false},   {"-NAN", false},
        {"e5", false},  {"1_0", false},  {"1,000.5", false}, {"INFINITY", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const TFormatSettings& fs = r.russian ? Rus() : Inv();
        // 42 is a marker: a failed read must leave the caller's variable as it was.
        long double v = 42;
        EXPECT_FALSE(TryStrToFloat(r.text, v, fs)) << r.text;
        EXPECT_EQ(v, 42) << r.text;
        EXPECT_EQ(StrToFloatDef(r.text, 7, fs), 7) << r.text;
        EXPECT_THROW(StrToFloat(r.text, fs), EConvertError) << r.text;
    }
    try {
        StrToFloat("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
    }
}

TEST(StrToFloat, DoubleReaderRejectsValuesOutsideDouble)
{
    double d = 1;
    // The range is that of the target type: 1e400 is beyond a double, whose maximum is about
    // 1.8e308, but the long double overload reads it below.
    EXPECT_FALSE(TryStrToFloat("1e400", d));
    EXPECT_EQ(d, 1);
    long double ld = 0;
    EXPECT_TRUE(TryStrToFloat("1e400", ld));
    EXPECT_TRUE(TryStrToFloat("0.1", d));
    EXPECT_EQ(d, 0.1);
}

TEST(StrToFloat, DoubleReaderRoundsOnceJustAboveAMidpoint)
{
    // 1 + 2^-53 is halfway between 1 and the next double; a hair above it must
    // round up. Going through a wider type first lands on the midpoint and then
    // rounds to even (1.0).
    const double up = std::nextafter(1.0, 2.0);
    const std::string midpoint = "1.00000000000000011102230246251565404236316680908203125";
    struct Row {
        std::string text;
        TFormatSettings fs;
        double expected;
    };
    TFormatSettings rus = FormatSettingsInvariant();
    rus.DecimalSeparator = ',';
    // The bare midpoint is a tie and goes to the even neighbour 1.0; a nonzero digit many places
    // further on must still tip it up. In the last row the appended 1 extends the fraction and e0
    // is the exponent, so the same holds with a sign and an exponent present.
    const Row rows[] = {
        {midpoint + "00000000001", FormatSettingsInvariant(), up},
        {"1,00000000000000011102230246251565404236316680908203125000000001", rus, up},
        {midpoint, FormatSettingsInvariant(), 1.0},
        {"-" + midpoint + "1e0", FormatSettingsInvariant(), -up},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        double d = 0;
        ASSERT_TRUE(TryStrToFloat(r.text, d, r.fs)) << r.text;
        EXPECT_EQ(d, r.expected) << r.text;
    }
}

TEST(IntegerText, IntToStrAndIntToHex)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToStr(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    // The second argument is a minimum: 255 is filled to 00FF, while 0x1234 asked for two digits
    // is not cut.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x1234, 2), "1234");
    EXPECT_EQ(IntToHex(0, 0), "0");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    // A 16-bit -1 is widened to 32 bits with its sign, hence eight F and not four; only a 64-bit
    // argument gives sixteen.
    EXPECT_EQ(IntToHex(std::int16_t{-1}, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(std::int64_t{-1}, 2), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(0xABCDEFu, 8), "00ABCDEF");
}

TEST(IntegerText, StrToIntFollowsValRules)
{
    struct Row {
        const char* text;
        int value;
    };
    // Hexadecimal text, marked by $, x or 0x, fills the 32 bits as a pattern, so $FFFFFFFF is -1
    // and $80000000 is the minimum. Decimal text is held to the signed range, which is why
    // 2147483648 is among the bad ones.
    const Row rows[] = {
        {"0", 0},
        {"123", 123},
        {"  42", 42},
        {"-17", -17},
        {"+5", 5},
        {"007", 7},
        {"$FF", 255},
        {"$ff", 255},
        {"0x1A", 26},
        {"0X1a", 26},
        {"x10", 16},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(StrToInt(r.text), r.value) << r.text;
        int v = 0;
        EXPECT_TRUE(TryStrToInt(r.text, v)) << r.text;
        EXPECT_EQ(v, r.value) << r.text;
    }
    // Blanks are accepted in front only, and a tab is not a blank here. Nothing may stand between
    // sign and digits, a prefix needs at least one digit, and $1FFFFFFFF fails because it takes 33
    // bits.
    const char* bad[] = {"",    " ",   "12 ",        "1.5", "2147483648", "-2147483649",
                         "$",   "0x",  "$1FFFFFFFF", "abc", "- 5",        "1e3",
                         "\t5", "--5", "5-",         "$G"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        int v = 99;
        EXPECT_FALSE(TryStrToInt(text, v)) << text;
        EXPECT_EQ(v, 99) << text;
        EXPECT_EQ(StrToIntDef(text, -1), -1) << text;
        EXPECT_THROW(StrToInt(text), EConvertError) << text;
    }
    try {
        StrToInt("12 ");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12 ' is not a valid integer value");
    }
}

TEST(IntegerText, StrToInt64Range)
{
    // The 32-bit rules carried to 64 bits: sixteen F are the pattern of -1, and a $1 followed by
    // sixteen zeros needs a 65th bit. 4294967296 is 2^32, which a reader going through 32 bits
    // would lose.
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_THROW(StrToInt64("$10000000000000000"), EConvertError);
    std::int64_t v = 3;
    EXPECT_FALSE(TryStrToInt64("x", v));
    EXPECT_EQ(v, 3);
}

} // namespace
} // namespace ovl::test
