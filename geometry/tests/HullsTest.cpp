/*
 * Tests the convex hull and the star-shaped ordering of a point set on small inputs with exact
 * expected lists. Order and starting point are part of the result, so lists are compared index by
 * index.
 */
#include "geometry/primitives/Hulls.h"

#include "geometry/primitives/Polygons.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

void ExpectPoints(const TModelPointDynArray& actual, const TModelPointDynArray& expected)
{
    // Stops this helper before a shorter list is read past its end; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(SameModelPoint(actual[i], expected[i]))
            << i << ": " << actual[i].X << "," << actual[i].Y;
    }
}

TEST(ConvexHull, ClockwiseFromTheLeftmostPoint)
{
    struct Case {
        const char* name;
        TModelPointDynArray input, hull;
    };
    // A hull has at least three entries, so degenerate input is padded: the collinear case repeats
    // its first point, the two-point case its last. Such flat rings have zero area, which
    // IsClockwisePoints accepts as clockwise.
    const Case cases[] = {
        {"inner point dropped", {{0, 0}, {1, 1}, {2, 0}, {1, 0.5}}, {{0, 0}, {1, 1}, {2, 0}}},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {2, 0}, {0, 0}}},
        {"one point", {{3, 4}}, {{3, 4}, {3, 4}, {3, 4}}},
        {"two points", {{3, 4}, {5, 6}}, {{3, 4}, {5, 6}, {5, 6}}},
        // Points of equal X must not lose the corner (0, 0).
        {"equal X", {{0, 1}, {0, 0}, {0, 2}, {1, 1}}, {{0, 0}, {0, 2}, {1, 1}}},
        {"square with duplicates and centre",
         {{2, 2}, {0, 0}, {2, 0}, {1, 1}, {0, 2}, {0, 0}, {1, 0}},
         {{0, 0}, {0, 2}, {2, 2}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TModelPointDynArray hull = BuildConvexHull(c.input.data(), int(c.input.size()));
        ExpectPoints(hull, c.hull);
        EXPECT_TRUE(IsClockwisePoints(hull.data(), int(hull.size())));
    }
}

TEST(ConvexHull, EmptySetRaises)
{
    // The pointer is valid, so the zero count alone must raise.
    const TModelPoint p{0, 0};
    try {
        BuildConvexHull(&p, 0);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Неверное количество точек для построения оболочки");
    }
    EXPECT_THROW(BuildStarHull(nullptr, &p, 0), Exception);
}

TEST(StarHull, SortsByDirectionFromTheCentre)
{
    const TModelPointDynArray input = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {2, 2}};
    const TModelPoint centre{0, 0};
    ExpectPoints(BuildStarHull(&centre, input.data(), 5),
                 {{1, 0}, {2, 2}, {0, 1}, {-1, 0}, {0, -1}});
    // Without a centre the mean (0.4, 0.4) is used: (2, 2) then lies at 45 degrees.
    const TModelPointDynArray hull = BuildStarHull(nullptr, input.data(), 5);
    ASSERT_EQ(hull.size(), 5u);
    // Seen from the mean, (1, 0) lies in direction (0.6, -0.4), below the X axis, so it no longer
    // comes first.
    EXPECT_TRUE(SameModelPoint(hull[0], {2, 2}));
    ExpectPoints(BuildStarHull(nullptr, input.data(), 2), {{1, 0}, {-1, 0}, {-1, 0}});
}

} // namespace
} // namespace ovl::test
