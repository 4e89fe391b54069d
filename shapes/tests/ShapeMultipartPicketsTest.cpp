/*
 * Checks how polylines with measures turn a measure along the line into a position, height,
 * direction or profile shape, and how points and crossings turn back into measures. The
 * table-driven tests build a small figure per row, call the method under test and compare with
 * values that can be worked out by hand. Output arguments are often preset to odd values such as
 * -7, so that a failing call which still writes to them is noticed. Where editing is tested, the
 * figure gets an owner, and the undo count is read before and after the edit. No figure is shared
 * between tests.
 */
#include "base/packs/NumberPacks.h"
#include "figures/Figure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

namespace ovl::test {
namespace {

// Marks a missing height in the input and an undefined result in the output. It compares unequal
// even to itself, so results have to be tested with std::isnan.
const double NaN = std::numeric_limits<double>::quiet_NaN();

/// A polyline with measures and heights; an owner gives it undo.
std::unique_ptr<TShapePolylineMZ> Line(const TModelPointDynMatrix& Points,
                                       const TDoubleDynMatrix& Ms, const TDoubleDynMatrix& Zs = {},
                                       IFigureEvents* Owner = nullptr)
{
    // Owner is kept as a plain pointer by the callers' arrangement: they declare the owner before
    // the figure, so the figure is destroyed first.
    auto Figure = std::make_unique<TShapePolylineMZ>(Owner);
    Figure->SetAllPointsMZ(Points, Ms, Zs);
    return Figure;
}

/// (0, 0)-(10, 0) with measures 100 and 110.
std::unique_ptr<TShapePolylineMZ> Chainage()
{
    return Line({{{0, 0}, {10, 0}}}, {{100, 110}});
}

// A positive offset from PointModelToPicket means right of the line in the direction of its
// points. The picket is the measure interpolated at the foot of the perpendicular: for (4, -3) the
// foot is (4, 0), so 100 + 4 = 104. For (8, 1) two feet compete, (8, 0) at distance 1 and (10, 1)
// at distance 2, and the first wins. The point (11, -1) has no foot on either segment, so the
// corner (10, 0) serves, at distance √2.
TEST(ShapeMultipartPickets, ModelPointsToPicketsAndBack)
{
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Points;
        TDoubleDynMatrix Ms;
        TModelPoint Model;
        double Picket, Offset;
    } const Cases[] = {
        {"right of the line", {{{0, 0}, {10, 0}}}, {{100, 110}}, {4, -3}, 104, 3},
        {"left of the line", {{{0, 0}, {10, 0}}}, {{100, 110}}, {4, 3}, 104, -3},
        {"nearer foot wins", {{{0, 0}, {10, 0}, {10, 10}}}, {{0, 10, 20}}, {8, 1}, 8, -1},
        {"outside a left turn",
         {{{0, 0}, {10, 0}, {10, 10}}},
         {{0, 10, 20}},
         {11, -1},
         10,
         std::sqrt(2.0)},
        {"second part",
         {{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}},
         {{0, 10}, {50, 60}},
         {2, 6},
         52,
         -1},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto Figure = Line(c.Points, c.Ms);
        TPicketPoint Picket;
        ASSERT_TRUE(Figure->PointModelToPicket(c.Model, Picket));
        EXPECT_NEAR(Picket.Picket, c.Picket, 1e-12);
        EXPECT_NEAR(Picket.Offset, c.Offset, 1e-12);
    }
    auto Figure = Chainage();
    TModelPoint Model{-1, -1};
    ASSERT_TRUE(Figure->PointPicketToModel({104, 3}, Model));
    EXPECT_NEAR(Model.X, 4, 1e-12);
    EXPECT_NEAR(Model.Y, 3, 1e-12);
    // 99 lies below the first measure, 100, so there is no position and the output must keep its
    // earlier value.
    EXPECT_FALSE(Figure->PointPicketToModel({99, 3}, Model));
    EXPECT_EQ(XY(Model), XY(TModelPoint{4, 3})) << "untouched without a position";
    // Here failure does write: both fields go from 7 to 0. A point beyond an open end of the line
    // is refused, while one in the gap outside an inner corner is accepted.
    TPicketPoint Picket{7, 7};
    EXPECT_FALSE(Figure->PointModelToPicket({-5, 1}, Picket)) << "before the start";
    EXPECT_EQ(Picket.Picket, 0);
    EXPECT_EQ(Picket.Offset, 0);
}

// LookAt lies one segment length past the segment's end, towards rising measures: for M = 105 that
// is (20, 0). With falling measures 10 to 0 the direction turns round, so it is (-10, 0); M = 2 is
// 0.8 of the way along, giving x = 8 and height 4 - 0.8 * 4 = 0.8. A segment whose two measures
// are equal has nothing to interpolate over, so its start is taken and LookAt follows the point
// order.
TEST(ShapeMultipartPickets, PositionsAndHeightsAtAMeasure)
{
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Points;
        TDoubleDynMatrix Ms, Zs;
        double M;
        bool Found;
        TModelPoint Position, LookAt;
        double Z;
    } const Cases[] = {
        {"inside", {{{0, 0}, {10, 0}}}, {{100, 110}}, {{0, 10}}, 105, true, {5, 0}, {20, 0}, 5},
        {"at the end",
         {{{0, 0}, {10, 0}}},
         {{100, 110}},
         {{0, 10}},
         110,
         true,
         {10, 0},
         {20, 0},
         10},
        {"before the start", {{{0, 0}, {10, 0}}}, {{100, 110}}, {{0, 10}}, 99, false, {}, {}, 0},
        {"falling measures",
         {{{0, 0}, {10, 0}}},
         {{10, 0}},
         {{4, 0}},
         2,
         true,
         {8, 0},
         {-10, 0},
         0.8},
        {"equal measures give the start",
         {{{0, 0}, {0, 3}, {4, 3}}},
         {{5, 5, 10}},
         {{1, 2, 3}},
         5,
         true,
         {0, 0},
         {0, 6},
         1},
        {"second part",
         {{{0, 0}, {1, 0}}, {{5, 5}, {5, 9}}},
         {{0, 1}, {10, 14}},
         {{0, 0}, {0, 8}},
         13,
         true,
         {5, 8},
         {5, 13},
         6},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto Figure = Line(c.Points, c.Ms, c.Zs);
        TModelPoint Position{-7, -7};
        TModelPoint LookAt{-7, -7};
        double Z = -7;
        double LookAtZ = -7;
        // The three lookups must agree on whether the measure exists, since callers may combine
        // their results.
        ASSERT_EQ(Figure->PositionByM(Position, LookAt, c.M), c.Found);
        ASSERT_EQ(Figure->ZByM(Z, LookAtZ, c.M), c.Found);
        TDoublePoint3D P3;
        ASSERT_EQ(Figure->Position3DByM(P3, c.M), c.Found);
        if (!c.Found) {
            EXPECT_EQ(XY(Position), XY(TModelPoint{-7, -7}));
            EXPECT_EQ(Z, -7);
            continue;
        }
        EXPECT_NEAR(Position.X, c.Position.X, 1e-12);
        EXPECT_NEAR(Position.Y, c.Position.Y, 1e-12);
        EXPECT_NEAR(LookAt.X, c.LookAt.X, 1e-12);
        EXPECT_NEAR(LookAt.Y, c.LookAt.Y, 1e-12);
        EXPECT_NEAR(Z, c.Z, 1e-12);
        // Exact equality is intended: the 3D lookup must give the same numbers as the separate
        // position and height lookups, not merely close ones.
        EXPECT_EQ(P3.X, Position.X);
        EXPECT_EQ(P3.Z, Z);
    }
}

