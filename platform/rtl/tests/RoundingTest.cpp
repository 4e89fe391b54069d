/*
 * Pins down the rounding functions at the values where simple formulas fail: ties, neighbours of
 * ties, the limits of a 64-bit integer and non-finite input.
 */
#include "platform/rtl/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovl::test {
namespace {

TEST(Rounding, RoundHalvesToEven)
{
    struct Case {
        double x;
        std::int64_t expected;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Adding 0.5 and taking the
    // floor would fail for 0.49999999999999994, whose sum rounds to 1.0, and for 4503599627370497,
    // which would become 4503599627370498.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {0.49999999999999994, 0},
        {2.5000000000000004, 3},
        {-0.0, 0},
        {1e15 + 0.5, 1000000000000000},
        {4503599627370497.0, 4503599627370497},
        {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Round(c.x), c.expected) << c.x;
        // The unchecked form is compared only below 2^62 in magnitude, which leaves out the -2^63
        // case.
        if (std::fabs(c.x) < 0x1p62)
            EXPECT_EQ(RoundUnchecked(c.x), c.expected) << c.x;
    }
}

TEST(Rounding, TruncDropsFractionTowardZero)
{
    struct Case {
        double x;
        std::int64_t expected;
    };
    const Case cases[] = {
        {2.9, 2}, {-2.9, -2}, {0.1, 0}, {-0.1, 0}, {1e18 + 0.0, 1000000000000000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Trunc(c.x), c.expected) << c.x;
    }
}

TEST(Rounding, NonFiniteAndOutOfRangeRaise)
{
    // 2^63 is one more than the largest 64-bit integer, so it raises, while -2^63 fits exactly.
    const double bad[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 9223372036854775808.0, -1e19};
    for (const double x : bad) {
        SCOPED_TRACE(x);
        EXPECT_THROW(Round(x), EInvalidOp) << x;
        EXPECT_THROW(Trunc(x), EInvalidOp) << x;
    }
}

TEST(Rounding, RoundToPowerOfTen)
{
    struct Case {
        double x;
        int digit;
        double expected;
    };
    // A positive digit rounds left of the point: 1250 at 2 is 12.5 hundreds, a tie that goes to 12
    // and gives 1200. 1e300 comes back unchanged although it fits no 64-bit integer.
    const Case cases[] = {
        {1.2345, -3, 1.234},   {1.2355, -3, 1.236}, {1250.0, 2, 1200.0}, {1350.0, 2, 1400.0},
        {-1250.0, 2, -1200.0}, {0.125, -2, 0.12},   {123.456, 0, 123.0}, {1.005, -3, 1.005},
        {1e300, -3, 1e300},    {-7.77, -1, -7.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.digit);
        EXPECT_DOUBLE_EQ(RoundTo(c.x, c.digit), c.expected) << c.x << " at " << c.digit;
    }
    // NaN passes through here, whereas Round and Trunc raise on it.
    EXPECT_TRUE(std::isnan(RoundTo(std::nan(""), -3)));
    EXPECT_THROW(RoundTo(1.0, 21), EInvalidOp);
    EXPECT_THROW(RoundTo(1.0, -21), EInvalidOp);
}

} // namespace
} // namespace ovl::test
