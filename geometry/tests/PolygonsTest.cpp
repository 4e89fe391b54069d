/*
 * Checks signed areas, winding and point-in-polygon answers on small rings whose results can be
 * worked out by hand. The area tests fix one sign convention, clockwise positive with Y up, and
 * reuse one unit square and its reversal for it. The containment tests count edge crossings left
 * of the point, then repeat this with tiny and huge coordinates, holes, degenerate rings and
 * integer points. The last test measures how far a quadrangle's angles stray from 90 degrees.
 */
#include "geometry/primitives/Polygons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ovl::test {
namespace {

const TModelPointDynArray ClockwiseSquare = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

TModelPointDynArray Reversed(TModelPointDynArray p)
{
    return {p.rbegin(), p.rend()};
}

TEST(PolygonArea, ClockwiseRingsArePositive)
{
    // The raw sum is twice the signed area, hence 2 for a square of area 1.
    EXPECT_DOUBLE_EQ(ContourSum(ClockwiseSquare.data(), 4), 2);
    EXPECT_DOUBLE_EQ(ModelPolygonArea(ClockwiseSquare, false), 1);
    EXPECT_DOUBLE_EQ(ModelPolygonArea(Reversed(ClockwiseSquare), false), -1);
    // With the last argument true the sign is dropped: the reversed square gives 1 instead of -1.
    EXPECT_DOUBLE_EQ(ModelPolygonArea(Reversed(ClockwiseSquare), true), 1);
    EXPECT_TRUE(IsClockwisePoints(ClockwiseSquare.data(), 4));
    EXPECT_FALSE(IsClockwisePointArray(Reversed(ClockwiseSquare).data(), 3));
    EXPECT_TRUE(IsClockwiseTriangle({0, 0}, {0, 1}, {1, 0}));
    EXPECT_FALSE(IsClockwiseTriangle({0, 0}, {1, 0}, {0, 1}));
    EXPECT_TRUE(IsClockwiseTriangle({0, 0}, {1, 0}, {2, 0})); // collinear counts
    EXPECT_EQ(ModelPolygonArea({}, false), 0);
}

TEST(PolygonArea, PartsSumTheirSignedAreasAndSkipShortParts)
{
    // Outer ring clockwise (area 16), hole counter-clockwise (area -1).
    const TModelPointDynMatrix withHole = {
        {{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {{9, 9}, {10, 10}}};
    EXPECT_DOUBLE_EQ(PartsPolygonSignedArea(withHole, false), 15);
    // The direction comes from the total, so the counter-clockwise hole does not turn the answer:
    // 16 - 1 is still positive.
    EXPECT_TRUE(IsClockwiseParts(withHole));
    const TModelPointDynMatrix ccw = {Reversed(withHole[0])};
    EXPECT_DOUBLE_EQ(PartsPolygonSignedArea(ccw, true), 16);
    EXPECT_FALSE(IsClockwiseParts(ccw));
}

TEST(PolygonArea, IntegerAndSpatialRingsUseTheSameSum)
{
    // Both rings lie in one array and counts cuts it into 4 and 3 points. The first is a clockwise
    // 3 x 2 rectangle, so the total is 6 - 0.5 = 5.5.
    const TPoint ring[] = {{0, 0}, {0, 2}, {3, 2}, {3, 0}, {10, 10}, {11, 10}, {10, 11}};
    const int counts[] = {4, 3};
    // The triangle (10,10),(11,10),(10,11) runs counter-clockwise with Y up: -0.5.
    EXPECT_DOUBLE_EQ(IntPolygonArea(ring, counts, 2, false), 5.5);
    EXPECT_TRUE(IsClockwiseIntPoints(ring, 4));
    EXPECT_FALSE(IsClockwiseIntTriangle({10, 10}, {11, 10}, {10, 11}));
    // The Z values differ on purpose: the area is that of the XY projection.
    const TDoublePoint3DDynArray spatial = {{0, 0, 5}, {0, 1, 7}, {1, 1, 9}, {1, 0, 1}};
    EXPECT_DOUBLE_EQ(Point3DPolygonArea(spatial, false), 1);
}

TEST(PointInPolygon, EvenOddRuleWithItsEdgeConventions)
{
    struct Case {
        TModelPoint p;
        bool inside;
    };
    // An edge counts when its lower end is below P.y and its upper end is not. At y = 0 neither
    // vertical side counts, so the bottom is outside; at y = 1 and at y = 1e-300 the left one
    // does, so those points are inside.
    const Case cases[] = {
        {{0.5, 0.5}, true},  {{0, 0.5}, false}, // left edge: crossing not below P.x
        {{1, 0.5}, true},    {{0.5, 0}, false}, // right edge, bottom edge
        {{0.5, 1}, true},                       // top edge
        {{1.5, 0.5}, false}, {{-0.5, 0.5}, false}, {{0.5, 1e-300}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inside);
        EXPECT_EQ(PointInPolygonArray(c.p, ClockwiseSquare), c.inside) << c.p.X << "," << c.p.Y;
        EXPECT_EQ(PointInPolygonArray(c.p, Reversed(ClockwiseSquare)), c.inside);
    }
}

TEST(PointInPolygon, AnswersDoNotDependOnTheSizeOfTheRing)
{
    // A triangle with a slanted edge, scaled below any absolute tolerance and
    // to where products overflow or underflow.
    const TModelPointDynArray triangle = {{0, 0}, {1, 2}, {2, 0}};
    const double scales[] = {1, 1e-13, 1e-300, std::ldexp(1.0, -500), 1e300};
    for (double s : scales) {
        SCOPED_TRACE(s);
        TModelPointDynArray ring;
        for (const TModelPoint& p : triangle)
            ring.push_back({p.X * s, p.Y * s});
        EXPECT_TRUE(PointInPolygonArray({1 * s, 0.5 * s}, ring)) << s;
        // At height 0.5 the left slanted edge is at x = 0.25, so 0.3 is just inside and 0.2 just
        // outside.
        EXPECT_TRUE(PointInPolygonArray({0.3 * s, 0.5 * s}, ring)) << s;
        EXPECT_FALSE(PointInPolygonArray({0.2 * s, 0.5 * s}, ring)) << s;
        EXPECT_FALSE(PointInPolygonArray({1 * s, 2.5 * s}, ring)) << s;
    }
}

TEST(PointInPolygon, HolesAndDegenerateRings)
{
    // Both rings run clockwise, so the hole comes from parity, not direction: left of (2, 2) lie
    // the sides x = 0 and x = 1, an even count.
    const TModelPointDynMatrix withHole = {{{0, 0}, {0, 4}, {4, 4}, {4, 0}},
                                           {{1, 1}, {1, 3}, {3, 3}, {3, 1}}};
    EXPECT_FALSE(PointInPolygonMatrix({2, 2}, withHole));
    EXPECT_TRUE(PointInPolygonMatrix({0.5, 2}, withHole));
    EXPECT_FALSE(PointInPolygonMatrix({5, 2}, withHole));

    TModelPointDynArray flat;
    for (const auto& ring : withHole)
        flat.insert(flat.end(), ring.begin(), ring.end());
    const int counts[] = {4, 4};
    EXPECT_FALSE(PointInPolygonParts({2, 2}, flat.data(), counts, 2));
    EXPECT_TRUE(PointInPolygonParts({3.5, 2}, flat.data(), counts, 2));

    // Two points never enclose anything; a horizontal edge never counts.
    const TModelPointDynArray twoPoints = {{0, 0}, {2, 2}};
    EXPECT_FALSE(PointInPolygonArray({1, 1}, twoPoints));
    const TModelPointDynArray flatRing = {{0, 1}, {2, 1}, {4, 1}};
    EXPECT_FALSE(PointInPolygonArray({5, 1}, flatRing));

    const TPoint intRing[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const int intCounts[] = {4};
    EXPECT_TRUE(PointInIntPolygon({5, 5}, intRing, intCounts, 1));
    EXPECT_FALSE(PointInIntPolygon({15, 5}, intRing, intCounts, 1));
}

TEST(NearlyRectangular, OnlyClockwiseQuadranglesMeasureInteriorAngles)
{
    const double halfPi = std::numbers::pi / 2;
    double maxAngle = 0;
    const TModelQuadrangle cw = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    EXPECT_TRUE(IsNearlyRectangular(cw, maxAngle, 0.01));
    EXPECT_NEAR(maxAngle, halfPi, 1e-15);
    const TModelQuadrangle ccw = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    EXPECT_FALSE(IsNearlyRectangular(ccw, maxAngle, 0.01));
    // For a counter-clockwise ring the angle is taken on the outer side, 270 degrees, which fails
    // the test even for a perfect square.
    EXPECT_NEAR(maxAngle, 3 * halfPi, 1e-15);
    // The slanted sides lean by atan(0.1), about 0.0997 radians, which lies between the two
    // tolerances used below.
    const TModelQuadrangle skewed = {{{0, 0}, {0.1, 1}, {1.1, 1}, {1, 0}}};
    EXPECT_FALSE(IsNearlyRectangular(skewed, maxAngle, 0.01));
    EXPECT_TRUE(IsNearlyRectangular(skewed, maxAngle, 0.2));
}

} // namespace
} // namespace ovl::test
