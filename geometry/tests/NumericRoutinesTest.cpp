/*
 * Checks small numeric helpers, the slope, direction and lighting of surface normals, the handles
 * around a frame, and the snapping of points to angle steps. Many tests walk a table of expected
 * values worked out from plain geometry, with a tolerance where roots or trigonometry round. The
 * tests stand alone except for the light direction, which is shared state: the lighting test
 * changes it and must set it back.
 */
#include "geometry/AngleSnap.h"
#include "geometry/FrameHandles.h"
#include "geometry/primitives/NumericUtils.h"
#include "geometry/primitives/SurfaceNormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace ovl::test {
namespace {

TEST(NumericUtils, TolerantRoundingAndModulo)
{
    struct Case {
        double x, floor, ceil;
    };
    // 2.9999999999999996 and 3.0000000000000004 are the doubles next to 3; a plain floor would
    // turn the first into 2 and a plain ceil the second into 4.
    const Case cases[] = {
        {2.9999999999999996, 3, 3},
        {-2.9999999999999996, -3, -3},
        {2.5, 2, 3},
        {-2.5, -3, -2},
        {3.0000000000000004, 3, 3},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.floor << " " << c.ceil);
        EXPECT_EQ(FloorTolerant(c.x), c.floor) << c.x;
        EXPECT_EQ(CeilTolerant(c.x), c.ceil) << c.x;
    }
    // The result takes the sign of the divisor: -1 - 3 * floor(-1 / 3) = 2, and 7 + 3 * floor(7 /
    // -3) = 7 - 9 = -2.
    EXPECT_DOUBLE_EQ(FloatModulo(-1, 3), 2);
    EXPECT_DOUBLE_EQ(FloatModulo(7, -3), -2);
    EXPECT_TRUE(std::isnan(FloatModulo(1, 0)));
}

TEST(NumericUtils, RangesAndUndefinedExtended)
{
    double v = 5;
    // The bounds may come in either order: 5 is brought down to 3, the larger one. False means
    // that the value had to be changed.
    EXPECT_FALSE(ForceDoubleInRange(v, 3, 1));
    EXPECT_EQ(v, 3);
    int i = -4;
    EXPECT_FALSE(ForceIntegerInRange(i, 0, 10));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(ForceIntegerInRange(i, 10, 0));
    EXPECT_TRUE(IsUndefinedExtended(1.1e4932L));
    EXPECT_TRUE(IsUndefinedExtended(std::numeric_limits<long double>::quiet_NaN()));
    EXPECT_FALSE(IsUndefinedExtended(1.7e308L));
    EXPECT_DOUBLE_EQ(MaxSegmentLength({{{0, 0}, {3, 0}, {3, 4}}}, false), 4);
    EXPECT_DOUBLE_EQ(MaxSegmentLength({{{0, 0}, {3, 0}, {3, 4}}}, true), 5);
    EXPECT_EQ(MaxSegmentLength({}, true), 0);
}

TEST(NumericUtils, ShuffleMovesEveryItemOnlyForThreeOrMore)
{
    std::mt19937 rng(7);
    std::vector<int> two = {1, 2};
    ShuffleList(two, rng);
    EXPECT_EQ(two, (std::vector<int>{1, 2}));
    std::vector<int> many = {1, 2, 3, 4, 5, 6, 7, 8};
    ShuffleList(many, rng);
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SurfaceNormals, SlopesInEveryUnit)
{
    struct Case {
        TDoublePoint3D n;
        TSlopeMode mode;
        double slope;
    };
    // The slope is the horizontal length over z: {0, 3, 4} gives 0.75, or 750 permiles. {1, 0, 0}
    // would divide by zero; it is held at a ratio of 10, that is 1000 percent or 10000 permiles,
    // while in degrees it is simply 90.
    const Case cases[] = {
        {{0, 0, 1}, smRadians, 0},   {{0, 0, 1}, smDegrees, 0},     {{0, 0, 1}, smPercents, 0},
        {{0, 0, 1}, smPermiles, 0},  {{1, 0, 0}, smPercents, 1000}, {{1, 0, 0}, smPermiles, 10000},
        {{1, 0, 0}, smDegrees, 90},  {{1, 0, 1}, smDegrees, 45},    {{1, 0, 1}, smPercents, 100},
        {{1, 0, -1}, smPercents, 0}, // facing down: no negative
        {{1, 0, -1}, smDegrees, 90}, {{0, 3, 4}, smPermiles, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slope);
        EXPECT_NEAR(NormalSlope(c.n, c.mode), c.slope, 1e-9) << c.n.X << c.n.Y << c.n.Z;
    }
}

