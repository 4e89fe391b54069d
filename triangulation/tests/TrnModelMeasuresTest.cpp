/*
 * Checks what a model triangle measures (slope, area, angles, centroids, line hits), the links and
 * lists of triangles and ribs, and the sets that hold them. Make builds a triangle inside the
 * fixture's triangulation, and the tests compare its answers with figures worked out by hand. Side
 * i lies opposite corner i, between corners i + 1 and i + 2 modulo 3, and the side lengths, hits
 * and neighbour links rest on that. Several output arguments start at odd values, so a method that
 * leaves them unwritten is caught.
 */
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace ovl::test {

namespace {

// An empty result means that nothing was thrown, so comparing with a non-empty text also fails
// when the call passes quietly. Exceptions not derived from Exception go through to the test.
std::string ExceptionMessage(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const Exception& E) {
        return E.Message();
    }
    return {};
}

// One triangle of the model of an integer triangulation (grid = model),
// corners given clockwise.
class TrnModelMeasuresTest : public ::testing::Test {
protected:
    void SetUp() override { Trn.SetupDataFormat(tfInteger); }

    // Each call makes three nodes of its own, so two triangles with equal corners share none, and
    // the neighbour links T are left for the test to set.
    TTrnTriangle& Make(std::array<std::array<std::int32_t, 3>, 3> Corners)
    {
        TTrnTriangle& T = Trn.NewTriangle();
        for (int i = 0; i < 3; ++i) {
            TTrnNode& N = Trn.NewNode();
            N.FX = Corners[i][0];
            N.FY = Corners[i][1];
            N.FZ = Corners[i][2];
            T.P[i] = &N;
        }
        return T;
    }

    TTriangulation Trn{nullptr};
};

} // namespace

TEST_F(TrnModelMeasuresTest, HorizontalTriangleHasNoSlope)
{
    TTrnTriangle& T = Make({{{0, 0, 5}, {0, 10, 5}, {10, 0, 5}}});
    EXPECT_EQ(T.SlopeAngle(), 0);
    EXPECT_EQ(T.SlopePercent(1000), 0);
    // A flat triangle has no exposition even when the threshold lies below its slope of 0, as -1
    // does. Exp starts at 7 to show that a refusal still writes 0.
    for (double MinSlope : {-1.0, 0.0, 0.5}) {
        SCOPED_TRACE(MinSlope);
        double Exp = 7;
        EXPECT_FALSE(T.Exposition(Exp, MinSlope, smRadians));
        EXPECT_EQ(Exp, 0);
    }
    TModelPoint Dir{3, 3};
    EXPECT_FALSE(T.Direction(Dir));
    EXPECT_EQ(Dir.X, 0);
    EXPECT_EQ(Dir.Y, 0);
}

TEST_F(TrnModelMeasuresTest, SlopedTriangle)
{
    // Rises by 10 over 10 along +X: 45 degrees, 100 %, steepest ascent +X.
    TTrnTriangle& T = Make({{{0, 0, 0}, {0, 10, 0}, {10, 0, 10}}});
    const TDoublePoint3D N = T.Normal(true, 1);
    EXPECT_GT(N.Z, 0); // clockwise corners: upwards
    EXPECT_NEAR(std::hypot(std::hypot(N.X, N.Y), N.Z), 1, 1e-12);
    EXPECT_NEAR(T.SlopeAngle(), std::numbers::pi / 4, 1e-12);
    EXPECT_NEAR(T.SlopePercent(1000), 100, 1e-9);
    TModelPoint Dir;
    ASSERT_TRUE(T.Direction(Dir));
    EXPECT_NEAR(Dir.X, 1, 1e-12);
    EXPECT_NEAR(Dir.Y, 0, 1e-12);
    double Exp = 0;
    // The slope of pi / 4 is about 0.785 radians, so it passes a threshold of 0.5 and fails 1.0.
    // The zero checked afterwards is the one written by the refusal.
    EXPECT_TRUE(T.Exposition(Exp, 0.5, smRadians));
    EXPECT_FALSE(T.Exposition(Exp, 1.0, smRadians));
    EXPECT_EQ(Exp, 0);

    // Measures of the plan and of space, with and without stretching.
    EXPECT_DOUBLE_EQ(T.Square(), 50);
    EXPECT_NEAR(T.SpaceSquare(0), T.Square(), 1e-9);
    // On a 45 degree plane the surface is the plan area divided by cos 45, so 50 becomes 50 *
    // sqrt(2). A stretch of 0, as above, flattens the heights and leaves the plan area.
    EXPECT_NEAR(T.SpaceSquare(1), 50 * std::sqrt(2.0), 1e-9);
    // Side 0 joins (0, 10) and (10, 0). Side 1 joins corners 2 and 0: 10 in plan, but sqrt(100 +
    // 100) in space once the rise of 10 counts.
    EXPECT_DOUBLE_EQ(T.RibLength(0), std::sqrt(200.0));
    EXPECT_DOUBLE_EQ(T.RibLength(1), 10);
    EXPECT_DOUBLE_EQ(T.SpaceRibLength(1, 1), std::sqrt(200.0));
    EXPECT_DOUBLE_EQ(T.Perimeter(), 20 + std::sqrt(200.0));
    EXPECT_NEAR(T.SpacePerimeter(0), T.Perimeter(), 1e-12);
    for (double k : {0.0, 1.0, 3.0}) {
        SCOPED_TRACE(k);
        const double Sum = T.SpaceAngle(0, k) + T.SpaceAngle(1, k) + T.SpaceAngle(2, k);
        EXPECT_NEAR(Sum, std::numbers::pi, 1e-12) << k;
    }
    double Below = 0, BelowSq = 0, Above = 0, AboveSq = 0;
    T.PrismVolume(0, Below, BelowSq, Above, AboveSq);
    // The volume is the plan area times the mean corner height: 50 * (0 + 0 + 10) / 3, about
    // 166.67.
    EXPECT_NEAR(Above, 50 * 10 / 3.0, 1e-9);
    EXPECT_NEAR(AboveSq, 50, 1e-9);
    EXPECT_NEAR(Below, 0, 1e-12);
}

