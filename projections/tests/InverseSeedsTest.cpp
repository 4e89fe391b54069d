/*
 * Tests a grid of starting points for inverting a map projection: a seed near a flat target, a
 * Jacobian at a model point, and a check that the projection is unchanged. Each grid is built from
 * a batch projector and a step in degrees. The main map, Bent, has a derivative in closed form and
 * goes flat above latitude 60, so the same map shows both usable nodes and ones that must be
 * refused.
 */
#include "projections/InverseSeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl::test::inverse_seeds_test {

namespace {

constexpr double DegToRadian = std::numbers::pi / 180;

/// A smooth map that bends the meridians; above latitude 60 it is flat in
/// latitude (the parallel 60 takes every point north of it).
TFlatPoint Bent(const TModelPoint& m)
{
    // Clamping here feeds both coordinates, so (17, 80) and (17, 60) share one image with Y = 2000
    // * 60 + 10 * 17 = 120170.
    const double lat = std::min(m.Y, 60.0);
    return {1000 * m.X * (2 + std::sin(lat * DegToRadian)), 2000 * lat + 10 * m.X};
}

// Derivatives of Bent per degree, hence the factor DegToRadian on the sine's derivative: first X
// and Y by longitude, then X and Y by latitude. The latitude is not clamped, so this holds only
// below 60.
TJacobian BentJacobian(const TModelPoint& m)
{
    const double s = std::sin(m.Y * DegToRadian);
    const double c = std::cos(m.Y * DegToRadian);
    return {1000 * (2 + s), 10, 1000 * m.X * c * DegToRadian, 2000};
}

// Turns a point function into the batch form. It takes a plain function pointer, so a lambda
// passed in must capture nothing.
TSeedProjector Projector(TFlatPoint (*map)(const TModelPoint&))
{
    return [map](int n, const TModelPoint* model, TFlatPoint* flat) {
        for (int i = 0; i < n; ++i)
            flat[i] = map(model[i]);
    };
}

double Distance(const TFlatPoint& a, const TFlatPoint& b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

} // namespace

TEST(InverseSeedsTest, NearGivesTheNearestRegularNode)
{
    for (const int step : {5, 1}) {
        SCOPED_TRACE(step);
        const TInverseSeeds seeds(Projector(Bent), step);
        ASSERT_FALSE(seeds.Empty());
        const TModelPoint points[] = {{0.3, 0.2},    {-179.9, -89.9}, {101.7, 33.3},
                                      {-45.5, 58.9}, {179.2, 12.6},   {17, 80}};
        for (const TModelPoint& m : points) {
            const TFlatPoint target = Bent(m);
            TInverseSeed seed;
            ASSERT_TRUE(seeds.Near(target, seed));
            // The nearest node below the flat band, found by looking at all;
            // the seed may lie farther by about a step of the grid.
            double nearest = std::numeric_limits<double>::infinity();
            double gridStep = 0;
            for (int lon = -180; lon <= 180; lon += step) {
                // Both steps divide 60, so a row falls on the edge itself. It is left out because
                // its neighbour to the north has the same image: the last row is 55 for step 5 and
                // 59 for step 1.
                for (int lat = -90; lat + step <= 60; lat += step) {
                    const TModelPoint node{double(lon), double(lat)};
                    const double d = Distance(Bent(node), target);
                    if (d < nearest) {
                        nearest = d;
                        // The image of one step north from the best node is the slack allowed
                        // below, at least 2000 * 5 = 10000 for step 5.
                        gridStep = Distance(Bent(node), Bent({node.X, node.Y + step}));
                    }
                }
            }
            EXPECT_LE(Distance(seed.Image, target), nearest + gridStep)
                << step << ": " << m.X << " " << m.Y;
            EXPECT_LT(seed.P.Y, 60) << "a node of the flat band";
            // Exact equality holds because the image must be that of the seed's own node, not of
            // the target.
            EXPECT_EQ(seed.Image.X, Bent(seed.P).X);
            EXPECT_EQ(seed.Image.Y, Bent(seed.P).Y);
        }
    }
}

TEST(InverseSeedsTest, JacobianBetweenNodes)
{
    const TInverseSeeds seeds(Projector(Bent), 1);
    const TModelPoint inside[] = {{0.5, 0.5}, {-120.25, -44.75}, {179.5, 58.5}, {-180, -90}};
    for (const TModelPoint& m : inside) {
        TJacobian j;
        ASSERT_TRUE(seeds.JacobianAt(m, j)) << m.X << " " << m.Y;
        const TJacobian want = BentJacobian(m);
        EXPECT_NEAR(j.J11, want.J11, 1e-4 * want.J11) << m.X << " " << m.Y;
        EXPECT_NEAR(j.J21, want.J21, 1e-4) << m.X << " " << m.Y;
        // J12 is negative at longitude -120.25 and practically zero at latitude -90, so its
        // tolerance is scaled by J11, which stays at 1000 or more.
        EXPECT_NEAR(j.J12, want.J12, 1e-4 * std::fabs(want.J11)) << m.X << " " << m.Y;
        EXPECT_NEAR(j.J22, want.J22, 1e-4 * want.J22) << m.X << " " << m.Y;
    }
    // Across the edge of the flat band, in it, and off the world there is
    // nothing to interpolate.
    const TModelPoint none[] = {{10, 59.5}, {10, 75}, {181, 0}, {0, -90.5}};
    for (const TModelPoint& m : none) {
        TJacobian j;
        EXPECT_FALSE(seeds.JacobianAt(m, j)) << m.X << " " << m.Y;
    }
}

TEST(InverseSeedsTest, ProbesTellAChangedProjection)
{
    const TInverseSeeds seeds(Projector(Bent), 5);
    EXPECT_TRUE(seeds.Matches(Projector(Bent)));
    const auto shifted = [](const TModelPoint& m) {
        const TFlatPoint f = Bent(m);
        // X reaches about 516000 at most, where doubles lie some 6e-11 apart, so a shift of 1e-9
        // survives rounding.
        return TFlatPoint{f.X + 1e-9, f.Y};
    };
    EXPECT_FALSE(seeds.Matches(Projector(shifted)));
}

TEST(InverseSeedsTest, NothingToStartFrom)
{
    const TInverseSeeds undefined(Projector([](const TModelPoint&) { return UndefinedFlatPoint; }),
                                  5);
    // Y is constant here, so the images are defined but the Jacobian is singular everywhere.
    const TInverseSeeds flat(Projector([](const TModelPoint& m) { return TFlatPoint{m.X, 0}; }), 5);
    for (int caseIndex = 0; const TInverseSeeds* seeds : {&undefined, &flat}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_TRUE(seeds->Empty());
        TInverseSeed seed;
        EXPECT_FALSE(seeds->Near({0, 0}, seed));
    }
    const TInverseSeeds seeds(Projector(Bent), 5);
    TInverseSeed seed;
    EXPECT_FALSE(seeds.Near({std::numeric_limits<double>::quiet_NaN(), 0}, seed));
    EXPECT_FALSE(seeds.Near({0, std::numeric_limits<double>::infinity()}, seed));
    // Far off every image there is still a start.
    EXPECT_TRUE(seeds.Near({1e300, -1e300}, seed));
}

} // namespace ovl::test::inverse_seeds_test
