/*
 * Checks what a multipart figure works out from its points: lengths, areas, ribs, positions along
 * a line, distances, containment, crossings, vertex angles and snapping. The tests are mainly
 * tables that pair a figure with its expected answer, and the same points often go to a polyline
 * and to a polygon, because the closing side usually counts only for the polygon. Angles are in
 * radians, except the step given to SnapToAngle. Some tests read a result, change the points and
 * read it again, so that a stale value would show. Edits run under an owner whose history gives
 * the number of undo steps.
 */
#include "geometry/primitives/Polygons.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace ovl::test::shape_multipart_measures_test {
namespace {

using TPoints = TModelPointDynMatrix;

// Returns the base type, so polylines and polygons fit the same variable or table column. The
// history is not cleared here: a test that counts steps must do so after building the figure.
template <class T = TShapePolyline>
std::unique_ptr<TShapeMultipart> Shape(const TPoints& Points, IFigureEvents* Owner = nullptr)
{
    auto Figure = std::make_unique<T>(Owner);
    Figure->SetAllPoints(Points);
    return Figure;
}

std::unique_ptr<TShapeMultipart> Polygon(const TPoints& Points, IFigureEvents* Owner = nullptr)
{
    return Shape<TShapePolygon>(Points, Owner);
}

// Counter-clockwise unit square and a clockwise one.
const TModelPointDynArray UnitCcw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const TModelPointDynArray UnitCw{{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// Both orders start at the lower left corner. Clockwise, the ribs are 0 left, 1 top, 2 right and 3
// bottom; the other way they are 0 bottom, 1 right, 2 top and 3 left. Tests that expect a rib
// number depend on this.
TModelPointDynArray Square(double X, double Y, double Side, bool Clockwise)
{
    if (Clockwise)
        return {{X, Y}, {X, Y + Side}, {X + Side, Y + Side}, {X + Side, Y}};
    return {{X, Y}, {X + Side, Y}, {X + Side, Y + Side}, {X, Y + Side}};
}

// -- Measures -------------------------------------------------------------------------------

TEST(ShapeMultipartMeasures, LengthsPerimetersAndAreasByPolyType)
{
    // Areas follow the even-odd rule, so the turn of a ring does not matter: the hole gives 16 - 4
    // = 12 either way, and the island 100 - 36 + 4 = 68. Two overlapping squares lose the shared
    // unit twice, 4 + 4 - 2 = 6. The bow tie counts both of its triangles, 1 + 1, where a signed
    // sum would cancel to 0. A closed part of two points is measured there and back, 5 + 5 = 10.
    struct TCase {
        const char* Name;
        bool Closed;
        TPoints Parts;
        double Length, Perimeter, Square;
    } const Cases[] = {
        {"open square", false, {UnitCcw}, 3, 0, 0},
        {"counter-clockwise square", true, {UnitCcw}, 4, 4, 1},
        {"clockwise square", true, {UnitCw}, 4, 4, 1},
        {"hole of the same turn", true, {Square(0, 0, 4, true), Square(1, 1, 2, true)}, 24, 24, 12},
        {"hole of the other turn",
         true,
         {Square(0, 0, 4, true), Square(1, 1, 2, false)},
         24,
         24,
         12},
        {"island in a hole",
         true,
         {Square(0, 0, 10, false), Square(2, 2, 6, false), Square(4, 4, 2, true)},
         72,
         72,
         68},
        {"two apart", true, {Square(0, 0, 1, true), Square(5, 5, 2, false)}, 12, 12, 5},
        {"bow tie",
         true,
         {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
         4 + 4 * std::sqrt(2.0),
         4 + 4 * std::sqrt(2.0),
         2},
        {"overlapping squares", true, {Square(0, 0, 2, true), Square(1, 1, 2, true)}, 16, 16, 6},
        {"parts too small for an area", true, {{{0, 0}, {3, 4}}, {{7, 7}}, {}}, 10, 10, 0},
        {"no parts", true, {}, 0, 0, 0},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto Figure = c.Closed ? Polygon(c.Parts) : Shape(c.Parts);
        EXPECT_NEAR(Figure->Length(), c.Length, 1e-12);
        EXPECT_NEAR(Figure->Perimeter(), c.Perimeter, 1e-12);
        EXPECT_NEAR(Figure->Square(), c.Square, 1e-9);
    }
}

// The area is read before each change, so a remembered value would fail here. Moving (1, 1) to (2,
// 2) doubles the unit square to 2, undo brings back 1, and the added square of side 3 makes 1 + 9
// = 10.
TEST(ShapeMultipartMeasures, AreaFollowsEveryChangeOfThePoints)
{
    TShapeOwner Owner;
    auto Figure = Polygon({UnitCcw}, &Owner);
    EXPECT_EQ(Figure->Square(), 1);
    Figure->SetPoint(0, 2, {2, 2});
    EXPECT_DOUBLE_EQ(Figure->Square(), 2);
    Owner.Manager.Undo(1);
    EXPECT_DOUBLE_EQ(Figure->Square(), 1);
    Figure->AddPart(Square(5, 5, 3, true));
    EXPECT_DOUBLE_EQ(Figure->Square(), 10);
}

TEST(ShapeMultipartMeasures, BezierMeasuresReadPartsAsCurves)
{
    // Control points on the line: a straight curve of the line's length.
    auto Line = Shape({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}});
    EXPECT_NEAR(Line->PolylineLength(true), 3, 1e-9);
    EXPECT_NEAR(Line->PartPolylineLength(0, true), 3, 1e-9);
    // A closed chain of straight pieces bounds the same square.
    auto Box = Polygon({{{0, 0},
                         {0, 0},
                         {1, 0},
                         {1, 0},
                         {1, 0},
                         {1, 1},
                         {1, 1},
                         {1, 1},
                         {0, 1},
                         {0, 1},
                         {0, 1},
                         {0, 0}}});
    // The twelve points are four pieces with their ends at indices 0, 3, 6 and 9. The last piece
    // takes point 0 as its end, so a closed chain has 3 points for each piece and not one more.
    EXPECT_NEAR(Box->PolygonSquare(true), 1, 1e-9);
    EXPECT_NEAR(Box->PolygonPerimeter(true), 4, 1e-9);
}

// A two-point part of a polygon has perimeter 10, twice its polyline length of 5. The general
// calls go by the figure's type: the same square measures 4 as a polygon, and 3 with perimeter 0
// as a polyline. With two parts, -1 and 2 are the nearest bad indices.
TEST(ShapeMultipartMeasures, PartMeasuresCheckThePart)
{
    auto Figure = Polygon({{{0, 0}, {3, 4}}, UnitCw});
    EXPECT_EQ(Figure->PartPolylineLength(0), 5);
    EXPECT_EQ(Figure->PartPolygonPerimeter(0), 10);
    EXPECT_EQ(Figure->PartLength(1), 4);
    EXPECT_EQ(Figure->PartPerimeter(1), 4);
    EXPECT_EQ(Shape({UnitCw})->PartPerimeter(0), 0);
    EXPECT_EQ(Shape({UnitCw})->PartLength(0), 3);
    for (int Bad : {-1, 2}) {
        SCOPED_TRACE(Bad);
        EXPECT_EQ(ErrorOf([&] { Figure->PartLength(Bad); }), SShapeBadPartIndex) << Bad;
    }
}

TEST(ShapeMultipartMeasures, DiameterAverageAngleAndLargestSegment)
{
    // Points are compared across parts, and a single point gives UndefinedValue. The third figure
    // must answer 1, the smallest distance between two of its points, as from (0, 0) to (1, 0),
    // although (0, 0) and (9, 1) are more than 9 apart.
    EXPECT_EQ(Shape({{{0, 0}}, {{3, 4}}})->Diameter(), 5);
    EXPECT_EQ(Shape({{{1, 1}}})->Diameter(), UndefinedValue);
    EXPECT_EQ(Shape({{{0, 0}, {9, 0}, {9, 1}}, {{1, 0}}})->Diameter(), 1);
    // A square turned by 30 degrees.
    TModelPointDynArray Turned;
    for (int k = 0; k < 4; ++k)
        Turned.push_back({std::cos(std::numbers::pi / 6 + k * std::numbers::pi / 2),
                          std::sin(std::numbers::pi / 6 + k * std::numbers::pi / 2)});
    // Its sides run at 30 + 135 degrees and across: 75 modulo a quarter turn.
    EXPECT_NEAR(Polygon({Turned})->AverageAngle(), 5 * std::numbers::pi / 12, 1e-12);

    // Hook's segments are 1, 2 and 6 long. In Spike, segment 2 is about 10.01 and the closing side
    // about 9.01, so the closing side loses. A part of one point has no segment: it is passed
    // over, and alone it gives false.
    const TModelPointDynArray Hook{{0, 0}, {1, 0}, {1, 2}, {-5, 2}};
    int Part = -1, Segment = -1;
    ASSERT_TRUE(Shape({Hook})->LargestSegment(Part, Segment));
    EXPECT_EQ(Segment, 2);
    const TModelPointDynArray Spike{{0, 0}, {1, 0}, {1, 1}, {-9, 0.5}};
    ASSERT_TRUE(Polygon({{{5, 5}}, Spike})->LargestSegment(Part, Segment));
    EXPECT_EQ(Part, 1);
    EXPECT_EQ(Segment, 2);
    EXPECT_FALSE(Shape({{{5, 5}}})->LargestSegment(Part, Segment));
}

// -- Ribs -------------------------------------------------------------------------------------

TEST(ShapeMultipartMeasures, RibLengthDirectionAndTurn)
{
    const TModelPointDynArray Path{{0, 0}, {2, 0}, {2, 3}};
    auto Line = Shape({Path});
    auto Ring = Polygon({Path});
    // Point names the rib that starts there; rib 2 runs from (2, 3) back to (0, 0) and can be
    // measured even on a line. Turn is the rib's direction minus that of the rib before, brought
    // back within half a turn: for the closing rib -2.16 - 1.57 = -3.73, and adding 2 pi gives
    // 2.55.
    struct TCase {
        const char* Name;
        TShapeMultipart* Figure;
        int Point;
        double Length, Direction, Turn;
    } const Cases[] = {
        {"first rib of a line", Line.get(), 0, 2, 0, 0},
        {"second rib of a line", Line.get(), 1, 3, std::numbers::pi / 2, std::numbers::pi / 2},
        {"closing rib", Line.get(), 2, std::sqrt(13.0), std::atan2(-3.0, -2.0),
         std::atan2(-3.0, -2.0) - std::numbers::pi / 2 + 2 * std::numbers::pi},
        {"first rib of a polygon turns from the closing one", Ring.get(), 0, 2, 0,
         -std::atan2(-3.0, -2.0)},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NEAR(c.Figure->GetRibLength(0, c.Point), c.Length, 1e-12);
        EXPECT_NEAR(c.Figure->GetRibDirection(0, c.Point), c.Direction, 1e-12);
        EXPECT_NEAR(c.Figure->GetRibTurn(0, c.Point), c.Turn, 1e-12);
    }
    // The first rib of a line answers its own direction.
    auto Slant = Shape({{{0, 0}, {1, 1}, {2, 1}}});
    EXPECT_NEAR(Slant->GetRibTurn(0, 0), std::numbers::pi / 4, 1e-12);
}

// A setter keeps the rib's start and moves only its end. Direction pi on the rib from (2, 0), 3
// long, gives (-1, 0). A turn of -pi / 2 after a rib of direction 0 gives direction -pi / 2, so
// (2, -3). A line's first rib has none before it and takes the turn as its direction. The closing
// rib of the polygon ends at point 0, so that is the point that moves.
TEST(ShapeMultipartMeasures, RibSettersMoveTheNextPointInOneStep)
{
    const TModelPointDynArray Path{{0, 0}, {2, 0}, {2, 3}};
    struct TCase {
        const char* Name;
        bool Closed;
        int Point;
        int Setter; // 0 length, 1 direction, 2 turn
        double Value;
        int Moved;
        TModelPoint To;
    } const Cases[] = {
        {"length", false, 0, 0, 5, 1, {5, 0}},
        {"direction", false, 1, 1, std::numbers::pi, 2, {-1, 0}},
        {"turn of an inner rib", false, 1, 2, -std::numbers::pi / 2, 2, {2, -3}},
        {"turn of a line's first rib", false, 0, 2, std::numbers::pi / 2, 1, {0, 2}},
        {"closing rib of a polygon",
         true,
         2,
         0,
         1,
         0,
         {2 - 2 / std::sqrt(13.0), 3 - 3 / std::sqrt(13.0)}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TShapeOwner Owner;
        auto Figure = c.Closed ? Polygon({Path}, &Owner) : Shape({Path}, &Owner);
        Owner.Manager.Clear();
        if (c.Setter == 0)
            Figure->SetRibLength(0, c.Point, c.Value);
        else if (c.Setter == 1)
            Figure->SetRibDirection(0, c.Point, c.Value);
        else
            Figure->SetRibTurn(0, c.Point, c.Value);
        EXPECT_NEAR(Figure->GetPoint(0, c.Moved).X, c.To.X, 1e-12);
        EXPECT_NEAR(Figure->GetPoint(0, c.Moved).Y, c.To.Y, 1e-12);
        EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    }
}

// A part of one point has no rib, so even index 0 is refused. On a closed part of two points the
// rib before starts at the very point the setter would move, so the turn would change with the
// move; this is why SetRibTurn asks for a third point.
TEST(ShapeMultipartMeasures, RibsOfTooSmallPartsAreRefused)
{
    auto Figure = Polygon({{{1, 1}}, {{0, 0}, {1, 0}}});
    EXPECT_EQ(ErrorOf([&] { Figure->GetRibLength(0, 0); }), SShapeBadPointIndex);
    EXPECT_EQ(ErrorOf([&] { Figure->GetRibLength(1, 2); }), SShapeBadPointIndex);
    EXPECT_EQ(ErrorOf([&] { Figure->GetRibLength(2, 0); }), SShapeBadPartIndex);
    // A turn against the previous rib needs a third point on a closed part.
    EXPECT_EQ(ErrorOf([&] { Figure->SetRibTurn(1, 1, 1); }), SShapeBadPointIndex);
    Figure->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { Figure->SetRibLength(1, 0, 3); }), SFigureReadOnly);
}

// -- Positions along a line ------------------------------------------------------------------

TEST(ShapeMultipartMeasures, RatioByPositionCountsTheLengthBefore)
{
    // The ratio is the length up to the nearest place on the line, divided by the whole length;
    // gaps between parts do not count. (8, 6) is nearest to (8, 5) on the second part: (10 + 8) /
    // 20 = 0.9. A line without length answers true with 0, while one without points, or a polygon,
    // answers false.
    struct TCase {
        const char* Name;
        TPoints Parts;
        TModelPoint At;
        bool Result;
        double Ratio;
    } const Cases[] = {
        {"beside the middle", {{{0, 0}, {10, 0}}}, {5, 3}, true, 0.5},
        {"beside the second part", {{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}, {8, 6}, true, 0.9},
        {"at the end of an inner part",
         {{{0, 0}, {10, 0}}, {{20, 0}, {30, 0}}},
         {14, -1},
         true,
         0.5},
        {"past the end of the last part", {{{0, 0}, {10, 0}}}, {12, 0}, true, 1},
        {"before the start", {{{0, 0}, {10, 0}}}, {-3, 1}, true, 0},
        {"no length", {{{4, 4}, {4, 4}}}, {0, 0}, true, 0},
        {"no points", {}, {0, 0}, false, -1},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        double Ratio = -1;
        EXPECT_EQ(Shape(c.Parts)->RatioByPosition(c.At, Ratio), c.Result);
        EXPECT_NEAR(Ratio, c.Ratio, 1e-12);
    }
    double Ratio = -1;
    EXPECT_FALSE(Polygon({UnitCw})->RatioByPosition({0, 0}, Ratio));
}

// The whole length is 10 + 0 + 10 = 20. Ratio 0.75 means 15 along, so 5 into the second part: (0,
// 15). LookAt is the end of that segment moved on by the segment's own vector: (0, 20) + (0, 10) =
// (0, 30). Ratios outside 0 to 1 give false and leave both outputs as they were.
TEST(ShapeMultipartMeasures, PositionByRatioWalksTheSegments)
{
    auto Figure = Shape({{{0, 0}, {10, 0}, {10, 0}}, {{0, 10}, {0, 20}}});
    struct TCase {
        double Ratio;
        bool Result;
        TModelPoint Position, LookAt;
    } const Cases[] = {
        {0, true, {0, 0}, {20, 0}},       {0.25, true, {5, 0}, {20, 0}},
        {0.75, true, {0, 15}, {0, 30}},   {1, true, {0, 20}, {0, 30}},
        {1.5, false, {-1, -1}, {-1, -1}}, {-0.1, false, {-1, -1}, {-1, -1}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Ratio);
        TModelPoint Position{-1, -1}, LookAt{-1, -1};
        EXPECT_EQ(Figure->PositionByRatio(c.Ratio, Position, LookAt), c.Result);
        EXPECT_NEAR(Position.X, c.Position.X, 1e-12);
        EXPECT_NEAR(Position.Y, c.Position.Y, 1e-12);
        EXPECT_NEAR(LookAt.X, c.LookAt.X, 1e-12);
        EXPECT_NEAR(LookAt.Y, c.LookAt.Y, 1e-12);
    }
    TModelPoint Position{-1, -1}, LookAt{-1, -1};
    // A line without length answers true but does not write Position, so a caller should give it a
    // usable value first.
    EXPECT_TRUE(Shape({{{3, 3}, {3, 3}}})->PositionByRatio(0.5, Position, LookAt));
    EXPECT_EQ(Position.X, -1);
}

// -- Distances and containment ----------------------------------------------------------

TEST(ShapeMultipartMeasures, DistanceModes)
{
    // A square ring of side 10 and a point at (5, 2): 2 from the bottom edge.
    auto Ring = Polygon({Square(0, 0, 10, true)});
    auto Contour = Polygon({Square(0, 0, 10, true)});
    Contour->SetPolyType(ptContour);
    auto Line = Shape({Square(0, 0, 10, true)});
    // The last argument of CustomDistanceTo, -7, is what comes back for a point inside a polygon;
    // Part and Rib are then -1. The bottom edge is rib 3, the closing one, so a polyline misses
    // it: (5, 2) is 5 from both the left and the right side, and the earlier rib 0 is reported.
    // mdmDefault takes its mode from the figure's poly type. In mdmPoints, Rib holds the index of
    // the vertex.
    struct TCase {
        const char* Name;
        TShapeMultipart* Figure;
        TMultipartDistanceMode Mode;
        TModelPoint At;
        double Distance;
        int Part, Rib;
        bool IsVertex;
    } const Cases[] = {
        {"points", Ring.get(), mdmPoints, {1, 2}, std::sqrt(5.0), 0, 0, true},
        {"polyline skips the closing edge", Line.get(), mdmPolyline, {5, 2}, 5, 0, 0, false},
        {"contour", Ring.get(), mdmContour, {5, 2}, 2, 0, 3, false},
        {"polygon inside", Ring.get(), mdmPolygon, {5, 2}, -7, -1, -1, false},
        {"polygon outside", Ring.get(), mdmPolygon, {5, -2}, 2, 0, 3, false},
        {"default of a polygon", Ring.get(), mdmDefault, {5, 2}, -7, -1, -1, false},
        {"default of a contour", Contour.get(), mdmDefault, {5, 2}, 2, 0, 3, false},
        {"default of a polyline", Line.get(), mdmDefault, {5, 2}, 5, 0, 0, false},
        {"unknown mode",
         Ring.get(),
         TMultipartDistanceMode(5),
         {5, 2},
         UndefinedValue,
         -1,
         -1,
         false},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        int Part = -7, Rib = -7;
        // Starts as the opposite of the expected value, so an output that is not written fails the
        // test.
        bool IsVertex = !c.IsVertex;
        EXPECT_NEAR(c.Figure->CustomDistanceTo(c.At, c.Mode, &Part, &Rib, &IsVertex, -7),
                    c.Distance, 1e-12);
        EXPECT_EQ(Part, c.Part);
        EXPECT_EQ(Rib, c.Rib);
        EXPECT_EQ(IsVertex, c.IsVertex);
    }
    EXPECT_EQ(Shape({})->CustomDistanceTo({0, 0}, mdmPoints), UndefinedValue);
}

// The figure is a polyline, but the type passed in decides: as a polygon the point is inside and
// gives -1, as a contour it is 2 from the closing edge, and as a polyline 5 from the left side.
// The last argument true gives a plain distance, false a signed one.
TEST(ShapeMultipartMeasures, DistanceToPolyReadsThePartsAsAsked)
{
    auto Figure = Shape({Square(0, 0, 10, true)});
    EXPECT_NEAR(Figure->DistanceToPoly({5, 2}, ptPolygon, -1, false, true), -1, 1e-12);
    EXPECT_NEAR(Figure->DistanceToPoly({5, 2}, ptContour, -1, false, true), 2, 1e-12);
    EXPECT_NEAR(Figure->DistanceToPoly({5, 2}, ptPolyline, -1, false, true), 5, 1e-12);
    // Signed: the sides of the travel differ.
    EXPECT_NEAR(std::fabs(Figure->DistanceToPoly({5, 2}, ptContour, -1, false, false)), 2, 1e-12);
    EXPECT_LT(Figure->DistanceToPoly({5, 2}, ptContour, -1, false, false) *
                  Figure->DistanceToPoly({5, -2}, ptContour, -1, false, false),
              0);
    // A Bezier chain whose controls lie on its chord measures like the chord.
    auto Curve = Shape({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}});
    EXPECT_NEAR(Curve->DistanceToPoly({1.5, 2}, ptPolyline, 0, true, true), 2, 1e-9);
}

TEST(ShapeMultipartMeasures, IndexedPointTestAgreesWithThePlainOneToTheBit)
{
    // A comb of 100 teeth on whole coordinates, with a hole: points on
    // vertices, on level and upright edges and on the hole's border test the
    // border rules of both.
    TModelPointDynArray Comb{{0, 0}, {200, 0}};
    // Teeth stand from 2k + 1 to 2k + 2 and reach Y = 10, while the gaps between them end at Y =
    // 5. The outline has 2 + 4 * 100 = 402 points. The grid below steps by 0.5, which a double
    // holds exactly, so many of its points fall right on a border.
    for (int k = 99; k >= 0; --k) {
        Comb.push_back({2.0 * k + 2, 10});
        Comb.push_back({2.0 * k + 1, 10});
        Comb.push_back({2.0 * k + 1, 5});
        Comb.push_back({2.0 * k, 5});
    }
    const TPoints Parts{Comb, Square(50, 1, 3, false)};
    auto Figure = Polygon(Parts);
    ASSERT_GE(Figure->PointNumber(), 64);
    int Inside = 0, Total = 0;
    for (double y = -1; y <= 11; y += 0.5)
        for (double x = -1; x <= 201; x += 0.5) {
            const bool Plain = PointInPolygonMatrix({x, y}, Parts);
            ASSERT_EQ(Figure->IsPointInsidePolygon({x, y}), Plain) << x << ", " << y;
            Inside += Plain;
            ++Total;
        }
    // Guards against an empty success: two tests that always answered false would agree as well.
    EXPECT_GT(Inside, Total / 4);
    EXPECT_FALSE(Figure->IsPointInsidePolygon({NAN, 3}));
    // The index follows a change of the points.
    EXPECT_TRUE(Figure->IsPointInsidePolygon({100.5, 2}));
    // Lifts the bottom edge from Y = 0 to Y = 3, so (100.5, 2), inside just before, is now below
    // the comb.
    Figure->SetPoint(0, 0, {0, 3});
    Figure->SetPoint(0, 1, {200, 3});
    EXPECT_FALSE(Figure->IsPointInsidePolygon({100.5, 2}));
}

// -- Quality tests ----------------------------------------------------------------------------

TEST(ShapeMultipartMeasures, QualityTests)
{
    // A sharp spike at (10, 0): the angle there is about 5.7 degrees.
    const TModelPointDynArray Spike{{0, 0}, {10, 0}, {0, 1}};
    const TModelPointDynArray BowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    auto OpenSpike = Shape({Spike});
    auto ClosedSpike = Polygon({Spike});
    auto OpenRight = Shape({{{0, 0}, {10, 0}, {10, 10}}});
    auto ClosedRight = Polygon({{{0, 0}, {10, 0}, {10, 10}}});
    // The thresholds sit just beside the real values. The angle of Spike at (10, 0) is atan(1 /
    // 10) = 0.0997, between 0.09 and 0.1. Its ribs are 10 and 10.05 long, plus a closing one of 1
    // that only the polygon has. The angles at the ends of OpenRight are pi / 4 once it is closed
    // and are tested only then. HasPartCountLess and HasPartCountMore compare the number of points
    // in a part and are strict. The argument of IsSelfCross makes a mere touch count, but never
    // the shared vertex of neighbouring sides.
    struct TCase {
        const char* Name;
        std::function<bool()> Test;
        bool Expected;
    } const Cases[] = {
        {"fewer points", [&] { return OpenSpike->HasPartCountLess(4); }, true},
        {"not fewer", [&] { return OpenSpike->HasPartCountLess(3); }, false},
        {"more points", [&] { return OpenSpike->HasPartCountMore(2); }, true},
        {"not more", [&] { return OpenSpike->HasPartCountMore(3); }, false},
        {"short rib of a line", [&] { return OpenSpike->HasRibShorter(10.01); }, true},
        {"open line ignores the closing rib", [&] { return OpenSpike->HasRibShorter(9.9); }, false},
        {"closing rib of a polygon", [&] { return ClosedSpike->HasRibShorter(1.01); }, true},
        {"sharp inner vertex", [&] { return OpenSpike->HasAngleLess(0.1); }, true},
        {"not that sharp", [&] { return OpenSpike->HasAngleLess(0.09); }, false},
        {"right angle of a line",
         [&] { return OpenRight->HasAngleLess(std::numbers::pi / 2 - 0.01); }, false},
        {"closed ends are tested",
         [&] { return ClosedRight->HasAngleLess(std::numbers::pi / 4 + 0.01); }, true},
        {"open ends are not", [&] { return OpenRight->HasAngleLess(std::numbers::pi / 4 + 0.01); },
         false},
        {"negative threshold", [&] { return OpenSpike->HasAngleLess(-1); }, false},
        {"bow tie crosses", [&] { return Polygon({BowTie})->IsSelfCross(false); }, true},
        {"open bow tie crosses", [&] { return Shape({BowTie})->IsSelfCross(false); }, true},
        {"square does not", [&] { return Polygon({UnitCw})->IsSelfCross(true); }, false},
        {"touching counts only when asked",
         [&] {
             return Shape({{{0, 0}, {4, 0}, {4, 4}, {2, 0}}})->IsSelfCross(true);
         },
         true},
        {"touching",
         [&] {
             return Shape({{{0, 0}, {4, 0}, {4, 4}, {2, 0}}})->IsSelfCross(false);
         },
         false},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Test(), c.Expected) << c.Name;
    }
}

// The closest points are 1e-9 apart, and the limit is inclusive: 1e-9 finds them, 1e-10 does not.
// Precision 0 still finds equal points, here (3, 3) in two parts, while a negative one finds
// nothing. A single point is not compared with itself.
TEST(ShapeMultipartMeasures, CoincidentPoints)
{
    auto Figure = Shape({{{0, 0}, {5, 0}}, {{5, 1e-9}, {9, 9}}});
    struct TCase {
        double Precision;
        bool Expected;
    } const Cases[] = {{0, false}, {1e-10, false}, {1e-9, true}, {1, true}, {-1, false}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Precision);
        EXPECT_EQ(Figure->HasCoincidentPoints(c.Precision), c.Expected) << c.Precision;
    }
    EXPECT_TRUE(Shape({{{3, 3}}, {{1, 1}, {3, 3}}})->HasCoincidentPoints(0));
    EXPECT_FALSE(Shape({{{3, 3}}})->HasCoincidentPoints(10));
}