TEST(ShapeMultipartPickets, MeasureAtAPosition)
{
    auto Figure = Chainage();
    double M = 0;
    ASSERT_TRUE(Figure->MByPosition({4, 7}, M));
    EXPECT_NEAR(M, 104, 1e-12);
    // A position past the end is clamped to the last measure, 110, where PointModelToPicket
    // refuses a point before the start.
    ASSERT_TRUE(Figure->MByPosition({30, 1}, M));
    EXPECT_NEAR(M, 110, 1e-12);
    // One point makes no segment to project onto, so the call fails and leaves M alone.
    auto Single = Line({{{3, 3}}}, {{5}});
    M = -1;
    EXPECT_FALSE(Single->MByPosition({0, 0}, M));
    EXPECT_EQ(M, -1);
}

// The first argument selects a check without insertion. The result is true only when M falls
// strictly between two points; Index is then the place the new point would take, so 15 gives index
// 2. On an existing point the result is false but Part and Index still name it. Measure 20 belongs
// to both parts, and the earlier part is reported. Outside all measures both become -1.
TEST(ShapeMultipartPickets, InsertsOnTheLineInOneStep)
{
    TShapeOwner Owner;
    auto Figure = Line({{{0, 0}, {10, 0}, {20, 0}}, {{20, 5}, {30, 5}}}, {{0, 10, 20}, {20, 30}},
                       {{0, 10, 30}, {0, 0}}, &Owner);
    // Read after the figure is filled, so that steps recorded by the setup don't count towards the
    // insertion.
    const int Steps = Owner.Manager.GetUndoCount();
    struct TCase {
        double M;
        bool Inside;
        int Part, Index;
    } const Cases[] = {{15, true, 0, 2},    {10, false, 0, 1},   {25, true, 1, 1},
                       {-1, false, -1, -1}, {31, false, -1, -1}, {20, false, 0, 2}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.M);
        // Differs from -1, which is itself an expected answer, so an output that was never written
        // can't pass.
        int Part = -9;
        int Index = -9;
        EXPECT_EQ(Figure->InsertPointInsideByM(true, Part, Index, c.M), c.Inside);
        EXPECT_EQ(Part, c.Part);
        EXPECT_EQ(Index, c.Index);
        EXPECT_EQ(Figure->PointNumber(), 5) << "a check changes nothing";
    }
    int Part = -1;
    int Index = -1;
    ASSERT_TRUE(Figure->InsertPointInsideByM(false, Part, Index, 15));
    EXPECT_EQ(XY(Figure->GetPartPoints(0)),
              XY(TModelPointDynArray{{0, 0}, {10, 0}, {15, 0}, {20, 0}}));
    EXPECT_EQ(Figure->GetPartMs(0), (TDoubleDynArray{0, 10, 15, 20}));
    // The new point's height is interpolated too: halfway between 10 and 30 is 20.
    EXPECT_EQ(Figure->GetPartZs(0), (TDoubleDynArray{0, 10, 20, 30}));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), Steps + 1);
    Owner.Manager.Undo(1);
    EXPECT_EQ(Figure->GetPartMs(0), (TDoubleDynArray{0, 10, 20}));
}

