/*
 * Checks how points relate to straight segments: projection onto them, offsets beside them,
 * crossings in 3D and interpolation along them. Some outputs are preset to odd values, which shows
 * whether a call that finds nothing writes to them.
 */
#include "geometry/curves/Chainage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {
namespace {

// Picket is the distance along the line from a, and Offset is positive on its right. Clamping
// moves only the foot: for (-3, 1) the picket stays -3 while the foot goes from (-3, 0) to (0, 0).
// A point that is too far leaves the foot undefined but still gets its picket and offset.
TEST(Chainage, PicketOffsetAndFoot)
{
    struct Case {
        const char* name;
        TModelPoint p, a, b;
        double maxDistance;
        bool clamp;
        bool found;
        TPicketPoint picket;
        TModelPoint foot;
    };
    const Case cases[] = {
        {"right of the line", {5, -2}, {0, 0}, {10, 0}, 100, false, true, {5, 2}, {5, 0}},
        {"too far", {5, -2}, {0, 0}, {10, 0}, 1, false, false, {5, 2}, UndefinedModelPoint},
        {"before the start, line", {-3, 1}, {0, 0}, {10, 0}, 100, false, true, {-3, -1}, {-3, 0}},
        {"before the start, segment", {-3, 1}, {0, 0}, {10, 0}, 100, true, true, {-3, -1}, {0, 0}},
        {"past the end, segment", {12, 0}, {0, 0}, {10, 0}, 100, true, true, {12, 0}, {10, 0}},
        {"sloped",
         {0, 2},
         {0, 0},
         {2, 2},
         100,
         true,
         true,
         {1.4142135623730951, -1.4142135623730951},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPicketPoint picket;
        TModelPoint foot;
        const bool found = c.clamp
                               ? NearestSegmentPoint(c.p, c.a, c.b, c.maxDistance, &picket, foot)
                               : PointToPicket(c.p, c.a, c.b, c.maxDistance, &picket, foot);
        EXPECT_EQ(found, c.found);
        EXPECT_NEAR(picket.Picket, c.picket.Picket, 1e-12);
        EXPECT_NEAR(picket.Offset, c.picket.Offset, 1e-12);
        EXPECT_TRUE(SameModelPoint(foot, c.foot)) << foot.X << "," << foot.Y;
    }
    TModelPoint foot;
    // The picket may be null, and a distance equal to the limit of 5 still counts as found.
    EXPECT_TRUE(NearestModelSegmentPoint({5, 5}, ModelSegment({0, 0}, {10, 0}), nullptr, 5, foot));
    EXPECT_TRUE(SameModelPoint(foot, {5, 0}));
}

TEST(Chainage, StripOffsetsArePositiveOnTheLeft)
{
    double across = 9, along = 9;
    EXPECT_TRUE(SegmentStripOffsets({0, 0}, {0, 10}, {-2, 3}, across, along));
    EXPECT_NEAR(along, 3, 1e-12);
    EXPECT_NEAR(across, 2, 1e-12);
    // Past the end the call returns false but still sets along to 13; before the start it leaves
    // both outputs alone, hence the reset to 9.
    EXPECT_FALSE(SegmentStripOffsets({0, 0}, {0, 10}, {-2, 13}, across, along));
    EXPECT_NEAR(along, 13, 1e-12);
    across = along = 9;
    EXPECT_FALSE(SegmentStripOffsets({0, 0}, {0, 10}, {-2, -1}, across, along));
    EXPECT_EQ(across, 9);
    EXPECT_EQ(along, 9);
}

// The crossing is found in plan and its height comes from the segment: y = 1 is a quarter of the
// way from 0 to 4, so Z = 10 + 40/4 = 20. The line has no ends, as the vertical segment meets it
// at (3, 3), beyond p2.
TEST(Chainage, LineWithSegment3D)
{
    struct Case {
        const char* name;
        TDoublePoint3D p1, p2, s1, s2;
        bool found;
        TDoublePoint3D q;
    };
    const Case cases[] = {
        {"horizontal line", {0, 1, 0}, {5, 1, 0}, {2, 0, 10}, {2, 4, 50}, true, {2, 1, 20}},
        {"horizontal segment", {1, 0, 0}, {1, 5, 0}, {0, 2, 10}, {4, 2, 50}, true, {1, 2, 20}},
        {"sloped", {0, 0, 0}, {1, 1, 0}, {0, 4, 0}, {4, 0, 8}, true, {2, 2, 4}},
        {"vertical segment", {0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {3, 6, 6}, true, {3, 3, 3}},
        {"both horizontal", {0, 1, 0}, {5, 1, 0}, {0, 2, 0}, {4, 2, 0}, false, {}},
        {"parallel sloped", {0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 2, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDoublePoint3D q{7, 7, 7};
        EXPECT_EQ(IntersectLineWithSegment3D(c.p1, c.p2, c.s1, c.s2, q), c.found);
        if (c.found)
            EXPECT_TRUE(SameDoublePoint3D(q, c.q)) << q.X << "," << q.Y << "," << q.Z;
        else
            EXPECT_TRUE(SameDoublePoint3D(q, {7, 7, 7}));
    }
}

TEST(Chainage, InterpolateValue)
{
    // The arguments run x1, y1, x2, y2, x. Outside the range the value is extrapolated, 20 + (15 -
    // 10) = 25, and only the flag reports it; with x1 = x2 the mean of the two values comes back.
    bool inRange = false;
    EXPECT_DOUBLE_EQ(InterpolateValue(0, 10, 10, 20, 5, &inRange), 15);
    EXPECT_TRUE(inRange);
    EXPECT_DOUBLE_EQ(InterpolateValue(10, 20, 0, 10, 15, &inRange), 25);
    EXPECT_FALSE(inRange);
    EXPECT_DOUBLE_EQ(InterpolateValue(3, 10, 3, 20, 99), 15);
    bool in = false;
    const TModelPoint at = SegmentPointAt({0, 0}, {10, 20}, 1.5, in);
    EXPECT_FALSE(in);
    EXPECT_TRUE(SameModelPoint(at, {15, 30}));
}

} // namespace
} // namespace ovl::test
