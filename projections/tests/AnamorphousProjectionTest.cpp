/*
 * Checks a projection that shifts each point by an offset interpolated between the nodes of a
 * rectangular grid. The tests set the area, cell counts and node offsets, then compare projected
 * points, flat extents and stored items with values worked out by hand. A grid of n cells has n +
 * 1 nodes in that direction, so the last valid node index equals the count. Two helpers serve
 * them: one builds a 2 x 1 grid with known offsets, the other an opened stream without items that
 * brings out the loading defaults.
 */
#include "projections/anamorphous/AnamorphousProjection.h"

#include "projections/tests/ProjectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ovl::test {

namespace {

/// A grid over x 0..10, y 0..5 of 2 x 1 cells (5 x 5 each) whose bottom
/// nodes move by (4, 0), (1, 2) and (0, 3) from left to right.
void MakeSmallGrid(TAnamorphousProjection& p, bool flat)
{
    // The rectangle's order is Xmin, Ymax, Xmax, Ymin. Row 0 is the bottom row of nodes, at y = 0;
    // the top row keeps zero offsets, so a shift fades on the way up.
    p.SetArea({0, 5, 10, 0});
    p.SetCountX(2);
    p.SetCountY(1);
    p.SetFlatInterpolation(flat);
    p.SetOffset(1, 0, {1, 2});
    p.SetOffset(0, 0, {4, 0});
    p.SetOffset(2, 0, {0, 3});
}

// bytes stays with the caller and has to outlive the returned stream, which is built over it.
std::unique_ptr<TPropertyStreamBinary> EmptyStream(TBytesStream& bytes)
{
    auto stream = std::make_unique<TPropertyStreamBinary>(BorrowStream(bytes), "");
    stream->OpenRoot();
    return stream;
}

} // namespace

using AnamorphousProjectionTest = RememberedValuesTest;

