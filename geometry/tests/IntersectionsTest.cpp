#include "geometry/primitives/Intersections.h"

#include "platform/rtl/Rounding.h"
#include "records/GeometryTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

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
    // The answers depend on the shape, not on its size or place: tiny segments,
    // products that would overflow or underflow, far from the origin.
    struct Placement {
        double scale;
        TModelPoint offset;
    };
    const Placement placements[] = {{1, {0, 0}},           {1e-4, {0, 0}},
                                    {1e-4, {37.5, 55.25}}, {1e-13, {0, 0}},
                                    {1e300, {0, 0}},       {std::ldexp(1.0, -500), {0, 0}},
                                    {0.5, {7e6, 6e6}}};
    for (const Placement& at : placements) {
        SCOPED_TRACE(at.scale);
        auto place = [&at](const TModelPoint& p) {
            return TModelPoint{p.X * at.scale + at.offset.X, p.Y * at.scale + at.offset.Y};
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << at.scale);
            const TModelPoint a1 = place(c.a1), a2 = place(c.a2), b1 = place(c.b1),
                              b2 = place(c.b2);
            EXPECT_EQ(SegmentsCross(a1, a2, b1, b2), c.cross);
            EXPECT_EQ(SegmentsMeet(a1, a2, b1, b2, false), c.meet);
            EXPECT_EQ(SegmentsMeet(a1, a2, b1, b2, true), c.touch);
            EXPECT_EQ(SegmentsMeet(b1, b2, a1, a2, true), c.touch);
        }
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
    for (int caseIndex = 0; const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_TRUE(SameModelPoint(LineIntersection(c.a1, c.a2, c.b1, c.b2), c.p));
    }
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
        {"small bow-tie with touch",
         {{{0, 0}, {1e-4, 0}, {0, 1e-4}, {1e-4, 1e-4}}},
         true,
         true,
         true},
        {"small square with touch",
         {{{0, 0}, {0, 1e-4}, {1e-4, 1e-4}, {1e-4, 0}}},
         true,
         true,
         false},
        // Within the touching tolerance the answer for two edges may hang on
        // their order: the earlier edge is taken first.
        {"touch decided by the first edge",
         {{{1000001, 1000001.000000002}, {999999.99999999732, 1000001}},
          {{1000000.000000001, 1000000.9999999981}, {1000000.75, 1000000.2500000017}}},
         false,
         true,
         true},
        {"touch refused by the first edge",
         {{{1000000.25, 1000000.5000000017}, {999999.99999999732, 1000001}},
          {{1000001, 1000000.2500000013}, {1000000.25, 1000000.5}}},
         false,
         true,
         false},
        // The same holds for a closing edge, taken from the first point of its
        // ring to the last.
        {"touch of a closing edge refused",
         {{{1000001, 1000000.5}, {999995, 999993}, {1000001, 1000001}},
          {{1000000.9999999981, 1000000}, {1000001, 1000000.25}}},
         true,
         true,
         false},
        {"touch of a closing edge found",
         {{{1000000.999999999, 1000001},
           {999995, 999993},
           {1000000.0000000001, 1000001.0000000015}},
          {{1000000.25, 1000001}, {999999.99999999732, 1000000.749999999}}},
         true,
         true,
         true},
        {"undefined point meets nothing",
         {{{0, 0}, {2, 2}}, {{0, 2}, {NAN, 0}}},
         false,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelfIntersects(c.parts, c.closed, c.touch), c.result);
    }
}

// Every pair of non-adjacent edges, the plain way.
bool SelfIntersectsPairwise(const TModelPointDynMatrix& parts, bool closed, bool touch)
{
    struct E {
        TModelPoint a, b;
        std::size_t part, index, count;
        bool ring;
    };
    std::vector<E> edges;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& p = parts[i];
        const bool ring = closed && p.size() > 2;
        const std::size_t count = p.size() < 2 ? 0 : p.size() - 1 + (ring ? 1 : 0);
        for (std::size_t k = 0; k < count; ++k)
            edges.push_back({p[k], k + 1 < p.size() ? p[k + 1] : p.back(), i, k, count, ring});
        if (ring)
            edges.back().a = p.front();
    }
    auto finite = [](const E& e) {
        return std::isfinite(e.a.X) && std::isfinite(e.a.Y) && std::isfinite(e.b.X) &&
               std::isfinite(e.b.Y);
    };
    for (std::size_t x = 0; x < edges.size(); ++x)
        for (std::size_t y = x + 1; y < edges.size(); ++y) {
            const E &e = edges[x], &f = edges[y];
            if (!finite(e) || !finite(f))
                continue;
            if (e.part == f.part &&
                (f.index - e.index < 2 || (e.ring && e.index == 0 && f.index == e.count - 1)))
                continue;
            if (SegmentsMeet(e.a, e.b, f.a, f.b, touch))
                return true;
        }
    return false;
}

