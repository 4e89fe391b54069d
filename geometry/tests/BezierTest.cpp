/*
 * Checks cubic Bezier segments and chains against values worked out on paper or by precise
 * integration. Single segments come first (evaluation, splitting, bounds), then chains, where
 * neighbouring segments share a joint, so that k segments take 3k + 1 points, and finally
 * crossings and the conversion of path data. Several tests share the constant Arch, whose
 * polynomials are simple enough to solve by hand.
 */
#include "geometry/curves/Bezier.h"

#include "geometry/curves/Ellipses.h"
#include "geometry/primitives/Parallelograms.h"
#include "geometry/tests/ExpectPoint.h"
#include "geometry/tests/UnitCircle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl::test {
namespace {

// An arch over [0, 1]: x = 3t^2 - 2t^3, y = 3t(1 - t), symmetric about
// t = 0.5 where it peaks at (0.5, 0.75).
const TModelBezier3Segment Arch = MakeBezierSegment({0, 0}, {0, 1}, {1, 1}, {1, 0});

TEST(Bezier, EvaluationAndCoefficientsAgree)
{
    const TModelBezier3Segment s = MakeBezierSegment({1, 2}, {4, 7}, {-3, 5}, {6, -1});
    TPolynom3 x, y;
    BezierCoefficients(s, x, y);
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        SCOPED_TRACE(t);
        const TModelPoint p = BezierPoint(s, t);
        EXPECT_NEAR(EvalPolynom3(x, t), p.X, 1e-12);
        EXPECT_NEAR(EvalPolynom3(y, t), p.Y, 1e-12);
    }
    ExpectPoint(BezierPoint(Arch, 0.5), {0.5, 0.75}, 1e-15);
}

TEST(Bezier, SplittingKeepsTheCurve)
{
    const TModelBezier3Segment s = MakeBezierSegment({1, 2}, {4, 7}, {-3, 5}, {6, -1});
    struct Case {
        double t1, t2;
    };
    // Two of the ranges touch an end of the curve, and 0.3 to 0.3 has zero width, where each u
    // must land on the same point.
    for (const Case& c : {Case{0.25, 0.75}, Case{0, 0.4}, Case{0.6, 1}, Case{0.3, 0.3}}) {
        SCOPED_TRACE(c.t1);
        const TModelBezier3Segment part = SubBezier(s, c.t1, c.t2);
        // The part at u is the whole at t1 + u*(t2 - t1).
        for (double u : {0.0, 0.3, 0.5, 1.0}) {
            SCOPED_TRACE(u);
            ExpectPoint(BezierPoint(part, u), BezierPoint(s, c.t1 + u * (c.t2 - c.t1)), 1e-12);
        }
    }
    // A zero-width part at the start collapses: all four control points must equal the first one,
    // and the tolerance of 0 allows no rounding.
    const TModelBezier3Segment start = SubBezier(s, 0, 0);
    for (const TModelPoint& p : start.P)
        ExpectPoint(p, s.P[0], 0);

    // ReverseBezier changes its argument in place, so it gets a copy and s stays for comparison.
    // Parameter t on the reversed curve is 1 - t on s, hence 0.3 against 0.7.
    TModelBezier3Segment reversed = s;
    ReverseBezier(reversed);
    ExpectPoint(BezierPoint(reversed, 0.3), BezierPoint(s, 0.7), 1e-12);
}

TEST(Bezier, BoundsOfTheCurveNotOfItsControlPoints)
{
    const TModelRect r = BezierBounds(Arch);
    EXPECT_NEAR(r.Xmin, 0, 1e-15);
    EXPECT_NEAR(r.Xmax, 1, 1e-15);
    EXPECT_NEAR(r.Ymin, 0, 1e-15);
    EXPECT_NEAR(r.Ymax, 0.75, 1e-15);
}

