/*
 * Runs the root solvers, the range of a cubic on [0, 1] and the adaptive integrator against
 * results known in closed form. The solver tests go through tables of coefficients and compare
 * both the returned count and the roots in order, so the order of the roots is part of what is
 * fixed here. Degenerate rows check that a vanishing or overflowing leading term drops to the
 * lower degree.
 */
#include "geometry/curves/Polynomials.h"

#include "geometry/curves/Integration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace ovl::test {
namespace {

using Roots = TDoubleDynArray;

void ExpectRoots(const Roots& actual, const Roots& expected, double tol)
{
    // A fatal assertion leaves this helper at once, so the loop cannot index past the end of a
    // shorter result.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tol) << "root " << i;
}

TEST(Polynomials, LinearAndQuadraticRoots)
{
    struct Case {
        const char* name;
        double a2, a1, a0;
        Roots roots;
    };
    // The root with the minus sign before the square root comes first. For -1, 3, -2 that is (-3 -
    // 1) / -2 = 2, then (-3 + 1) / -2 = 1.
    const Case cases[] = {
        {"two roots, smaller first for a2 > 0", 1, -3, 2, {1, 2}},
        {"order follows the formula for a2 < 0", -1, 3, -2, {2, 1}},
        {"double root", 1, -2, 1, {1}},
        {"no real root", 1, 0, 1, {}},
        {"linear", 0, 2, 4, {-2}},
        {"constant", 0, 0, 4, {}},
        // The discriminant overflows: the linear root of a1 x + a0.
        {"overflow falls back to linear", 1e-200, 1e200, 1, {-1e-200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale 99 must be gone afterwards, even when there are no roots.
        Roots roots = {99};
        EXPECT_EQ(SolveQuadratic(c.a2, c.a1, c.a0, roots), int(c.roots.size()));
        ExpectRoots(roots, c.roots, 1e-12 * (1 + std::fabs(c.roots.empty() ? 0 : c.roots[0])));
    }
    Roots roots;
    EXPECT_EQ(SolveMonicQuadratic(-5, 6, roots), 2);
    ExpectRoots(roots, {2, 3}, 1e-12);
    // A leading coefficient of 1e-13 counts as zero, so no root near -1e13 is reported.
    EXPECT_EQ(SolveLinear(1e-13, 1, roots), 0);
    EXPECT_EQ(SolveLinear(1e-300, 1e300, roots), 0);
}

TEST(Polynomials, CubicRoots)
{
    struct Case {
        const char* name;
        double a3, a2, a1, a0;
        Roots roots;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Roots are not sorted: (x - 1)(x - 2)(x - 3) yields 1, 3, 2. A double root appears once, but
    // the triple root of (x - 1)^3 appears twice.
    const Case cases[] = {
        {"three roots in angle order", 1, -6, 11, -6, {1, 3, 2}},
        {"scaled", 2, -12, 22, -12, {1, 3, 2}},
        {"double root", 1, 0, -3, 2, {-2, 1}},
        {"one real root", 1, 0, 1, 2, {-1}},
        {"three equal roots", 1, -3, 3, -1, {1, 1}},
        {"quadratic when a3 is zero", 0, 1, -3, 2, {1, 2}},
        {"dividing by a3 overflows: the quadratic", 1e-310, 1, -3, 2, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roots roots;
        EXPECT_EQ(SolveCubic(c.a3, c.a2, c.a1, c.a0, roots), int(c.roots.size()));
        // The tolerance is loose because near a double root a relative rounding error of 1e-16
        // moves the root by about its square root, 1e-8.
        ExpectRoots(roots, c.roots, 1e-6);
    }
    Roots roots = {1};
    // A NaN coefficient gives no roots and also clears the old content.
    EXPECT_EQ(SolveMonicCubic(nan, 1, 1, roots), 0);
    EXPECT_TRUE(roots.empty());
}

TEST(Polynomials, DepressedQuarticRoots)
{
    struct Case {
        const char* name;
        // Coefficients of x^4 + p x^2 + q x + r; there is no cubic term.
        double p, q, r;
        Roots roots;
        double tol;
    };
    // With q = 0 the roots come as plus and minus pairs, smaller square first: x^2 = 1 and 4 give
    // 1, -1, 2, -2. Zero is listed once.
    const Case cases[] = {
        {"biquadratic", -5, 0, 4, {1, -1, 2, -2}, 1e-12},
        {"biquadratic with a zero root", -1, 0, 0, {0, 1, -1}, 1e-12},
        {"biquadratic without real roots", 1, 0, 1, {}, 0},
        {"four real roots", -7, 6, 0, {-3, 0, 1, 2}, 1e-9},
        {"two real roots", -8, -8, 15, {1, 3}, 1e-9},
        {"a double root once", -1, -2, 2, {1}, 1e-6},
        {"no real root", 2, 1e-3, 5, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roots roots;
        EXPECT_EQ(SolveDepressedQuartic(c.p, c.q, c.r, roots), int(c.roots.size()));
        ExpectRoots(roots, c.roots, c.tol);
    }
}

TEST(Polynomials, CubicRangeOnTheUnitInterval)
{
    struct Case {
        const char* name;
        TPolynom3 p;
        double min, max;
    };
    // Coefficients start with the constant term: {0, 3, -3, 0} is 3t - 3t^2, which is 0 at both
    // ends and peaks at t = 0.5 with 0.75.
    const Case cases[] = {
        {"monotone", {1, 2, 0, 0}, 1, 3},
        {"maximum inside", {0, 3, -3, 0}, 0, 0.75},
        {"extremes outside the interval", {0, 0, 0, 1}, 0, 1},
        // 6t(1 - t)(1 - 2t): extremes +-1/sqrt(3) at (1 -+ 1/sqrt(3))/2.
        {"both extremes inside", {0, 6, -18, 12}, -1 / std::sqrt(3), 1 / std::sqrt(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double min = 0, max = 0;
        CubicRange(c.p, min, max);
        EXPECT_NEAR(min, c.min, 1e-12);
        EXPECT_NEAR(max, c.max, 1e-12);
    }
}

TEST(Integration, GaussKronrodRule)
{
    // One application is exact for polynomials up to degree 91.
    const auto sine = [](double t) { return std::sin(t); };
    double error = -1;
    EXPECT_NEAR(IntegrateGaussKronrod61(sine, 0, std::numbers::pi, 1, 1e-20, &error), 2, 1e-14);
    EXPECT_LT(error, 1e-12);

    // A singular derivative at 0: bisection toward it improves the result
    // and the estimate.
    const auto root = [](double t) { return std::sqrt(t); };
    double once = 0, many = 0;
    const double single = IntegrateGaussKronrod61(root, 0, 1, 1, 1e-14, &once);
    const double adaptive = IntegrateGaussKronrod61(root, 0, 1, 50, 1e-14, &many);
    EXPECT_LT(many, once);
    EXPECT_LT(std::fabs(adaptive - 2.0 / 3), std::fabs(single - 2.0 / 3));
    EXPECT_NEAR(adaptive, 2.0 / 3, 1e-12);
    // Swapping the limits flips the sign, and the error pointer may be left out.
    EXPECT_NEAR(IntegrateGaussKronrod61(root, 1, 0, 50, 1e-14), -2.0 / 3, 1e-12);
}

} // namespace
} // namespace ovl::test