// -- Crossings ---------------------------------------------------------------------------------

TEST(ShapeMultipartMeasures, CrossingsOfTwoMultiparts)
{
    // A square ring and a line through it across its left and right sides.
    auto Ring = Polygon({{{0, 0}, {0, 2}, {2, 2}, {2, 0}}});
    auto Line = Shape({{{-1, 1}, {3, 1}}});
    auto Apart = Shape({{{5, 5}, {6, 6}}});
    EXPECT_TRUE(Ring->CrossesMultipart(Line.get()));
    EXPECT_TRUE(Line->CrossesMultipart(Ring.get()));
    EXPECT_FALSE(Ring->CrossesMultipart(Apart.get()));
    EXPECT_FALSE(Ring->CrossesMultipart(nullptr));
    // The open corner misses the segment its closing side crosses.
    auto Tall = Shape({{{0.5, 1}, {1, 0.5}}});
    EXPECT_FALSE(Shape({{{0, 0}, {2, 0}, {2, 2}}})->CrossesMultipart(Tall.get()));
    EXPECT_TRUE(Polygon({{{0, 0}, {2, 0}, {2, 2}}})->CrossesMultipart(Tall.get()));

    struct TCrossing {
        double X, Y, Angle;
    };
    std::vector<TCrossing> Found;
    const auto Collect = [&](const TModelPoint& P, double Angle) {
        Found.push_back({P.X, P.Y, Angle});
    };
    Ring->FindIntersections(Line.get(), Collect, false);
    ASSERT_EQ(Found.size(), 2u);
    // The ring's sides in order: the left one (0,0)-(0,2) first.
    EXPECT_EQ(Found[0].X, 0);
    EXPECT_EQ(Found[1].X, 2);
    EXPECT_NEAR(Found[0].Angle, std::numbers::pi / 2, 1e-12);
    Found.clear();
    // Here the line asks and the last argument is true. The expected angle is the direction of the
    // crossed side plus pi / 2 plus pi, and it is not brought back into one turn: 2 pi for the
    // left side, pi for the right.
    Line->FindIntersections(Ring.get(), Collect, true);
    ASSERT_EQ(Found.size(), 2u);
    // The line crosses the ring's left side (0,0)->(0,2), direction pi/2,
    // then its right side (2,2)->(2,0), direction -pi/2.
    EXPECT_EQ(Found[0].X, 0);
    EXPECT_NEAR(Found[0].Angle, std::numbers::pi / 2 + std::numbers::pi / 2 + std::numbers::pi,
                1e-12);
    EXPECT_NEAR(Found[1].Angle, -std::numbers::pi / 2 + std::numbers::pi / 2 + std::numbers::pi,
                1e-12);
    Found.clear();
    Ring->FindIntersections(Apart.get(), Collect, false);
    // A null figure and an empty callback are both accepted, and nothing is reported for them.
    Ring->FindIntersections(nullptr, Collect, false);
    Ring->FindIntersections(Line.get(), nullptr, false);
    EXPECT_TRUE(Found.empty());
}

