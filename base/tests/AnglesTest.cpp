/*
 * Pins the planar angle helpers: wrapping into a range, turn direction, angles of vectors and
 * vertices, directions carried through a coordinate conversion, and the main direction of an
 * outline. Directions run counter-clockwise from +X in radians, whereas azimuths run clockwise
 * from +Y. Degenerate input is covered along the way: undefined values, NaN, coincident points and
 * empty outlines.
 */
#include "base/values/Angles.h"

#include "records/GeometryTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace ovl::test {
namespace {

constexpr double OneDegree = std::numbers::pi / 180;

TEST(AngleNormalisation, IntoTheirRanges)
{
    struct Case {
        double (*f)(double);
        double in, out;
    };
    // The ranges differ in which end they keep. The signed form sends both π and -π to π, the
    // longitude form sends π to -π, and the latitude form wraps over half a turn, so π/2 becomes
    // -π/2.
    const Case cases[] = {
        {NormalizeDegrees, -30, 330},
        {NormalizeDegrees, 720, 0},
        {NormalizeDegrees, 359.5, 359.5},
        {NormalizeDegrees, -720.5, 359.5},
        {NormalizeDegrees, -1e-20, 0}, // 360 - 1e-20 rounds to 360: one turn is 0
        {NormalizeRadians, -std::numbers::pi / 2, 3 * std::numbers::pi / 2},
        {NormalizeRadians, 4 * std::numbers::pi + 1, 1},
        {NormalizeRadians, -1e-20, 0},
        {NormalizeRadiansSigned, std::numbers::pi, std::numbers::pi},
        {NormalizeRadiansSigned, -std::numbers::pi, std::numbers::pi},
        {NormalizeRadiansSigned, 3 * std::numbers::pi / 2, -std::numbers::pi / 2},
        {NormalizeAngleRad, -std::numbers::pi / 2, 3 * std::numbers::pi / 2},
        {NormalizeAngleRad, -1e-20, 0},
        {NormalizeLongitudeRad, std::numbers::pi, -std::numbers::pi},
        {NormalizeLongitudeRad, 3 * std::numbers::pi / 2, -std::numbers::pi / 2},
        {NormalizeLatitudeRad, std::numbers::pi / 2, -std::numbers::pi / 2},
        {NormalizeLatitudeRad, std::numbers::pi / 4, std::numbers::pi / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(c.f(c.in), c.out, 1e-12) << c.in;
    }
}

TEST(AngleNormalisation, HugeAnglesLandInTheirRangeAndStayThere)
{
    struct Case {
        double (*f)(double);
        double low, high; ///< the range; high included only by the signed form
    };
    const Case cases[] = {
        {NormalizeDegrees, 0, 360},
        {NormalizeRadians, 0, 2 * std::numbers::pi},
        {NormalizeRadiansSigned, -std::numbers::pi, std::numbers::pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " " << c.high);
        // -4.5e15 - 0.5 lies just below 2^52, where doubles still step by 0.5, so its half degree
        // survives; the larger inputs have no fractional part at all.
        for (const double in : {9.61276249046606e+281, -1e300, 1e20, -4.5e15 - 0.5,
                                std::numeric_limits<double>::max()}) {
            SCOPED_TRACE(in);
            const double once = c.f(in);
            EXPECT_GE(once, c.low);
            EXPECT_LE(once, c.high);
            // Compared exactly: normalising a value already in range must not shift it even by a
            // rounding step.
            EXPECT_EQ(c.f(once), once);
        }
    }
    long double a = 1e30L;
    // The reduction works in place and bounds only the magnitude, so the result may have either
    // sign.
    ReduceRadians(a);
    EXPECT_LT(std::abs(a), 2 * std::numbers::pi_v<long double>);
}

TEST(AngleNormalisation, UndefinedPassesThrough)
{
    EXPECT_EQ(NormalizeDegrees(UndefinedValue), UndefinedValue);
    EXPECT_EQ(NormalizeRadians(UndefinedValue), UndefinedValue);
    // NaN never equals itself, so it needs isnan where the undefined marker can be compared
    // directly.
    EXPECT_TRUE(std::isnan(NormalizeRadiansSigned(std::nan(""))));
    long double a = 725;
    ReduceDegrees(a);
    EXPECT_EQ(a, 5);
    // Unlike NormalizeDegrees, the reduction keeps the sign: -725 becomes -5, not 355.
    a = -725;
    ReduceDegrees(a);
    EXPECT_EQ(a, -5);
}

TEST(Orientation, TurnTests)
{
    struct Case {
        TModelPoint a, o, b;
        int sign;
    };
    // With Y up: (0,0)->(1,0)->(1,1) turns left; the test is named after
    // device coordinates, where the same turn goes right.
    const Case cases[] = {
        {{0, 0}, {1, 0}, {1, 1}, 1},
        {{0, 0}, {1, 0}, {1, -1}, -1},
        {{0, 0}, {1, 0}, {2, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        EXPECT_EQ(GetTurnSign(c.a, c.o, c.b), c.sign);
        // Collinear points give sign 0 and satisfy both predicates, which is why both comparisons
        // include zero.
        EXPECT_EQ(IsNotLeftTurn(c.a, c.o, c.b), c.sign >= 0);
        EXPECT_EQ(IsNotRightTurn(c.a, c.o, c.b), c.sign <= 0);
    }
}

TEST(DirectionAngles, VectorsSegmentsAndAzimuths)
{
    EXPECT_NEAR(GetVectorAngle(0, -1), -std::numbers::pi / 2, 1e-15);
    // The third argument moves the answer from the signed range into 0 to 2π.
    EXPECT_NEAR(GetVectorAngle(0, -1, true), 3 * std::numbers::pi / 2, 1e-15);
    // Components as small as 1e-13 count as zero, so this is a null vector with angle 0 rather
    // than -π/4.
    EXPECT_EQ(GetVectorAngle(1e-13, -1e-13), 0);
    EXPECT_EQ(GetVectorAngle(std::nan(""), 1), UndefinedValue);
    EXPECT_EQ(GetSegmentAngle({1, 1}, {1, 1}), 0);
    EXPECT_NEAR(GetPointsAngle({0, 0}, {-1, 0}), std::numbers::pi, 1e-15);
    EXPECT_NEAR(GetNormalAngle(0, 1), 0, 1e-15); // (0,1) turned clockwise is +X
    // The answer is (1,0) turned a quarter turn clockwise, given as 270 and not -90.
    EXPECT_NEAR(GetVectorAngleDegrees(1, 0, true), 270, 1e-12);
    EXPECT_NEAR(SegmentAzimuth({0, 0}, {1, 0}), std::numbers::pi / 2, 1e-15);
    EXPECT_NEAR(SegmentAzimuth({0, 0}, {0, 1}), 0, 1e-15);
    EXPECT_NEAR(SegmentAzimuth({0, 0}, {-1, 0}), 3 * std::numbers::pi / 2, 1e-15);
}

TEST(DirectionAngles, VertexTriangleAndPseudoAngles)
{
    const TModelPoint p1{1, 0}, v{0, 0}, p2{0, 1};
    EXPECT_NEAR(GetVertexAngle(p1, v, p2, 0), std::numbers::pi / 2, 1e-15);
    // Mode 1 measures the other side of the vertex: a full turn less the quarter turn of mode 0.
    EXPECT_NEAR(GetVertexAngle(p1, v, p2, 1), 3 * std::numbers::pi / 2, 1e-15);
    EXPECT_NEAR(GetVertexAngle(p1, v, p2, 2), std::numbers::pi / 2, 1e-15);
    EXPECT_NEAR(GetTriangleMinAngle({0, 0}, {2, 0}, {0, 2}), std::numbers::pi / 4, 1e-15);
    struct Case {
        TModelPoint a, b;
        double pseudo;
    };
    // At these directions the value counts quarter turns from a to b, negative when clockwise: 45°
    // gives 0.5 and -135° gives -1.5. The vectors' lengths do not matter.
    const Case cases[] = {
        {{1, 0}, {5, 0}, 0},   {{1, 0}, {0, 2}, 1},   {{1, 0}, {-1, 0}, 2},
        {{1, 0}, {0, -1}, -1}, {{1, 0}, {1, 1}, 0.5}, {{1, 0}, {-1, -1}, -1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pseudo);
        EXPECT_NEAR(GetPseudoAngle(c.a, c.b), c.pseudo, 1e-15);
    }
}

TEST(DirectionAngles, BisectorModes)
{
    const TModelPoint p1{1, 0}, v{0, 0}, p2{0, 1};
    // The rays point at 0° and 90°, so 45° bisects the angle between them and 225° is its
    // opposite; modes 1 and 2 take the former, 0 and 3 the latter.
    const double expected[] = {225, 45, 45, 225};
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_NEAR(GetBisectorAngle(p1, v, p2, mode), expected[mode] * OneDegree, 1e-12) << mode;
    EXPECT_EQ(GetBisectorAngle({std::nan(""), 0}, v, p2, 0), UndefinedValue);
}

// A shear bends directions unevenly: (0,1) becomes (1,1), turning 90° into 45°, while the X axis
// keeps its direction.
class ShearConvertor : public ICoordinateConvertor {
public:
    TModelPoint Convert(const TModelPoint& p) override { return {p.X + p.Y, p.Y}; }
};

TEST(DirectionAngles, ConvertDirection)
{
    ShearConvertor shear;
    EXPECT_NEAR(ConvertDirection(shear, std::numbers::pi / 2), std::numbers::pi / 4, 1e-12);
    EXPECT_NEAR(ConvertDirectionAt({5, 5}, shear, 0), 0, 1e-12);
}

TEST(MainDirection, RotatedRectangleAndDegenerateInput)
{
    const double a = 3 * OneDegree;
    // Rotates a corner about the origin by a, so the long sides of the 10 by 4 rectangle lie at
    // exactly 3°.
    auto rotated = [&](double x, double y) {
        return TModelPoint{x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a)};
    };
    const TModelPointDynMatrix rect = {
        {rotated(0, 0), rotated(0, 4), rotated(10, 4), rotated(10, 0)}};
    EXPECT_NEAR(GetMainDirection(rect, true), a, 1e-12);
    EXPECT_NEAR(GetMainDirection(rect, false), a, 1e-12);
    // With no segment of any length there is no direction to find, and the answer is 0; the next
    // case adds coincident points and an empty contour.
    EXPECT_EQ(GetMainDirection({{{1, 1}}}, true), 0);
    EXPECT_EQ(GetMainDirection({{{1, 1}, {1, 1}}, {}}, true), 0);
}

} // namespace
} // namespace ovl::test
