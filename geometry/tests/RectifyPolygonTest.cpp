/*
 * Checks that a ring with nearly right angles is replaced by an exact rectangle along a given
 * direction, and that other rings raise an exception. The ring and its value arrays are changed in
 * place, so the tests look at their sizes as well. Corners are compared without relying on where
 * the result starts or which way it runs.
 */
#include "geometry/primitives/RectifyPolygon.h"

#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <numbers>

namespace ovl::test {
namespace {

TEST(RectifyPolygon, NearlyRectangularRingBecomesARectangle)
{
    // A rectangle with one corner pushed slightly out, with an extra vertex
    // on its top side.
    TModelPointDynArray ring = {{0, 0}, {0.1, 10}, {5, 10.1}, {10, 10}, {10, 0}};
    TDoubleDynArray m = {1, 2, 3, 4, 5};
    TDoubleDynArray z;
    // The array m shrinks with the ring from 5 to 4 values, while the empty z stays empty.
    RectifyPolygon(ring, m, z, 0);
    ASSERT_EQ(ring.size(), 4u);
    // Each corner lies where a fitted horizontal meets a fitted vertical side.
    for (std::size_t i = 0; i < 4; ++i) {
        const TModelPoint& a = ring[i];
        const TModelPoint& b = ring[(i + 1) % 4];
        EXPECT_TRUE(IsZeroDouble(a.X - b.X) || IsZeroDouble(a.Y - b.Y)) << i;
    }
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    for (const TModelPoint& p : ring) {
        xmin = std::min(xmin, p.X);
        xmax = std::max(xmax, p.X);
        ymin = std::min(ymin, p.Y);
        ymax = std::max(ymax, p.Y);
    }
    // Each side is placed at the mean of its vertices: the left at (0 + 0.1) / 2, the top at (10 +
    // 10.1 + 10) / 3 = 10.0333.
    EXPECT_NEAR(xmin, 0.05, 1e-12);
    EXPECT_NEAR(xmax, 10, 1e-12);
    EXPECT_NEAR(ymin, 0, 1e-12);
    EXPECT_NEAR(ymax, 10.0333333333333, 1e-9);
    EXPECT_EQ(m.size(), 4u);
    EXPECT_TRUE(z.empty());
}

TEST(RectifyPolygon, RotatedAlignment)
{
    const double a = std::numbers::pi / 6;
    const double c = std::cos(a), s = std::sin(a);
    auto rotated = [&](double x, double y) { return TModelPoint{x * c - y * s, x * s + y * c}; };
    TModelPointDynArray ring = {rotated(0, 0), rotated(0, 4), rotated(6, 4), rotated(6, 0)};
    TDoubleDynArray m, z;
    // The last argument is the alignment angle in radians. The ring is already a rectangle at 30
    // degrees, so its corners must survive.
    RectifyPolygon(ring, m, z, a);
    ASSERT_EQ(ring.size(), 4u);
    const TModelPoint expected[] = {rotated(0, 0), rotated(6, 0), rotated(6, 4), rotated(0, 4)};
    for (const TModelPoint& e : expected) {
        bool found = false;
        for (const TModelPoint& p : ring)
            found = found || (std::fabs(p.X - e.X) < 1e-9 && std::fabs(p.Y - e.Y) < 1e-9);
        EXPECT_TRUE(found) << e.X << "," << e.Y;
    }
}

TEST(RectifyPolygon, FarFromRightAnglesRaisesAndKeepsTheRing)
{
    // The corner at (10, 0) is only about 2.9 degrees wide. The empty ring of the second case
    // raises the same message.
    const TModelPointDynArray spike = {{0, 0}, {10, 0}, {0, 0.5}};
    for (int caseIndex = 0; const auto& input : {spike, TModelPointDynArray{}}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        TModelPointDynArray ring = input;
        TDoubleDynArray m, z;
        try {
            RectifyPolygon(ring, m, z, 0);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Углы заданного полигона далеки от 90 градусов");
        }
        EXPECT_EQ(ring.size(), input.size());
    }
}

} // namespace
} // namespace ovl::test