// The last argument chooses between the segment from A to B and the endless line through both. The
// segment from (-1, 1) to (1, 1) stops inside the ring and meets only X = 0; as a line it goes on
// to X = 2. When nothing is found, At keeps its old value.
TEST(ShapeMultipartMeasures, CrossingsWithALine)
{
    auto Ring = Polygon({{{0, 0}, {0, 2}, {2, 2}, {2, 0}}});
    struct TCase {
        const char* Name;
        TModelPoint A, B;
        bool IsSegment;
        std::vector<double> Xs; // of the crossings, in the ring's order
    } const Cases[] = {
        {"segment through", {-1, 1}, {3, 1}, true, {0, 2}},
        {"segment ending inside", {-1, 1}, {1, 1}, true, {0}},
        {"line through the same segment", {-1, 1}, {1, 1}, false, {0, 2}},
        {"segment far away", {10, 10}, {11, 11}, true, {}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        std::vector<double> Xs;
        Ring->FindLineIntersections(
            c.A, c.B, [&](const TModelPoint& P) { Xs.push_back(P.X); }, c.IsSegment);
        EXPECT_EQ(Xs, c.Xs);
    }
    TModelPoint At{-5, -5};
    EXPECT_TRUE(Ring->FindNearestLineIntersection({3, 1}, {-1, 1}, {1, 1}, At, false));
    EXPECT_EQ(At.X, 2);
    // Equal distances: the later crossing wins.
    EXPECT_TRUE(Ring->FindNearestLineIntersection({1, 1}, {-1, 1}, {1, 1}, At, false));
    EXPECT_EQ(At.X, 2);
    At = {-5, -5};
    EXPECT_FALSE(Ring->FindNearestLineIntersection({1, 1}, {10, 10}, {11, 11}, At, true));
    EXPECT_EQ(At.X, -5);
}

// Finds the point whose direction from the origin is closest to the given angle, 0. (10, 1) is off
// by atan(0.1) = 0.0997. With SearchBack the opposite direction counts too, and (-10, 0.5) is off
// that by only 0.05, so it wins and Back becomes true. A figure without points gives -1, -1 and
// false.
TEST(ShapeMultipartMeasures, MinAnglePoint)
{
    auto Figure = Shape({{{10, 1}, {5, 5}}, {{-10, 0.5}}});
    struct TCase {
        bool SearchBack;
        int Part, Point;
        bool Back;
    } const Cases[] = {{false, 0, 0, false}, {true, 1, 0, true}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.SearchBack << " " << c.Part << " " << c.Point);
        int Part = -7, Point = -7;
        bool Back = !c.Back;
        Figure->FindMinAnglePoint({0, 0}, 0, Part, Point, Back, c.SearchBack);
        EXPECT_EQ(Part, c.Part);
        EXPECT_EQ(Point, c.Point);
        EXPECT_EQ(Back, c.Back);
    }
    int Part = 0, Point = 0;
    bool Back = true;
    Shape({})->FindMinAnglePoint({0, 0}, 0, Part, Point, Back, true);
    EXPECT_EQ(Part, -1);
    EXPECT_EQ(Point, -1);
    EXPECT_FALSE(Back);
}

