/*
 * Checks ellipse geometry against figures that can be worked out by hand: the circle through three
 * points, the Bezier form of a whole ellipse and of an arc, the point of an ellipse towards a
 * given point, and an arc against polygons. Apart from the circle test and one sheared figure, the
 * tests share one parallelogram, the square around the unit circle. Arcs come from a helper that
 * takes two angles, so the arc tests rest on the angle setters.
 */
#include "geometry/curves/Ellipses.h"

#include "geometry/curves/Bezier.h"
#include "geometry/primitives/Parallelograms.h"
#include "geometry/tests/ExpectPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl::test {
namespace {

// C0 (-1, 1), C1 (-1, -1), C2 (1, -1), C3 (1, 1): the unit circle.
const TModelParallelogram SquareParallelogram = ModelRectToParallelogram(ModelRect(-1, -1, 1, 1));

// In the right angle case the side from (4, 0) to (0, 3) is a diameter, hence the centre (2, 1.5)
// and the radius 5 / 2. Collinear or coinciding points return false, with NaN for the centre and
// plus infinity for the radius.
TEST(Ellipses, CircleThroughThreePoints)
{
    struct Case {
        const char* name;
        double x1, y1, x2, y2, x3, y3;
        bool ok;
        double cx, cy, r;
    };
    const Case cases[] = {
        {"half circle", 0, 0, 1, 1, 2, 0, true, 1, 0, 1},
        {"right angle", 0, 0, 4, 0, 0, 3, true, 2, 1.5, 2.5},
        {"far from the origin", 1e6, 1e6, 1e6 + 2, 1e6, 1e6 + 1, 1e6 + 1, true, 1e6 + 1, 1e6, 1},
        {"collinear", 0, 0, 1, 1, 2, 2, false, 0, 0, 0},
        {"two equal points", 1, 1, 1, 1, 3, 2, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double cx = 0, cy = 0, r = 0;
        EXPECT_EQ(CircleThrough3Points(cx, cy, r, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.ok);
        if (c.ok) {
            EXPECT_NEAR(cx, c.cx, 1e-9);
            EXPECT_NEAR(cy, c.cy, 1e-9);
            EXPECT_NEAR(r, c.r, 1e-9);
        } else {
            EXPECT_TRUE(std::isnan(cx));
            EXPECT_TRUE(std::isnan(cy));
            EXPECT_TRUE(std::isinf(r) && r > 0);
        }
    }
}

TEST(Ellipses, BezierPointsOfTheSquare)
{
    const double c = 0.552284749830793;
    const TModelPoint expected[13] = {{0, 1},   {-c, 1}, {-1, c}, {-1, 0}, {-1, -c},
                                      {-c, -1}, {0, -1}, {c, -1}, {1, -c}, {1, 0},
                                      {1, c},   {c, 1},  {0, 1}};
    TEllipseBezierTypes types{};
    const TEllipseBezierPoints points = ParallelogramEllipseBeziers(SquareParallelogram, &types);
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        ExpectPoint(points[i], expected[i], 1e-15);
        // Thirteen points are four cubic pieces with shared ends, 1 + 4 * 3. The type is 6 on the
        // first point, 5 on the last and 4 between.
        EXPECT_EQ(types[i], i == 0 ? 6 : i == 12 ? 5 : 4);
    }
    // A sheared, turned parallelogram: the points still run through the side
    // midpoints.
    const TModelParallelogram q{{{{0, 4}, {1, 0}, {7, 2}}}};
    const TEllipseBezierPoints e = ParallelogramEllipseBeziers(q);
    // The fourth corner is C0 + C2 - C1 = (6, 6), so e[0] is expected at (3, 5) and e[9] at (6.5,
    // 4).
    const TModelPoint c3 = ModelParallelogramFourthCorner(q);
    ExpectPoint(e[0], {(c3.X + 0) / 2, (c3.Y + 4) / 2}, 1e-12);
    ExpectPoint(e[3], {0.5, 2}, 1e-12);
    ExpectPoint(e[6], {4, 1}, 1e-12);
    ExpectPoint(e[9], {(7 + c3.X) / 2, (2 + c3.Y) / 2}, 1e-12);
}

// Angles are in radians, counter-clockwise from the X axis. The ellipse is set first, since the
// setters need it to place Start and Finish.
TModelEllipseArc ArcOfAngles(double start, double finish)
{
    TModelEllipseArc arc;
    arc.Ellipse.Leader = SquareParallelogram;
    SetEllipseArcStartAngle(arc, start);
    SetEllipseArcFinishAngle(arc, finish);
    return arc;
}

TEST(Ellipses, ArcAnglesPlaceTheEnds)
{
    // The Bezier circle is within 3e-4 of the true one.
    struct Case {
        double angle;
        TModelPoint point;
    };
    const double h = std::sqrt(0.5);
    for (const Case& c :
         {Case{0, {1, 0}}, Case{std::numbers::pi / 2, {0, 1}}, Case{std::numbers::pi / 4, {h, h}},
          Case{-3 * std::numbers::pi / 4, {-h, -h}}, Case{std::numbers::pi, {-1, 0}}}) {
        SCOPED_TRACE(c.angle);
        ExpectPoint(ArcOfAngles(c.angle, 0).Start, c.point, 3e-4);
        ExpectPoint(ArcOfAngles(0, c.angle).Finish, c.point, 3e-4);
    }
}

TEST(Ellipses, ArcToBeziers)
{
    struct Case {
        const char* name;
        double start, finish;
        // An arc of k pieces has 3k + 1 points and is cut where it passes a side midpoint. From
        // 1.8 round to 1.75 it passes pi, 3pi/2, 2pi and 5pi/2: five pieces, 16 points. A 0 here
        // accepts whatever size comes back.
        std::size_t count;
    };
    const Case cases[] = {
        {"within one quarter", 1.7, 2.5, 4},
        {"across a corner", std::numbers::pi / 4, 3 * std::numbers::pi / 4, 7},
        {"the long way round", 3 * std::numbers::pi / 4, std::numbers::pi / 4, 13},
        {"one quarter, backwards: all but a sliver", 1.8, 1.75, 16},
        // 4 or 7 points, as rounding puts the finish at the end of one
        // quarter or the start of the next.
        {"from an axis to the next", 0, std::numbers::pi / 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TModelEllipseArc arc = ArcOfAngles(c.start, c.finish);
        TModelPointDynArray points;
        TByteDynArray types;
        EllipseArcToBeziers(arc, points, false, &types);
        const std::size_t count = c.count ? c.count : points.size();
        ASSERT_EQ(points.size(), count);
        ASSERT_GE(count, 4u);
        ExpectPoint(points.front(), arc.Start, 1e-9);
        ExpectPoint(points.back(), arc.Finish, 1e-9);
        ASSERT_EQ(types.size(), count);
        EXPECT_EQ(types.front(), 6);
        EXPECT_EQ(types.back(), 5);
        EXPECT_EQ(std::count(types.begin(), types.end(), 4), int(count) - 2);
        // Counter-clockwise along the arc: the swept area of the chain closed
        // through the centre is positive.
        TModelPointDynArray pie = points;
        // Three centre points in front make a straight piece from the centre to Start and keep the
        // count at 3k + 1. The sign is opposite to that of PointsPolygonArea, which is positive
        // for clockwise rings.
        pie.insert(pie.begin(), {0, 0});
        pie.insert(pie.begin() + 1, 2, {0, 0});
        EXPECT_GT(ClosedBezierChainArea(pie, false), 0);

        TModelPointDynArray reversed;
        EllipseArcToBeziers(arc, reversed, true);
        ASSERT_EQ(reversed.size(), count);
        ExpectPoint(reversed.front(), arc.Finish, 1e-9);
        ExpectPoint(reversed.back(), arc.Start, 1e-9);
    }
}

TEST(Ellipses, DegenerateArcsGiveTheWholeEllipse)
{
    const TEllipseBezierPoints whole = ParallelogramEllipseBeziers(SquareParallelogram);
    TModelEllipseArc same = ArcOfAngles(1, 1);
    TModelEllipseArc atCentre = ArcOfAngles(1, 2);
    // The centre gives no direction to take an angle from. Start is written directly, because the
    // setter would put it on the ellipse.
    atCentre.Start = {0, 0};
    for (int caseIndex = 0; const TModelEllipseArc& arc : {same, atCentre}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        TModelPointDynArray points;
        EllipseArcToBeziers(arc, points, false);
        ASSERT_EQ(points.size(), 13u);
        for (int i = 0; i < 13; ++i)
            ExpectPoint(points[i], whole[i], 0);
    }
}

TEST(Ellipses, RayPoint)
{
    TModelPoint result;
    EXPECT_TRUE(EllipseRayPoint({0, 0}, SquareParallelogram, result, 10));
    ExpectPoint(result, {-1, 0}, 0); // the midpoint of C0 and C1

    EXPECT_TRUE(EllipseRayPoint({0, -5}, SquareParallelogram, result, 10));
    ExpectPoint(result, {0, -1}, 1e-12);

    EXPECT_TRUE(EllipseRayPoint({3, 3}, SquareParallelogram, result, 10));
    EXPECT_NEAR(std::hypot(result.X, result.Y), 1, 3e-4);
    EXPECT_NEAR(result.X, result.Y, 1e-12);

    // Only the last argument differs from the second call. (0, -5) lies 4 from the ellipse and 5
    // from its centre, both above 1 and below 10, so this call fails and leaves the undefined
    // point in result.
    EXPECT_FALSE(EllipseRayPoint({0, -5}, SquareParallelogram, result, 1));
    EXPECT_TRUE(IsUndefinedPoint(result));
}

TEST(Ellipses, ArcAgainstPolygons)
{
    const TModelEllipseArc arc =
        ArcOfAngles(std::numbers::pi / 4, 3 * std::numbers::pi / 4); // the top
    const TModelPointDynArray top = {{-1, 0.5}, {-1, 2}, {1, 2}, {1, 0.5}};
    const TModelPointDynArray bottom = {{-2, -2}, {-2, 0}, {2, 0}, {2, -2}};
    // A strip that cuts the arc without holding its ends tells the two functions apart: Test
    // accepts a partial overlap, while Check wants the whole arc inside.
    const TModelPointDynArray across = {{-0.1, -2}, {-0.1, 2}, {0.1, 2}, {0.1, -2}};
    EXPECT_TRUE(EllipseArcPolylineCheck(arc, top, 0, 0));
    EXPECT_TRUE(EllipseArcPolylineTest(arc, top, 0, 0));
    EXPECT_FALSE(EllipseArcPolylineTest(arc, bottom, 0, 0));
    EXPECT_FALSE(EllipseArcPolylineCheck(arc, bottom, 0, 0));
    EXPECT_TRUE(EllipseArcPolylineTest(arc, across, 0, 0));
    EXPECT_FALSE(EllipseArcPolylineCheck(arc, across, 0, 0));
}

} // namespace
} // namespace ovl::test