TEST_F(TrnModelMeasuresTest, CentroidsAndPerpendicular)
{
    // The integer centroid adds 2 to the sum before dividing by 3, so 0, 0, 1 gives 3 div 3 = 1.
    // The extreme rows need a sum wider than 32 bits: 3 * 2147483647 + 2 divided by 3 truncates
    // back to 2147483647.
    const struct {
        std::int32_t X0, X1, X2, Want;
    } Cases[] = {
        {0, 0, 1, 1},
        {-1, -1, -2, 0}, // (-4 + 2) div 3 truncates towards zero
        {2147483647, 2147483647, 2147483647, 2147483647},
        {-2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.X0 << " " << C.X1 << " " << C.X2);
        // Using one value for both X and Y puts the corners on one line; the centroid needs no
        // area, so both axes are checked at once.
        TTrnTriangle& T = Make({{{C.X0, C.X0, 0}, {C.X1, C.X1, 0}, {C.X2, C.X2, 0}}});
        std::int32_t X = 0, Y = 0;
        T.CentroidInt(X, Y);
        EXPECT_EQ(X, C.Want) << C.X0;
        EXPECT_EQ(Y, C.Want) << C.X0;
    }

    TTrnTriangle& T = Make({{{0, 0, 0}, {0, 6, 0}, {9, 0, 0}}});
    double X = 0, Y = 0;
    T.Centroid(X, Y);
    EXPECT_EQ(X, 3);
    EXPECT_EQ(Y, 2);
    EXPECT_EQ(T.ModelCentroid().X, 3);
    for (int i = 0; i < 3; ++i) {
        // For i = 2 this asks for corners 3 and 4, so it relies on CornerPos wrapping round to 0
        // and 1.
        const TModelPoint A = T.CornerPos(i + 1), B = T.CornerPos(i + 2);
        const TModelPoint M = T.Perpendicular(i, 0);
        EXPECT_DOUBLE_EQ(M.X, (A.X + B.X) / 2) << i;
        EXPECT_DOUBLE_EQ(M.Y, (A.Y + B.Y) / 2) << i;
    }
    // Side 2 runs from (0, 0) to (0, 6): its left is -X.
    EXPECT_DOUBLE_EQ(T.Perpendicular(2, 1).X, -1);
    double R = 0;
    // The right angle is at (0, 0), so the centre is the middle of the hypotenuse from (0, 6) to
    // (9, 0).
    T.CircumCircle(X, Y, R);
    EXPECT_DOUBLE_EQ(X, 4.5);
    EXPECT_DOUBLE_EQ(Y, 3);
}

