/*
 * Drives the factory functions with tables of type codes and expected results, from plain creation
 * by code to ellipses, rectangles, hulls and the interpolation of values along points. Each table
 * runs in a loop under SCOPED_TRACE, so a failure names its row. A code is a whole byte: the low
 * seven bits pick the class, and whether the high bit is tolerated depends on the factory.
 * Refusals are read through ErrorOf. Figures are made without an owner except in the first test,
 * which also checks that the owner's undo manager reaches them.
 */
#include "shapes/figures/ShapeFactories.h"

#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace ovl::test {
namespace {

TEST(ShapeFactories, CreateShapeByTypeMakesTheClassOfTheLowBits)
{
    // Code goes in as a whole byte, and ShapeType is what remains after Code & 0x7F: 0x83 gives 3,
    // 0xA8 gives 40 and 0xA0 gives 32. Rows 3 and 0x83 therefore expect the same class.
    struct TCase {
        int Code;
        const char* ClassName;
        int ShapeType;
    } const Cases[] = {
        {1, "TShapePoint", 1},
        {11, "TShapePointMZ", 11},
        {21, "TShapePointM", 21},
        {31, "TShapePoint_Z", 31},
        {3, "TShapePolyline", 3},
        {0x83, "TShapePolyline", 3},
        {5, "TShapePolygon", 5},
        {13, "TShapePolylineMZ", 13},
        {15, "TShapePolygonMZ", 15},
        {23, "TShapePolylineM", 23},
        {25, "TShapePolygonM", 25},
        {33, "TShapePolyline_Z", 33},
        {35, "TShapePolygon_Z", 35},
        {8, "TShapeMultipoint", 8},
        {0x88, "TShapeMultipoint", 8},
        {18, "TShapeMultipointMZ", 18},
        {28, "TShapeMultipointM", 28},
        {38, "TShapeMultipoint_Z", 38},
        {2, "TShapeLinestring", 2},
        {12, "TShapeLinestringMZ", 12},
        {22, "TShapeLinestringM", 22},
        {32, "TShapeLinestring_Z", 32},
        {6, "TShapeMultiPolygon", 6},
        {16, "TShapeMultiPolygonMZ", 16},
        {26, "TShapeMultiPolygonM", 26},
        {36, "TShapeMultiPolygon_Z", 36},
        {9, "TShapeCollection", 9},
        {19, "TShapeCollectionMZ", 19},
        {29, "TShapeCollectionM", 29},
        {39, "TShapeCollection_Z", 39},
        {40, "TShapeCollectionAny", 40},
        {0xA8, "TShapeCollectionAny", 40},
        {0xA0, "TShapeLinestring_Z", 32},
    };
    // Declared outside the loop so that it outlives the figures, which refer to its undo manager.
    TShapeOwner Owner;
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Code);
        auto Figure = CreateShapeByType(static_cast<TShapeType>(c.Code), &Owner);
        ASSERT_TRUE(Figure);
        EXPECT_EQ(Figure->ClassType()->ClassName(), c.ClassName);
        EXPECT_EQ(Figure->GetShapeType(), c.ShapeType);
        EXPECT_EQ(Figure->GetUndoManager(), &Owner.Manager);
    }
    // Gaps between the accepted codes, the first code past 40, and bytes that land in a gap once
    // the high bit is dropped: 0x80 becomes 0, 0x84 becomes 4 and 0xFF becomes 127.
    for (int Code : {0, 4, 7, 10, 14, 17, 20, 24, 27, 30, 34, 37, 41, 0x80, 0x84, 0xFF}) {
        SCOPED_TRACE(Code);
        EXPECT_EQ(ErrorOf([&] { CreateShapeByType(static_cast<TShapeType>(Code), nullptr); }),
                  SShapeUnsupportedFormat);
    }
}

