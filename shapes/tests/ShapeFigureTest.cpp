#include "shapes/ShapeFigure.h"

#include "shapes/ShapeError.h"
#include "shapes/ShapeMultipoint.h"
#include "shapes/ShapePoint.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(ShapeFigure, KindTestsAndCaption)
{
    TShapePointM Point(nullptr);
    TShapeLinestring_Z Line(nullptr);
    EXPECT_FALSE(IsPolygon(nullptr));
    EXPECT_FALSE(IsPoint(nullptr));
    EXPECT_TRUE(IsPoint(&Point));
    EXPECT_TRUE(IsLinestring(&Line));
    EXPECT_FALSE(IsMultipoint(&Line));
    EXPECT_EQ(Point.Caption(), "Точка с мерой");
    EXPECT_EQ(Line.Caption(), "Ломаная трёхмерная");
    EXPECT_TRUE(Point.HasM());
    EXPECT_FALSE(Point.HasZ());
}

TEST(ShapeFigure, TotalsOfPointsAndMultipoints)
{
    auto Point = TShapePointMZ::CreateNewMZ({1, 2}, 3, 4);
    TShapeMultipoint_Z Multi(nullptr);
    Multi.SetAllPointsZ({{0, 0}, {2, 0}, {4, 6}}, {1, 2, 3});
    struct TCase {
        TShapeFigure* Figure;
        int Points, Parts, MPoints, ZPoints;
    } const Cases[] = {{Point.get(), 1, 1, 1, 1}, {&Multi, 3, 1, 0, 3}};
    for (const TCase& c : Cases) {
        EXPECT_EQ(c.Figure->TotalPointNumber(), c.Points);
        EXPECT_EQ(c.Figure->TotalPartNumber(), c.Parts);
        EXPECT_EQ(c.Figure->TotalMPointNumber(), c.MPoints);
        EXPECT_EQ(c.Figure->TotalZPointNumber(), c.ZPoints);
    }
    TModelPointDynArray Points;
    TDoubleDynArray Ms, Zs;
    Multi.GetTotalPoints(Points, &Ms, &Zs);
    EXPECT_EQ(Points.size(), 3u);
    EXPECT_EQ(Ms, (TDoubleDynArray{0, 0, 0}));
    EXPECT_EQ(Zs, (TDoubleDynArray{1, 2, 3}));
    const TModelPoint C = Multi.Centroid();
    EXPECT_EQ(C.X, 2);
    EXPECT_EQ(C.Y, 2);
}

// A single point is doubled, contours are closed; values run parallel.
TEST(ShapeFigure, TotalParts)
{
    auto Point = TShapePoint_Z::CreateNewZ({1, 2}, 5);
    TShapeMultipointM One(nullptr);
    One.SetPointM(0, 7);
    TShapeMultipoint Empty(nullptr);
    Empty.Clear();
    TShapeLinestring Line(nullptr);
    Line.SetAllPoints(TModelPointDynArray{{0, 0}, {1, 0}, {1, 1}});
    struct TCase {
        const char* Name;
        TShapeFigure* Figure;
        bool Polygon;
        std::size_t Count;
        double FirstM, FirstZ;
    } const Cases[] = {
        {"point", Point.get(), false, 2, 0, 5}, {"point as contour", Point.get(), true, 3, 0, 5},
        {"one point", &One, false, 2, 7, 0},    {"one point as contour", &One, true, 3, 7, 0},
        {"empty", &Empty, false, 0, 0, 0},      {"empty as contour", &Empty, true, 1, 0, 0},
        {"line", &Line, false, 3, 0, 0},        {"line as contour", &Line, true, 4, 0, 0},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TModelPointDynMatrix Parts;
        TDoubleDynMatrix Ms, Zs;
        c.Figure->GetTotalParts(c.Polygon, Parts, &Ms, &Zs);
        ASSERT_EQ(Parts.size(), 1u);
        ASSERT_EQ(Parts[0].size(), c.Count);
        ASSERT_EQ(Ms[0].size(), c.Count);
        ASSERT_EQ(Zs[0].size(), c.Count);
        if (c.Count > 0) {
            EXPECT_TRUE(!c.Polygon || SameModelPoint(Parts[0].back(), Parts[0].front()));
            EXPECT_EQ(Ms[0].back(), c.FirstM);
            EXPECT_EQ(Zs[0].back(), c.FirstZ);
        }
    }
}