// Inside a segment the direction is the segment's own; at an inner vertex it is the mean of the
// two that meet. At length 10√2 these are π/4 and π/2, giving 3π/8. For the half turn the angles
// lie just either side of ±π, so a plain average would be 0 and point east.
TEST(ShapeMultipartPickets, DirectionsAtPickets)
{
    struct TCase {
        const char* Name;
        TModelPointDynArray Points;
        double Picket, Direction;
    } const Cases[] = {
        {"inside a segment", {{0, 0}, {10, 10}, {10, 20}}, 5, std::numbers::pi / 4},
        {"at a vertex", {{0, 0}, {10, 10}, {10, 20}}, 14.142135623730951, 3 * std::numbers::pi / 8},
        {"at the first point", {{0, 0}, {10, 10}, {10, 20}}, 0, std::numbers::pi / 4},
        // Both directions point nearly west: their mean must too.
        {"across the half turn", {{10, 1}, {0, 0}, {-10, 1}}, 10.04987562112089, std::numbers::pi},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto Figure = TShapeMultipart::CreateNew<TShapePolylineM>(TModelPointDynMatrix{c.Points});
        // The figure is created from points alone; this gives it measures equal to the running
        // length, which the pickets in the table rely on.
        Figure->PolylineCalculateMsByPicket();
        double Direction = 0;
        ASSERT_TRUE(Figure->GetDirectionByPicket(Direction, c.Picket));
        // Comparing cosine and sine accepts π and -π as the same direction.
        EXPECT_NEAR(std::cos(Direction), std::cos(c.Direction), 1e-9);
        EXPECT_NEAR(std::sin(Direction), std::sin(c.Direction), 1e-9);
    }
    auto Figure = Chainage();
    double Direction = 0;
    EXPECT_FALSE(Figure->GetDirectionByPicket(Direction, 120));
    // On failure the output is overwritten with this value instead of being left as it was.
    EXPECT_EQ(Direction, 1.7e308);
}