TEST_F(TrnModelMeasuresTest, LineIntersectionOrdersHitsFromTheStart)
{
    TTrnTriangle& T = Make({{{0, 0, 0}, {0, 10, 10}, {10, 0, 20}}});
    // The line y = 2 meets side 2 at x = 0 and the slanted side x + y = 10 at x = 8. Only
    // crossings with sides count, so a segment ending inside has one hit. FirstX is not read when
    // Count is 0.
    const struct {
        TModelPoint P1, P2;
        int Count;
        double FirstX;
    } Cases[] = {
        {{-5, 2}, {20, 2}, 2, 0},  // from the left: side 2 first
        {{20, 2}, {-5, 2}, 2, 8},  // the other way round
        {{1, 1}, {2, 2}, 0, 0},    // wholly inside
        {{-5, 2}, {3, 2}, 1, 0},   // ends inside
        {{20, 20}, {30, 30}, 0, 0} // outside
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Count << " " << C.FirstX);
        int Count = -1, R1 = 7, R2 = 7;
        TDoublePoint3D I1{}, I2{};
        T.LineIntersection(C.P1, C.P2, Count, I1, I2, &R1, &R2);
        EXPECT_EQ(Count, C.Count) << C.P1.X;
        if (Count > 0) {
            EXPECT_DOUBLE_EQ(I1.X, C.FirstX) << C.P1.X;
        }
        if (Count == 2) {
            EXPECT_LT(std::hypot(I1.X - C.P1.X, I1.Y - C.P1.Y),
                      std::hypot(I2.X - C.P1.X, I2.Y - C.P1.Y));
            EXPECT_NE(R1, R2);
        }
        if (Count == 0) {
            EXPECT_EQ(R1, -1);
        }
    }
    TDoublePoint3D Hit{};
    ASSERT_TRUE(T.RibIntersection(2, {-5, 4}, {5, 4}, Hit));
    EXPECT_DOUBLE_EQ(Hit.X, 0);
    EXPECT_DOUBLE_EQ(Hit.Z, 4); // the height along side 2
    int Count = 0;
    TDoublePoint3D I1{}, I2{};
    // The side numbers are optional, and null pointers for them do not change the count.
    T.LineIntersection({-5, 2}, {20, 2}, Count, I1, I2, nullptr, nullptr);
    EXPECT_EQ(Count, 2);
}

TEST_F(TrnModelMeasuresTest, DegenerateMeasuresAnswerZero)
{
    // Corners 0 and 1 coincide, so side 2 has no length and the triangle no area. The
    // perpendicular to side 2 then has no direction and its result is not finite, unlike the other
    // measures, which fall back to 0.
    TTrnTriangle& T = Make({{{0, 0, 0}, {0, 0, 0}, {5, 0, 0}}});
    EXPECT_EQ(T.SpaceCosAngle(0, 1), 0);
    EXPECT_EQ(T.Square(), 0);
    EXPECT_EQ(T.SpaceSquare(1), 0);
    EXPECT_FALSE(std::isfinite(T.Perpendicular(2, 1).X));
    const TDoublePoint3D N = T.Normal(true, 1);
    EXPECT_EQ(N.X, 0);
    EXPECT_EQ(N.Z, 0);
}

TEST_F(TrnModelMeasuresTest, NeighboursListsAndBorders)
{
    TTrnTriangle& A = Make({{{0, 0, 0}, {0, 10, 0}, {10, 0, 0}}});
    TTrnTriangle& B = Make({{{10, 10, 0}, {10, 0, 0}, {0, 10, 0}}});
    A.T[0] = &B;
    B.T[0] = &A;
    EXPECT_TRUE(A.IsOnBorder());
    double Deviation = 0;
    int Direct = -2, Back = -2;
    // Direct is the side of A that leads to B, and Back the side of B that leads to A. A triangle
    // that is not linked gives false, a deviation of pi and Direct -1.
    EXPECT_TRUE(A.IsAlmostSquareWith(&B, Deviation, Direct, Back, 0.01));
    EXPECT_EQ(Direct, 0);
    EXPECT_EQ(Back, 0);
    EXPECT_NEAR(Deviation, std::numbers::pi / 2, 1e-9);
    TTrnTriangle& C = Make({{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}});
    EXPECT_FALSE(A.IsAlmostSquareWith(&C, Deviation, Direct, Back, 0.01));
    EXPECT_EQ(Deviation, std::numbers::pi);
    EXPECT_EQ(Direct, -1);
    A.T = {&B, &C, &C};
    EXPECT_FALSE(A.IsOnBorder());
    // A link to a deleted triangle counts as an open side, though the pointer is still there.
    C.SetDeletedFlag(true);
    EXPECT_TRUE(A.IsOnBorder());

    EXPECT_EQ(A.RegionCount(), 0);
    EXPECT_EQ(ExceptionMessage([&] { A.Regions(0); }),
              "Неверный номер региона, в который входит треугольник");
    // Once the list has an entry, an index past its end raises EListError instead of the message
    // for a triangle without regions.
    A.AddRegion(&B);
    EXPECT_EQ(A.Regions(0), &B);
    EXPECT_THROW(A.Regions(1), EListError);

    TTrnRib& Rib = Trn.NewRib();
    Rib.P = {A.P[0], A.P[1]};
    EXPECT_EQ(ExceptionMessage([&] { Rib.Structs(3); }), "Индекс списка слишком велик (3)");
    // NeedStructs returns the rib's own list, so what is pushed here is what Structs reads.
    Rib.NeedStructs().push_back(&A);
    EXPECT_EQ(Rib.Structs(0), &A);
    EXPECT_THROW(Rib.Structs(1), EListError);
}