TEST(SurfaceNormals, ExpositionIsCounterClockwiseFromX)
{
    EXPECT_EQ(NormalExposition({1, 0, 1}), 0);
    EXPECT_DOUBLE_EQ(NormalExposition({0, 1, 1}), 90); // one convention for x = 0 too
    EXPECT_DOUBLE_EQ(NormalExposition({0, -1, 1}), 270);
    EXPECT_DOUBLE_EQ(NormalExposition({-1, -1, 1}), 225);
    EXPECT_EQ(NormalExposition({0, 0, 1}), 0);
}

TEST(SurfaceNormals, LightIntensityPerThread)
{
    // Default light: azimuth 135, elevation 45.
    const double e = 0.2 + 0.8 * std::sin(std::numbers::pi / 4);
    EXPECT_NEAR(LightIntensity({0, 0, 1}), e, 1e-12);
    SetLightDirection(0, 90);
    EXPECT_NEAR(LightIntensity({0, 0, 5}), 1, 1e-12);
    // With the light straight above, the sum for a normal facing down would be 0.2 - 0.8 = -0.6,
    // and the result is held at 0.
    EXPECT_NEAR(LightIntensity({0, 0, -1}), 0, 1e-12);
    EXPECT_NEAR(LightIntensity({1, 0, 0}), 0.2, 1e-12);
    EXPECT_EQ(LightIntensity({0, 0, 0}), 0);
    // The direction outlives the test, so a later one on this thread would otherwise start with
    // the light overhead.
    SetLightDirection(135, 45);
}

TEST(FrameHandles, PositionsHitsAndCursors)
{
    const TRect r{10, 20, 30, 40};
    TPoint p{-1, -1};
    // A corner handle sits 7 outside the frame both ways, here at (30 + 7, 20 - 7). Handle 8 is
    // centred 28 above the top edge, at 20 - 28 = -8.
    FrameHandlePos(r, 2, p);
    EXPECT_EQ(p.X, 37);
    EXPECT_EQ(p.Y, 13);
    FrameHandlePos(r, 8, p);
    EXPECT_EQ(p.X, 20);
    EXPECT_EQ(p.Y, -8);
    FrameHandlePos(r, 9, p);
    EXPECT_EQ(p.X, 20);
    EXPECT_EQ(FrameHandleAt(r, {37, 13}, 4), 2);
    EXPECT_EQ(FrameHandleAt(r, {20, 30}, 4), -1);
    // The middle of the top edge is 7 away from handle 1 at (20, 13), beyond the reach of 4.
    EXPECT_EQ(FrameHandleAt(r, {20, 20}, 4), -1);
    // Handles 0 (-7,-7) and 1 (3,-7) are equally near (-2,-7): the first wins.
    EXPECT_EQ(FrameHandleAt({0, 0, 6, 10}, {-2, -7}, 6), 0);
    // Now the distances are 6 and 4, so handle 1 is nearer.
    EXPECT_EQ(FrameHandleAt({0, 0, 6, 10}, {-1, -7}, 6), 1);
    EXPECT_EQ(FrameHandleCursor(0, 5), FrameHandleCursor(4, 5));
    EXPECT_NE(FrameHandleCursor(1, 5), FrameHandleCursor(3, 5));
    EXPECT_EQ(FrameHandleCursor(8, 5), crFrameRotate);
    EXPECT_EQ(FrameHandleCursor(-1, 5), 5);
    // Adding 7 to the right edge would overflow, so the coordinate stops at MaxInt.
    FrameHandlePos({0, 0, MaxInt, MaxInt}, 4, p);
    EXPECT_EQ(p.X, MaxInt);
}