TEST(CrossingTests, SelfIntersectionAgreesWithThePairwiseScan)
{
    // Small grids give many shared points, touches and collinear overlaps.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 4);
    std::uniform_int_distribution<int> length(2, 7);
    int intersecting = 0;
    for (int round = 0; round < 3000; ++round) {
        TModelPointDynMatrix parts(std::size_t(1 + round % 2));
        for (auto& part : parts) {
            part.resize(std::size_t(length(random)));
            for (auto& p : part)
                p = {coordinate(random) * 0.25, coordinate(random) * 0.25};
        }
        const bool closed = round % 3 != 0, touch = round % 5 < 3;
        const bool expected = SelfIntersectsPairwise(parts, closed, touch);
        intersecting += expected;
        ASSERT_EQ(SelfIntersects(parts, closed, touch), expected) << "round " << round;
    }
    EXPECT_GT(intersecting, 300);
    EXPECT_LT(intersecting, 2700);
}

// The pairwise answer, once SelfIntersects has been checked to give it too.
bool CheckedPairwise(const TModelPointDynMatrix& figure, bool closed, bool touch)
{
    const bool expected = SelfIntersectsPairwise(figure, closed, touch);
    EXPECT_EQ(SelfIntersects(figure, closed, touch), expected)
        << "closed " << closed << " touch " << touch;
    return expected;
}

TEST(CrossingTests, SelfIntersectionAgreesWithThePairwiseScanAtAnyScale)
{
    // Grid figures moved and scaled so that the differences round, with ends
    // nudged by about the touching tolerance, undefined and infinite points,
    // duplicates, parts of one or two points and up to four parts.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(0, 4), length(1, 8), parts(1, 4), pick(0, 99);
    const double scales[] = {1, 3e-7, 7e5, 1e-120, 1e120};
    const double offsets[] = {0, 1e6, -3.5};
    const double nudges[] = {0, 1e-10, -1e-10, 3e-9, 1e-7};
    const double inf = std::numeric_limits<double>::infinity();
    int intersecting = 0;
    for (int round = 0; round < 6000; ++round) {
        const double scale = scales[round % 5], offset = offsets[round / 5 % 3] * scale;
        TModelPointDynMatrix figure(std::size_t(parts(random)));
        for (auto& part : figure) {
            part.resize(std::size_t(length(random)));
            for (auto& p : part) {
                const int kind = pick(random);
                if (kind < 3)
                    p = {NAN, 0};
                else if (kind < 4)
                    p = {0, kind % 2 ? inf : -inf};
                else if (kind < 5)
                    p = UndefinedModelPoint;
                else
                    p = {offset + scale * (coordinate(random) * 0.25 +
                                           nudges[std::size_t(pick(random)) % 5]),
                         offset + scale * coordinate(random) * 0.25};
            }
        }
        SCOPED_TRACE(round);
        const bool closed = pick(random) < 60, touch = pick(random) < 60;
        intersecting += CheckedPairwise(figure, closed, touch);
    }
    EXPECT_GT(intersecting, 600);
    EXPECT_LT(intersecting, 5400);
}

// A star ring of n points: every ray from the centre crosses it once, so it
// is simple; ragged radii give short chains, smooth ones long chains running
// side by side.
TModelPointDynArray StarRing(std::mt19937& random, int n, bool ragged)
{
    std::uniform_real_distribution<double> radius(800, 1000);
    TModelPointDynArray ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * i / n;
        const double r = ragged ? radius(random) : 1000 + 50 * std::sin(7 * a);
        ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return ring;
}