// The narrower factories: which whole bytes each accepts.
TEST(ShapeFactories, KindFactoriesAcceptTheirCodes)
{
    using TFactory = std::function<TShapeFigure*(TShapeType)>;
    // Each lambda releases the figure to a raw pointer, so one function signature serves all four
    // factories and the caller owns the result. The high bit separates them: 0x83 passes the
    // multipart factory but not the polyline one, and 0x88 is refused as a multipoint although 8
    // is accepted.
    struct TCase {
        const char* Name;
        TFactory Create;
        std::vector<int> Accepted, Refused;
    } const Cases[] = {
        {"multipoint",
         [](TShapeType c) { return CreateMultipointByType(c, nullptr).release(); },
         {8, 18, 28, 38},
         {0x88, 0x92, 3, 1, 9}},
        {"multipart",
         [](TShapeType c) { return CreateMultipartByType(c, nullptr).release(); },
         {3, 5, 13, 15, 23, 25, 33, 35, 0x83, 0x85},
         {1, 2, 8, 9, 0}},
        {"polyline",
         [](TShapeType c) { return CreatePolylineByType(c, nullptr).release(); },
         {3, 13, 23, 33},
         {0x83, 5, 15, 2}},
        {"polygon",
         [](TShapeType c) { return CreatePolygonByType(c, nullptr).release(); },
         {5, 15, 25, 35},
         {0x85, 3, 35 + 0x80, 6}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        for (int Code : c.Accepted) {
            SCOPED_TRACE(Code);
            std::unique_ptr<TShapeFigure> Figure(c.Create(static_cast<TShapeType>(Code)));
            // The high bit is not kept in the figure: 0x85 is accepted by the multipart factory
            // and reads back as 5.
            EXPECT_EQ(Figure->GetShapeType(), Code & 0x7F);
        }
        for (int Code : c.Refused) {
            SCOPED_TRACE(Code);
            // The delete matters only if a factory wrongly accepts the code: the figure is then
            // freed and the comparison still fails.
            EXPECT_EQ(ErrorOf([&] { delete c.Create(static_cast<TShapeType>(Code)); }),
                      SShapeUnsupportedFormat);
        }
    }
}

// Allows for rounding in computed ellipse points, separately on each axis. A NaN coordinate fails,
// because its comparison is false.
bool Near(const TModelPoint& A, const TModelPoint& B)
{
    return std::abs(A.X - B.X) < 1e-12 && std::abs(A.Y - B.Y) < 1e-12;
}

TEST(ShapeFactories, EllipsePointsRunClockwiseFromTheEast)
{
    // N below 1 falls back to 90 points. A polyline needs one more to come back to its start, so 0
    // with code 3 gives 91, 4 with code 33 gives 5, and 1 with code 3 gives 2.
    struct TCase {
        int N, Code, Points;
    } const Cases[] = {
        {0, 5, 90}, {0, 3, 91}, {-5, 15, 90}, {4, 5, 4}, {4, 33, 5}, {1, 3, 2},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.N << " " << c.Code);
        auto f = CreateEllipseShape(c.N, static_cast<TShapeType>(c.Code), nullptr, 10, 20, 4, 2);
        EXPECT_EQ(f->GetShapeType(), c.Code);
        ASSERT_EQ(f->PartNumber(), 1);
        ASSERT_EQ(f->PartPointNumber(0), c.Points);
        EXPECT_TRUE(Near(f->GetPoint(0, 0), {14, 20}));
        if (IsPolylineShapeType(static_cast<TShapeType>(c.Code))) {
            // Compared exactly, not with Near: the closing point has to repeat the first one bit
            // for bit.
            EXPECT_EQ(XY(f->LastPoint()), XY(f->GetPoint(0, 0)));
        }
        if (f->HasZ()) {
            // The zeros cover the closing point as well, so the row with code 33 expects five
            // heights for N = 4.
            EXPECT_EQ(f->GetAllZsFlat(), TDoubleDynArray(c.Points, 0.0));
        }
    }
    // Four points: east, south, west, north.
    auto f = CreateEllipseShape(4, 5, nullptr, 10, 20, 4, 2);
    // Centre (10, 20) with half axes 4 and 2 gives 10 + 4 = 14 for the east point and 20 - 2 = 18
    // for the south one.
    const TModelPoint Expected[] = {{14, 20}, {10, 18}, {6, 20}, {10, 22}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(f->GetPoint(0, i), Expected[i])) << i;
    EXPECT_TRUE(f->IsClockwisePointOrder());
    // Code 8 is a multipoint, which CreateShapeByType accepts but which is no outline for an
    // ellipse.
    EXPECT_EQ(ErrorOf([] { CreateEllipseShape(4, 8, nullptr, 0, 0, 1, 1); }),
              SShapeUnsupportedFormat);
}

TEST(ShapeFactories, RectangleStartsUpperLeftAndRunsClockwise)
{
    const TModelRect R{0, 10, 20, 0}; // Xmin, Ymax, Xmax, Ymin
    // N is the number of extra points inside each side, and a negative N counts as 0. With N = 1
    // the top side from (0, 10) to (20, 10) gains (10, 10) and the right side gains (20, 5).
    // Polyline codes 3 and 13 end on the first corner again, polygon codes 5 and 25 do not.
    struct TCase {
        int N, Code;
        TModelPointDynArray Points;
    } const Cases[] = {
        {0, 5, {{0, 10}, {20, 10}, {20, 0}, {0, 0}}},
        {-3, 5, {{0, 10}, {20, 10}, {20, 0}, {0, 0}}},
        {0, 3, {{0, 10}, {20, 10}, {20, 0}, {0, 0}, {0, 10}}},
        {1, 25, {{0, 10}, {10, 10}, {20, 10}, {20, 5}, {20, 0}, {10, 0}, {0, 0}, {0, 5}}},
        {1, 13, {{0, 10}, {10, 10}, {20, 10}, {20, 5}, {20, 0}, {10, 0}, {0, 0}, {0, 5}, {0, 10}}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.N << " " << c.Code);
        auto f = CreateRectangleShape(R, c.N, static_cast<TShapeType>(c.Code), nullptr);
        EXPECT_EQ(f->GetShapeType(), c.Code);
        // Comparing the whole matrix also proves that there is exactly one part.
        EXPECT_EQ(XY(f->GetAllPoints()), XY(TModelPointDynMatrix{c.Points}));
    }
}

