/*
 * Checks point arithmetic in two and three dimensions: means, distances, areas, rotations, angles,
 * and scales measured through a coordinate convertor. Angles are in radians and grow
 * counter-clockwise with y pointing up. Several cases sit where the plain formula would divide by
 * zero or overflow, and pin down the fallback.
 */
#include "geometry/primitives/PointMath.h"

#include "records/GeometryTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace ovl::test {
namespace {

class IdentityConvertor : public ICoordinateConvertor {
public:
    TModelPoint Convert(const TModelPoint& p) override { return p; }
};

// Scales about the origin, so a step is tripled wherever it starts.
class ScaleConvertor : public ICoordinateConvertor {
public:
    TModelPoint Convert(const TModelPoint& p) override { return {3 * p.X, 3 * p.Y}; }
};

TEST(PointMath, MeansAndWeights)
{
    const TModelPoint pts[] = {{1, 2}, {3, 6}};
    // The number is the last index: -1 averages nothing and gives the origin, 0 takes one point, 1
    // takes both.
    const TModelPoint none = AveragePoint(pts, -1);
    EXPECT_EQ(none.X, 0);
    EXPECT_EQ(none.Y, 0);
    EXPECT_TRUE(SameModelPoint(AveragePoint(pts, 0), {1, 2}));
    EXPECT_TRUE(SameModelPoint(AveragePoint(pts, 1), {2, 4}));
    // Weights that cancel fall back to the midpoint instead of dividing by 0.
    EXPECT_TRUE(SameModelPoint(WeightedPoint({0, 0}, 1, {4, 2}, -1), {2, 1}));
    // (0 * 1 + 4 * 3) / (1 + 3) = 3.
    EXPECT_TRUE(SameModelPoint(WeightedPoint({0, 0}, 1, {4, 0}, 3), {3, 0}));
    EXPECT_DOUBLE_EQ(WeightedMean(2, 1, 4, -1), 3);
    // The last argument is the share of the first point, so 1 returns (1, 1) and not (3, 3).
    EXPECT_TRUE(SameModelPoint(InterpolatePoint({1, 1}, {3, 3}, 1), {1, 1}));
    // Points count equally whatever their part: x is (0 + 2 + 4) / 3 = 2. Averaging the means of
    // the parts would give 2.5.
    EXPECT_TRUE(SameModelPoint(AveragePointOfParts({{}, {{0, 0}, {2, 0}}, {{4, 3}}}), {2, 1}));
    EXPECT_TRUE(SameModelPoint(AveragePointOfParts({{}, {}}), {0, 0}));
}

TEST(PointMath, SubtractIsSecondMinusFirst)
{
    const TFlatPoint d = SubtractFlatPoints({1, 2}, {5, 3});
    EXPECT_EQ(d.X, 4);
    EXPECT_EQ(d.Y, 1);
}

TEST(PointMath, DistancesDoNotOverflowForLargeCoordinates)
{
    // The square of 2e300 is beyond the range of a double, so a plain root of summed squares would
    // return infinity.
    EXPECT_DOUBLE_EQ(ModelDistance({-1e300, 0}, {1e300, 0}), 2e300);
    EXPECT_DOUBLE_EQ(PointDistance({0, 0}, {3, 4}), 5);
    EXPECT_DOUBLE_EQ(Distance3D({0, 0, 0}, {2, 3, 6}), 7);
    // The height difference of 100 is left out: 3 and 4 alone give 5.
    EXPECT_DOUBLE_EQ(PlanDistance3D({0, 0, 0}, {3, 4, 100}), 5);
}

TEST(PointMath, PointLineDistance3D)
{
    EXPECT_DOUBLE_EQ(PointLineDistance3D({0, 3, 4}, {-1, 0, 0}, {1, 0, 0}), 5);
    // A line of zero length measures to its point.
    EXPECT_DOUBLE_EQ(PointLineDistance3D({0, 3, 4}, {0, 0, 0}, {0, 0, 0}), 5);
    // Overflowing components fall back to the midpoint distance.
    const double big = std::numeric_limits<double>::max();
    // big - (-big) is infinite, and dividing by such a length could give NaN. The check asks for a
    // finite result, not for a particular one.
    const double d = PointLineDistance3D({0, 0, 0}, {-big, 0, 0}, {big, 0, 0});
    EXPECT_TRUE(std::isfinite(d));
}

TEST(PointMath, TriangleArea3D)
{
    EXPECT_NEAR(TriangleArea3D({0, 0, 0}, {4, 0, 0}, {0, 3, 0}), 6, 1e-12);
    EXPECT_EQ(TriangleArea3D({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), 0);
}

TEST(PointMath, RotationsAreCounterClockwise)
{
    TModelPoint p{2, 1};
    // The offset from the centre, (1, 0), turns into (0, 1); adding the centre back gives (1, 2).
    RotatePointAround(p, {1, 1}, std::numbers::pi / 2);
    EXPECT_TRUE(SameModelPoint(p, {1, 2}));
    TModelPoint v{1, 0};
    RotateVector(v, -std::numbers::pi / 2);
    EXPECT_NEAR(v.X, 0, 1e-15);
    EXPECT_NEAR(v.Y, -1, 1e-15);
    // (1 + 2 * cos(pi), 1 + 2 * sin(pi)) = (-1, 1).
    const TModelPoint q = PolarPoint({1, 1}, std::numbers::pi, 2);
    EXPECT_NEAR(q.X, -1, 1e-15);
    EXPECT_NEAR(q.Y, 1, 1e-15);
}

TEST(PointMath, AngleBetweenRaysIsCounterClockwiseInOneTurn)
{
    struct Case {
        TModelPoint a, v, b;
        double angle;
    };
    // The vertex is the middle point and the angle runs from the first ray to the second, so
    // swapping the ends of a quarter turn gives three quarters. Equal rays give 0, not a full
    // turn.
    const Case cases[] = {
        {{1, 0}, {0, 0}, {0, 1}, std::numbers::pi / 2},
        {{0, 1}, {0, 0}, {1, 0}, 3 * std::numbers::pi / 2},
        {{1, 0}, {0, 0}, {1, 0}, 0},
        {{2, 1}, {1, 1}, {0, 1}, std::numbers::pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(AngleBetweenRays(c.a, c.v, c.b), c.angle, 1e-15);
    }
}

TEST(PointMath, ConvertorScaleKeepsTheSignOfTheStep)
{
    IdentityConvertor identity;
    // The result is the length of the converted step, not a ratio: the identity turns step 2 into
    // 2, not 1.
    EXPECT_DOUBLE_EQ(ConvertorScale({5, 5}, identity, 2), 2);
    EXPECT_DOUBLE_EQ(ConvertorScale({5, 5}, identity, -2), -2);
    ScaleConvertor triple;
    EXPECT_DOUBLE_EQ(ConvertorScale(triple, 1), 3);
    TModelPoint pts[] = {{1, 2}, {3, 4}, {5, 6}};
    // Here 2 is a count, unlike the last index AveragePoint takes: pts[2] must stay as it was.
    ConvertModelPoints(pts, 2, triple);
    EXPECT_TRUE(SameModelPoint(pts[1], {9, 12}));
    EXPECT_TRUE(SameModelPoint(pts[2], {5, 6}));
}

} // namespace
} // namespace ovl::test
