/*
 * Fixes the rules of the integer device rectangles and the floating-point model and flat
 * rectangles: normalising, union, intersection, containment, fitting to a ratio and distance. Much
 * of it concerns the empty rectangle, which acts as the neutral element of union and, for device
 * rectangles, of intersection too. The other recurring question is whether a shared border counts,
 * and the answer depends on the operation.
 */
#include "geometry/primitives/RectMath.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

void ExpectRect(const TRect& r, const TRect& e)
{
    EXPECT_EQ(r.Left, e.Left);
    EXPECT_EQ(r.Top, e.Top);
    EXPECT_EQ(r.Right, e.Right);
    EXPECT_EQ(r.Bottom, e.Bottom);
}

TEST(DeviceRect, TwoPointsNormaliseAndCentre)
{
    ExpectRect(RectOfTwoPoints({5, 1}, {2, 9}), {2, 1, 5, 9});
    ExpectRect(RectOfTwoPoints({2, 9}, {5, 1}), {2, 1, 5, 9});
    TRect r{5, 9, 2, 1};
    // The result tells whether anything was swapped, so a second call on the same rectangle
    // returns false.
    EXPECT_TRUE(NormalizeRect(r));
    ExpectRect(r, {2, 1, 5, 9});
    EXPECT_FALSE(NormalizeRect(r));
    EXPECT_EQ(RectCenter({-3, -3, 0, 0}).X, -1); // toward zero, not floor
    // The sum of the two sides exceeds the int range, so the centre has to be found without a
    // plain int addition.
    EXPECT_EQ(RectCenter({MaxInt - 1, 0, MaxInt, 0}).X, MaxInt - 1);
    const TPoint4Array c = RectCorners({1, 2, 3, 4});
    EXPECT_EQ(c[1].X, 3);
    EXPECT_EQ(c[1].Y, 2);
    EXPECT_EQ(c[3].X, 1);
    EXPECT_EQ(c[3].Y, 4);
}

TEST(DeviceRect, UnionAndIntersectionWithEmptyAndTouching)
{
    const TRect a{0, 0, 10, 10};
    // Sharing just the line x = 10 gives the empty rectangle, not one of zero width.
    ExpectRect(IntersectRectEx(a, {10, 0, 20, 10}), EmptyRect);
    // An empty operand means no restriction here, so the other rectangle comes back whole.
    ExpectRect(IntersectRectEx(EmptyRect, a), a);
    ExpectRect(IntersectRectEx(a, {5, -5, 15, 5}), {5, 0, 10, 5});
    ExpectRect(UnionRectEx(EmptyRect, a), a);
    ExpectRect(UnionRectEx(a, {20, 20, 30, 30}), {0, 0, 30, 30});
    EXPECT_TRUE(RectInRect(a, a));
    // The right and bottom borders belong to the rectangle.
    EXPECT_TRUE(PointInRect({10, 10}, a));
    EXPECT_FALSE(DoublePointInRect({10.5, 5}, a));
    const TPoint pts[] = {{3, 8}, {-1, 4}, {6, 2}};
    ExpectRect(DevicePointsBounds(pts, 3), {-1, 2, 6, 8});
    ExpectRect(DevicePointsBounds(pts, 0), EmptyRect);
}

TEST(DeviceRect, FitRectToAspectKeepsTheDragDirection)
{
    // Left and Top stay put while Right and Bottom move; w and h are the client size, from which 4
    // is taken on each axis before the ratio is formed.
    struct Case {
        TRect in;
        int w, h;
        TRect out;
    };
    // Client area 104 x 54: the inner ratio is 100 : 50.
    const Case cases[] = {
        {{0, 0, 100, 10}, 104, 54, {0, 0, 100, 50}},   // wider than the area: height follows
        {{0, 0, 100, -10}, 104, 54, {0, 0, 100, -50}}, // dragged upwards stays upwards
        {{0, 0, 10, 40}, 104, 54, {0, 0, 80, 40}},     // taller: width follows
        {{0, 0, -10, 40}, 104, 54, {0, 0, -80, 40}},   // dragged left stays left
        {{0, 0, 40, -40}, 104, 54, {0, 0, 80, -40}},
        {{0, 0, 1, 40}, 104, 54, {0, 0, 0, 1}},    // too thin
        {{5, 6, 40, 40}, 4, 54, {5, 6, 5, 7}},     // client too small
        {{0, 0, 10, 40}, 105, 54, {0, 0, 81, 40}}, // 80.8 rounds to 81
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.Right << "," << c.in.Bottom << " w=" << c.w);
        ExpectRect(FitRectToAspect(c.in, c.w, c.h), c.out);
    }
}

TEST(DeviceRect, FitRectToRatioAnchors)
{
    // pos 4 is the bottom-right handle: anchor 2 keeps (Xmin, Ymin), the top-left.
    TRect r{0, 0, 40, 40};
    // The short direction grows instead of the long one shrinking: 40 x 40 at 2 : 1 becomes 80 x
    // 40.
    FitRectToRatio(r, 4, 2, 1);
    ExpectRect(r, {0, 0, 80, 40});
    r = {0, 0, 40, 40};
    FitRectToRatio(r, 0, 2, 1); // top-left handle: the bottom-right stays
    ExpectRect(r, {-40, 0, 40, 40});
    r = {0, 0, 40, 40};
    FitRectToRatio(r, 0, 1, 2);
    ExpectRect(r, {0, -40, 40, 40});
    r = {0, 0, 40, 40};
    // A position that is no handle leaves the rectangle as it was.
    FitRectToRatio(r, 9, 2, 1);
    ExpectRect(r, {0, 0, 40, 40});
    TDoubleRect d{0, 10, 40, 0};
    // Position -1 keeps the centre (20, 5) and the sum of the sides: 40 + 10 at 1 : 1 becomes 25 x
    // 25.
    FitDoubleRectToRatio(d, -1, 1, 1);
    EXPECT_TRUE(SameModelRect(d, TDoubleRect{7.5, 17.5, 32.5, -7.5}));
    d = {0, 10, 40, 0};
    // A zero in the ratio changes nothing.
    FitDoubleRectToRatio(d, 3, 2, 0);
    EXPECT_TRUE(SameModelRect(d, TDoubleRect{0, 10, 40, 0}));
}

