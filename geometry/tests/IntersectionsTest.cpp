#include "geometry/Intersections.h"

#include "geometry/records/GeometryTypes.h"
#include "platform/rtl/Rounding.h"

#include <gtest/gtest.h>

#include <limits>

namespace ovl::test {
namespace {

TEST(SegmentTests, CrossMeetAndTouch)
{
    struct Case {
        const char* name;
        TModelPoint a1, a2, b1, b2;
        bool cross, meet, touch;
    };
    const Case cases[] = {
        {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true, true},
        {"shared end", {0, 0}, {1, 0}, {1, 0}, {1, 1}, false, false, true},
        {"end on the other", {0, 0}, {2, 0}, {1, 0}, {1, 1}, false, false, true},
        {"apart", {0, 0}, {1, 0}, {2, 1}, {3, 1}, false, false, false},
        {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, false, true},
        {"collinear, second inside the first", {0, 0}, {4, 0}, {1, 0}, {2, 0}, false, false, true},
        {"collinear, first inside the second", {1, 0}, {2, 0}, {0, 0}, {4, 0}, false, false, true},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false, false, false},
        {"line would cross, segment stops short",
         {0, 0},
         {1, 1},
         {0, 3},
         {3, 0},
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SegmentsCross(c.a1, c.a2, c.b1, c.b2), c.cross);
        EXPECT_EQ(SegmentsMeet(c.a1, c.a2, c.b1, c.b2, false), c.meet);
        EXPECT_EQ(SegmentsMeet(c.a1, c.a2, c.b1, c.b2, true), c.touch);
    }
}

TEST(LineTests, LineAgainstSegment)
{
    EXPECT_TRUE(LineMeetsSegment({0, 0}, {1, 0}, {5, -1}, {5, 1}));
    EXPECT_TRUE(LineMeetsSegment({0, 0}, {1, 0}, {5, 0}, {5, 1})); // end on the line
    EXPECT_FALSE(LineCrossesSegment({0, 0}, {1, 0}, {5, 0}, {5, 1}));
    EXPECT_TRUE(LineCrossesSegment({0, 0}, {1, 0}, {5, -1}, {5, 1}));
    EXPECT_FALSE(LineMeetsSegment({0, 0}, {1, 0}, {5, 1}, {6, 2}));
}

TEST(LineTests, LineIntersectionPointsAndFailures)
{
    struct Case {
        TModelPoint a1, a2, b1, b2, p;
    };
    const Case cases[] = {
        {{0, 3}, {10, 3}, {4, -5}, {4, 5}, {4, 3}}, // horizontal with vertical
        {{4, -5}, {4, 5}, {0, 3}, {10, 3}, {4, 3}},
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, {1, 1}},
        {{0, 0}, {1, 1}, {10, 0}, {11, 2}, {20, 20}}, // beyond both segments
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameModelPoint(LineIntersection(c.a1, c.a2, c.b1, c.b2), c.p));
    EXPECT_THROW(LineIntersection({0, 0}, {1, 1}, {0, 1}, {1, 2}), EParallelLines);
    EXPECT_THROW(LineIntersection({0, 1}, {5, 1}, {0, 2}, {4, 2}), EParallelLines);
    EXPECT_THROW(LineXAtY({0, 1}, {5, 1}, 3), EParallelLines);
    EXPECT_DOUBLE_EQ(LineXAtY({0, 0}, {2, 4}, 1), 0.5);

    // An overflowing slope is a failure, not the midpoint of A1A2.
    const double big = std::numeric_limits<double>::max();
    EXPECT_THROW(LineIntersection({-big, 1}, {big, 2}, {0, 0}, {1, 3}), EInvalidOp);
    TModelPoint p{7, 7};
    EXPECT_FALSE(TryLineIntersection({-big, 1}, {big, 2}, {0, 0}, {1, 3}, p));
    EXPECT_TRUE(SameModelPoint(p, {7, 7}));
    EXPECT_FALSE(LineIntersectionOrUndefined({0, 0}, {1, 1}, {0, 1}, {1, 2}, p));
    EXPECT_TRUE(IsUndefinedPoint(p));
    EXPECT_TRUE(LineIntersectionOrUndefined({0, 0}, {2, 2}, {0, 2}, {2, 0}, p));
    EXPECT_TRUE(SameModelPoint(p, {1, 1}));
}

TEST(LineTests, SegmentAndLineSegmentIntersection)
{
    TModelPoint p;
    EXPECT_TRUE(SegmentIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0}, p));
    EXPECT_TRUE(SameModelPoint(p, {1, 1}));
    EXPECT_FALSE(SegmentIntersection({0, 0}, {1, 1}, {10, 0}, {11, 2}, p));
    EXPECT_TRUE(LineSegmentIntersection({0, 0}, {1, 1}, {3, 0}, {3, 5}, p));
    EXPECT_TRUE(SameModelPoint(p, {3, 3}));
    EXPECT_FALSE(LineSegmentIntersection({0, 0}, {1, 1}, {3, 0}, {4, 0}, p));
}

const TModelPointDynArray Square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