TEST_F(AnamorphousProjectionTest, ZeroOffsetsAndDegenerateAreasAreTheIdentity)
{
    TAnamorphousProjection p;
    EXPECT_EQ(p.GetCountX(), 36);
    EXPECT_EQ(p.GetCountY(), 18);
    const std::vector<TModelPoint> points = {{0, 0},         {-180, -90}, {180, 90}, {-190, 95},
                                             {37.5, -12.25}, {500, 1},    {179.9, 0}};
    std::vector<TFlatPoint> out(points.size());
    p.Project(static_cast<int>(points.size()), points.data(), out.data());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].X, points[i].X);
        EXPECT_EQ(out[i].Y, points[i].Y);
    }

    // With one node moved, the identity below can only come from the degenerate area and not from
    // a grid of zeros.
    p.SetOffset(3, 3, {7, 7});
    // The areas have zero width, zero height and Xmin greater than Xmax, in that order.
    for (int caseIndex = 0;
         const TModelRect& area :
         {TModelRect{0, 5, 0, 0}, TModelRect{0, 5, 10, 5}, TModelRect{10, 5, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        p.SetArea(area);
        const TFlatPoint f = p.PointProject({0, 0});
        EXPECT_EQ(f.X, 0);
        EXPECT_EQ(f.Y, 0);
    }
    // Nothing is written for no points.
    TFlatPoint untouched{3, 4};
    p.Project(0, points.data(), &untouched);
    EXPECT_EQ(untouched.X, 3);
}

TEST_F(AnamorphousProjectionTest, OffsetsAreInterpolatedBetweenNodes)
{
    struct Case {
        const char* Name;
        bool Flat;
        TModelPoint P;
        TModelPoint Offset;
    };
    // The grid ends at x = 10 and its margin is one cell of 5 wide, so this is the first double
    // past the outer border at 15.
    const double next = std::nextafter(15.0, 20.0);
    // At x = 3.75 the point is t = 0.75 of the way from node 0 to node 1. Linear weights are 0.25
    // and 0.75, giving an X offset of 0.25 * 4 + 0.75 * 1 = 1.75. The smoothed weight is 0.875,
    // which equals 1 - 2 (1 - t)^2, giving 1.375; at t = 0.5 both modes agree. In the margin the
    // border's offset falls to zero over one cell: x = -2.5 is half way out and keeps half of (4,
    // 0).
    const Case cases[] = {
        {"on a node", false, {5, 0}, {1, 2}},
        {"half way, smoothed", false, {2.5, 0}, {2.5, 1}},
        {"half way, linear", true, {2.5, 0}, {2.5, 1}},
        {"quarter, smoothed", false, {3.75, 0}, {0.125 * 4 + 0.875 * 1, 0.875 * 2}},
        {"quarter, linear", true, {3.75, 0}, {0.25 * 4 + 0.75 * 1, 0.75 * 2}},
        {"half way up", true, {5, 2.5}, {0.5, 1}},
        {"left margin fades", true, {-2.5, 0}, {2, 0}},
        {"top margin fades", true, {5, 7.5}, {0, 0}},
        {"bottom margin fades", true, {5, -2.5}, {0.5, 1}},
        {"right margin fades", true, {12.5, 0}, {0, 1.5}},
        {"left outer border", false, {-5, 0}, {0, 0}},
        {"right outer border", false, {15, 0}, {0, 0}},
        {"bottom outer border", false, {5, -5}, {0, 0}},
        {"beyond the right border", false, {next, 0}, {0, 0}},
        {"NaN", false, {std::numeric_limits<double>::quiet_NaN(), 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TAnamorphousProjection p;
        MakeSmallGrid(p, c.Flat);
        const TFlatPoint f = p.PointProject(c.P);
        // NaN compares unequal to everything, so EXPECT_NEAR would fail even on the expected
        // result.
        if (std::isnan(c.P.X)) {
            EXPECT_TRUE(std::isnan(f.X));
            continue;
        }
        EXPECT_NEAR(f.X, c.P.X + c.Offset.X, 1e-12);
        EXPECT_NEAR(f.Y, c.P.Y + c.Offset.Y, 1e-12);
    }
}

TEST_F(AnamorphousProjectionTest, FlatExtentIncludesEveryCorner)
{
    TAnamorphousProjection p;
    p.SetArea({0, 5, 10, 0});
    p.SetCountX(2);
    p.SetCountY(1);
    // Node (2, 1) is the top right corner, so (10, 5) moves to (13, 9).
    p.SetOffset(2, 1, {3, 4});
    // An empty rectangle asks for the extent of the whole area.
    const TFlatRect r = p.GetFlatExtent(EmptyModelRect);
    EXPECT_EQ(r.Xmax, 13);
    EXPECT_EQ(r.Ymax, 9);
    EXPECT_EQ(r.Xmin, 0);
    EXPECT_EQ(r.Ymin, 0);
    // This part lies within the left cell, whose four nodes have zero offsets, so its extent comes
    // back unchanged.
    const TFlatRect part = p.GetFlatExtent({0, 2, 4, 0});
    EXPECT_EQ(part.Xmax, 4);
    EXPECT_EQ(part.Ymax, 2);
}

TEST_F(AnamorphousProjectionTest, CountsClampAndKeepTheOverlap)
{
    TAnamorphousProjection p;
    // Node (36, 18) is the last one of the default 36 x 18 cells.
    p.SetOffset(36, 18, {1, 1});
    p.SetOffset(2, 3, {5, 6});
    p.SetCountX(40);
    EXPECT_EQ(p.GetOffset(2, 3).X, 5);
    EXPECT_EQ(p.GetOffset(36, 18).Y, 1);
    EXPECT_EQ(p.GetOffset(40, 18).X, 0);
    // Two cells leave node columns 0 to 2, so column 2 is the last whose offsets survive the
    // shrinking.
    p.SetCountX(2);
    p.SetCountX(10);
    EXPECT_EQ(p.GetOffset(2, 3).Y, 6);
    EXPECT_EQ(p.GetOffset(3, 3).X, 0) << "dropped columns come back as zero";
    // Rows 0 to 2 remain, which makes row 3 out of range below.
    p.SetCountY(2);
    EXPECT_EQ(p.GetCountY(), 2);
    EXPECT_THROW(p.GetOffset(2, 3), EListError);
    // Counts are limited to 1..1000 instead of being refused.
    for (int caseIndex = 0; const auto& [value, clamped] : std::vector<std::pair<int, int>>{
                                {0, 1}, {-5, 1}, {1000, 1000}, {1001, 1000}}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        p.SetCountX(value);
        p.SetCountY(value);
        EXPECT_EQ(p.GetCountX(), clamped);
        EXPECT_EQ(p.GetCountY(), clamped);
    }
    p.SetCountX(3);
    p.SetCountY(3);
    for (int caseIndex = 0; const auto& [col, row] :
                            std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {4, 0}, {0, 4}}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_THROW(p.SetOffset(col, row, {1, 1}), EListError) << col << " " << row;
        EXPECT_THROW(p.GetOffset(col, row), EListError) << col << " " << row;
    }
    p.SetOffset(3, 3, {1, 1});
    // Clear zeroes the offsets but keeps the cell counts.
    p.Clear();
    EXPECT_EQ(p.GetOffset(3, 3).X, 0);
    EXPECT_EQ(p.GetCountX(), 3);
}

TEST_F(AnamorphousProjectionTest, StoredKeys)
{
    TAnamorphousProjection p;
    p.SetCountX(64);
    p.SetCountY(32);
    p.SetOffset(5, 7, {1.5, -2.5});
    TBytesStream bytes;
    {
        TPropertyStreamBinary stream(BorrowStream(bytes), "");
        p.SaveTo(stream);
        stream.OpenRoot();
        // Counts of 64 and 32 are what loading assumes when the keys are absent, so they are left
        // out of the stream.
        EXPECT_FALSE(stream.ItemExists("CountX"));
        EXPECT_FALSE(stream.ItemExists("CountY"));
        EXPECT_FALSE(stream.ItemExists("Sphere"));
        EXPECT_FALSE(stream.ItemExists("EllipsoidA"));
        EXPECT_TRUE(stream.ItemExists("Area"));
        double x = 0, y = 0;
        // The name holds the row before the column, the reverse of the SetOffset(5, 7) arguments.
        EXPECT_TRUE(stream.ReadXY("Offset_7_5", x, y));
        EXPECT_EQ(x, 1.5);
        EXPECT_EQ(y, -2.5);
        EXPECT_TRUE(stream.ItemExists("Offset_32_64"));
        // Zero offsets are stored too: 65 * 33 = 2145 nodes and the area make 2146 items.
        EXPECT_EQ(stream.Count(), 1 + 65 * 33);
    }

    // An empty stream gives 64 x 32 zero offsets, not the constructor's grid.
    TAnamorphousProjection loaded;
    // A nonzero offset beforehand shows that loading clears the old grid; the area, in contrast,
    // keeps its value when its key is absent.
    loaded.SetOffset(1, 1, {9, 9});
    const TModelRect area = loaded.Area();
    TBytesStream empty;
    // The temporary stream lives until the end of this statement, long enough for the load.
    loaded.LoadFrom(*EmptyStream(empty));
    EXPECT_EQ(loaded.GetCountX(), 64);
    EXPECT_EQ(loaded.GetCountY(), 32);
    EXPECT_EQ(loaded.GetOffset(1, 1).X, 0);
    EXPECT_EQ(loaded.Area().Xmax, area.Xmax);

    p.SetCountX(3);
    p.SetCountY(2);
    p.SetArea({-10, 20, 30, -40});
    p.SetOffset(3, 2, {0.25, 0.5});
    std::unique_ptr<TProjection> copy = p.Copy();
    const auto& c = static_cast<const TAnamorphousProjection&>(*copy);
    EXPECT_EQ(c.GetCountX(), 3);
    EXPECT_EQ(c.GetCountY(), 2);
    EXPECT_EQ(c.Area().Ymin, -40);
    EXPECT_EQ(c.GetOffset(3, 2).Y, 0.5);
    EXPECT_TRUE(c.IsEqualTo(&p));
}

TEST_F(AnamorphousProjectionTest, RowsSetTheGridWithoutRemembering)
{
    TAnamorphousProjection p;
    p.SetProperty(ProjectionPropertyId(ppCountX), 4);
    p.SetProperty(ProjectionPropertyId(ppCountY), 2000);
    p.SetProperty(ProjectionPropertyId(ppFlatInterpolation), 1);
    p.SetProperty(ProjectionPropertyId(static_cast<TProjectionPropertyIndex>(ppAreaXmin + 1)), 50);
    p.SetProperty(ProjectionPropertyId(ppAreaYmax), 60);
    // The index packs the node as column + row * 65536, so column 3 of row 7 is 458755.
    p.SetOffsetProperty(ProjectionPropertyId(ppOffsetX), 3 + 7 * 65536, 1.25);
    p.SetOffsetProperty(ProjectionPropertyId(ppOffsetY), 3 + 7 * 65536, -1.5);
    EXPECT_EQ(p.GetCountX(), 4);
    EXPECT_EQ(p.GetCountY(), 1000);
    EXPECT_TRUE(p.FlatInterpolation());
    EXPECT_EQ(p.Area().Xmax, 50);
    EXPECT_EQ(p.Area().Ymax, 60);
    EXPECT_EQ(p.GetOffset(3, 7).X, 1.25);
    EXPECT_EQ(p.GetOffset(3, 7).Y, -1.5);
    // Four cells end at node column 4, so column 5 is refused.
    EXPECT_THROW(p.SetOffsetProperty(ProjectionPropertyId(ppOffsetX), 5 + 7 * 65536, 1),
                 EListError);

    // A new object still has the constructor's values, so none of the rows set above carried over
    // to it.
    const TAnamorphousProjection fresh;
    EXPECT_EQ(fresh.GetCountX(), 36);
    EXPECT_EQ(fresh.GetCountY(), 18);
    EXPECT_FALSE(fresh.FlatInterpolation());
    EXPECT_EQ(fresh.Area().Xmax, 180);
}

TEST_F(AnamorphousProjectionTest, CalculateCallsTheHookWhenAssigned)
{
    TAnamorphousProjection p;
    // No hook is assigned yet, and the call must simply return.
    p.CalculateDialog(nullptr);
    int calls = 0;
    TAnamorphousProjection* seen = nullptr;
    AnamorphousCalculateHook() = [&](TAnamorphousProjection& projection, TObject*) {
        ++calls;
        seen = &projection;
    };
    p.CalculateDialog(nullptr);
    // The hook outlives this test while its lambda refers to local variables, so it has to be
    // reset before they go out of scope.
    AnamorphousCalculateHook() = nullptr;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, &p);
}

} // namespace ovl::test
