/*
 * Checks how segments are split into short pieces when a chain of steps bends them, so that the
 * pieces follow the curve within a tolerance. The test transformator takes its steps and view from
 * public fields; points pass through the steps to flat coordinates and, for device or surface
 * output, on through the view. Affine chains keep the points they are given. The depth of
 * splitting depends on the tolerance and on how near the curve is to the view, so the tests with a
 * bend set a view as well.
 */
#include "geometry/tests/TransformTestSteps.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "geometry/transforms/TransformErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ovl::test {
namespace {

// A view of 2e6 flat units square around the test figures.
void WideView(TTestTransformator& t)
{
    t.Device = {0, 0, 100, 100};
    t.Scale = 5e-5;
    // The origin is the top left corner: x runs from -1e6 to 1e6 and y down from 1e6 to -1e6,
    // since 100 / 5e-5 = 2e6.
    t.Origin = {-1e6, 1e6};
}

// Copies the result into a vector of its own, so that the outputs of several calls can be compared
// side by side whatever the transformator does with its array.
std::vector<TFlatPoint> ToFlat(TTestTransformator& t, std::span<const TModelPoint> pts, bool closed,
                               double precision)
{
    const TFlatPoint* out = nullptr;
    int n = 0;
    t.PolyModelToFlat(pts, closed, out, n, precision);
    return {out, out + n};
}

TEST(PolySubdivision, AffineChainKeepsThePoints)
{
    TShiftStep shift(1, 2);
    TTestTransformator t;
    t.Steps = {&shift};
    const TModelPoint pts[] = {{0, 0}, {1000, 0}, {1000, 1000}};
    // Closing does not repeat the first point, so the count is three either way.
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        const TPoint* device = nullptr;
        int n = 0;
        t.PolyModelToDevice(pts, closed, device, n, 0);
        ASSERT_EQ(n, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(device[i], t.PointModelToDevice(pts[i]));
    }
}

TEST(PolySubdivision, BentSegmentsFollowTheCurve)
{
    // On the line y = 0 this step gives y = x * x / 100, so the segment becomes a parabola ending
    // at (100, 100). At x = 50 the curve is at 25 and the chord at 50, far more apart than the
    // tolerance of 1.
    TBendStep bend(100);
    TTestTransformator t;
    WideView(t);
    t.Steps = {&bend};
    const TModelPoint seg[] = {{0, 0}, {100, 0}};
    const auto flat = ToFlat(t, seg, false, 1);
    ASSERT_GT(flat.size(), 2u);
    EXPECT_TRUE(SameFlatPoint(flat.front(), {0, 0}));
    EXPECT_TRUE(SameFlatPoint(flat.back(), {100, 100}));
    for (std::size_t i = 1; i < flat.size(); ++i) {
        EXPECT_GT(flat[i].X, flat[i - 1].X); // in order, no repeats
        // Inserted points are mapped from the model segment, so they lie on the curve itself and
        // not on a chord of it.
        EXPECT_NEAR(flat[i].Y, flat[i].X * flat[i].X / 100, 1e-9);
    }
    // A coarser tolerance inserts fewer points; below 1 it counts as 1.
    EXPECT_LT(ToFlat(t, seg, false, 10).size(), flat.size());
    EXPECT_EQ(ToFlat(t, seg, false, 0).size(), flat.size());
    EXPECT_EQ(ToFlat(t, seg, false, std::nan("")).size(), flat.size());

    // A gentle bend within the tolerance inserts nothing.
    TBendStep gentle(1e6);
    // The end now rises by just 100 * 100 / 1e6 = 0.01, so the two end points suffice.
    t.Steps = {&gentle};
    EXPECT_EQ(ToFlat(t, seg, false, 1).size(), 2u);
}

TEST(PolySubdivision, DevicePrecisionIsInPixels)
{
    TBendStep bend(100);
    TTestTransformator t;
    t.Steps = {&bend};
    t.Scale = 0.1; // 10 pixels: 100 flat units
    t.Device = {0, 0, 1000, 1000};
    t.Origin = {-10, 200};
    const TModelPoint seg[] = {{0, 0}, {100, 0}};
    const TPoint* device = nullptr;
    int fine = 0, coarse = 0, zero = 0;
    // Dividing the pixel tolerance by the scale gives flat units: 0.1 / 0.1 = 1 here, 0.5 / 0.1 =
    // 5 in the next call.
    t.PolylineModelToDevice(seg, device, fine, 0.1);
    t.PolylineModelToDevice(seg, device, coarse, 0.5);
    t.PolylineModelToDevice(seg, device, zero, 0);
    EXPECT_LT(coarse, fine); // 5 flat units against 1
    EXPECT_EQ(zero, fine);   // both raised to 1 flat unit
    // Uses the pointer and the count of the same, latest call; the pointer was overwritten by each
    // call above.
    EXPECT_EQ(device[zero - 1], t.PointModelToDevice(seg[1]));

    // The surface target subdivides alike and keeps sub-pixel positions.
    const TSurfacePoint* surface = nullptr;
    int surfaceCount = 0;
    t.PolylineModelToSurface(seg, surface, surfaceCount, 0.1);
    ASSERT_EQ(surfaceCount, fine);
    const TSurfacePoint last = t.PointModelToSurface(seg[1]);
    EXPECT_DOUBLE_EQ(surface[fine - 1].X, last.X);
    EXPECT_DOUBLE_EQ(surface[fine - 1].Y, last.Y);
}

TEST(PolySubdivision, ClosedFiguresAddTheClosingSegmentOnly)
{
    TBendStep bend(100);
    TTestTransformator t;
    WideView(t);
    t.Steps = {&bend};
    const TModelPoint triangle[] = {{0, 0}, {100, 0}, {50, 50}};
    const auto open = ToFlat(t, triangle, false, 1);
    const auto closed = ToFlat(t, triangle, true, 1);
    EXPECT_GT(closed.size(), open.size());
    // The open result must be the beginning of the closed one: the segment from (50, 50) back to
    // (0, 0) just appends its inner points, and the start is not repeated at the end.
    EXPECT_TRUE(std::equal(open.begin(), open.end(), closed.begin(),
                           [](auto& a, auto& b) { return SameFlatPoint(a, b); }));
    EXPECT_FALSE(SameFlatPoint(closed.back(), closed.front()));

    const TModelPoint two[] = {{0, 0}, {100, 0}};
    // With two points the closing segment would retrace the first one, so the closed flag adds
    // nothing.
    EXPECT_EQ(ToFlat(t, two, true, 1).size(), ToFlat(t, two, false, 1).size());
}

TEST(PolySubdivision, DeepLevelsOnlyNearTheView)
{
    // With 1 the curve is y = x * x and climbs to 1e6 at x = 1000. The first view reaches from y =
    // 1.5e6 down to -5e5 and holds the whole curve.
    TBendStep bend(1);
    TTestTransformator t;
    t.Steps = {&bend};
    const TModelPoint seg[] = {{0, 0}, {1000, 0}};
    t.Device = {0, 0, 100, 100};
    t.Scale = 5e-5;
    t.Origin = {-10, 1.5e6};
    const std::size_t inView = ToFlat(t, seg, false, 1).size();
    // Moves the view far from the curve with the same tolerance, so a difference in the counts
    // comes from the view alone.
    t.Origin = {1e8, 1e8};
    const std::size_t away = ToFlat(t, seg, false, 1).size();
    // 3^5 = 243 pieces have 244 points. Such a piece is about 4.1 wide and still strays from the
    // curve by 4.1 * 4.1 / 4, about 4.2 units, so the tolerance of 1 calls for deeper levels near
    // the view.
    EXPECT_LE(away, 244u); // five levels of thirds at most
    EXPECT_GT(inView, away);
}

TEST(PolySubdivision, PartsKeepTheirCounts)
{
    TBendStep bend(100);
    TTestTransformator t;
    WideView(t);
    t.Steps = {&bend};
    // One part that splits, one that is empty, and one so short that the bend lifts its end by
    // 0.01 and inserts nothing.
    const TModelPointDynMatrix parts{{{0, 0}, {100, 0}}, {}, {{0, 10}, {1, 10}}};
    const TFlatPoint* flat = nullptr;
    const int* counts = nullptr;
    int n = 0;
    t.PolylineModelToFlat(parts, flat, counts, n, 1);
    EXPECT_GT(counts[0], 2);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 2);
    EXPECT_EQ(n, counts[0] + counts[1] + counts[2]);
    // Parts lie back to back and the empty one takes no room, so the third starts right after the
    // first.
    EXPECT_TRUE(SameFlatPoint(flat[counts[0]], {0, 10}));