// The cases take growing prefixes of one point array. Complete segments count with their true
// extent, leftover points as they are: with 3 points the top is 1, with 4 the segment is complete
// and the top falls to 0.75. Likewise the fifth point pulls Ymin to -2 until the seventh turns it
// into a control point.
TEST(Bezier, ChainBoundsOfShortAndLongChains)
{
    const TModelPoint pts[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {5, -2}, {6, 3}, {7, 0}};
    struct Case {
        int n;
        TModelRect expected;
    };
    const Case cases[] = {
        {1, ModelRect(0, 0, 0, 0)},
        {2, ModelRect(0, 0, 0, 1)},
        {3, ModelRect(0, 0, 1, 1)},
        {4, ModelRect(0, 0, 1, 0.75)},
        {5, ModelRect(0, -2, 5, 0.75)}, // one segment, then a straight piece
        {6, ModelRect(0, -2, 6, 3)},    // two leftover points
        // Two segments; the second dips to -0.48728071 and peaks at 0.98505849.
        {7, ModelRect(0, -0.4872807104646471, 7, 0.9850584882424249)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const TModelRect r = BezierChainBounds(pts, c.n);
        EXPECT_NEAR(r.Xmin, c.expected.Xmin, 1e-12);
        EXPECT_NEAR(r.Xmax, c.expected.Xmax, 1e-12);
        EXPECT_NEAR(r.Ymin, c.expected.Ymin, 1e-12);
        EXPECT_NEAR(r.Ymax, c.expected.Ymax, 1e-12);
    }
    EXPECT_TRUE(IsEmptyModelRect(BezierChainBounds(pts, 0)));
}

TEST(Bezier, SegmentAndChainLengths)
{
    // Evenly spaced control points make x = 3t, so the stretch from t = 0.25 to 0.5 is 3 * 0.25 =
    // 0.75 long.
    const TModelBezier3Segment line = MakeBezierSegment({0, 0}, {1, 0}, {2, 0}, {3, 0});
    EXPECT_NEAR(BezierLength(line), 3, 1e-12);
    EXPECT_NEAR(BezierLength(line, 0.25, 0.5), 0.75, 1e-12);
    // A quarter of the Bezier circle, integrated to 25 digits: a little
    // longer than pi/2.
    const TModelPointDynArray circle = UnitCircle();
    const TModelBezier3Segment quarter =
        MakeBezierSegment(circle[0], circle[1], circle[2], circle[3]);
    EXPECT_NEAR(BezierLength(quarter), 1.5710166980738555, 1e-12);

    // The first four points form a straight segment 3 long and the fifth adds a piece of 4. That
    // gives 7 open, 12 closed, because the way back from (3, 4) to the origin is 5, and 3 + 3 = 6
    // when only the segment is closed.
    const TModelPointDynArray chain = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 4}};
    const TModelPointDynArray loop = {{0, 0}, {1, 0}, {1, 1}};
    struct Case {
        const char* name;
        const TModelPointDynArray& points;
        int n;
        bool closed;
        double length;
    };
    const Case cases[] = {
        {"one point", chain, 1, false, 0},
        {"two points: a straight piece", chain, 2, false, 1},
        {"one segment and a straight piece", chain, 5, false, 7},
        {"closed, two points", chain, 2, true, 0},
        // The loop (0, 0), (1, 0), (1, 1), (0, 0), integrated to 25 digits.
        {"closed, three points: a closing cubic", loop, 3, true, 1.835566440565127789},
        {"closed, one segment and back", chain, 4, true, 6},
        {"closed, a straight piece and back", chain, 5, true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double length = c.closed ? ClosedBezierChainLength(c.points.data(), c.n)
                                       : BezierChainLength(c.points.data(), c.n);
        EXPECT_NEAR(length, c.length, 1e-9);
    }
    EXPECT_NEAR(ClosedBezierChainLength(circle), 4 * 1.5710166980738555, 1e-9);
    EXPECT_NEAR(PartsBezierChainLength({chain, {{0, 0}, {0, 2}}}), 9, 1e-9);
    EXPECT_NEAR(PartsClosedBezierChainLength({circle, circle}), 8 * 1.5710166980738555, 1e-9);
}

// The sign of an area tells the direction of the outline. With true as the last argument, the
// clockwise outlines used here come out positive.
TEST(Bezier, AreasArePositiveCounterClockwise)
{
    // The arch closed along the X axis runs clockwise; the area under it is
    // the integral of 3t(1 - t) * 6t(1 - t) dt = 18/30.
    const TModelPointDynArray arch(Arch.P.begin(), Arch.P.end());
    EXPECT_NEAR(ClosedBezierChainArea(arch, false), -0.6, 1e-12);
    EXPECT_NEAR(ClosedBezierChainArea(arch, true), 0.6, 1e-12);

    // The Bezier circle only approximates a round one, so its area is compared with pi to 2e-3
    // instead of 1e-12.
    const TModelPointDynArray circle = UnitCircle();
    EXPECT_NEAR(ClosedBezierChainArea(circle, false), std::numbers::pi, 2e-3);
    TModelPointDynArray reversed(circle.rbegin(), circle.rend());
    EXPECT_NEAR(ClosedBezierChainArea(reversed, false), -std::numbers::pi, 2e-3);

    // A unit square of straight cubics, counter-clockwise.
    const TModelPointDynArray square = {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 1},
                                        {0, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}};
    EXPECT_NEAR(ClosedBezierChainArea(square, false), 1, 1e-12);
    // Parts add with their signs, so the clockwise circle is subtracted from the square: 1 - pi is
    // about -2.14.
    EXPECT_NEAR(PartsClosedBezierChainArea({square, reversed}, false), 1 - std::numbers::pi, 2e-3);
    EXPECT_NEAR(PartsClosedBezierChainArea({reversed}, true), std::numbers::pi, 2e-3);
    EXPECT_EQ(ClosedBezierChainArea(square.data(), 2, false), 0);
    EXPECT_GT(BezierSegmentArea(MakeBezierSegment(circle[0], circle[1], circle[2], circle[3])), 0);
}

