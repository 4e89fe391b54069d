/*
 * Pins the conversion between long double and the ten-byte extended format in both directions. One
 * test compares with bytes written out by hand; the other sends values out and back, which shows
 * that the two functions agree but not that the bytes are right, so both are needed.
 */
#include "platform/rtl/Extended.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace ovl::test {
namespace {

using TBytes = std::array<std::uint8_t, ExtendedSize>;

TEST(Extended, KnownBytesBothWays)
{
    // Bytes run from low to high: eight of mantissa with its leading 1 stored, then the exponent
    // plus 16383 with the sign on top. 300.25 is binary 100101100.01, so the mantissa starts 0x96
    // 0x20 and the exponent is 16383 + 8 = 0x4007.
    const struct {
        long double Value;
        TBytes Bytes;
    } Cases[] = {
        {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {-2.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
        {0.5L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F}},
        {3.0L, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40}},
        {300.25L, {0, 0, 0, 0, 0, 0, 0x20, 0x96, 0x07, 0x40}},
        {0.0L, {}},
        {-0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
        {HUGE_VALL, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
        {-HUGE_VALL, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF}},
        // The smallest subnormal: mantissa 1, exponent 0.
        {std::ldexp(1.0L, -16445), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(static_cast<double>(C.Value));
        TBytes Out{};
        LongDoubleToExtended(C.Value, Out.data());
        EXPECT_EQ(Out, C.Bytes);
        const long double Back = ExtendedToLongDouble(C.Bytes.data());
        EXPECT_EQ(Back, C.Value);
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(Back), std::signbit(C.Value));
    }
}

TEST(Extended, RoundTripsAndNaN)
{
    for (long double V :
         {1e-300L, 1e300L, 3.14159265358979323846L, -123456.789L, 1e-4940L, 1e4930L}) {
        SCOPED_TRACE(static_cast<double>(V));
        TBytes B{};
        LongDoubleToExtended(V, B.data());
        EXPECT_EQ(ExtendedToLongDouble(B.data()), V);
        if constexpr (sizeof(long double) >= 10) {
            // Where long double is the x87 type, its bytes are the format.
            EXPECT_EQ(std::memcmp(&V, B.data(), ExtendedSize), 0);
        }
    }
    TBytes B{};
    LongDoubleToExtended(std::nanl(""), B.data());
    EXPECT_TRUE(std::isnan(ExtendedToLongDouble(B.data())));
    // The mask drops the sign bit, which is left open for a NaN.
    EXPECT_EQ(B[9] & 0x7F, 0x7F);
    EXPECT_EQ(B[8], 0xFF);
}

} // namespace
} // namespace ovl::test
