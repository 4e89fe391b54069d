/*
 * Checks signed and unsigned distances from a point to segments, lines, polylines, polygons,
 * contours and point sets, and which element is reported as nearest. The sign tells the side of
 * travel: negative on the left, positive on the right, with collinear points treated differently
 * by different functions. Searches over several parts return the distance and fill in the part and
 * index of the winner, or UndefinedValue and -1 when there is nothing to measure. The tests share
 * no state, though within a test one result variable is reused from call to call.
 */
#include "geometry/primitives/Distances.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(SegmentDistance, NegativeOnTheLeftAndCollinearPositive)
{
    struct Case {
        TModelPoint p;
        double signedDistance;
    };
    const TModelPoint a{0, 0}, b{1, 0};
    // Travel is along +X, so points above are on the left. Past an end the distance goes to that
    // end: (3, 0) is 2 from b, and (2, 1) is the square root of 2 from it, negative because it
    // lies on the left.
    const Case cases[] = {
        {{0.5, 1}, -1}, {{0.5, -1}, 1}, {{3, 0}, 2}, {{-1, 0}, 1}, {{2, 1}, -1.4142135623730951},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signedDistance);
        EXPECT_DOUBLE_EQ(ModelSegmentDistance(c.p, a, b, false), c.signedDistance);
        EXPECT_DOUBLE_EQ(ModelSegmentDistance(c.p, a, b, true), std::fabs(c.signedDistance));
    }
    // A segment of zero length has no direction, so it is measured as a point: 3, 4, 5.
    EXPECT_DOUBLE_EQ(ModelSegmentDistance({3, 4}, {0, 0}, {0, 0}, true), 5);
}

TEST(LineDistance, PositiveOnTheRightOfTheLine)
{
    // The line has no ends: X = 5 lies far past (1, 0), yet only the height of 2 counts.
    EXPECT_DOUBLE_EQ(ModelLineDistance({5, -2}, {0, 0}, {1, 0}, false), 2);
    EXPECT_DOUBLE_EQ(ModelLineDistance({5, 2}, {0, 0}, {1, 0}, false), -2);
    // With equal points there is no side, so even the signed call returns the plain distance.
    EXPECT_DOUBLE_EQ(ModelLineDistance({3, 4}, {0, 0}, {0, 0}, false), 5);
    // Device points: the same formula with the factors the other way round.
    EXPECT_DOUBLE_EQ(PointLineDistance({5, 2}, {0, 0}, {1, 0}, false), 2);
    EXPECT_DOUBLE_EQ(PointLineDistance({5, 2}, {0, 0}, {1, 0}, true), 2);
}

TEST(SegmentDistance, DevicePointsAreNegativeOnTheScreenLeftAndCollinear)
{
    // Y down: (5, -2) is above the segment, on the left of (0,0)->(10,0) on screen.
    EXPECT_DOUBLE_EQ(PointSegmentDistance({5, -2}, {0, 0}, {10, 0}, false), -2);
    EXPECT_DOUBLE_EQ(PointSegmentDistance({5, 2}, {0, 0}, {10, 0}, false), 2);
    // Collinear device points are negative, the opposite of ModelSegmentDistance, which gives +2
    // for (3, 0) beyond (1, 0). The two functions cannot be swapped where the sign matters.
    EXPECT_DOUBLE_EQ(PointSegmentDistance({12, 0}, {0, 0}, {10, 0}, false), -2);
}

