/*
 * Runs format strings with their arguments through the formatter and compares the whole result.
 * Tables feed FormatV, which takes the arguments as a vector and so lets rows differ in their
 * number; the variadic Format is checked apart, with and without settings. Failures are tested by
 * the text of the EConvertError they raise, so the wording of the messages is part of what is
 * fixed here.
 */
#include "platform/rtl/Format.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace ovl::test {
namespace {

// One table row. In Texts the last field is the expected output, in the mismatch test the expected
// exception message.
struct Row {
    const char* format;
    std::vector<FormatArg> args;
    const char* text;
};

TEST(Format, Texts)
{
    // The literal -1 is an int, so a 64-bit value needs a typed name. The argument keeps its
    // width: %u gives 4294967295 for the int and 18446744073709551615 for this one.
    const std::int64_t minusOne64 = -1;
    // Precision fills with zeros and width with spaces: %8.5d turns 42 into 00042, then adds three
    // spaces. The zero in %05d is only part of the width, so it pads with spaces. An index moves
    // the running position: in "%d %d %0:d %d" the third specifier goes back to argument 0 and the
    // fourth goes on to argument 1, giving 20. A star takes its argument ahead of the value, so
    // {5, 42} is width 5 and value 42.
    const Row rows[] = {
        {"abc", {}, "abc"},
        {"%%", {}, "%"},
        {"100%%", {}, "100%"},
        // integers
        {"%d", {42}, "42"},
        {"%D", {-42}, "-42"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%05d", {42}, "   42"},
        {"%.5d", {-42}, "-00042"},
        {"%8.5d", {42}, "   00042"},
        {"%d", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
        {"%d", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
        {"%u", {-1}, "4294967295"},
        {"%u", {minusOne64}, "18446744073709551615"},
        {"%u", {7u}, "7"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%X", {minusOne64}, "FFFFFFFFFFFFFFFF"},
        {"%x", {0xDEADBEEFu}, "DEADBEEF"},
        // strings and characters; width and precision count characters
        {"%s", {"abc"}, "abc"},
        {"%5s|", {"abc"}, "  abc|"},
        {"%-5s|", {"abc"}, "abc  |"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%8.3s|", {"abcdef"}, "     abc|"},
        {"%.1s", {"Привет"}, "П"},
        {"%8s", {"Привет"}, "  Привет"},
        {"%s", {'c'}, "c"},
        {"%s", {static_cast<const char*>(nullptr)}, ""},
        {"%s=%d", {"x", 5}, "x=5"},
        // floating point
        {"%e", {1000.0}, "1.00000000000000E+003"},
        {"%.3e", {-0.00123}, "-1.23E-003"},
        {"%f", {1.0 / 3}, "0.33"},
        {"%.4f", {2.5}, "2.5000"},
        {"%.0f", {2.5}, "3"},
        {"%7.2f", {3.14159}, "   3.14"},
        {"%7.4f", {3.14159}, " 3.1416"},
        {"%3.1f%%", {12.345}, "12.3%"},
        {"%.2f", {1e17}, "100000000000000000.00"},
        {"%f", {-0.001}, "0.00"},
        {"%g", {0.1}, "0.1"},
        {"%g", {1234.5678}, "1234.5678"},
        {"%g", {1e20}, "1E+020"},
        {"%.3g", {3.14159f}, "3.14"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {1234.5}, "1,235"},
        {"%m", {1234.5}, "\u00A41,234.50"},
        {"%f", {std::numeric_limits<double>::infinity()}, "INF"},
        // pointers
        {"%p", {reinterpret_cast<const void*>(0x1234)}, "0000000000001234"},
        {"%p", {nullptr}, "0000000000000000"},
        // argument indexes and '*'
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%d %d %0:d %d", {10, 20}, "10 20 10 20"},
        {"%*d", {5, 42}, "   42"},
        {"%-*d|", {4, 7}, "7   |"},
        {"%*.*f", {8, 3, 3.14159}, "   3.142"},
        {"%1.*f", {1, 2.25}, "2.3"},
        {"%.*d", {3, 7}, "007"},
        {"%*d", {-5, 42}, "42"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(FormatV(r.format, r.args), r.text) << r.format;
    }
}

TEST(Format, VariadicFormAndSettings)
{
    // A std::string is accepted where %s expects text, without a call to c_str.
    EXPECT_EQ(Format("%s (позиция %d)", std::string("Ошибка"), 12), "Ошибка (позиция 12)");
    EXPECT_EQ(Format("Строка векторов %d (Y = %s)", 3, "1.5"), "Строка векторов 3 (Y = 1.5)");
    // Settings passed first change separators and currency, not the specifiers. The same %n that
    // gives 1,234,567.89 by default groups here with no-break spaces and puts a comma before the
    // decimals.
    const TFormatSettings& rus = FormatSettingsRussian();
    EXPECT_EQ(Format(rus, "%.2f", 1.5), "1,50");
    EXPECT_EQ(Format(rus, "%n", 1234567.891), "1\u00A0234\u00A0567,89");
    EXPECT_EQ(Format(rus, "%m", -5.0), "-5,00 ₽");
    EXPECT_EQ(Format(rus, "%e", 1.0), "1,00000000000000E+000");
    EXPECT_EQ(Format(rus, "plain"), "plain");
}

TEST(Format, MismatchesRaiseConvertError)
{
    // The message quotes the whole format, as in 'x=%s', not just the failing specifier. A wrong
    // kind of argument, an unknown letter, a cut-off specifier or an excessive width or precision
    // is "invalid or incompatible"; running out of arguments has its own text. Kinds are not
    // converted: %f refuses the integer 5 and %d refuses 1.5. A width is refused whether it
    // overflows an int (99999999999) or just fits one (2147483647).
    const Row rows[] = {
        {"%d", {"abc"}, "Format '%d' invalid or incompatible with argument"},
        {"x=%s", {5}, "Format 'x=%s' invalid or incompatible with argument"},
        {"%f", {5}, "Format '%f' invalid or incompatible with argument"},
        {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
        {"%x", {'c'}, "Format '%x' invalid or incompatible with argument"},
        {"%p", {5}, "Format '%p' invalid or incompatible with argument"},
        {"%s", {nullptr}, "Format '%s' invalid or incompatible with argument"},
        {"%z", {1}, "Format '%z' invalid or incompatible with argument"},
        {"%c", {'c'}, "Format '%c' invalid or incompatible with argument"},
        {"abc %", {}, "Format 'abc %' invalid or incompatible with argument"},
        {"%5", {1}, "Format '%5' invalid or incompatible with argument"},
        {"%*d", {"x", 5}, "Format '%*d' invalid or incompatible with argument"},
        {"%*d", {1.5, 5}, "Format '%*d' invalid or incompatible with argument"},
        {"%99999999999d", {1}, "Format '%99999999999d' invalid or incompatible with argument"},
        {"%2147483647d", {1}, "Format '%2147483647d' invalid or incompatible with argument"},
        {"%.100000d", {1}, "Format '%.100000d' invalid or incompatible with argument"},
        {"%*d", {2147483647, 1}, "Format '%*d' invalid or incompatible with argument"},
        {"%-*s", {5000u, "x"}, "Format '%-*s' invalid or incompatible with argument"},
        {"%.*f", {100000, 1.0}, "Format '%.*f' invalid or incompatible with argument"},
        {"%:d", {1}, "Format '%:d' invalid or incompatible with argument"},
        {"%d %d", {1}, "No argument for format '%d %d'"},
        {"%2:d", {1}, "No argument for format '%2:d'"},
        {"%.*f", {}, "No argument for format '%.*f'"},
        {"%s", {}, "No argument for format '%s'"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        try {
            FormatV(r.format, r.args);
            // Reached only if nothing was thrown. ADD_FAILURE notes the row and lets the loop go
            // on, where FAIL would leave the test at the first bad one.
            ADD_FAILURE() << r.format << " did not raise";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), r.text) << r.format;
        }
    }
}

} // namespace
} // namespace ovl::test