TEST(ShapeFactories, HullPolygons)
{
    const TModelPointDynArray Points{{0, 0}, {1, 1}, {2, 0}, {1, 0.5}};
    auto Convex = ConvexHullPolygon(Points);
    EXPECT_EQ(Convex->GetShapeType(), 5);
    // (1, 0.5) lies inside the triangle of the other three points and drops out of the hull.
    EXPECT_EQ(XY(Convex->GetAllPoints()), XY(TModelPointDynMatrix{{{0, 0}, {1, 1}, {2, 0}}}));
    // Both ways of making the hull must agree on the points; the second argument does not alter
    // them here.
    EXPECT_EQ(XY(CreateConvexHullPolygon(Points, 7)->GetAllPoints()), XY(Convex->GetAllPoints()));

    // Round the mean (1, 0.375) every point is a vertex, ordered by angle.
    auto Star = StarHullPolygon(nullptr, Points);
    EXPECT_EQ(Star->PartNumber(), 1);
    EXPECT_EQ(Star->PartPointNumber(0), 4);
    EXPECT_EQ(XY(CreateStarHullPolygon(Points, 0)->GetAllPoints()), XY(Star->GetAllPoints()));
    const TModelPoint Centre{1, -1};
    auto Below = StarHullPolygon(&Centre, Points);
    // Seen from (1, -1), the point (2, 0) lies at 45 degrees, (1, 1) and (1, 0.5) at 90 and (0, 0)
    // at 135, so the given centre makes (2, 0) the first vertex.
    EXPECT_EQ(XY(Below->GetPoint(0, 0)), TXY(2, 0));

    // No points means no hull. Only the presence of an error is required, its text is left open.
    EXPECT_NE(ErrorOf([] { ConvexHullPolygon({}); }), "");
    EXPECT_NE(ErrorOf([] { StarHullPolygon(nullptr, {}); }), "");
}

TEST(ShapeFactories, InterpolationAlongPoints)
{
    const double Inf = std::numeric_limits<double>::infinity();
    // Values run from 1 to 5 in proportion to the distance covered: in the row "by the distance
    // along", 3 of 4 units are done at the middle point, so it gets 1 + 4 * 3 / 4 = 4. A total
    // length of zero or infinity gives no usable proportion, and three or more points then all
    // keep the start value. Two points need no proportion and take the ends even when they
    // coincide.
    struct TCase {
        const char* Name;
        TModelPointDynArray Points;
        TDoubleDynArray Expected;
    } const Cases[] = {
        {"none", {}, {}},
        {"one point takes the end value", {{1, 1}}, {5}},
        {"two apart", {{0, 0}, {3, 4}}, {1, 5}},
        {"two coincident set only the ends", {{2, 2}, {2, 2}}, {1, 5}},
        {"by the distance along", {{0, 0}, {3, 0}, {3, 1}}, {1, 4, 5}},
        {"coincident inner points", {{0, 0}, {0, 0}, {4, 0}}, {1, 1, 5}},
        {"three coincident: all start", {{2, 2}, {2, 2}, {2, 2}}, {1, 1, 1}},
        {"infinite length: all start", {{0, 0}, {Inf, 0}, {1, 0}}, {1, 1, 1}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(InterpolateValuesAlong(c.Points, 1, 5), c.Expected);
    }

    // Heights lengthen the steps: 3-4-5 vertically then a flat step of 5.
    const TModelPointDynArray Points{{0, 0}, {3, 0}, {8, 0}};
    // The middle point is 5 of 10 units along in space and gets 5; in the plane it would be 3 of
    // 8.
    EXPECT_EQ(InterpolateValuesAlong3D(Points, {0, 4, 4}, 0, 10), (TDoubleDynArray{0, 5, 10}));
    // Without any length in space every value is the start 2, and the end value 3 is not used.
    EXPECT_EQ(InterpolateValuesAlong3D({{0, 0}, {0, 0}, {0, 0}}, {0, 0, 0}, 2, 3),
              (TDoubleDynArray{2, 2, 2}));
    // Height alone counts as length: the steps are 1 and 2 of a total of 3.
    EXPECT_EQ(InterpolateValuesAlong3D({{0, 0}, {0, 0}, {0, 0}}, {0, 1, 3}, 0, 3),
              (TDoubleDynArray{0, 1, 3}));
    // Three points with two heights are refused, since each point needs its own.
    EXPECT_EQ(ErrorOf([&] {
                  InterpolateValuesAlong3D(Points, {1, 2}, 0, 1);
              }),
              SShapePointsZsMismatch);
}

} // namespace
} // namespace ovl::test