// -- Containment and intersection with other shapes -------------------------------------------

TEST(ShapeMultipartMeasures, ContainmentInOtherShapes)
{
    // A 10 x 10 polygon with a 2 x 2 hole in its middle.
    auto Holed = Polygon({Square(0, 0, 10, true), Square(4, 4, 2, false)});
    auto Base = Shape({{{0, 0}, {10, 0}}});
    auto Dots = std::make_unique<TShapeMultipoint>(nullptr);
    Dots->SetAllPoints(TModelPointDynArray{{1, 1}, {2, 1}});
    auto Empty = Polygon({});
    // Vertices inside are not enough for a polygon container: the line from (1, 5) to (9, 5) has
    // both ends inside but passes through the hole, and the square from 3 to 7 has the hole within
    // it. In a line container, lying within the precision is not enough either: the stretch from 2
    // to 5 is refused, while the full run from 0 to 10 is accepted. A container without points
    // holds nothing at any precision.
    struct TCase {
        const char* Name;
        // Self is owned by the table, while Container only borrows from the variables above, which
        // live until the test ends.
        std::unique_ptr<TShapeMultipart> Self;
        TShapeFigure* Container;
        double Precision;
        bool Inside;
    };
    TCase Cases[] = {
        {"line in a polygon", Shape({{{1, 1}, {8, 1}, {8, 8}}}), Holed.get(), 0, true},
        {"line across the border", Shape({{{5, 1}, {15, 1}}}), Holed.get(), 0, false},
        {"line across a hole", Shape({{{1, 5}, {9, 5}}}), Holed.get(), 0, false},
        {"line in a hole", Shape({{{4.5, 4.5}, {5.5, 5.5}}}), Holed.get(), 0, false},
        {"polygon beside the hole", Polygon({Square(1, 1, 2, true)}), Holed.get(), 0, true},
        {"polygon holding the hole", Polygon({Square(3, 3, 4, true)}), Holed.get(), 0, false},
        {"polygon whose closing side crosses the hole", Polygon({{{1, 5}, {1, 1}, {9, 1}, {9, 5}}}),
         Holed.get(), 0, false},
        {"polygon outside", Polygon({Square(20, 20, 1, true)}), Holed.get(), 0, false},
        {"part of a line", Shape({{{2, 0.05}, {5, 0}}}), Base.get(), 0.1, false},
        {"a line along it", Shape({{{0, 0.05}, {10, 0}}}), Base.get(), 0.1, true},
        {"a longer line", Shape({{{0, 0}, {12, 0}}}), Base.get(), 0.1, false},
        {"on the points of a multipoint", Shape({{{1, 1}, {2, 1}}}), Dots.get(), 0, true},
        {"off them", Shape({{{1, 1}, {3, 1}}}), Dots.get(), 0.5, false},
        {"no container", Shape({{{1, 1}}}), nullptr, 0, false},
        {"container without points", Shape({{{1, 1}}}), Empty.get(), 100, false},
        {"nothing to hold", Shape({{}}), Holed.get(), 0, false},
    };
    for (TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Self->IsInside(c.Container, c.Precision), c.Inside) << c.Name;
    }
}