TEST(DoubleRect, IncludeUnionAndEnlargement)
{
    const TModelRect r = ModelRect(0, 0, 10, 5);
    EXPECT_TRUE(SameModelRect(UnionModelRect(EmptyModelRect, r), r));
    EXPECT_TRUE(SameModelRect(UnionModelRect(r, EmptyModelRect), r));
    EXPECT_TRUE(SameModelRect(IncludeModelPoint(EmptyModelRect, {3, 4}), ModelPointToRect({3, 4})));
    // An undefined point is skipped, so it cannot spoil the bounds.
    EXPECT_TRUE(SameModelRect(IncludeModelPoint(r, UndefinedModelPoint), r));
    EXPECT_TRUE(SameModelRect(IncludeModelPoint(r, {-2, 7}), ModelRect(-2, 0, 10, 7)));
    // The enlargement is the area added by the union: 20 x 5 less 10 x 5 is 50.
    EXPECT_DOUBLE_EQ(ModelRectEnlargement(r, ModelRect(5, 0, 20, 5)), 50);
    EXPECT_DOUBLE_EQ(ModelRectEnlargement(EmptyModelRect, r), 50);
    EXPECT_EQ(ModelRectEnlargement(r, EmptyModelRect), 0);
    EXPECT_EQ(FlatRectArea(EmptyFlatRect), 0);
    TFlatRect f{3, 1, 1, 4};
    EXPECT_TRUE(NormalizeFlatRect(f));
    EXPECT_TRUE(SameModelRect(f, FlatRect(1, 1, 3, 4)));
    // The factor applies to each side separately: 0.1 of width 10 moves left and right by 1, 0.1
    // of height 20 moves the others by 2.
    EXPECT_TRUE(
        SameModelRect(InflateFlatRectRel(FlatRect(0, 0, 10, 20), 0.1), FlatRect(-1, -2, 11, 22)));
}

TEST(DoubleRect, RelationModes)
{
    const TModelRect a = ModelRect(0, 0, 10, 10);
    const TModelRect touching = ModelRect(10, 0, 20, 10);
    struct Case {
        TModelRect b;
        TRectInRectMode mode;
        bool result;
    };
    // The modes ask about a relative to b. The strong mode refuses shared borders, and
    // intersecting needs a common interior, while touching is content with a common border.
    const Case cases[] = {
        {a, rrmInside, true},
        {a, rrmInsideStrong, false},
        {a, rrmIntersect, true},
        {a, rrmTouch, true},
        {touching, rrmIntersect, false},
        {touching, rrmTouch, true},
        {ModelRect(-1, -1, 11, 11), rrmInsideStrong, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(RectInRectMode(a, c.b, c.mode), c.result) << c.mode;
    }
    EXPECT_FALSE(ModelRectsIntersect(a, touching, false));
    EXPECT_TRUE(ModelRectsIntersect(a, touching, true));
    // A gap of 1e-14 is within the comparison tolerance and still counts as touching.
    EXPECT_TRUE(ModelRectsIntersect(a, ModelRect(10 + 1e-14, 0, 20, 10), true));
}

TEST(DoubleRect, BoundsOfPointsAndParts)
{
    EXPECT_TRUE(IsEmptyModelRect(ModelRectOfPoints(nullptr, 0)));
    EXPECT_TRUE(IsEmptyModelRect(ModelRectOfParts({})));
    // The empty first part must add nothing; the others give x from -4 to 3 and y from -1 to 2.
    const TModelPointDynMatrix parts = {{}, {{1, 2}, {3, -1}}, {{-4, 0}}};
    EXPECT_TRUE(SameModelRect(ModelRectOfParts(parts), ModelRect(-4, -1, 3, 2)));
}

TEST(DoubleRect, DistanceToTheOutline)
{
    const TModelRect r = ModelRect(0, 0, 10, 10);
    // The last argument is returned for points inside or on the border; outside, the distance to
    // the nearest side or corner is. From (13, 14) the corner is 3 and 4 away, giving 5.
    EXPECT_EQ(ModelRectDistance({5, 5}, r, -7), -7);
    EXPECT_EQ(ModelRectDistance({10, 5}, r, -7), -7);
    EXPECT_DOUBLE_EQ(ModelRectDistance({15, 5}, r, -7), 5);
    EXPECT_DOUBLE_EQ(ModelRectDistance({13, 14}, r, -7), 5);
    EXPECT_DOUBLE_EQ(DeviceRectDistance({5, -3}, TRect{0, 0, 10, 10}, 0), 3);
    EXPECT_TRUE(PointNearModelRect({10.5, 5}, r, 1));
}

} // namespace
} // namespace ovl::test
