/*
 * Checks clothoids, curves whose curvature changes linearly with length, from the Fresnel
 * integrals up to whole pieces. A piece has a start, a direction in radians, a length, two end
 * curvatures and a turning side, and it is mapped onto a full clothoid that begins with zero
 * curvature. The tests follow that path: integrals and local points, then the mapping, then
 * sampling and the polygon tests.
 */
#include "geometry/curves/Clothoids.h"

#include "base/values/Angles.h"
#include "geometry/curves/Ellipses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ovl::test {
namespace {

TEST(Clothoids, FresnelIntegralsMatchPublishedValues)
{
    // Reference values to 10 digits and more; the series stops at terms
    // below 1e-10, so the tolerance is 1e-9 everywhere, on both sides of the
    // switch at t = 3 and far out where both tend to 1/2.
    struct Case {
        // Both integrals are odd functions, so the rows for -1 and -5 repeat 1 and 5 with the sign
        // changed. From 3 to 3.0001 s grows by 1e-4 and c hardly moves, because the integrands
        // there are sin(4.5 pi) = 1 and cos(4.5 pi) = 0.
        double t, c, s;
    };
    const Case cases[] = {
        {0.5, 0.49234422587144639, 0.06473243285999928},
        {1, 0.77989340037682283, 0.43825914739035477},
        {2, 0.48825340607534075, 0.34341567836369824},
        {2.9, 0.56237645022582389, 0.41014058705671360},
        {3, 0.60572078929768563, 0.49631299896737504},
        {3.0001, 0.60572074217327572, 0.49641299895257047},
        {3.5, 0.53257243502800085, 0.41524801197243752},
        {4, 0.49842603303817762, 0.42051575424692842},
        {5, 0.56363118870401223, 0.49919138191711689},
        {10, 0.49989869420551572, 0.46816997858488224},
        {100, 0.49999989867881790, 0.49681690114783755},
        {-1, -0.77989340037682283, -0.43825914739035477},
        {-5, -0.56363118870401223, -0.49919138191711689},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.t);
        double c = 0, s = 0;
        FresnelIntegrals(k.t, c, s);
        EXPECT_NEAR(c, k.c, 1e-9);
        EXPECT_NEAR(s, k.s, 1e-9);
    }
    double c = 0, s = 0;
    // The swing left around 1/2 is about 1/(pi t), here 3.2e-7, so 1e-6 suffices without a
    // reference value.
    FresnelIntegrals(1e6, c, s);
    EXPECT_NEAR(c, 0.5, 1e-6);
    EXPECT_NEAR(s, 0.5, 1e-6);
}

