#include "geometry/curves/CurveFlattening.h"

#include "geometry/curves/Bezier.h"
#include "geometry/curves/Ellipses.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/Parallelograms.h"
#include "geometry/tests/UnitCircle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl::test {
namespace {

// Largest distance of the chain's curve (sampled densely) from the polyline.
double Deviation(const TModelPointDynArray& chain, const TModelPointDynArray& polyline)
{
    double worst = 0;
    for (std::size_t i = 0; i + 3 < chain.size(); i += 3) {
        const TModelBezier3Segment s =
            MakeBezierSegment(chain[i], chain[i + 1], chain[i + 2], chain[i + 3]);
        for (int k = 0; k <= 1000; ++k) {
            const double d = PolylineDistance(BezierPoint(s, k / 1000.0), polyline.data(),
                                              int(polyline.size()), true);
            worst = std::max(worst, d);
        }
    }
    return worst;
}

TEST(CurveFlattening, StraightSegmentGivesItsEnds)
{
    const TModelPoint line[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const TModelPointDynArray flat = FlattenBezierChain(line, 4, 0.001, 0, false);
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_TRUE(SameModelPoint(flat[0], {0, 0}));
    EXPECT_TRUE(SameModelPoint(flat[1], {3, 0}));
    // Control points beyond the ends: the curve runs past them and back.
    const TModelPoint overshoot[] = {{0, 0}, {4, 0}, {2, 0}, {1, 0}};
    EXPECT_GT(FlattenBezierChain(overshoot, 4, 0.001, 0, false).size(), 2u);
}

TEST(CurveFlattening, PrecisionBoundsTheDeviation)
{
    const TModelPointDynArray circle = UnitCircle();
    struct Case {
        double precision;
        double bound; // the deviation the result must stay within
    };
    // precision 0: 1/1000 of the larger side of the bounds (2).
    for (const Case& c : {Case{0.1, 0.1}, Case{1e-3, 1e-3}, Case{1e-5, 1e-5}, Case{0, 2e-3}}) {
        SCOPED_TRACE(c.precision);
        const TModelPointDynArray flat =
            FlattenBezierChain(circle.data(), int(circle.size()), c.precision, 0, false);
        EXPECT_LE(Deviation(circle, flat), c.bound * 1.0001);
        // In parameter order: the angle grows around the circle.
        double previous = -1;
        for (std::size_t i = 0; i + 1 < flat.size(); ++i) {
            const double angle = std::fmod(std::atan2(flat[i].Y, flat[i].X) - std::numbers::pi / 2 +
                                               4 * std::numbers::pi,
                                           2 * std::numbers::pi);
            EXPECT_GT(angle, previous) << i;
            previous = angle;
        }
        // Joints of the quarters appear once.
        for (std::size_t i = 0; i + 1 < flat.size(); ++i)
            EXPECT_FALSE(SameModelPoint(flat[i], flat[i + 1])) << i;
    }
}

TEST(CurveFlattening, RoundingNoiseIsNotRefined)
{
    // Far from the origin the coordinates carry rounding of about 1e-10; a
    // smaller precision must not split pieces on that noise.
    const TModelPoint far[] = {{1e6, 1e6}, {1e6 + 1, 1e6 + 3}, {1e6 + 2, 1e6 - 1}, {1e6 + 3, 1e6}};
    EXPECT_LT(FlattenBezierChain(far, 4, 1e-15, 0, false).size(), 10000u);
    const TModelPoint line[] = {
        {1e6, 1e6}, {1e6 + 1, 1e6 + 1}, {1e6 + 2, 1e6 + 2}, {1e6 + 3, 1e6 + 3}};
    EXPECT_EQ(FlattenBezierChain(line, 4, 1e-15, 0, false).size(), 2u);
}

TEST(CurveFlattening, InflectionIsAlwaysKept)
{
    // Symmetric S: the inflection is at t = 0.5, the point (1.5, 0). With a
    // coarse precision nothing else is added.
    const TModelPoint s[] = {{0, 0}, {1, 1}, {2, -1}, {3, 0}};
    const TModelPointDynArray flat = FlattenBezierChain(s, 4, 10, 0, false);
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_NEAR(flat[1].X, 1.5, 1e-12);
    EXPECT_NEAR(flat[1].Y, 0, 1e-12);
}

TEST(CurveFlattening, PointLimitStopsRefinement)
{
    const TModelPointDynArray circle = UnitCircle();
    struct Case {
        int maxPoints;
        std::size_t count;
    };
    // The five quarter ends are there from the start; refinement goes on
    // while the count has not exceeded the limit.
    for (const Case& c : {Case{3, 5}, Case{5, 6}, Case{8, 9}}) {
        SCOPED_TRACE(c.maxPoints);
        const TModelPointDynArray flat =
            FlattenBezierChain(circle.data(), int(circle.size()), 1e-9, c.maxPoints, false);
        EXPECT_EQ(flat.size(), c.count);
    }
    const TModelPoint arch[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(FlattenBezierChain(arch, 4, 1e-9, 3, false).size(), 4u);
    // A limit that is not reached changes nothing.
    const TModelPoint s[] = {{0, 0}, {1, 3}, {2, -1}, {3, 0}, {5, 1}, {4, 4}, {6, 2}};
    const TModelPointDynArray free = FlattenBezierChain(s, 7, 1e-4, 0, false);
    const TModelPointDynArray limited = FlattenBezierChain(s, 7, 1e-4, 100000, false);
    ASSERT_EQ(free.size(), limited.size());
    for (std::size_t i = 0; i < free.size(); ++i)
        EXPECT_TRUE(SameModelPoint(free[i], limited[i])) << i;
    EXPECT_LE(FlattenBezierChain(circle.data(), 13, 1e-12, 10000000, false).size(),
              std::size_t(MaxFlattenPoints) + 1);
}

TEST(CurveFlattening, ChainsOfFewPointsAndClosedChains)
{
    const TModelPoint pts[] = {{0, 0}, {4, 0}, {4, 3}};
    EXPECT_TRUE(FlattenBezierChain(pts, 0, 0, 0, false).empty());
    const TModelPointDynArray one = FlattenBezierChain(pts, 1, 0, 0, false);
    ASSERT_EQ(one.size(), 1u);
    const TModelPointDynArray two = FlattenBezierChain(pts, 2, 0, 0, false);
    EXPECT_EQ(two.size(), 2u);
    // Closed: straight pieces there and back to the start.
    const TModelPointDynArray triangle = FlattenBezierChain(pts, 2, 0, 0, true);
    ASSERT_EQ(triangle.size(), 3u);
    EXPECT_TRUE(SameModelPoint(triangle.back(), {0, 0}));
    // Three points closed: one closing cubic from P0 back to P0.
    const TModelPointDynArray loop = FlattenBezierChain(pts, 3, 0.01, 0, true);
    EXPECT_GT(loop.size(), 3u);
    EXPECT_TRUE(SameModelPoint(loop.front(), {0, 0}));
    EXPECT_TRUE(SameModelPoint(loop.back(), {0, 0}));
}

TEST(CurveFlattening, PolynomsInSpace)
{
    // Straight in plan, a parabola in height: only the height needs points.
    const TPolynom3DynArray x = {{0, 10, 0, 0}};
    const TPolynom3DynArray y = {{0, 0, 0, 0}};
    const TPolynom3DynArray z = {{0, 4, -4, 0}};
    TModelPointDynArray points;
    TDoubleDynArray heights;
    FlattenPolynoms(x, y, &z, &points, &heights, 0.01, 0);
    ASSERT_GT(points.size(), 3u);
    ASSERT_EQ(heights.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double t = points[i].X / 10;
        EXPECT_NEAR(heights[i], 4 * t - 4 * t * t, 1e-12);
        EXPECT_EQ(points[i].Y, 0);
    }
    FlattenPolynoms(x, y, nullptr, &points, nullptr, 0.01, 0);
    EXPECT_EQ(points.size(), 2u);
}

TEST(CurveFlattening, BadInputRaises)
{
    const TPolynom3DynArray one = {{0, 1, 0, 0}};
    const TPolynom3DynArray two = {{0, 1, 0, 0}, {1, 1, 0, 0}};
    TModelPointDynArray points;
    TDoubleDynArray heights;
    struct Case {
        const char* name;
        const TPolynom3DynArray& x;
        const TPolynom3DynArray& y;
        const TPolynom3DynArray* z;
        TModelPointDynArray* points;
        TDoubleDynArray* heights;
        const char* message;
    };
    const Case cases[] = {
        {"no output", one, one, nullptr, nullptr, nullptr, "Функция PointAlloc не задана"},
        {"heights without output", one, one, &one, &points, nullptr,
         "Функция PointAlloc не задана"},
        {"X and Y differ", one, two, nullptr, &points, nullptr,
         "Число входных полиномов A и B должно быть одинаковым"},
        {"Z differs", one, one, &two, &points, &heights,
         "Число входных полиномов A и B должно быть одинаковым"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            FlattenPolynoms(c.x, c.y, c.z, c.points, c.heights, 0, 0);
            ADD_FAILURE() << "no exception";
        } catch (const ECurveFlattenError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(CurveFlattening, PartsAreFlattenedAlone)
{
    const TModelPointDynArray circle = UnitCircle();
    TModelPointDynArray points = circle;
    points.insert(points.end(), {{5, 5}, {6, 5}, {7, 5}, {8, 5}});
    const int counts[] = {13, 4};
    TModelPointDynArray flat;
    TIntegerDynArray flatCounts;
    FlattenBezierParts(points.data(), counts, 2, flat, flatCounts, 0.01, 0, false);
    ASSERT_EQ(flatCounts.size(), 2u);
    EXPECT_EQ(flatCounts[1], 2);
    EXPECT_EQ(std::size_t(flatCounts[0] + flatCounts[1]), flat.size());
    EXPECT_TRUE(SameModelPoint(flat.back(), {8, 5}));
}

TEST(CurveFlattening, PolygonTests)
{
    const TModelPoint arch[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    struct Case {
        const char* name;
        TModelPointDynArray ring;
        bool meets, inside;
    };
    const Case cases[] = {
        {"around", {{-1, -1}, {-1, 2}, {2, 2}, {2, -1}}, true, true},
        {"across", {{0.3, -1}, {0.3, 2}, {2, 2}, {2, -1}}, true, false},
        // Inside the bounds of the arch but under the curve.
        {"under the arch", {{0.4, 0.1}, {0.4, 0.3}, {0.6, 0.3}, {0.6, 0.1}}, false, false},
        {"away", {{5, 5}, {5, 6}, {6, 6}, {6, 5}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = int(c.ring.size());
        EXPECT_EQ(BezierChainMeetsPolygon(arch, 4, c.ring.data(), n, 0, 0), c.meets);
        EXPECT_EQ(BezierChainInPolygon(arch, 4, c.ring.data(), n, 0, 0), c.inside);
    }

    // Inside the control square of the circle but outside the curve.
    const TModelPointDynArray circle = UnitCircle();
    const int count = 13;
    EXPECT_TRUE(PointInBezierPolygon({0, 0}, circle.data(), &count, 1));
    EXPECT_TRUE(PointInBezierPolygon({0.7, 0.7}, circle.data(), &count, 1));
    EXPECT_FALSE(PointInBezierPolygon({0.72, 0.72}, circle.data(), &count, 1));
    // A hole: the circle of radius 1/2 inside.
    TModelPointDynArray hole = circle;
    for (TModelPoint& p : hole)
        p = {p.X / 2, p.Y / 2};
    EXPECT_FALSE(PointInPolygonMatrixExt({0, 0}, {circle, hole}));
    EXPECT_TRUE(PointInPolygonMatrixExt({0.6, 0}, {circle, hole}));
}

} // namespace
} // namespace ovl::test
