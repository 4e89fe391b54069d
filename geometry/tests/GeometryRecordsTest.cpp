/*
 * Pins down the conventions of the basic geometry records: how close two doubles must be to count
 * as equal, which coordinates mark a point as undefined, and what makes a rectangle or
 * parallelogram empty.
 */
#include "records/GeometryRecords.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// At 1e6 a difference of 1e-7 passes and 1e-5 fails, while next to 0 the limit is a fixed 1e-12.
// Both argument orders must agree. The difference of 1.7e308 and -1.7e308 overflows to infinity
// and must still count as unequal.
TEST(Tolerance, SameDoubleIsRelativeToTheSmallerMagnitudeWithAnAbsoluteFloor)
{
    struct Case {
        double a, b;
        bool same;
    };
    const Case cases[] = {
        {1.0, 1.0 + 1e-13, true},   {1e6, 1e6 + 1e-7, true},  {1e6, 1e6 + 1e-5, false},
        {0.0, 2e-12, false},        {0.0, 1e-12, true},       {-1.0, 1.0, false},
        {1.7e308, -1.7e308, false}, {1.7e308, 1.7e308, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.same);
        EXPECT_EQ(SameDouble(c.a, c.b), c.same) << c.a << " vs " << c.b;
        EXPECT_EQ(SameDouble(c.b, c.a), c.same) << c.b << " vs " << c.a;
    }
    EXPECT_TRUE(IsZeroDouble(-1e-12));
    EXPECT_FALSE(IsZeroDouble(1.1e-12));
}

TEST(PointRecords, UndefinedWhenEitherCoordinateIs)
{
    EXPECT_TRUE(IsUndefinedPoint(ModelPoint(1.7e308, 5)));
    EXPECT_TRUE(IsUndefinedPoint(ModelPoint(5, 1.7e308)));
    EXPECT_TRUE(IsUndefinedPoint(UndefinedModelPoint));
    EXPECT_FALSE(IsUndefinedPoint(ModelPoint(1e308, 5)));
    EXPECT_TRUE(IsUndefinedPoint3D(DoublePoint3D(0, 0, 1.7e308)));
    EXPECT_FALSE(IsUndefinedPoint3D(DoublePoint3D(0, 0, 0)));
}

TEST(RectRecords, ConstructorsStoreTopLeftFirst)
{
    const TFlatRect r = FlatRect(1, 2, 3, 4);
    EXPECT_EQ(r.Xmin, 1);
    EXPECT_EQ(r.Ymax, 4);
    EXPECT_EQ(r.Xmax, 3);
    EXPECT_EQ(r.Ymin, 2);
    // The second argument is half the side: 10 - 2 = 8 and 20 + 2 = 22.
    const TModelRect sq = ModelPointSquare(ModelPoint(10, 20), 2);
    EXPECT_TRUE(SameModelRect(sq, ModelRect(8, 18, 12, 22)));
}

// Zero width or height is not empty; a rectangle with Xmax below Xmin is, as in (2, 0, 1, 0).
TEST(RectRecords, EmptinessOfDegenerateAndEmptyValues)
{
    EXPECT_FALSE(IsEmptyModelRect(ModelPointToRect(ModelPoint(3, 3))));
    EXPECT_FALSE(IsEmptyModelRect(ModelRect(0, 1, 5, 1)));
    EXPECT_TRUE(IsEmptyModelRect(EmptyModelRect));
    EXPECT_TRUE(IsEmptyModelRect(EmptyFlatRect));
    EXPECT_TRUE(IsEmptyModelRect(ModelRect(2, 0, 1, 0)));
    EXPECT_TRUE(IsEmptyRect(EmptyRect));
    EXPECT_FALSE(IsEmptyRect(Rect(0, 0, 0, 0)));
    EXPECT_TRUE(IsZeroRect(Rect(0, 0, 0, 0)));
    EXPECT_TRUE(IsEmptyParallelogram(EmptyParallelogram));
    EXPECT_FALSE(IsEmptyParallelogram(TParallelogram{}));
    EXPECT_TRUE(IsEmptyModelParallelogram(EmptyModelParallelogram));
    EXPECT_FALSE(IsEmptyModelParallelogram(TModelParallelogram{}));
}

TEST(GeometryTypes, ParallelLinesIsASilentAbortWithItsMessage)
{
    try {
        // Catching the base class also proves the derivation: an unrelated exception type would
        // escape and fail the test.
        throw EParallelLines();
    } catch (const EAbort& e) {
        EXPECT_EQ(e.Message(), "Отрезки параллельны");
    }
}

} // namespace
} // namespace ovl::test