TEST(CrossingTests, SegmentAgainstPartsAndRects)
{
    const TModelPoint lines[] = {{0, 0}, {10, 0}, {0, 5}, {10, 5}};
    const int counts[] = {2, 2};
    EXPECT_TRUE(SegmentCrossesParts({5, -1}, {5, 4}, lines, counts, 2, false));
    EXPECT_FALSE(SegmentCrossesParts({5, 1}, {5, 4}, lines, counts, 2, false));
    // Only the closing edge (10,0)->(0,0) lies in the way.
    const TModelPoint open[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const int four[] = {4};
    EXPECT_FALSE(SegmentCrossesParts({5, -1}, {5, 1}, open, four, 1, false));
    EXPECT_TRUE(SegmentCrossesRings({5, -1}, {5, 1}, open, four, 1));
    EXPECT_TRUE(SegmentCrossesMatrix({5, -1}, {5, 1}, {Square}, true));
    EXPECT_FALSE(SegmentCrossesMatrix({5, -1}, {5, 1}, {Square}, false));
    EXPECT_TRUE(SegmentCrossesRect({5, 5}, {15, 5}, ModelRect(0, 0, 10, 10)));
    EXPECT_FALSE(SegmentCrossesRect({2, 2}, {3, 3}, ModelRect(0, 0, 10, 10)));
}

TEST(CrossingTests, PolylinesAndContainment)
{
    const TModelPoint zigzag[] = {{2, 2}, {8, 2}, {8, 12}};
    const TModelPoint inner[] = {{2, 2}, {8, 2}, {8, 8}};
    EXPECT_TRUE(PolylineCrossesRing(zigzag, 3, false, Square.data(), 4, true));
    EXPECT_FALSE(PolylineInPolygon(zigzag, 3, Square.data(), 4));
    EXPECT_TRUE(PolylineInPolygon(inner, 3, Square.data(), 4));
    EXPECT_TRUE(PolylineInPolygon(inner, 3, true, Square.data(), 4));
    EXPECT_FALSE(PolylineInPolygon(inner, 0, Square.data(), 4));
    EXPECT_FALSE(PolylineInPolygon(inner, 3, Square.data(), 2));
    // The first point on the left edge is outside by the even-odd rule, on the
    // right edge inside.
    const TModelPoint onLeft[] = {{0, 5}, {5, 5}};
    const TModelPoint onRight[] = {{10, 5}, {5, 5}};
    EXPECT_FALSE(PolylineInPolygon(onLeft, 2, Square.data(), 4));
    EXPECT_TRUE(PolylineInPolygon(onRight, 2, Square.data(), 4));

    const int c1[] = {3}, c2[] = {2};
    const TModelPoint other[] = {{9, 9}, {9, 20}};
    EXPECT_TRUE(PolyPolylinesIntersect(zigzag, c1, 1, false, other, c2, 1, false) == false);
    const TModelPoint crossing[] = {{5, 0}, {5, 5}};
    EXPECT_TRUE(PolyPolylinesIntersect(zigzag, c1, 1, false, crossing, c2, 1, false));
}

TEST(CrossingTests, SelfIntersection)
{
    struct Case {
        const char* name;
        TModelPointDynMatrix parts;
        bool closed, touch, result;
    };
    const TModelPointDynArray bowTie = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const Case cases[] = {
        // The crossing lies between (1,0)-(0,1) and the closing edge.
        {"bow-tie ring", {bowTie}, true, false, true},
        {"bow-tie read open", {bowTie}, false, false, false},
        {"square ring", {Square}, true, true, false},
        {"triangle ring touches only adjacent edges",
         {{{0, 0}, {1, 1}, {2, 0}}},
         true,
         true,
         false},
        {"open zigzag crossing itself", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, false, false, true},
        {"two parts crossing", {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}}, false, false, true},
        {"two parts touching", {{{0, 0}, {2, 0}}, {{1, 0}, {1, 2}}}, false, true, true},
        {"two parts touching without touch",
         {{{0, 0}, {2, 0}}, {{1, 0}, {1, 2}}},
         false,
         false,
         false},
        // The second ring's closing edge (2,-1)-(2,3) is its only edge crossing
        // the first ring, once through an open edge and once through the
        // closing edge.
        {"closing edge of a later ring",
         {{{0, 0}, {0, 2}, {4, 2}, {4, 0}}, {{2, 3}, {6, 3}, {6, -1}, {2, -1}}},
         true,
         false,
         true},
        {"empty", {}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelfIntersects(c.parts, c.closed, c.touch), c.result);
    }
}

TEST(CrossingTests, SegmentsAndRectanglesAgainstAPolygon)
{
    EXPECT_TRUE(SegmentInPolygonArray({2, 2}, {8, 8}, Square));
    EXPECT_FALSE(SegmentInPolygonArray({2, 2}, {12, 8}, Square));
    EXPECT_TRUE(SegmentMeetsPolygonArray({2, 2}, {12, 8}, Square));
    EXPECT_TRUE(SegmentMeetsPolygonArray({-2, 5}, {12, 5}, Square));
    EXPECT_FALSE(SegmentMeetsPolygonArray({-2, 5}, {-1, 5}, Square));

    // An L-shaped ring: the rectangle over its notch has all corners inside the
    // bounds but one corner outside the ring.
    const TModelPointDynArray l = {{0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 5}, {10, 0}};
    EXPECT_TRUE(RectInPolygon(ModelRect(1, 1, 4, 9), l.data(), 6));
    EXPECT_FALSE(RectInPolygon(ModelRect(1, 1, 8, 8), l.data(), 6));
    EXPECT_FALSE(RectInPolygon(ModelRect(1, 1, 11, 4), l.data(), 6));
    EXPECT_TRUE(RectMeetsPolygon(ModelRect(4, 4, 8, 8), l.data(), 6, false));
    EXPECT_FALSE(RectMeetsPolygon(ModelRect(6, 6, 9, 9), l.data(), 6, false));
    EXPECT_FALSE(RectMeetsPolygon(ModelRect(20, 20, 30, 30), l.data(), 6, true));
    // The whole ring inside the rectangle.
    EXPECT_TRUE(RectMeetsPolygon(ModelRect(-5, -5, 20, 20), l.data(), 6, false));
}

} // namespace
} // namespace ovl::test