TEST(Clothoids, LocalPointAndDeflection)
{
    // y = s^3/(6 A^2) to first order.
    const TModelPoint p = ClothoidLocalPoint(0.001, 1);
    EXPECT_NEAR(p.X, 0.001, 1e-15);
    EXPECT_NEAR(p.Y, 1.0 / 6e9, 1e-20);
    EXPECT_EQ(ClothoidLocalPoint(0, 5).X, 0);
    EXPECT_EQ(ClothoidLocalPoint(5, 0).Y, 0);

    struct Case {
        const char* name;
        double s, length, curvature;
        TModelPoint expected;
    };
    // In the first two cases the curve degenerates to a straight along the X axis, so s = 7 gives
    // (7, 0).
    const Case cases[] = {
        {"no curvature", 7, 100, 0, {7, 0}},
        {"negative constant", 7, -100, 0.01, {7, 0}},
        {"at the start", 0, 100, 0.01, {0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const TModelPoint q = ClothoidPointAt(k.s, k.length, k.curvature);
        EXPECT_DOUBLE_EQ(q.X, k.expected.X);
        EXPECT_DOUBLE_EQ(q.Y, k.expected.Y);
    }
    // The angle grows with the square of the length: s^2 * k / (2 * L) = 100^2 * 0.01 / 200 = 0.5,
    // and half the length gives a quarter of it. With L = 0, where the formula would divide by
    // zero, the answer is 0.
    EXPECT_DOUBLE_EQ(ClothoidDeflection(100, 100, 0.01), 0.5);
    EXPECT_DOUBLE_EQ(ClothoidDeflection(50, 100, 0.01), 0.125);
    EXPECT_EQ(ClothoidDeflection(50, 0, 0.01), 0);
}

// Offsets are measured from the point of zero curvature. From 0.01 to 0.02 over 100 the curvature
// changes by 0.0001 per unit, so the flatter end lies at 0.01 / 0.0001 = 100 and the other at 200.
// Falling curvature gives the same pair, smaller first; constant curvature has no such point and
// gives 0 and the length.
TEST(Clothoids, ArcOffsetsAndRadius)
{
    struct Case {
        double k1, k2, length, s1, s2;
    };
    const Case cases[] = {
        {0.01, 0.02, 100, 100, 200},
        {0.02, 0.01, 100, 100, 200},
        {0, 0.01, 50, 0, 50},
        {0.01, 0.01, 80, 0, 80},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.k1 << " " << k.k2 << " " << k.length);
        TClothoidPart part;
        part.Curvature1 = k.k1;
        part.Curvature2 = k.k2;
        part.Length = k.length;
        double s1 = -1, s2 = -1;
        ClothoidArcOffsets(part, s1, s2);
        EXPECT_NEAR(s1, k.s1, 1e-9);
        EXPECT_NEAR(s2, k.s2, 1e-9);
    }
    TClothoidPart part;
    part.Curvature1 = 0.04;
    EXPECT_DOUBLE_EQ(ClothoidRadius(part), 25);
    part.Curvature1 = 0;
    EXPECT_TRUE(std::isinf(ClothoidRadius(part)));
}

// The full clothoid of a piece must pass through the piece's start with its
// direction and curvature, and its stretch must be as long as the piece.
TEST(Clothoids, FullClothoidReproducesThePiece)
{
    struct Case {
        const char* name;
        double k1, k2;
        bool right;
        double direction;
    };
    const Case cases[] = {
        {"from a straight, left", 0, 0.02, false, 0.3},
        {"from a straight, right", 0, 0.02, true, 2.0},
        {"increasing, left", 0.005, 0.02, false, -1.0},
        {"increasing, right", 0.005, 0.02, true, 4.0},
        {"decreasing, left", 0.02, 0.005, false, 1.2},
        {"decreasing, right", 0.02, 0.005, true, -2.5},
        {"to a straight, right", 0.02, 0, true, 0.7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TClothoidPart part;
        part.Start = {1000, 2000};
        part.Direction = k.direction;
        part.Length = 60;
        part.Curvature1 = k.k1;
        part.Curvature2 = k.k2;
        part.Right = k.right;
        TClothoidFull full;
        double s1 = 0;
        ASSERT_TRUE(ClothoidPartToFull(part, full, s1));
        // A full clothoid gains curvature from zero, so a decreasing piece runs along it
        // backwards. From 0.02 to 0.005 over 60 the flatter end is at s1 = 0.005 * 60 / 0.015 =
        // 20, and the piece starts at 20 + 60 = 80.
        const bool decreasing = k.k1 > k.k2;
        // Arc length of the piece's start along the full clothoid, and the
        // direction in which the piece runs along it.
        const double s = decreasing ? s1 + part.Length : s1;
        const double along = decreasing ? -1 : 1;
        const TModelPoint start = ClothoidFullPoint(full, s);
        EXPECT_NEAR(start.X, part.Start.X, 1e-9);
        EXPECT_NEAR(start.Y, part.Start.Y, 1e-9);

        // Over this step the chord turns away from the tangent by about k * h / 2, at most 1e-5
        // here, well inside the 1e-4 allowed. The difference is normalized because directions such
        // as 4.0 lie outside -pi to pi.
        const double h = 1e-3;
        const TModelPoint ahead = ClothoidFullPoint(full, s + along * h);
        EXPECT_NEAR(NormalizeRadiansSigned(GetSegmentAngle(start, ahead) - part.Direction), 0,
                    1e-4);

        // Curvature and turning side from three close points.
        if (k.k1 > 0) {
            // Starts with zero curvature are left out: they have no finite circle, and the point
            // before them would fall off the beginning of the full clothoid.
            const TModelPoint before = ClothoidFullPoint(full, s - along * 1);
            const TModelPoint after = ClothoidFullPoint(full, s + along * 1);
            double cx = 0, cy = 0, r = 0;
            ASSERT_TRUE(CircleThrough3Points(cx, cy, r, before.X, before.Y, start.X, start.Y,
                                             after.X, after.Y));
            EXPECT_NEAR(1 / r, k.k1, 1e-6);
            const double toCentre = GetSegmentAngle(start, {cx, cy});
            const double side = NormalizeRadiansSigned(toCentre - part.Direction);
            EXPECT_NEAR(side, k.right ? -std::numbers::pi / 2 : std::numbers::pi / 2, 1e-3);
        }
        const TModelPointDynArray points = SampleClothoidPart(part, 3);
        ASSERT_EQ(points.size(), 3u);
        // Samples run from the flatter end, so a decreasing piece gets its start last.
        const TModelPoint& sampledStart = decreasing ? points[2] : points[0];
        EXPECT_NEAR(sampledStart.X, part.Start.X, 1e-9);
        EXPECT_NEAR(sampledStart.Y, part.Start.Y, 1e-9);
    }
}

// A circular arc never reaches zero curvature, so there is no full clothoid to place it on. The
// call must then reset s1 but still hand over start, length and side.
TEST(Clothoids, EqualCurvaturesGiveNoFullClothoid)
{
    TClothoidPart part;
    part.Start = {5, 6};
    part.Direction = 1;
    part.Length = 30;
    part.Curvature1 = part.Curvature2 = 0.01;
    part.Right = true;
    TClothoidFull full;
    double s1 = 7;
    EXPECT_FALSE(ClothoidPartToFull(part, full, s1));
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(full.Curvature, 0);
    EXPECT_EQ(full.Length, 30);
    EXPECT_TRUE(full.Right);
    EXPECT_TRUE(SameModelPoint(full.Start, part.Start));
}

TEST(Clothoids, SamplingStraightsArcsAndSinglePoints)
{
    TClothoidPart line;
    line.Start = {1, 1};
    line.Length = 10;
    line.Direction = std::numbers::pi / 2;
    const TModelPointDynArray straight = SampleClothoidPart(line, 4);
    ASSERT_EQ(straight.size(), 4u);
    EXPECT_TRUE(SameModelPoint(straight[0], {1, 1}));
    // A straight needs no inner points: after the first, the other three all repeat the end, which
    // keeps the requested count.
    for (int i = 1; i < 4; ++i) {
        EXPECT_NEAR(straight[i].X, 1, 1e-12);
        EXPECT_NEAR(straight[i].Y, 11, 1e-12);
    }

    // Quarter circles of radius 100 from the origin heading east.
    struct Case {
        bool right;
        TModelPoint end;
    };
    for (const Case& k : {Case{false, {100, 100}}, Case{true, {100, -100}}}) {
        SCOPED_TRACE(k.right);
        TClothoidPart arc;
        // A quarter turn at radius 100 is 50 * pi, about 157.0796; the rounded length moves the
        // end by less than the 1e-3 allowed.
        arc.Length = 157.08;
        arc.Curvature1 = arc.Curvature2 = 0.01;
        arc.Right = k.right;
        const TModelPointDynArray points = SampleClothoidPart(arc, 5);
        ASSERT_EQ(points.size(), 5u);
        EXPECT_NEAR(points.front().X, 0, 1e-12);
        EXPECT_NEAR(points.front().Y, 0, 1e-12);
        EXPECT_NEAR(points.back().X, k.end.X, 1e-3);
        EXPECT_NEAR(points.back().Y, k.end.Y, 1e-3);
    }

    TClothoidPart spiral;
    spiral.Start = {3, 4};
    spiral.Length = 50;
    spiral.Curvature2 = 0.01;
    EXPECT_TRUE(SampleClothoidPart(spiral, 0).empty());
    // A single point leaves no interval to divide the length by, so the result is just the start.
    const TModelPointDynArray one = SampleClothoidPart(spiral, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(SameModelPoint(one[0], {3, 4}));

    TClothoidFull full;
    full.Start = {3, 4};
    full.Length = 50;
    full.Curvature = 0.01;
    const TModelPointDynArray single = SampleClothoidFull(full, 1, 0, 50);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(SameModelPoint(single[0], {3, 4}));
}

TEST(Clothoids, PolygonTests)
{
    TClothoidPart part;
    part.Start = {0, 0};
    part.Length = 50;
    part.Curvature2 = 0.02;
    const TModelPointDynArray around = {{-10, -10}, {-10, 60}, {60, 60}, {60, -10}};
    const TModelPointDynArray across = {{20, -10}, {20, 60}, {80, 60}, {80, -10}};
    const TModelPointDynArray away = {{200, 200}, {200, 300}, {300, 300}, {300, 200}};
    // ClothoidPolylineTest asks whether the piece meets the polygon, ClothoidPolylineCheck whether
    // it lies wholly inside. The piece starts at the origin, left of x = 20, so across passes the
    // first and fails the second.
    EXPECT_TRUE(ClothoidPolylineTest(part, around, 20));
    EXPECT_TRUE(ClothoidPolylineCheck(part, around, 20));
    EXPECT_TRUE(ClothoidPolylineTest(part, across, 20));
    EXPECT_FALSE(ClothoidPolylineCheck(part, across, 20));
    EXPECT_FALSE(ClothoidPolylineTest(part, away, 20));
}

} // namespace
} // namespace ovl::test