TEST(ShapeMultipartPickets, CrossingsGiveTheirChainage)
{
    auto Figure = Chainage();
    TDoublePack Ms(false, false);
    // The flag limits the search to the segment as given. It runs from y = -1 down to y = -5 and
    // never reaches the line at y = 0; with false it is extended and crosses at x = 3, measure
    // 103.
    EXPECT_FALSE(Figure->FindLineIntersectionMs({3, -1}, {3, -5}, true, Ms));
    ASSERT_TRUE(Figure->FindLineIntersectionMs({3, -1}, {3, -5}, false, Ms));
    ASSERT_EQ(Ms.Count(), 1);
    EXPECT_NEAR(Ms.MinValue(), 103, 1e-12);
    auto Other = TShapeMultipart::CreateNew<TShapePolyline>(
        TModelPointDynMatrix{{{6, -1}, {6, 1}, {8, 1}, {8, -1}}});
    TDoublePack Crossings(false, false);
    ASSERT_TRUE(Figure->FindIntersectionMs(Other.get(), Crossings));
    // The path goes up at x = 6 and down at x = 8, so it crosses twice. Checking the smallest and
    // largest value avoids relying on the order in which crossings are found.
    ASSERT_EQ(Crossings.Count(), 2);
    EXPECT_NEAR(Crossings.MinValue(), 106, 1e-12);
    EXPECT_NEAR(Crossings.MaxValue(), 108, 1e-12);
}

