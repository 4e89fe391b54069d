/*
 * Checks snapping a point to segments, circles and polylines, and reading a height from the
 * nearest place on a line. Each query is given a tolerance except the height lookup, which takes
 * the nearest place however far it is. The polyline tests also follow the values attached to
 * vertices: on an edge they are interpolated, at a vertex taken as they are. Several functions
 * answer the same question for different data layouts, and their index conventions differ.
 */
#include "geometry/Snapping.h"

#include "geometry/tests/ExpectPoint.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(Snapping, PointToSegment)
{
    const TModelSegment ab = ModelSegment({0, 0}, {4, 0});
    struct Case {
        const char* name;
        TModelPoint p;
        double tol;
        bool checkEnds;
        TSegmentSnap result;
        TModelPoint point;
        double distance;
    };
    // Ends take priority when they are tried: (0.5, 0.5) is 0.5 from the segment but snaps to A at
    // 0.707, as that is within 1. With ends not tried, a point before A is clamped to A yet
    // reported as a segment hit. A failed snap returns the point itself and an undefined distance.
    const Case cases[] = {
        {"nearer to A", {0.5, 0.5}, 1, true, ssEnd, {0, 0}, 0.7071067811865476},
        {"nearer to B", {3.6, 0.3}, 1, true, ssEnd, {4, 0}, 0.5},
        {"between the ends", {2, 0.5}, 1, true, ssSegment, {2, 0}, 0.5},
        {"ends not tried", {0.5, 0.5}, 1, false, ssSegment, {0.5, 0}, 0.5},
        {"before A, ends not tried", {-0.5, 0}, 1, false, ssSegment, {0, 0}, 0.5},
        {"too far", {2, 3}, 1, true, ssNone, {2, 3}, UndefinedValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start with wrong values, so a result left unwritten would show.
        TModelPoint point{9, 9};
        double distance = 0;
        EXPECT_EQ(SnapPointToSegmentEx(c.p, ab, point, c.tol, distance, c.checkEnds), c.result);
        ExpectPoint(point, c.point);
        EXPECT_NEAR(distance, c.distance, 1e-12);
        EXPECT_EQ(SnapPointToSegment(c.p, ab, point, c.tol, distance, c.checkEnds),
                  c.result != ssNone);
    }
    // Both ends within the tolerance at the same distance: A wins.
    TModelPoint point;
    double distance = 0;
    EXPECT_EQ(
        SnapPointToSegmentEx({0.5, 3}, ModelSegment({0, 0}, {1, 0}), point, 5, distance, true),
        ssEnd);
    ExpectPoint(point, {0, 0});
}

TEST(Snapping, PointToCircle)
{
    const TModelCircle circle{{1, 1}, 2};
    struct Case {
        const char* name;
        TModelPoint p;
        double tol;
        bool ok;
        TModelPoint point;
        double distance;
    };
    // The distance is measured to the outline, so (1, 0), which is 1 from the centre, is 1 from
    // the circle of radius 2. The centre has no direction to move in: it stays put with the radius
    // as distance, and a distance equal to the tolerance passes. A failed snap still reports the
    // distance, unlike the segment case.
    const Case cases[] = {
        {"outside, near", {4, 1}, 1.5, true, {3, 1}, 1},
        {"inside, near", {1, 0}, 1.5, true, {1, -1}, 1},
        {"the centre", {1, 1}, 2, true, {1, 1}, 2},
        {"too far", {7, 1}, 1, false, {7, 1}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TModelPoint point{9, 9};
        double distance = 0;
        EXPECT_EQ(SnapPointToCircle(c.p, circle, point, c.tol, distance), c.ok);
        ExpectPoint(point, c.point);
        EXPECT_NEAR(distance, c.distance, 1e-12);
    }
    TModelPoint point;
    double distance = 0;
    // The coordinate difference 2e308 overflows to infinity, which must count as too far.
    EXPECT_FALSE(SnapPointToCircle({1e308, 1e308}, {{-1e308, -1e308}, 1}, point, 1e308, distance));
}

TEST(Snapping, NearestPolylinePointWithValues)
{
    const TModelPointDynMatrix line = {{{0, 0}, {2, 0}}};
    const TDoubleDynMatrix heights = {{10, 20}};
    const TDoubleDynMatrix measures = {{0, 100}};
    struct Case {
        const char* name;
        TModelPoint p;
        double tol;
        TNearestPolyPoint expected;
    };
    // An edge hit names both ends of the edge, a vertex hit repeats the vertex in Index and
    // NextIndex. A miss returns the query point, indices of -1 and zero values; zero tolerance is
    // a miss too.
    const Case cases[] = {
        {"on the edge", {1, 0.5}, 1, {{1, 0}, true, 0, 0, 1, 15, 50}},
        {"too far", {1, 0.5}, 0.4, {{1, 0.5}, false, -1, -1, -1, 0, 0}},
        {"at a vertex", {2.3, 0.1}, 1, {{2, 0}, false, 0, 1, 1, 20, 100}},
        {"zero tolerance", {1, 0.5}, 0, {{1, 0.5}, false, -1, -1, -1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TNearestPolyPoint r =
            NearestPolyMatrixPoint(c.p, line, false, c.tol, &heights, &measures);
        ExpectPoint(r.Point, c.expected.Point);
        EXPECT_EQ(r.OnEdge, c.expected.OnEdge);
        EXPECT_EQ(r.Part, c.expected.Part);
        EXPECT_EQ(r.Index, c.expected.Index);
        EXPECT_EQ(r.NextIndex, c.expected.NextIndex);
        EXPECT_NEAR(r.Value1, c.expected.Value1, 1e-12);
        EXPECT_NEAR(r.Value2, c.expected.Value2, 1e-12);
    }
}

TEST(Snapping, NearestContourPointAndValueRows)
{
    // The second part is a square; its closing edge runs from (0, 5) to
    // (0, 3). Rows of the wrong length are not used.
    const TModelPointDynMatrix parts = {{{10, 10}, {20, 10}}, {{0, 3}, {2, 3}, {2, 5}, {0, 5}}};
    const TDoubleDynMatrix values = {{1, 2}, {0, 10, 20, 30}};
    const TDoubleDynMatrix shortRows = {{1, 2}, {0, 10}};
    // The point projects a quarter of the way along the closing edge, so the value runs from 30
    // towards 0: 22.5. The short row has 2 values for 4 vertices, and Value2 stays 0.
    TNearestPolyPoint r = NearestPolyMatrixPoint({-0.5, 4.5}, parts, true, 1, &values, &shortRows);
    ExpectPoint(r.Point, {0, 4.5});
    EXPECT_TRUE(r.OnEdge);
    EXPECT_EQ(r.Part, 1);
    EXPECT_EQ(r.Index, 3);
    EXPECT_EQ(r.NextIndex, 0);
    EXPECT_NEAR(r.Value1, 30 - 0.25 * 30, 1e-12);
    EXPECT_EQ(r.Value2, 0);
    // As an open polyline the closing edge is missing: the nearest is a vertex.
    r = NearestPolyMatrixPoint({-0.5, 4.5}, parts, false, 1, &values);
    ExpectPoint(r.Point, {0, 5});
    EXPECT_FALSE(r.OnEdge);
    EXPECT_EQ(r.Index, 3);
    EXPECT_EQ(r.Value1, 30);

    // The single-array forms.
    const TModelPointDynArray square = parts[1];
    const TDoubleDynArray row = values[1];
    const TDoubleDynArray wrong = {1, 2, 3};
    // The tolerance comes before the contour flag here, the reverse of the matrix form.
    r = NearestArrayPoint({-0.5, 4.5}, square, 1, true, &row, &wrong);
    ExpectPoint(r.Point, {0, 4.5});
    EXPECT_NEAR(r.Value1, 22.5, 1e-12);
    EXPECT_EQ(r.Value2, 0);
    // A bare pointer carries no length, so the row must hold a value for each of the 4 points.
    r = NearestPointsPoint({-0.5, 4.5}, square.data(), 4, 1, true, row.data());
    EXPECT_NEAR(r.Value1, 22.5, 1e-12);
    r = NearestPolylinePoint({1, 2.8}, square, 1, &row);
    ExpectPoint(r.Point, {1, 3});
    EXPECT_NEAR(r.Value1, 5, 1e-12);
}

TEST(Snapping, NearestPointOfPartsCountsInTheWholeArray)
{
    // The first part: (0, 0), (10, 0); the second: (0, 5), (4, 5), (4, 9).
    const TModelPoint points[] = {{0, 0}, {10, 0}, {0, 5}, {4, 5}, {4, 9}};
    const int counts[] = {2, 3};
    const double z[] = {0, 10, 100, 200, 300};
    struct Case {
        const char* name;
        bool contour;
        TModelPoint p;
        double tol;
        TModelPoint point;
        bool onEdge;
        int index, next;
        double value;
    };
    // Indices run through the whole array, not within a part, and name a segment even for a vertex
    // hit. On the closing edge from point 4 to point 2 the projection lies at 0.625, so the value
    // is 300 - 0.625 * 200 = 175. Zero tolerance yields an undefined point, while a point too far
    // away comes back as given.
    const Case cases[] = {
        {"edge of the second part", false, {2, 5.5}, 1, {2, 5}, true, 2, 3, 150},
        {"end vertex: the segment that ends there", false, {4.2, 9.5}, 1, {4, 9}, false, 3, 4, 300},
        {"closing edge of a contour", true, {1, 7}, 1, {1.5, 6.5}, true, 4, 2, 175},
        {"end vertex of the first part", false, {10.5, -0.2}, 1, {10, 0}, false, 0, 1, 10},
        {"inner vertex: the segment that starts there",
         false,
         {4.3, 4.6},
         1,
         {4, 5},
         false,
         3,
         4,
         200},
        {"too far", false, {20, 20}, 1, {20, 20}, false, -1, -1, 0},
        {"zero tolerance", false, {2, 5.5}, 0, UndefinedModelPoint, false, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TNearestPolyPoint r = c.contour
                                        ? NearestContourPointExt(c.p, points, counts, 2, c.tol, z)
                                        : NearestPolylinePointExt(c.p, points, counts, 2, c.tol, z);
        if (IsUndefinedPoint(c.point))
            EXPECT_TRUE(IsUndefinedPoint(r.Point));
        else
            ExpectPoint(r.Point, c.point);
        EXPECT_EQ(r.OnEdge, c.onEdge);
        EXPECT_EQ(r.Index, c.index);
        EXPECT_EQ(r.NextIndex, c.next);
        EXPECT_NEAR(r.Value1, c.value, 1e-12);
    }
    const int single[] = {1};
    // A part of one point has no segment, so both indices name that point.
    const TNearestPolyPoint r = NearestPolylinePointExt({1, 1}, points, single, 1, 5, z);
    ExpectPoint(r.Point, {0, 0});
    EXPECT_EQ(r.Index, 0);
    EXPECT_EQ(r.NextIndex, 0);
}

TEST(Snapping, HeightAtPoint)
{
    const TModelPointDynArray line = {{0, 0}, {10, 0}, {10, 0}, {10, 10}};
    const TDoubleDynArray z = {0, 100, 500, 200};
    double height = -1;
    EXPECT_TRUE(PolylineZAtPoint(line, z, {2.5, 3}, height));
    EXPECT_NEAR(height, 25, 1e-12);
    // The zero-length segment is never chosen over its first vertex.
    EXPECT_TRUE(PolylineZAtPoint(line, z, {11, -1}, height));
    EXPECT_EQ(height, 100);
    // The segment going up starts from the second of them: halfway from 500 to 200 is 350.
    EXPECT_TRUE(PolylineZAtPoint(line, z, {12, 5}, height));
    EXPECT_NEAR(height, 350, 1e-12);
    // Failed calls must leave the output alone, which the -1 shows after both of them.
    height = -1;
    EXPECT_FALSE(PolylineZAtPoint(line, {1, 2, 3}, {0, 0}, height));
    EXPECT_FALSE(PolylineZAtPoint({}, {}, {0, 0}, height));
    EXPECT_EQ(height, -1);

    const TModelPointDynMatrix parts = {{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}};
    EXPECT_TRUE(PartsZAtPoint(parts, {{0, 10}, {50, 70}}, {5, 4}, height));
    EXPECT_NEAR(height, 60, 1e-12);
    // There must be a row for each part, even though the missing one is the only problem here.
    EXPECT_FALSE(PartsZAtPoint(parts, {{0, 10}}, {5, 4}, height));
    // The nearest part has a row of the wrong length.
    EXPECT_FALSE(PartsZAtPoint(parts, {{0, 10}, {50}}, {5, 4}, height));
    // A bad row matters only when its part is the nearest; here the first part is.
    EXPECT_TRUE(PartsZAtPoint(parts, {{0, 10}, {50}}, {5, 1}, height));
    EXPECT_NEAR(height, 5, 1e-12);
}

} // namespace
} // namespace ovl::test