// For a point, being inside depends on the other shape: inside a polygon but not in its hole, or
// within the precision of a line. Near is 0.05 above the line, so 0.1 accepts it and 0.01 does
// not.
TEST(ShapeMultipartMeasures, PointsInsideAndIntersectionsOfShapes)
{
    auto Holed = Polygon({Square(0, 0, 10, true), Square(4, 4, 2, false)});
    auto Line = Shape({{{0, 0}, {10, 0}}});
    auto Crossing = Shape({{{5, 1}, {15, 1}}});
    auto Inner = Polygon({Square(1, 1, 2, true)});
    TShapePoint In(nullptr), InHole(nullptr), Near(nullptr);
    In.SetPosition({2, 5});
    InHole.SetPosition({5, 5});
    Near.SetPosition({5, 0.05});
    EXPECT_TRUE(In.IsInside(Holed.get(), 0));
    EXPECT_FALSE(InHole.IsInside(Holed.get(), 0));
    EXPECT_TRUE(Near.IsInside(Line.get(), 0.1));
    EXPECT_FALSE(Near.IsInside(Line.get(), 0.01));

    // Two extended shapes meet only where their borders do, so a polygon wholly inside another
    // does not count. A point has no border and counts when it lies in the polygon, whichever of
    // the two asks.
    struct TCase {
        const char* Name;
        TShapeFigure* A;
        TShapeFigure* B;
        bool Meet;
    } const Cases[] = {
        {"borders cross", Crossing.get(), Holed.get(), true},
        {"the other way", Holed.get(), Crossing.get(), true},
        {"one wholly inside the other", Inner.get(), Holed.get(), false},
        {"a point inside", Holed.get(), &In, true},
        {"a point in the hole", Holed.get(), &InHole, false},
        {"the point asks", &In, Holed.get(), true},
        {"nothing", Holed.get(), nullptr, false},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.A->IsIntersectedWith(c.B, 0), c.Meet) << c.Name;
    }

    EXPECT_TRUE(Holed->IsIntersectedWith(TModelPoint{5, 1}, TModelPoint{15, 1}, 0));
    // This segment stays between Y = 1 and 9 and never reaches the outer ring; it meets only the
    // hole, whose border counts too.
    EXPECT_TRUE(Holed->IsIntersectedWith(TModelPoint{4.5, 1}, TModelPoint{4.5, 9}, 0));
    EXPECT_FALSE(Holed->IsIntersectedWith(TModelPoint{1, 1}, TModelPoint{2, 2}, 0));
    // The closing side of a polygon takes part; an open line has none.
    EXPECT_TRUE(Polygon({{{0, 0}, {2, 0}, {2, 2}}})
                    ->IsIntersectedWith(TModelPoint{0.5, 1}, TModelPoint{1, 0.5}, 0));
    EXPECT_FALSE(Shape({{{0, 0}, {2, 0}, {2, 2}}})
                     ->IsIntersectedWith(TModelPoint{0.5, 1}, TModelPoint{1, 0.5}, 0));
}