// Pickets restart at 0 in each part, and the empty part must survive in its place. Interpolating
// by ends uses only a part's first and last measures, so 0 and 0 wipe out the 5 and 20 between
// them. Interpolating by non-zeros treats 0 as unset and fills only between known values: 5 and 20
// give 10 and 15, while the outer zeros stay. Even spacing makes the plane and space variants
// agree there.
TEST(ShapeMultipartPickets, RecalculationsAreOneUndoStepEach)
{
    using TAction = std::function<void(TShapePolylineMZ&)>;
    // Two parts and an empty one between them; points 3 apart, heights
    // rising 4 per point so that steps in space are 5.
    const TModelPointDynMatrix Points{
        {{0, 0}, {3, 0}, {6, 0}, {9, 0}, {12, 0}, {15, 0}}, {}, {{0, 9}, {0, 12}}};
    const TDoubleDynMatrix Zs{{0, 4, 8, 12, 16, 20}, {}, {0, 0}};
    const TDoubleDynMatrix Ms{{0, 5, 0, 0, 20, 0}, {}, {7, 9}};
    struct TCase {
        const char* Name;
        TAction Action;
        TDoubleDynMatrix Expected;
    } const Cases[] = {
        {"by picket",
         [](auto& F) { F.PolylineCalculateMsByPicket(); },
         {{0, 3, 6, 9, 12, 15}, {}, {0, 3}}},
        {"by picket in space",
         [](auto& F) { F.PolylineCalculateMsByPicket3D(); },
         {{0, 5, 10, 15, 20, 25}, {}, {0, 3}}},
        {"by ends",
         [](auto& F) { F.PolylineInterpolateMsByEnds(); },
         {{0, 0, 0, 0, 0, 0}, {}, {7, 9}}},
        {"by non-zeros",
         [](auto& F) { F.PolylineInterpolateMsByNonzeros(); },
         {{0, 5, 10, 15, 20, 0}, {}, {7, 9}}},
        {"by non-zeros in space",
         [](auto& F) { F.PolylineInterpolateMsByNonzeros3D(); },
         {{0, 5, 10, 15, 20, 0}, {}, {7, 9}}},
        {"cleared", [](auto& F) { F.PolylineClearMs(); }, {{0, 0, 0, 0, 0, 0}, {}, {0, 0}}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TShapeOwner Owner;
        auto Figure = Line(Points, Ms, Zs, &Owner);
        const int Steps = Owner.Manager.GetUndoCount();
        c.Action(*Figure);
        const TDoubleDynMatrix Got = Figure->GetAllMs();
        ASSERT_EQ(Got.size(), c.Expected.size());
        for (std::size_t p = 0; p < Got.size(); ++p) {
            ASSERT_EQ(Got[p].size(), c.Expected[p].size());
            for (std::size_t i = 0; i < Got[p].size(); ++i)
                EXPECT_NEAR(Got[p][i], c.Expected[p][i], 1e-9) << p << "," << i;
        }
        EXPECT_EQ(Owner.Manager.GetUndoCount(), Steps + 1);
        // A single undo must bring back the original measures exactly, in all parts.
        Owner.Manager.Undo(1);
        EXPECT_EQ(Figure->GetAllMs(), Ms);
        // Set only after the undo, since the same action has to succeed first and then be refused.
        Figure->SetReadOnly(true);
        EXPECT_ANY_THROW(c.Action(*Figure));
    }
}

// The radius is that of the circle through three neighbouring profile points, negative on a crest
// and positive in a sag: rise 5 over half-width 10 gives (100 + 25) / 10 = 12.5. Points in a
// straight line have no radius. If a neighbour's height is missing, the window of three shifts to
// the other side when the part has room, and the tangent is the slope of the segment that remains:
// (5 - 0) / 10 = 0.5 for both shifted rows.
TEST(ShapeMultipartPickets, ProfileRadiusAndTangent)
{
    struct TCase {
        const char* Name;
        TDoubleDynArray Ms, Zs;
        int Index;
        double Tangent, Radius;
    } const Cases[] = {
        {"equal slopes", {0, 10, 20}, {0, 5, 10}, 1, 0.5, NaN},
        {"crest", {0, 10, 20}, {0, 5, 0}, 1, 0, -12.5},
        {"sag", {0, 10, 20}, {5, 0, 5}, 1, 0, 12.5},
        {"two points", {0, 10}, {0, 5}, 0, 0, 1.7e308},
        {"missing centre", {0, 10, 20}, {0, NaN, 0}, 1, NaN, NaN},
        {"both neighbours missing", {0, 10, 20}, {NaN, 5, NaN}, 1, NaN, NaN},
        // The window cannot shift past the part's ends.
        {"last height missing", {0, 10, 20}, {0, 5, NaN}, 1, 0.5, NaN},
        {"first height missing", {0, 10, 20}, {NaN, 5, 0}, 1, -0.5, NaN},
        {"shifted left", {0, 10, 20, 30}, {5, 0, 5, NaN}, 2, 0.5, 12.5},
        {"shifted right", {0, 10, 20, 30}, {NaN, 0, 5, 0}, 1, 0.5, -12.5},
        {"first point takes the end segment", {0, 10, 20, 30}, {4, 0, NaN, 0}, 0, -0.4, NaN},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TModelPointDynArray Points;
        for (double M : c.Ms)
            Points.push_back({M, 0});
        auto Figure = Line({Points}, {c.Ms}, {c.Zs});
        double Tangent = -7;
        double Radius = -7;
        Figure->GetProfileRadiusAndTangent(0, c.Index, Tangent, Radius);
        if (std::isnan(c.Tangent))
            EXPECT_TRUE(std::isnan(Tangent)) << Tangent;
        else
            EXPECT_NEAR(Tangent, c.Tangent, 1e-9);
        if (std::isnan(c.Radius))
            EXPECT_TRUE(std::isnan(Radius)) << Radius;
        else
            EXPECT_NEAR(Radius, c.Radius, 1e-9);
    }
    auto Figure = Chainage();
    double Tangent = 0;
    double Radius = 0;
    // The line has points 0 and 1 only, so index 2 must throw; a part that is merely too short, as
    // in the two-point row, returns values instead.
    EXPECT_ANY_THROW(Figure->GetProfileRadiusAndTangent(0, 2, Tangent, Radius));
}

} // namespace
} // namespace ovl::test