    // The affine path copies the counts unchanged.
    t.Steps.clear();
    t.PolylineModelToFlat(parts, flat, counts, n, 1);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 2);

    const TModelPoint pts[] = {{0, 0}, {1, 1}};
    // The counts ask for three points where two are given.
    EXPECT_THROW(t.PolyModelToFlat(pts, std::vector<int>{3}, false, flat, counts, n, 1),
                 ETransformatorError);
    EXPECT_THROW(t.PolyModelToFlat(pts, std::vector<int>{2, -1}, false, flat, counts, n, 1),
                 ETransformatorError);
    // An empty list of counts is accepted and yields nothing, even though points are passed.
    t.PolyModelToFlat(pts, std::span<const int>(), false, flat, counts, n, 1);
    EXPECT_EQ(n, 0);
}

TEST(PolySubdivision, SegmentsAndRectangles)
{
    TBendStep bend(100);
    TTestTransformator t;
    WideView(t);
    t.Steps = {&bend};
    const TPoint* device = nullptr;
    int n = 0;
    // A segment of zero length still yields both of its ends, so the count does not drop to one.
    t.SegmentModelToDevice({5, 5}, {5, 5}, device, n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(device[0], device[1]);

    t.Steps.clear();
    t.RectModelToDevice(ModelRect(0, 0, 10, 20), device, n);
    ASSERT_EQ(n, 4);
    // The corners start at the least x and greatest y, the top left on the device; index 2 is the
    // one opposite.
    EXPECT_EQ(device[0], t.PointModelToDevice({0, 20}));
    EXPECT_EQ(device[2], t.PointModelToDevice({10, 0}));
}

TEST(PolySubdivision, UndefinedPointsAreNotSubdivided)
{
    TBendStep bend(100);
    TTestTransformator t;
    WideView(t);
    t.Steps = {&bend};
    // Both segments touch the undefined point, so neither is split, and the point keeps its place
    // in the output. Dropping it would join (0, 0) to (100, 0), a segment this bend does split.
    const TModelPoint pts[] = {{0, 0}, UndefinedModelPoint, {100, 0}};
    const auto flat = ToFlat(t, pts, false, 1);
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_TRUE(IsUndefinedPoint(flat[1]));
}

} // namespace
} // namespace ovl::test