// -- Vertex angles and snapping --------------------------------------------------------------

TEST(ShapeMultipartMeasures, PointAnglesOfEveryPartShape)
{
    struct TAngles {
        double In, Out, Rotation, Bisector;
    };
    // Rotation is In minus Out within half a turn, so a left turn is negative: 0 - pi / 2 at (1,
    // 0). Bisector is the mean direction less a quarter turn: pi / 4 - pi / 2 = -pi / 4, given as
    // 7 pi / 4. On the counter-clockwise square it points outwards. The ends of an open part use
    // their only segment for both directions, and two points are treated this way even in a
    // polygon.
    struct TCase {
        const char* Name;
        bool Closed;
        TModelPointDynArray Part;
        std::vector<TAngles> Angles;
    } const Cases[] = {
        {"one point", true, {{1, 1}}, {{0, 0, 0, -std::numbers::pi / 2}}},
        {"two points of a polygon",
         true,
         {{0, 0}, {0, 1}},
         {{std::numbers::pi / 2, std::numbers::pi / 2, 0, 0},
          {std::numbers::pi / 2, std::numbers::pi / 2, 0, 0}}},
        {"open corner",
         false,
         {{0, 0}, {1, 0}, {1, 1}},
         {{0, 0, 0, -std::numbers::pi / 2},
          {0, std::numbers::pi / 2, -std::numbers::pi / 2, 7 * std::numbers::pi / 4},
          {std::numbers::pi / 2, std::numbers::pi / 2, 0, 0}}},
        {"counter-clockwise square",
         true,
         UnitCcw,
         {{3 * std::numbers::pi / 2, 0, -std::numbers::pi / 2, 5 * std::numbers::pi / 4},
          {0, std::numbers::pi / 2, -std::numbers::pi / 2, 7 * std::numbers::pi / 4},
          {std::numbers::pi / 2, std::numbers::pi, -std::numbers::pi / 2, std::numbers::pi / 4},
          {std::numbers::pi, 3 * std::numbers::pi / 2, -std::numbers::pi / 2,
           3 * std::numbers::pi / 4}}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto Figure = c.Closed ? Polygon({c.Part}) : Shape({c.Part});
        TPointAnglesDynArray Angles;
        Figure->GetPartPointAngles(0, Angles);
        ASSERT_EQ(Angles.size(), c.Angles.size());
        for (std::size_t k = 0; k < Angles.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(Angles[k].InputSegmentDirection, c.Angles[k].In, 1e-12);
            EXPECT_NEAR(Angles[k].OutputSegmentDirection, c.Angles[k].Out, 1e-12);
            EXPECT_NEAR(Angles[k].Rotation, c.Angles[k].Rotation, 1e-12);
            EXPECT_NEAR(Angles[k].BisectorDirection, c.Angles[k].Bisector, 1e-12);
        }
    }
    TPointAnglesDynMatrix All;
    Polygon({UnitCcw, {}, {{1, 1}}})->GetPointAngles(All);
    ASSERT_EQ(All.size(), 3u);
    EXPECT_EQ(All[0].size(), 4u);
    // An empty part keeps its row, so the rows go on matching the part numbers.
    EXPECT_TRUE(All[1].empty());
    EXPECT_EQ(ErrorOf([&] { Polygon({UnitCcw})->GetPartPointAngles(1, All[0]); }),
              SShapeBadPartIndex);
}

// The segment from (10, 0) to (10.5, 10) runs at about 87 degrees; the nearest multiple of 45 is
// 90, which brings X back to 10. The owner must be told of a change of coordinates, and one undo
// restores 10.5 exactly.
TEST(ShapeMultipartMeasures, SnapToAngleIsAnUndoableEdit)
{
    TShapeOwner Owner;
    auto Figure = Shape({{{0, 0}, {10, 0}, {10.5, 10}}}, &Owner);
    Owner.Manager.Clear();
    Figure->SnapToAngle(2, 45, false); // the running index of (10.5, 10)
    EXPECT_NEAR(Figure->GetPoint(0, 2).X, 10, 1e-9);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    EXPECT_EQ(Owner.Last & fctXY, fctXY);
    Owner.Manager.Undo(1);
    EXPECT_EQ(Figure->GetPoint(0, 2).X, 10.5);
    // Three points have running indices 0 to 2. An index past them is reported as a bad part, not
    // as a bad point.
    EXPECT_EQ(ErrorOf([&] { Figure->SnapToAngle(3, 45, false); }), SShapeBadPartIndex);
    Figure->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { Figure->SnapToAngle(0, 2, 45, false); }), SFigureReadOnly);
}

