#include "geometry/primitives/Orientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <gmp.h>
#include <random>

namespace ovl::test {
namespace {

// The exact sign of cross(B - A, C - A) in rational arithmetic: the oracle.
class TRationalOrientation {
public:
    TRationalOrientation()
    {
        for (mpq_t& q : FQ)
            mpq_init(q);
    }
    ~TRationalOrientation()
    {
        for (mpq_t& q : FQ)
            mpq_clear(q);
    }
    TRationalOrientation(const TRationalOrientation&) = delete;
    TRationalOrientation& operator=(const TRationalOrientation&) = delete;

    int Sign(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c)
    {
        Difference(FQ[0], b.X, a.X);
        Difference(FQ[1], c.Y, a.Y);
        Difference(FQ[2], b.Y, a.Y);
        Difference(FQ[3], c.X, a.X);
        mpq_mul(FQ[0], FQ[0], FQ[1]);
        mpq_mul(FQ[2], FQ[2], FQ[3]);
        mpq_sub(FQ[0], FQ[0], FQ[2]);
        return mpq_sgn(FQ[0]);
    }

private:
    void Difference(mpq_t result, double x, double y)
    {
        mpq_set_d(result, x);
        mpq_set_d(FQ[4], y);
        mpq_sub(result, result, FQ[4]);
    }

    mpq_t FQ[5];
};

double Ulps(double x, int k)
{
    const double toward = k >= 0 ? HUGE_VAL : -HUGE_VAL;
    for (int i = 0; i < std::abs(k); ++i)
        x = std::nextafter(x, toward);
    return x;
}

TEST(Orientation, NearCollinearAndTouchingCases)
{
    // Far below the rounding of the other coordinates, well within the
    // exact range (2^400 below the largest).
    constexpr double Tiny = 1e-100;
    struct Case {
        const char* name;
        TModelPoint a, b, c;
        int sign;
    };
    const Case cases[] = {
        {"counter-clockwise", {0, 0}, {1, 0}, {0, 1}, 1},
        {"clockwise", {0, 0}, {0, 1}, {1, 0}, -1},
        {"collinear, between", {0, 0}, {2, 2}, {1, 1}, 0},
        {"collinear, beyond", {0, 0}, {1, 1}, {3, 3}, 0},
        {"repeated point", {1, 2}, {1, 2}, {5, 7}, 0},
        {"all equal", {3, 3}, {3, 3}, {3, 3}, 0},
        // Points on y = x that a rounded cross product misjudges: the first
        // nudged by ulps off the line.
        {"one ulp right of the diagonal", {Ulps(0.5, 1), 0.5}, {12, 12}, {24, 24}, -1},
        {"one ulp left of the diagonal", {Ulps(0.5, -1), 0.5}, {12, 12}, {24, 24}, 1},
        {"three ulps right", {Ulps(0.5, 3), 0.5}, {12, 12}, {24, 24}, -1},
        {"on the diagonal", {0.5, 0.5}, {12, 12}, {24, 24}, 0},
        {"on y = x / 2, far out", {1e7, 5e6}, {3e7 + 2, 1.5e7 + 1}, {-4e7, -2e7}, 0},
        {"an ulp above y = x / 2, far out",
         {1e7, 5e6},
         {3e7 + 2, Ulps(1.5e7 + 1, 1)},
         {-4e7, -2e7},
         1},
        {"an edge touched from above by a tiny step", {0, 0}, {10, 0}, {5, Tiny}, 1},
        {"an edge touched from below by a tiny step", {0, 0}, {10, 0}, {5, -Tiny}, -1},
        {"on the edge, negative zero", {0, 0}, {10, 0}, {5, -0.0}, 0},
        {"tiny triangle", {0, 0}, {1e-300, 0}, {0, 1e-300}, 1},
        {"huge triangle, products overflow", {1e300, 1e300}, {-1e300, -1e300}, {0, 1e200}, -1},
        {"huge and collinear", {1e300, 1e300}, {-1e300, -1e300}, {0, 0}, 0},
        {"not finite", {0, 0}, {1, 0}, {std::nan(""), 1}, 0},
    };
    TRationalOrientation exact;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Orientation(c.a, c.b, c.c), c.sign);
        // Cyclic turns keep the sign, a swap reverses it.
        EXPECT_EQ(Orientation(c.b, c.c, c.a), c.sign);
        EXPECT_EQ(Orientation(c.b, c.a, c.c), -c.sign);
        if (std::isfinite(c.c.X)) {
            EXPECT_EQ(exact.Sign(c.a, c.b, c.c), c.sign);
        }
    }
}

// Points on or a few ulps off the line through two others, at scales from
// the unit square to far-out offsets: every sign agrees with the rational one
// (the rounded cross product gets hundreds of them wrong or zero).
TEST(Orientation, AgreesWithExactRationals)
{
    std::mt19937_64 random(74);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_real_distribution<double> along(-0.5, 1.5);
    std::uniform_int_distribution<int> nudge(-3, 3);
    const double scales[] = {1, 1e3, 1e7, 1e12, 1e-8};
    const double offsets[] = {0, 1e5, 1e7};
    TRationalOrientation exact;
    int checked = 0, roundedWrong = 0;
    for (const double scale : scales) {
        SCOPED_TRACE(scale);
        for (const double offset : offsets) {
            SCOPED_TRACE(testing::Message() << scale << " " << offset);
            for (int i = 0; i < 1500; ++i) {
                const TModelPoint a{offset + scale * unit(random), offset + scale * unit(random)};
                const TModelPoint b{offset + scale * unit(random), offset + scale * unit(random)};
                const double t = along(random);
                TModelPoint c{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
                c.X = Ulps(c.X, nudge(random));
                c.Y = Ulps(c.Y, nudge(random));
                const int want = exact.Sign(a, b, c);
                ASSERT_EQ(Orientation(a, b, c), want)
                    << "a (" << a.X << ", " << a.Y << ") b (" << b.X << ", " << b.Y << ") c ("
                    << c.X << ", " << c.Y << ")";
                const double rounded = OrientationValue(a, b, c);
                roundedWrong += (rounded > 0) - (rounded < 0) != want;
                ++checked;
            }
        }
    }
    // The cases are hard ones: a rounded product misjudges a share of them.
    EXPECT_GT(roundedWrong, checked / 100);
}

} // namespace
} // namespace ovl::test