TEST_F(TrnModelMeasuresTest, ShapesBoundsAndDistances)
{
    TTrnTriangle& T = Make({{{0, 0, 1}, {0, 4, 2}, {3, 0, 3}}});
    TTrnRib& Rib = Trn.NewRib();
    Rib.P = {T.P[0], T.P[1]};
    TTrnNode& N = *T.P[2];

    std::unique_ptr<TShapeFigure> Point = N.AsShape();
    ASSERT_NE(dynamic_cast<TShapePoint*>(Point.get()), nullptr);
    EXPECT_EQ(static_cast<TShapePoint&>(*Point).Position().X, 3);
    std::unique_ptr<TShapeFigure> Line = Rib.AsShape();
    ASSERT_NE(dynamic_cast<TShapePolyline*>(Line.get()), nullptr);
    EXPECT_EQ(static_cast<TShapePolyline&>(*Line).PointNumber(), 2);
    std::unique_ptr<TShapeFigure> Polygon = T.AsShape();
    ASSERT_NE(dynamic_cast<TShapePolygon*>(Polygon.get()), nullptr);
    EXPECT_EQ(static_cast<TShapePolygon&>(*Polygon).PointNumber(), 3);

    // From (3, 0) to (6, 4) is a 3-4-5 triangle. The distance to a rib has no sign, and a point
    // inside a triangle gets the second argument back, here -7.
    EXPECT_DOUBLE_EQ(N.DistanceTo({6, 4}, 0), 5);
    EXPECT_DOUBLE_EQ(Rib.DistanceTo({-2, 2}, 0), 2);
    EXPECT_DOUBLE_EQ(Rib.DistanceTo({2, 2}, 0), 2);
    EXPECT_EQ(T.DistanceTo({1, 1}, -7), -7);
    const TModelRect B = T.Bounds();
    EXPECT_EQ(B.Xmax, 3);
    EXPECT_EQ(B.Ymax, 4);

    // A floating model converts through the grid mapping.
    Trn.SetupDataFormat(tfDouble);
    Trn.SetupMapping({0, 0, 0, 100, 100, 10, true});
    // N is written anew after the switch because its integer fields now hold grid steps, not model
    // units.
    N.FX = Trn.ModelToIntX(25);
    N.FY = Trn.ModelToIntY(50);
    N.SetModelZ(7.5);
    EXPECT_NEAR(N.ModelX(), 25, 1e-6);
    EXPECT_NEAR(N.ModelY(), 50, 1e-6);
    EXPECT_NEAR(N.ModelZ(), 7.5, 1e-6);
    N.FZError = 1000;
    EXPECT_NEAR(N.ModelZError(), 1000 * Trn.GridHeader().MIScaleZ, 1e-12);
}

TEST_F(TrnModelMeasuresTest, ModelSetsRefuseGenericEdits)
{
    TTrnTriangle& T = Make({{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}});
    Trn.NewRib().P = {T.P[0], T.P[1]};
    TTrnFigureList* Sets[] = {&Trn.GetNodes(), &Trn.GetTriangles(), &Trn.GetRibs()};
    for (TTrnFigureList* Set : Sets) {
        const int Count = Set->Count();
        EXPECT_THROW(Set->Add(), Exception);
        EXPECT_THROW(Set->SetCount(0), Exception);
        EXPECT_THROW(Set->Clear(), Exception);
        // The sets hold three nodes, one triangle and one rib, so only the nodes have a pair to
        // exchange.
        if (Count > 1) {
            EXPECT_THROW(Set->Exchange(0, 1), Exception);
        }
        EXPECT_EQ(Set->Count(), Count);
    }
}

} // namespace ovl::test