TEST(PolylineDistance, NearestElementAndSide)
{
    struct Case {
        const char* name;
        TModelPointDynArray line;
        TModelPoint p;
        double distance;
        // IsVertex, Part, Index. For an edge, Index is the number of its starting vertex; for a
        // single polyline Part is 0.
        TNearestElement nearest;
    };
    // Ties matter in several rows: (1, 1) is 1 away from both edges of its line and must report
    // edge 0. A projection falling on an end reports the vertex, not the edge, as with (-3, 0).
    const Case cases[] = {
        {"past the end, collinear counts left", {{0, 0}, {1, 0}}, {3, 0}, -2, {true, 0, 1}},
        {"before the start, right", {{0, 0}, {1, 0}}, {-1, -1}, 1.4142135623730951, {true, 0, 0}},
        {"tie between vertices: lower index",
         {{0, 0}, {0, 10}, {4, 0}},
         {2, -1},
         2.2360679774997898,
         {true, 0, 0}},
        {"edge nearer than its vertices", {{0, 0}, {0, 2}, {2, 2}}, {1, 1}, 1, {false, 0, 0}},
        {"vertex before the edge starting there", {{0, 0}, {10, 0}}, {-3, 0}, -3, {true, 0, 0}},
        {"right of an edge", {{0, 0}, {10, 0}, {10, 10}}, {5, -1}, 1, {false, 0, 0}},
        // Left turn at (10,0): the left side is the wedge inside the turn.
        {"inside a left turn", {{0, 0}, {10, 0}, {10, 10}}, {9, 1}, -1, {false, 0, 0}},
        {"outside a left turn",
         {{0, 0}, {10, 0}, {10, 10}},
         {11, -1},
         1.4142135623730951,
         {true, 0, 1}},
        // Right turn at (10,0): the left side is the union of both half planes.
        {"outside a right turn",
         {{0, 0}, {10, 0}, {10, -10}},
         {11, 1},
         -1.4142135623730951,
         {true, 0, 1}},
        {"single point is unsigned", {{2, 0}}, {0, 0}, 2, {true, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNearestElement e;
        EXPECT_DOUBLE_EQ(PolylineDistance(c.p, c.line.data(), int(c.line.size()), false, &e),
                         c.distance);
        EXPECT_EQ(e.IsVertex, c.nearest.IsVertex);
        EXPECT_EQ(e.Part, c.nearest.Part);
        EXPECT_EQ(e.Index, c.nearest.Index);
    }
}

TEST(PolylineDistance, PartsAndEmptyInput)
{
    // The leading empty part is skipped in the search but still counted, so the winner is part 2,
    // not 1.
    const TModelPointDynMatrix parts = {{}, {{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}};
    TNearestElement e;
    EXPECT_DOUBLE_EQ(PolylineMatrixDistance({5, 4}, parts, true, &e), 1);
    EXPECT_EQ(e.Part, 2);
    EXPECT_EQ(e.Index, 0);
    EXPECT_FALSE(e.IsVertex);

    const TModelPoint flat[] = {{0, 0}, {10, 0}, {0, 5}, {10, 5}};
    const int counts[] = {2, 2};
    // The same lines stored in one array with counts. The signed result is +1 because (5, 4) lies
    // on the right of the line at Y = 5.
    EXPECT_DOUBLE_EQ(PolylinePartsDistance({5, 4}, flat, counts, 2, false, &e), 1);
    EXPECT_EQ(e.Part, 1);

    // Parts without points leave nothing to measure, and the element left by the previous call
    // must be cleared.
    EXPECT_EQ(PolylineMatrixDistance({0, 0}, {{}, {}}, false, &e), UndefinedValue);
    EXPECT_EQ(e.Part, -1);
    EXPECT_EQ(e.Index, -1);
    EXPECT_EQ(PolylineDistance({0, 0}, nullptr, 0, false), UndefinedValue);
}

TEST(PolygonDistance, InsideValueOrUnsignedDistanceToTheRings)
{
    const TModelPointDynMatrix withHole = {{{0, 0}, {0, 10}, {10, 10}, {10, 0}},
                                           {{4, 4}, {4, 6}, {6, 6}, {6, 4}}};
    // Starts with values no search here could give, so the -1 below proves that the inside case
    // resets the element.
    TNearestElement e{true, 7, 7};
    EXPECT_EQ(PolygonMatrixDistance({1, 1}, withHole, -5, &e), -5);
    EXPECT_EQ(e.Part, -1);
    EXPECT_EQ(e.Index, -1);
    // A point in the hole is outside the polygon: it gets the real distance, 6 - 5.5 = 0.5, and
    // the hole's ring as part 1.
    EXPECT_DOUBLE_EQ(PolygonMatrixDistance({5, 5.5}, withHole, -5, &e), 0.5);
    EXPECT_EQ(e.Part, 1);
    EXPECT_DOUBLE_EQ(PolygonMatrixDistance({12, 5}, withHole, -5, &e), 2);
    EXPECT_EQ(e.Part, 0);
    EXPECT_EQ(e.Index, 2); // edge (10,10)->(10,0)

    const TPoint ring[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const int counts[] = {4};
    EXPECT_EQ(PointPolygonDistance({5, 5}, ring, counts, 1, 0), 0);
    // The nearest place is the corner (10, 10), 3 across and 4 down, hence 5; the inside value 0
    // is not used.
    EXPECT_DOUBLE_EQ(PointPolygonDistance({13, 14}, ring, counts, 1, 0, &e), 5);
    EXPECT_TRUE(e.IsVertex);
    EXPECT_EQ(e.Index, 2);
}

TEST(ContourDistance, ClosingEdgeAndVertexSides)
{
    // Clockwise square: the inside is on the right of travel, the outside on the left.
    const TModelPointDynArray cw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    TNearestElement e;
    EXPECT_DOUBLE_EQ(ContourDistance({5, 1}, cw.data(), 4, false, &e), 1);
    // The closing edge takes the index of the last vertex, one more than the last edge index of an
    // open polyline with the same points.
    EXPECT_EQ(e.Index, 3); // closing edge (10,0)->(0,0)
    EXPECT_DOUBLE_EQ(ContourDistance({5, -1}, cw.data(), 4, false, &e), -1);
    EXPECT_DOUBLE_EQ(ContourDistance({-1, -1}, cw.data(), 4, false, &e), -1.4142135623730951);
    EXPECT_TRUE(e.IsVertex);
    EXPECT_EQ(e.Index, 0);
    EXPECT_DOUBLE_EQ(ContourDistance({-1, -1}, cw.data(), 4, true), 1.4142135623730951);
    // By type: the same ring read as polygon and polyline.
    EXPECT_EQ(PolyDistanceOfType({5, 5}, cw.data(), 4, ptPolygon, false, 0), 0);
    EXPECT_DOUBLE_EQ(PolyDistanceOfType({5, 1}, cw.data(), 4, ptPolyline, false, 0), 5);
    EXPECT_DOUBLE_EQ(PolyMatrixDistance({5, 1}, {cw}, ptContour, false, 0), 1);
}

TEST(NearestPoint, FirstOfEqualDistancesWins)
{
    const TModelPoint pts[] = {{0, 0}, {2, 0}, {1, 5}};
    int index = 9;
    // The count of 2 hides the third point. Both remaining points are 1 away, so index 0 wins.
    EXPECT_DOUBLE_EQ(NearestPointIndex({1, 0}, pts, 2, index), 1);
    EXPECT_EQ(index, 0);
    // A negative count is treated like an empty array, and the index is reset instead of keeping
    // its old value.
    EXPECT_EQ(NearestPointIndex({1, 0}, pts, -1, index), UndefinedValue);
    EXPECT_EQ(index, -1);
    int part = 9;
    // The index counts within its own part: (1, 5) is the second point of part 2, with the empty
    // part 1 still numbered.
    EXPECT_DOUBLE_EQ(NearestMatrixPointIndex({1, 4}, {{{0, 0}}, {}, {{2, 0}, {1, 5}}}, part, index),
                     1);
    EXPECT_EQ(part, 2);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(NearestMatrixPointIndex({1, 4}, {{}}, part, index), UndefinedValue);
    EXPECT_EQ(part, -1);
}

} // namespace
} // namespace ovl::test
