#include "projections/CheckedMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>

namespace ovl::test::checked_math_test {

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Fallback = -12345;

struct TCase {
    std::string Name;
    std::function<TChecked()> Compute;
    /// NaN when the operation must fail (the fallback is taken).
    double Expected;
};

void ExpectCases(std::span<const TCase> cases)
{
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TChecked r = c.Compute();
        EXPECT_EQ(r.Failed(), std::isnan(c.Expected));
        if (std::isnan(c.Expected))
            EXPECT_EQ(r.Or(Fallback), Fallback);
        else
            EXPECT_EQ(r.Or(Fallback), c.Expected);
    }
}

} // namespace

// Each operation fails exactly where the platform's traps would have fired,
// and nowhere else: on the boundaries of its domain, at overflow and for a NaN
// argument, but not on underflow.
TEST(CheckedMath, OperationsFailExactlyOutsideTheirDomain)
{
    const TCase cases[] = {
        {"Finite of a number", [] { return checked::Finite(2.5); }, 2.5},
        {"Finite of an infinity", [] { return checked::Finite(-Inf); }, NaN},
        {"Finite of NaN", [] { return checked::Finite(NaN); }, NaN},
        {"Ln of 1", [] { return checked::Ln(1); }, 0},
        {"Ln of 0", [] { return checked::Ln(0); }, NaN},
        {"Ln of a negative", [] { return checked::Ln(-1e-300); }, NaN},
        {"Ln of NaN", [] { return checked::Ln(NaN); }, NaN},
        {"Ln of an infinity", [] { return checked::Ln(Inf); }, NaN},
        {"Sqrt of 0", [] { return checked::Sqrt(0); }, 0},
        {"Sqrt of -0", [] { return checked::Sqrt(-0.0); }, 0},
        {"Sqrt of a negative", [] { return checked::Sqrt(-1e-300); }, NaN},
        {"Div by 0", [] { return checked::Div(1, 0); }, NaN},
        {"Div by -0", [] { return checked::Div(1, -0.0); }, NaN},
        {"Div 0 by 0", [] { return checked::Div(0, 0); }, NaN},
        {"Div overflowing", [] { return checked::Div(1e300, 1e-300); }, NaN},
        {"Div underflowing", [] { return checked::Div(1e-300, 1e300); }, 0},
        {"Div", [] { return checked::Div(3, 4); }, 0.75},
        {"Tan of 0", [] { return checked::Tan(0); }, 0},
        {"Tan of an infinity", [] { return checked::Tan(Inf); }, NaN},
        {"Pow", [] { return checked::Pow(2, 10); }, 1024},
        {"Pow overflowing", [] { return checked::Pow(10, 400); }, NaN},
        {"Pow of 0 to a negative", [] { return checked::Pow(0, -1); }, NaN},
        {"Pow of a negative to a fraction", [] { return checked::Pow(-8, 1.0 / 3); }, NaN},
        {"Pow to the power 0 of NaN", [] { return checked::Pow(NaN, 0); }, 1},
    };
    ExpectCases(cases);
}

// A failure anywhere in a formula takes the formula's fallback, however the
// failed part is combined afterwards, even where the arithmetic would hide it
// (a failure times 0, a failure to the power 0), and a formula that does not
// fail keeps the plain result of its arithmetic.
TEST(CheckedMath, AFailureReachesTheFallbackOfTheWholeFormula)
{
    const TChecked failed = checked::Div(1, 0);
    const TCase cases[] = {
        {"sum", [&] { return failed + 1; }, NaN},
        {"difference", [&] { return 1 - failed; }, NaN},
        {"product with 0", [&] { return 0 * failed; }, NaN},
        {"negation", [&] { return -failed; }, NaN},
        {"Div of a failure", [&] { return checked::Div(failed, 2); }, NaN},
        {"Div by a failure", [&] { return checked::Div(2, failed); }, NaN},
        {"Pow of a failure to 0", [&] { return checked::Pow(failed, 0); }, NaN},
        {"Ln of a failure", [&] { return checked::Ln(failed); }, NaN},
        {"Sqrt of a failure", [&] { return checked::Sqrt(failed); }, NaN},
        {"Tan of a failure", [&] { return checked::Tan(failed); }, NaN},
        {"Finite of a failure", [&] { return checked::Finite(failed); }, NaN},
        {"first of two logarithms",
         [] { return checked::Div(checked::Ln(-1) - checked::Ln(2), 3); }, NaN},
        {"formula", [] { return checked::Div(1 + checked::Div(1, 0.5), 2) * 4 - checked::Sqrt(9); },
         3},
    };
    ExpectCases(cases);
    // Only the operations fail: plain arithmetic on a plain value keeps its NaN.
    const TChecked plain = TChecked(Inf) * 0 + 5;
    EXPECT_FALSE(plain.Failed());
    EXPECT_TRUE(std::isnan(plain.Or(Fallback)));
}

} // namespace ovl::test::checked_math_test