TEST(Bezier, HorizontalIntersections)
{
    // This is the smaller root of t^2 - t + 1/6 = 0, about 0.2113; the mirrored crossing 1 - a is
    // about 0.7887.
    const double a = (1 - 1 / std::sqrt(3.0)) / 2; // 3t(1 - t) = 0.5
    struct Case {
        const char* name;
        double y;
        TDoubleDynArray params;
    };
    const Case cases[] = {
        {"two crossings", 0.5, {a, 1 - a}},
        {"touching the top", 0.75, {0.5}},
        {"above", 1, {}},
        {"through both ends", 0, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TModelPointDynArray points;
        TDoubleDynArray params;
        EXPECT_EQ(BezierHorizontalIntersections(Arch, points, params, c.y), !c.params.empty());
        ASSERT_EQ(params.size(), c.params.size());
        ASSERT_EQ(points.size(), c.params.size());
        // The order of the crossings is left open, so a sorted copy is compared. The points may
        // stay unsorted, as they are checked only for the Y they share.
        TDoubleDynArray sorted = params;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            EXPECT_NEAR(sorted[i], c.params[i], 1e-9);
            EXPECT_NEAR(points[i].Y, c.y, 1e-9);
        }
    }
}

TEST(Bezier, LineIntersections)
{
    TModelPointDynArray points;
    TDoubleDynArray params;
    // The vertical axis of the arch meets it at its top.
    ASSERT_TRUE(BezierLineIntersections(Arch, {0.5, -1}, {0.5, 2}, points, params));
    ASSERT_EQ(params.size(), 1u);
    EXPECT_NEAR(params[0], 0.5, 1e-12);
    ExpectPoint(points[0], {0.5, 0.75}, 1e-12);

    // The diagonal y = x meets it where 3t(1 - t) = 3t^2 - 2t^3: at its start
    // and at t = (3 - sqrt 3)/2.
    ASSERT_TRUE(BezierLineIntersections(Arch, {-1, -1}, {2, 2}, points, params));
    // Taking t out of 2t^3 - 6t^2 + 3t = 0 leaves (3 - sqrt 3)/2, about 0.634, and (3 + sqrt 3)/2,
    // about 2.366, which lies outside the segment.
    ASSERT_EQ(params.size(), 2u);
    TDoubleDynArray sorted = params;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 0, 1e-12);
    EXPECT_NEAR(sorted[1], (3 - std::sqrt(3.0)) / 2, 1e-12);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].X, points[i].Y, 1e-12);
        ExpectPoint(points[i], BezierPoint(Arch, params[i]), 1e-12);
    }

    // Both arrays still hold the two crossings from above, so a miss must clear them.
    EXPECT_FALSE(BezierLineIntersections(Arch, {0, 2}, {1, 2}, points, params));
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(params.empty());
}

// Each figure becomes one chain of cubics. A line turns into a cubic whose last three points all
// sit on the line's end, which is why (10, 0) appears three times. The first figure has 1 + 3 + 3
// = 7 points, the second 1 + 3 = 4; types 5 and 3 at their ends add no piece back to the start.
TEST(Bezier, PathDataToChains)
{
    struct Case {
        const char* name;
        TPointDynArray points;
        TByteDynArray types;
        // The figures lie end to end here, and counts tells how many points belong to each, so the
        // counts must add up to the size of chains.
        TPointDynArray chains;
        TIntegerDynArray counts;
    };
    const Case cases[] = {
        {"a line and a curve, then a new figure",
         {{0, 0}, {10, 0}, {10, 5}, {5, 10}, {0, 10}, {20, 20}, {30, 20}},
         {6, 2, 4, 4, 5, 6, 3},
         {{0, 0},
          {10, 0},
          {10, 0},
          {10, 0},
          {10, 5},
          {5, 10},
          {0, 10},
          {20, 20},
          {30, 20},
          {30, 20},
          {30, 20}},
         {7, 4}},
        {"unknown types are skipped",
         {{0, 0}, {1, 1}, {2, 2}},
         {6, 9, 2},
         {{0, 0}, {2, 2}, {2, 2}, {2, 2}},
         {4}},
        {"a figure without a move starts at its first point",
         {{1, 1}, {2, 2}},
         {2, 2},
         {{1, 1}, {2, 2}, {2, 2}, {2, 2}},
         {4}},
        {"lengths differ", {{0, 0}, {1, 1}}, {6}, {}, {}},
        {"empty", {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start with leftovers, so the cases that expect nothing also prove that old
        // contents are dropped.
        TPointDynArray chains = {{9, 9}};
        TIntegerDynArray counts = {9};
        PolyDrawToBezierParts(c.points, c.types, chains, counts);
        ASSERT_EQ(chains.size(), c.chains.size());
        for (std::size_t i = 0; i < chains.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(PointsEqual(chains[i], c.chains[i])) << i;
        }
        EXPECT_EQ(counts, c.counts);
    }
}

} // namespace
} // namespace ovl::test