TEST(ShapeMultipartMeasures, SnapPointsTakeTheValuesAlongTheEdge)
{
    TShapePolylineMZ Figure(nullptr);
    Figure.SetAllPointsMZ(TModelPointDynArray{{0, 0}, {10, 0}, {10, 10}},
                          TDoubleDynArray{0, 100, 200}, TDoubleDynArray{1, 2, 3});
    // M and Z are taken at the same share of the edge as the snapped point. (4, 1) lands 0.4 along
    // the first edge: M = 0.4 * 100 = 40 and Z = 1 + 0.4 = 1.4. On the closing edge, 0.55 of the
    // way from 200 back to 0 gives 90, and from 3 back to 1 gives 1.9. A miss leaves the point and
    // both values as they were.
    struct TCase {
        const char* Name;
        bool Closed;
        TModelPoint At;
        bool Found;
        TModelPoint To;
        double M, Z;
    } const Cases[] = {
        {"on the first edge", false, {4, 1}, true, {4, 0}, 40, 1.4},
        {"at a vertex", false, {10.5, -0.5}, true, {10, 0}, 100, 2},
        // 0.55 of the way from (10, 10) back to (0, 0).
        {"closing edge of the ring", true, {4, 5}, true, {4.5, 4.5}, 90, 1.9},
        {"closing edge is no line", false, {4, 5}, false, {4, 5}, -1, -1},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TModelPoint P = c.At;
        double M = -1, Z = -1;
        // The same figure serves both calls: the method, not the class, decides whether the
        // closing edge takes part.
        EXPECT_EQ(c.Closed ? Figure.SnapPointToPolygon(P, 1.5, &M, &Z)
                           : Figure.SnapPointToPolyline(P, 1.5, &M, &Z),
                  c.Found);
        EXPECT_NEAR(P.X, c.To.X, 1e-12);
        EXPECT_NEAR(P.Y, c.To.Y, 1e-12);
        EXPECT_NEAR(M, c.M, 1e-9);
        EXPECT_NEAR(Z, c.Z, 1e-9);
    }
    // A class without values leaves them alone.
    auto Plain = Shape({{{0, 0}, {10, 0}}});
    TModelPoint P{4, 1};
    double M = -1;
    EXPECT_TRUE(Plain->SnapPointToPolyline(P, 2, &M, nullptr));
    EXPECT_EQ(M, -1);
}

} // namespace
} // namespace ovl::test::shape_multipart_measures_test