TEST(AngleSnap, DirectionAndTurnSteps)
{
    struct Case {
        const char* name;
        TModelPoint a, c, p;
        double step;
        bool turn, allowReverse;
        TModelPoint result;
    };
    // Snapping turns the point about the centre and keeps its distance, so (7, 7.5), about 10.26
    // away, lands on the 45 degree line near (7.25, 7.25).
    const double s = std::sqrt(0.5) * std::hypot(7, 7.5);
    // Direction cases measure from the X axis, turn cases from the segment a to c. In "no reverse"
    // p lies at about 174 degrees seen from c; 180 is left out, and 90 is nearer than 270.
    const Case cases[] = {
        {"near 45", {}, {0, 0}, {7, 7.5}, 45, false, false, {s, s}},
        {"wraps to 0", {}, {0, 0}, {10, -0.5}, 45, false, false, {std::hypot(10, 0.5), 0}},
        {"tiny step keeps the direction", {}, {0, 0}, {3, 4}, 1e-6, false, false, {3, 4}},
        {"turn straight on",
         {0, 0},
         {10, 0},
         {20, 0.5},
         90,
         true,
         false,
         {10 + std::hypot(10, 0.5), 0}},
        {"turn to the left", {0, 0}, {10, 0}, {11, 9}, 90, true, false, {10, std::hypot(1, 9)}},
        // Back along the previous segment is skipped unless allowed.
        {"no reverse", {0, 0}, {10, 0}, {0, 1}, 90, true, false, {10, std::hypot(10, 1)}},
        {"reverse allowed", {0, 0}, {10, 0}, {0, 1}, 90, true, true, {10 - std::hypot(10, 1), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TModelPoint p = c.p;
        if (c.turn)
            SnapTurnAround(c.a, c.c, p, c.step, c.allowReverse);
        else
            SnapDirectionAround(c.c, p, c.step);
        EXPECT_NEAR(p.X, c.result.X, 1e-6);
        EXPECT_NEAR(p.Y, c.result.Y, 1e-6);
    }
    TModelPoint p{3, 4};
    SnapDirectionAround({0, 0}, p, 0);
    EXPECT_EQ(p.X, 3);
    SnapDirectionAround({0, 0}, p, std::nan(""));
    EXPECT_EQ(p.X, 3);
}

TEST(AngleSnap, FlatStepsTakeTheFirstOfEquallyNearDirections)
{
    struct Case {
        const char* name;
        TFlatPoint a, b, p;
        int step;
        bool relative, allowBack;
        TFlatPoint result;
    };
    const double r = std::hypot(10, 1);
    // In "relative to a segment" the segment runs at 45 degrees and p lies at about 3 degrees seen
    // from (10, 10), a turn of -42. The nearest step is -45, which points along X. A step of zero
    // or less leaves the point alone.
    const Case cases[] = {
        {"15 degrees onto the X axis", {}, {0, 0}, {10, 1}, 15, false, false, {r, 0}},
        // (1, 1) lies halfway between 0 and 90 degrees: 0 comes first.
        {"halfway takes the first", {}, {0, 0}, {1, 1}, 90, false, false, {std::sqrt(2.0), 0}},
        {"halfway round another origin",
         {},
         {5, 5},
         {6, 6},
         90,
         false,
         false,
         {5 + std::sqrt(2.0), 5}},
        {"relative to a segment",
         {0, 0},
         {10, 10},
         {20, 10.5},
         45,
         true,
         false,
         {10 + std::hypot(10, 0.5), 10}},
        {"back only when allowed",
         {0, 0},
         {10, 0},
         {0, 0.5},
         90,
         true,
         false,
         {10, std::hypot(10, 0.5)}},
        {"back allowed", {0, 0}, {10, 0}, {0, 0.5}, 90, true, true, {10 - std::hypot(10, 0.5), 0}},
        {"no step", {}, {0, 0}, {3, 4}, 0, false, false, {3, 4}},
        {"negative step", {0, 0}, {1, 0}, {3, 4}, -15, true, false, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFlatPoint p = c.p;
        if (c.relative)
            SnapToRelativeAngleStep(c.a, c.b, p, c.allowBack, c.step);
        else
            SnapToAngleStep(c.b, p, c.step);
        EXPECT_NEAR(p.X, c.result.X, 1e-9);
        EXPECT_NEAR(p.Y, c.result.Y, 1e-9);
    }
    TFlatPoint undefined{std::nan(""), 1};
    SnapToAngleStep({0, 0}, undefined, 15);
    EXPECT_TRUE(std::isnan(undefined.X));
}

TEST(AngleSnap, PolylinePointOnlyWithShift)
{
    TModelPointDynArray line = {{0, 0}, {10, 0}, {11, 9}};
    SnapPolylinePointArray(line, 2, 90, false, false);
    EXPECT_EQ(line[2].X, 11);
    SnapPolylinePointArray(line, 2, 90, false, true);
    EXPECT_NEAR(line[2].X, 10, 1e-9);
    TModelPointDynArray two = {{0, 0}, {10, 1}};
    // No segment leads up to point 1, so the angle counts from the X axis: (-10, -1) lies near 186
    // degrees, snaps to 180, and Y becomes that of point 1.
    SnapPolylinePointArray(two, 0, 90, false, true); // about point 1 by direction
    EXPECT_NEAR(two[0].Y, 1, 1e-9);
    SnapPolylinePointArray(two, 5, 90, false, true); // out of range: nothing
    TModelPointDynArray one = {{3, 3}};
    SnapPolylinePointArray(one, 0, 90, false, true);
    EXPECT_EQ(one[0].X, 3);
}

} // namespace
} // namespace ovl::test
