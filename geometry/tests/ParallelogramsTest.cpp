/*
 * Checks parallelograms stored as three corners against the values they are built from: width,
 * height, rotation, skew and mirroring. In the model type the sides meet at Corners[1]; the width
 * runs from there to Corners[2], the height to Corners[0], and the fourth corner is derived.
 * Building and decomposing must be inverse to each other, and a setter must change one value while
 * the centre stays in place.
 */
#include "geometry/primitives/Parallelograms.h"

#include <gtest/gtest.h>

#include <numbers>

namespace ovl::test {
namespace {

// Three corners fix the whole figure, so the fourth is not compared. The tolerance is absolute,
// which suits the small coordinates used here.
void ExpectCorners(const TModelParallelogram& q, const TModelParallelogram& e)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(q.Corners[i].X, e.Corners[i].X, 1e-12) << i;
        EXPECT_NEAR(q.Corners[i].Y, e.Corners[i].Y, 1e-12) << i;
    }
}

TEST(Parallelogram, BuildAndDecompose)
{
    const TModelParallelogram q = MakeModelParallelogram({0, 0}, false, 2, 1, 0, 0);
    ExpectCorners(q, {{{{0, 1}, {0, 0}, {2, 0}}}});
    const TParallelogramValues v = DecomposeParallelogram(q);
    EXPECT_DOUBLE_EQ(v.Width, 2);
    EXPECT_DOUBLE_EQ(v.Height, 1);
    EXPECT_FALSE(v.Mirrored);
    EXPECT_NEAR(v.Rotation, 0, 1e-15);
    EXPECT_NEAR(v.Skew, 0, 1e-15);

    const TModelParallelogram m = MakeModelParallelogram({0, 0}, true, 2, 1, 0, 0);
    // Mirroring points the width side towards -x, yet the rotation below still reads 0 and not pi:
    // the flip is reported by Mirrored alone.
    EXPECT_NEAR(m.Corners[2].X, -2, 1e-15);
    EXPECT_TRUE(IsParallelogramMirrored(m));
    EXPECT_NEAR(ParallelogramRotation(m), 0, 1e-12);
}

TEST(Parallelogram, RoundTripOfRotatedSkewedValues)
{
    struct Case {
        bool mirrored;
        double width, height, rotation, skew;
    };
    // Rotations come back within one positive turn: 5.5 and 3 * pi / 2 return as they are, not as
    // negative angles. The skew keeps its sign under mirroring.
    const Case cases[] = {
        {false, 3, 2, 0.7, 0.3},
        {true, 3, 2, 0.7, -0.3},
        {false, 1, 5, 5.5, 1.2},
        {true, 4, 1, 3 * std::numbers::pi / 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mirrored << " " << c.width << " " << c.height);
        const TModelParallelogram q = ModelParallelogramAroundCenter({10, -5}, c.mirrored, c.width,
                                                                     c.height, c.rotation, c.skew);
        const TParallelogramValues v = DecomposeParallelogram(q);
        EXPECT_EQ(v.Mirrored, c.mirrored);
        EXPECT_NEAR(v.Width, c.width, 1e-12);
        EXPECT_NEAR(v.Height, c.height, 1e-12);
        EXPECT_NEAR(v.Rotation, c.rotation, 1e-12);
        EXPECT_NEAR(v.Skew, c.skew, 1e-12);
        EXPECT_TRUE(SameModelPoint(ParallelogramCenter(q), {10, -5}));
        // Skew is the departure from a right angle, so the area shrinks by its cosine; at skew 0
        // it is width * height.
        EXPECT_NEAR(ParallelogramArea(q), c.width * c.height * std::cos(c.skew), 1e-12);
    }
}

TEST(Parallelogram, CollinearCornersReadAsMirrored)
{
    // Corners on one line have no turning direction, and the tie falls on the mirrored side. A
    // height side of zero length gives skew 0.
    EXPECT_TRUE(IsParallelogramMirrored({{{{0, 0}, {1, 1}, {2, 2}}}}));
    EXPECT_EQ(ParallelogramSkew({{{{0, 0}, {0, 0}, {2, 2}}}}), 0);
}

TEST(Parallelogram, SettersKeepTheCentreAndTheOtherValues)
{
    TModelParallelogram q = ModelParallelogramAroundCenter({1, 2}, false, 4, 2, 0.5, 0.2);
    SetParallelogramWidth(q, 6);
    TParallelogramValues v = DecomposeParallelogram(q);
    EXPECT_NEAR(v.Width, 6, 1e-12);
    EXPECT_NEAR(v.Height, 2, 1e-12);
    EXPECT_NEAR(v.Rotation, 0.5, 1e-12);
    EXPECT_NEAR(v.Skew, 0.2, 1e-12);
    EXPECT_TRUE(SameModelPoint(ParallelogramCenter(q), {1, 2}));
    // The setters run one after another on the same figure, so a value disturbed by a later setter
    // shows up in the readings below.
    SetParallelogramSkew(q, -0.4);
    SetParallelogramRotation(q, 2);
    SetParallelogramHeight(q, 3);
    v = DecomposeParallelogram(q);
    EXPECT_NEAR(v.Skew, -0.4, 1e-12);
    EXPECT_NEAR(v.Rotation, 2, 1e-12);
    EXPECT_NEAR(v.Height, 3, 1e-12);
    // The same value changes nothing, not even by rounding.
    const TModelParallelogram before = q;
    SetParallelogramWidth(q, 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(q.Corners[i].X, before.Corners[i].X);
        EXPECT_EQ(q.Corners[i].Y, before.Corners[i].Y);
    }
}

TEST(Parallelogram, CornersBoundsAndPoints)
{
    const TModelParallelogram q = ModelRectToParallelogram(ModelRect(0, 0, 4, 2));
    ExpectCorners(q, {{{{0, 2}, {0, 0}, {4, 0}}}});
    EXPECT_TRUE(SameModelPoint(ModelParallelogramFourthCorner(q), {4, 2}));
    EXPECT_TRUE(SameModelPoint(ParallelogramPointAt(q, 0.5, 0.5), {2, 1}));
    EXPECT_TRUE(SameModelRect(ModelParallelogramToRect(q), ModelRect(0, 0, 4, 2)));
    EXPECT_TRUE(PointInModelParallelogram(q, {1, 1}));
    EXPECT_EQ(ParallelogramDistance(q, {1, 1}, -1), -1);
    // (6, 1) lies 2 beyond the right side at x = 4.
    EXPECT_DOUBLE_EQ(ParallelogramDistance(q, {6, 1}, -1), 2);
    // This type orders its corners differently: the sides meet at Corners[0], so the fourth is (4
    // + 1 - 0, 0 + 3 - 0) = (5, 3). The model rule, first plus third minus second, would give (-3,
    // 3).
    const TParallelogramF f{{{{0, 0}, {4, 0}, {1, 3}}}};
    const TSinglePoint fourth = ParallelogramFFourthCorner(f);
    EXPECT_EQ(fourth.x, 5);
    EXPECT_EQ(fourth.y, 3);
    // The second argument is half the side: 1 around (1, 1) spans 0 to 2.
    ExpectCorners(CenteredSquareParallelogram({1, 1}, 1), {{{{0, 2}, {0, 0}, {2, 0}}}});
}

} // namespace
} // namespace ovl::test