TEST(ShapeFigure, DistancesSnapAndEquality)
{
    auto Point = TShapePoint_Z::CreateNewZ({3, 4}, 9);
    TShapeMultipointMZ Multi(nullptr);
    Multi.SetAllPointsMZ({{0, 0}, {10, 0}}, {1, 2}, {3, 4});

    EXPECT_EQ(Point->DistanceTo({0, 0}, 0), 5);
    EXPECT_EQ(Multi.DistanceTo({9, 0}, 0), 1);
    EXPECT_EQ(Point->DistanceTo(&Multi), 5);
    EXPECT_EQ(Multi.DistanceTo(Point.get()), 5);
    EXPECT_EQ(Point->DistanceTo(nullptr), UndefinedValue);

    // A height-only point hands its height over and no measure.
    double M = -1, Z = -1;
    bool Snapped = false;
    TModelPoint P = Point->SnapPoint({3, 5}, 1, &M, &Z, &Snapped);
    EXPECT_TRUE(Snapped);
    EXPECT_EQ(P.Y, 4);
    EXPECT_EQ(Z, 9);
    EXPECT_EQ(M, -1);
    P = Point->SnapPoint({3, 6}, 1, &M, &Z, &Snapped);
    EXPECT_FALSE(Snapped);
    EXPECT_EQ(P.Y, 6);
    P = Multi.SnapPoint({9.5, 0}, 1, &M, &Z, nullptr);
    EXPECT_EQ(P.X, 10);
    EXPECT_EQ(M, 2);
    EXPECT_EQ(Z, 4);

    TShapeMultipoint Same(nullptr);
    Same.SetAllPoints(TModelPointDynArray{{10, 0}, {0, 0}});
    EXPECT_TRUE(Multi.IsEqualTo(&Same, -1));
    Same.SetPoint(0, {10, 1e-9});
    EXPECT_FALSE(Multi.IsEqualTo(&Same, -1));
    EXPECT_TRUE(Multi.IsEqualTo(&Same, 1e-6));
    EXPECT_FALSE(Multi.IsEqualTo(Point.get(), 100));
    EXPECT_FALSE(Multi.IsEqualTo(nullptr, 100));
}

// A point kept by the rectangle is the point itself with Copy false,
// whatever Copy asked for.
TEST(ShapeFigure, CutByRectOfAPoint)
{
    auto Point = TShapePoint::CreateNew({1, 1});
    for (const bool Asked : {false, true}) {
        bool Copy = Asked;
        EXPECT_EQ(CutByRect(Point.get(), {0, 2, 2, 0}, Copy, true), Point.get());
        EXPECT_FALSE(Copy);
        Copy = Asked;
        EXPECT_EQ(CutByRect(Point.get(), {1, 2, 2, 0}, Copy, true), nullptr);
        EXPECT_FALSE(Copy);
    }
}

// The shapes hand their geometry to the collector that the figure's
// polygon test reads.
TEST(ShapeFigure, CollectedGeometryLiesInsideAPolygon)
{
    const TModelPointDynArray Square{{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    auto Point = TShapePoint::CreateNew({1, 1});
    auto Outside = TShapePoint::CreateNew({3, 1});
    auto Line = TShapeMultipoint::CreateNew<TShapeLinestring>({{0.5, 0.5}, {1.5, 1.5}});
    auto Crossing = TShapeMultipoint::CreateNew<TShapeLinestring>({{1, 1}, {3, 1}});
    auto Scattered = TShapeMultipoint::CreateNew({{1, 1}, {3, 1}});
    EXPECT_TRUE(Point->IsInsidePolygon(Square, false));
    EXPECT_FALSE(Outside->IsInsidePolygon(Square, false));
    EXPECT_TRUE(Line->IsInsidePolygon(Square, false));
    EXPECT_FALSE(Crossing->IsInsidePolygon(Square, false));
    EXPECT_FALSE(Scattered->IsInsidePolygon(Square, false));
}

TEST(ShapeFigure, AssignCopiesShapesOfTheSameCode)
{
    TShapeOwner Owner;
    TShapeMultipointM Target(&Owner);
    TShapeMultipointM Source(nullptr);
    Source.SetAllPointsM({{1, 1}, {2, 2}}, {3, 4});
    Target.Assign(&Source);
    EXPECT_EQ(CompactBytes(Target), CompactBytes(Source));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    Owner.Manager.Undo(1);
    EXPECT_EQ(Target.PointNumber(), 1);

    TShapeMultipoint Other(nullptr);
    EXPECT_EQ(ErrorOf([&] { Target.Assign(&Other); }), SShapeUnsupportedFormat);
    Target.Assign(nullptr);
    EXPECT_EQ(Target.PointNumber(), 1);
}

} // namespace
} // namespace ovl::test
