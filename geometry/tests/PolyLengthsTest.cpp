/*
 * Checks the lengths of polylines and the perimeters of polygons, flat and with heights, and the
 * search for the longest segment. Parts are measured separately, with no segment from one to the
 * next, and a part with fewer than two points adds nothing.
 */
#include "geometry/curves/PolyLengths.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(PolyLengths, OpenAndClosedSums)
{
    const TModelPointDynMatrix parts = {{{0, 0}, {3, 4}, {3, 0}}, {{7, 7}}, {}};
    // 5 + 4 = 9 when open; the closing side of 3 makes 12.
    EXPECT_DOUBLE_EQ(PartsPolylineLength(parts), 9);
    EXPECT_DOUBLE_EQ(PartsPolygonPerimeter(parts), 12);
    EXPECT_DOUBLE_EQ(ArrayPolylineLength(parts[1]), 0);
    // The two 2s differ in meaning: the perimeter takes the last index and covers three points,
    // the polyline takes a count and measures the first segment, 5.
    EXPECT_DOUBLE_EQ(PointsPolygonPerimeter(parts[0].data(), 2), 12);
    EXPECT_DOUBLE_EQ(PointsPolylineLength(parts[0].data(), 2), 5);
}

TEST(PolyLengths, SpatialLengthsNeedMatchingHeights)
{
    const TModelPointDynArray line = {{0, 0}, {3, 0}, {3, 4}};
    // Rising 4 over a run of 3 makes the first segment 5; the second is level and adds 4.
    EXPECT_DOUBLE_EQ(ArrayPolylineLength3D(line, {0, 4, 4}), 9);
    EXPECT_EQ(ArrayPolylineLength3D(line, {0, 4}), 0);
    EXPECT_EQ(PartsPolylineLength3D({line}, {}), 0);
    // The second part's heights do not match: it is skipped.
    EXPECT_DOUBLE_EQ(PartsPolylineLength3D({line, line}, {{0, 4, 4}, {1}}), 9);
    EXPECT_DOUBLE_EQ(PartsPolygonPerimeter3D({line}, {{0, 0, 0}}), 12);
}

TEST(PolyLengths, LongestSegmentFirstOfEquals)
{
    const TModelPointDynMatrix parts = {{{0, 0}, {1, 0}}, {{0, 0}, {0, 5}, {5, 5}, {5, 0}}};
    int part = 9, index = 9;
    EXPECT_TRUE(LongestSegment(parts, part, index));
    EXPECT_EQ(part, 1);
    EXPECT_EQ(index, 0);
    const TModelPointDynMatrix diagonal = {{{0, 0}, {0, 5}, {5, 0}}};
    EXPECT_TRUE(LongestClosedSegment(diagonal, part, index));
    // The sides are 5, about 7.07 and 5, so the middle one wins.
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(LongestSegment({{{1, 1}}, {}}, part, index));
    // A failed search resets the part instead of keeping the earlier answer.
    EXPECT_EQ(part, -1);
}

} // namespace
} // namespace ovl::test
