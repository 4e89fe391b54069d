#include "base/streams/PropertyStreamText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace ovl::test {
namespace {

/// The double a full reader makes of Text (a plain decimal).
double FullRead(const std::string& Text)
{
    double V = 0;
    const std::from_chars_result R = std::from_chars(Text.data(), Text.data() + Text.size(), V);
    EXPECT_EQ(R.ptr, Text.data() + Text.size()) << Text;
    return V;
}

// Decimal texts read to the very double a full reader makes of them, at the
// limits of the exact short way (2^53, 22 decimals, 19 digits) and past them.
TEST(PropertyStreamText, NumbersReadToTheNearestDouble)
{
    const char* Texts[] = {"0",
                           "-0",
                           "0.1",
                           "-12.75",
                           "000123.4500",
                           "9007199254740992",
                           "9007199254740993",
                           "90071992547409.93",
                           "0.0000000000000000000001",
                           "0.00000000000000000000001",
                           "1234567890123456789",
                           "12345678901234567890",
                           "0.30000000000000004",
                           "123456.000000000000000000001"};
    for (const std::string Text : Texts) {
        SCOPED_TRACE(Text);
        double V = 1;
        ASSERT_TRUE(TryReadPropertyNumber(Text, V)) << Text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(V), std::bit_cast<std::uint64_t>(FullRead(Text)))
            << Text;
    }
    // Forms that are no plain decimal still read as before.
    const struct {
        const char* Text;
        bool Read;
        double Value;
    } Others[] = {{" 2.5 ", true, 2.5}, {"+3", true, 3},     {"1e3", true, 1000},
                  {"1.", true, 1},      {".5", true, 0.5},   {"-", false, 0},
                  {".", false, 0},      {"1.2.3", false, 0}, {"1,5", false, 0},
                  {"0x10", false, 0},   {"", false, 0}};
    for (const auto& O : Others) {
        SCOPED_TRACE(O.Text);
        double V = -7;
        EXPECT_EQ(TryReadPropertyNumber(O.Text, V), O.Read) << O.Text;
        EXPECT_EQ(V, O.Read ? O.Value : -7) << O.Text;
    }
}

TEST(PropertyStreamText, NumberTextsReadBackToTheSameDouble)
{
    std::mt19937_64 Random(7);
    for (int I = 0; I < 20000; ++I) {
        // Values with few decimals, the usual ones, and any bit pattern.
        const double V = I % 2 == 0 ? static_cast<double>(Random() % 100000000) / 64 - 500000
                                    : std::bit_cast<double>(Random());
        if (V != V)
            continue;
        const std::string Text = PropertyNumberText(V);
        double Back = 0;
        ASSERT_TRUE(TryReadPropertyNumber(Text, Back)) << Text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(Back), std::bit_cast<std::uint64_t>(V)) << Text;
    }
}

} // namespace
} // namespace ovl::test