TEST(CrossingTests, SelfIntersectionOfLongRingsAgreesWithThePairwiseScan)
{
    // Each simple ring is spoiled in one place, so the search must reach
    // every part of the figure to answer: a vertex pushed across its
    // neighbours, one moved onto another (a touch), a vertex repeated, or a
    // second ring nested inside or laid over the first.
    std::mt19937 random(5);
    int intersecting = 0;
    for (int round = 0; round < 60; ++round) {
        const int n = 120 + round * 5;
        TModelPointDynMatrix figure{StarRing(random, n, round % 2 == 0)};
        auto& ring = figure[0];
        const std::size_t k = std::size_t(random()) % ring.size();
        switch (round % 6) {
        case 0:
            break;
        case 1:
            ring[k] = {ring[k].X * 1.3, ring[k].Y * 1.3};
            break;
        case 2:
            ring[k] = ring[(k + ring.size() / 3) % ring.size()];
            break;
        case 3:
            ring.insert(ring.begin() + std::ptrdiff_t(k), ring[k]);
            break;
        case 4: {
            TModelPointDynArray inner = StarRing(random, n / 2, false);
            for (auto& p : inner)
                p = {p.X * 0.5, p.Y * 0.5};
            figure.push_back(inner);
            break;
        }
        case 5: {
            TModelPointDynArray shifted = StarRing(random, n / 2, round % 4 == 1);
            for (auto& p : shifted)
                p.X += 300;
            figure.push_back(shifted);
            break;
        }
        }
        SCOPED_TRACE(round);
        for (const bool closed : {true, false}) {
            SCOPED_TRACE(closed);
            for (const bool touch : {true, false}) {
                SCOPED_TRACE(touch);
                intersecting += CheckedPairwise(figure, closed, touch);
            }
        }
    }
    EXPECT_GT(intersecting, 60);
    EXPECT_LT(intersecting, 180);
}

TEST(CrossingTests, SelfIntersectionOfZigzagsAgreesWithThePairwiseScan)
{
    // Zigzags head steadily along x and turn in y at every point: many short
    // chains that arrive in a few long runs, rising where a part heads right
    // and falling where it heads left. One part, heading left, dips at one
    // place to the part below (short of it, onto a corner, or across it),
    // which comes before or after it in the figure.
    const int n = 200;
    int intersecting = 0;
    for (const double dip : {0.5, 1.0, 1.5}) {
        SCOPED_TRACE(dip);
        for (const int at : {0, 8, 150, n - 2}) {
            TModelPointDynArray dipping, below, above;
            for (int i = 0; i < n; ++i) {
                dipping.push_back({double(n - 1 - i), 2.0 + (i % 2) * 0.5 - (i == at ? dip : 0)});
                below.push_back({double(i), double(i % 2)});
                above.push_back({double(n - 1 - i), 4.0 + i % 2});
            }
            SCOPED_TRACE(testing::Message() << "dip " << dip << " at " << at);
            for (int caseIndex = 0;
                 const auto& figure : {TModelPointDynMatrix{dipping, below, above},
                                       TModelPointDynMatrix{below, above, dipping}}) {
                SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
                for (const bool touch : {true, false}) {
                    SCOPED_TRACE(touch);
                    intersecting += CheckedPairwise(figure, false, touch);
                }
            }
        }
    }
    EXPECT_EQ(intersecting, 24);
}

TEST(CrossingTests, SelfIntersectionOfStackedZigzagsAgreesWithThePairwiseScan)
{
    // Rows of zigzags, heading right and left in turn, arrive as one run of
    // chains each: an odd number of runs leaves one out of a merge, and more
    // than two take merges of merged runs. The vertex of the middle row at
    // one place is moved to half a unit above the row below (clear of it),
    // onto its vertex (a touch) or half a unit below it (a crossing). The
    // figure lists the middle row first and the row below last, so that
    // their runs meet only in the last merge: a sweep in any other order
    // than that of x drops the one before the other reaches it.
    const int n = 64;
    int intersecting = 0;
    for (const int rows : {3, 5, 6, 9}) {
        for (const int at : {1, 32, n - 2}) {
            for (const double gap : {0.5, 0.0, -0.5}) {
                SCOPED_TRACE(testing::Message() << rows << " rows, gap " << gap << " at " << at);
                const TModelPointDynArray row(static_cast<std::size_t>(n));
                TModelPointDynMatrix figure(std::size_t(rows), row);
                for (int r = 0; r < rows; ++r) {
                    for (int i = 0; i < n; ++i)
                        figure[std::size_t(r)][std::size_t(i)] = {double(r % 2 ? n - 1 - i : i),
                                                                  2.0 * r + i % 2};
                }
                const int mid = rows / 2;
                const auto index = [&](int r) { return std::size_t(r % 2 ? n - 1 - at : at); };
                figure[std::size_t(mid)][index(mid)].Y =
                    figure[std::size_t(mid - 1)][index(mid - 1)].Y + gap;
                TModelPointDynMatrix listed{figure[std::size_t(mid)]};
                for (int r = 0; r < rows; ++r) {
                    if (r != mid && r != mid - 1)
                        listed.push_back(figure[std::size_t(r)]);
                }
                listed.push_back(figure[std::size_t(mid - 1)]);
                for (const bool touch : {true, false})
                    intersecting += CheckedPairwise(listed, false, touch);
            }
        }
    }
    // Per row count and place: the touch once, the crossing twice.
    EXPECT_EQ(intersecting, 4 * 3 * 3);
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
