#include "shapes/overlay/RingRegion.h"

#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/PolygonOverlay.h"
#include "shapes/overlay/ShapeBuffers.h"
#include "shapes/tests/GeosOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace ovl::test::ring_region_test {
namespace {

/// Twice the area, positive for clockwise rings (Y up).
double ClockwiseArea(const TModelPointDynMatrix& Rings)
{
    double Sum = 0;
    for (const TModelPointDynArray& Ring : Rings)
        for (std::size_t i = 0, n = Ring.size(); i < n; ++i)
            Sum -= Ring[i].X * Ring[(i + 1) % n].Y - Ring[(i + 1) % n].X * Ring[i].Y;
    return Sum / 2;
}

/// The length inside the region along the line at height Y: where the
/// winding rings wind at all or the even-odd rings cross an odd number of
/// times.
double InsideLength(const TModelPointDynMatrix& Winding, const TModelPointDynMatrix& EvenOdd,
                    double Y)
{
    struct TCrossing {
        double X;
        int Wind;
        bool Odd;
    };
    std::vector<TCrossing> Crossings;
    for (const auto* Set : {&Winding, &EvenOdd})
        for (const TModelPointDynArray& Ring : *Set)
            for (std::size_t i = 0, n = Ring.size(); i < n; ++i) {
                const TModelPoint& A = Ring[i];
                const TModelPoint& B = Ring[(i + 1) % n];
                if ((A.Y <= Y) == (B.Y <= Y))
                    continue;
                const double X = A.X + (B.X - A.X) * (Y - A.Y) / (B.Y - A.Y);
                const int Up = B.Y > A.Y ? 1 : -1;
                Crossings.push_back({X, Set == &Winding ? Up : 0, Set == &EvenOdd});
            }
    std::sort(Crossings.begin(), Crossings.end(),
              [](const TCrossing& L, const TCrossing& R) { return L.X < R.X; });
    // From the left, an upward edge lowers the winding number by one
    // (counter-clockwise counted positive).
    int Wind = 0;
    bool Odd = false;
    double Length = 0;
    for (std::size_t i = 0; i + 1 < Crossings.size(); ++i) {
        Wind -= Crossings[i].Wind;
        Odd = Odd != Crossings[i].Odd;
        if (Wind != 0 || Odd)
            Length += Crossings[i + 1].X - Crossings[i].X;
    }
    return Length;
}

/// The region's area by the midpoint rule over thin slabs that never
/// straddle a vertex's height (where the inside length may jump): the
/// oracle the traced region is held against.
double SlabArea(const TModelPointDynMatrix& Winding, const TModelPointDynMatrix& EvenOdd, int Slabs)
{
    std::vector<double> Heights;
    for (const auto* Set : {&Winding, &EvenOdd})
        for (const TModelPointDynArray& Ring : *Set)
            for (const TModelPoint& P : Ring)
                Heights.push_back(P.Y);
    std::sort(Heights.begin(), Heights.end());
    Heights.erase(std::unique(Heights.begin(), Heights.end()), Heights.end());
    if (Heights.size() < 2)
        return 0;
    const double Total = Heights.back() - Heights.front();
    double Area = 0;
    for (std::size_t i = 0; i + 1 < Heights.size(); ++i) {
        const double Span = Heights[i + 1] - Heights[i];
        const int n = std::max(1, static_cast<int>(std::ceil(Slabs * Span / Total)));
        for (int k = 0; k < n; ++k)
            Area += InsideLength(Winding, EvenOdd, Heights[i] + (k + 0.5) * Span / n) * Span / n;
    }
    return Area;
}

TModelPointDynArray Square(double X0, double Y0, double X1, double Y1)
{
    return {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}}; // counter-clockwise
}

TModelPointDynArray Reversed(TModelPointDynArray Ring)
{
    std::reverse(Ring.begin(), Ring.end());
    return Ring;
}

/// Checks the traced rings against the slab oracle, their orientation
/// (the signed sum is the area) and that they do not overlap (read
/// even-odd by GEOS they give the same area).
void ExpectRegion(const TModelPointDynMatrix& Winding, const TModelPointDynMatrix& EvenOdd,
                  const TModelPointDynMatrix& Traced)
{
    TGeos Geos;
    const double Oracle = SlabArea(Winding, EvenOdd, 8000);
    // The slabs miss a little where edges turn within one.
    const double Tolerance = 1e-4 * Oracle + 1e-9;
    EXPECT_NEAR(ClockwiseArea(Traced), Oracle, Tolerance);
    EXPECT_NEAR(Geos.Area(Geos.Parts(Traced).get()), Oracle, Tolerance);
}

TEST(RingRegion, SmallArrangements)
{
    const TModelPointDynArray A = Square(0, 0, 2, 2);
    const TModelPointDynArray B = Square(1, 1, 3, 3);
    TModelPointDynArray Twice = A;
    Twice.insert(Twice.end(), A.begin(), A.end());
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Winding, EvenOdd;
        double Area;
        int Rings;
    } Cases[] = {
        {"same turn: union", {A, B}, {}, 7, 1},
        {"opposite turns cancel in the overlap", {A, Reversed(B)}, {}, 6, 2},
        {"twice round", {Twice}, {}, 4, 1},
        {"figure eight", {{{0, 0}, {0, 2}, {2, 0}, {2, 2}}}, {}, 2, 2},
        {"side by side: one rectangle", {A, Square(2, 0, 4, 2)}, {}, 8, 1},
        {"touching at a corner", {A, Square(2, 2, 4, 4)}, {}, 8, 2},
        {"a corner on an edge", {A, Square(2, 1, 4, 3)}, {}, 8, 1},
        {"even-odd: a hole whatever its turn", {}, {A, Square(0.5, 0.5, 1.5, 1.5)}, 3, 2},
        {"even-odd: the same ring twice is nothing", {}, {A, Reversed(A)}, 0, 0},
        {"winding ring over an even-odd hole",
         {Square(0.2, 0.2, 1.8, 1.8)},
         {A, Square(0.5, 0.5, 1.5, 1.5)},
         4,
         1},
        {"winding ring filling half a hole",
         {Square(0.5, 0.5, 1, 1.5)},
         {A, Square(0.5, 0.5, 1.5, 1.5)},
         3.5,
         2},
        {"disjoint parts", {B}, {Square(5, 5, 6, 6)}, 5, 2},
        {"a spike along an edge", {{{0, 0}, {2, 0}, {3, 0}, {2, 0}, {2, 2}, {0, 2}}}, {}, 4, 1},
        {"nothing", {}, {}, 0, 0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const auto Traced = TraceRingRegion(Case.Winding, Case.EvenOdd, 1e-9);
        ASSERT_TRUE(Traced);
        EXPECT_NEAR(ClockwiseArea(*Traced), Case.Area, 1e-12);
        EXPECT_EQ(Traced->size(), static_cast<std::size_t>(Case.Rings));
        for (const TModelPointDynArray& Ring : *Traced) {
            // Each ring starts at its leftmost, then lowest, vertex.
            for (const TModelPoint& P : Ring)
                EXPECT_TRUE(Ring.front().X < P.X ||
                            (Ring.front().X == P.X && Ring.front().Y <= P.Y));
        }
    }
    EXPECT_FALSE(TraceRingRegion({A}, {}, 0)) << "a precision is needed";
}

/// A ring of n points round the origin at random radii; crossing itself
/// when Tangled (random angles too).
TModelPointDynArray RandomRing(std::mt19937& Random, int n, double Radius, bool Tangled)
{
    std::uniform_real_distribution<double> R(0.3 * Radius, Radius), A(0, 2 * std::numbers::pi);
    TModelPointDynArray Ring;
    for (int i = 0; i < n; ++i) {
        const double Angle = Tangled ? A(Random) : 2 * std::numbers::pi * i / n;
        const double L = R(Random);
        Ring.push_back({L * std::cos(Angle), L * std::sin(Angle)});
    }
    return Ring;
}

TEST(RingRegion, RandomRingsAgainstSlabs)
{
    std::mt19937 Random(2160);
    for (int Case = 0; Case < 40; ++Case) {
        SCOPED_TRACE(Case);
        TModelPointDynMatrix Winding, EvenOdd;
        for (int r = 0; r < 1 + Case % 3; ++r)
            Winding.push_back(RandomRing(Random, 5 + Case % 7, 10, Case % 2 == 0));
        for (int r = 0; r < Case % 3; ++r)
            EvenOdd.push_back(RandomRing(Random, 4 + Case % 5, 8, Case % 4 == 1));
        const auto Traced = TraceRingRegion(Winding, EvenOdd, 1e-8);
        ASSERT_TRUE(Traced);
        ExpectRegion(Winding, EvenOdd, *Traced);
    }
}

/// The rectangle of half-width H round the segment from (-L, 0) to (L, 0)
/// turned by Angle, counter-clockwise.
TModelPointDynArray Bar(double L, double H, double Angle)
{
    const double C = std::cos(Angle), S = std::sin(Angle);
    TModelPointDynArray Ring;
    for (const TModelPoint& P : Square(-L, -H, L, H))
        Ring.push_back({P.X * C - P.Y * S, P.X * S + P.Y * C});
    return Ring;
}

// Crossings at one point, shared and overlapping edges, repeated rings.
TEST(RingRegion, DegenerateArrangementsAgainstSlabs)
{
    TModelPointDynMatrix Grid;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Grid.push_back(Square(i, j, i + 1, j + 1));
    const TModelPointDynArray Diamond{{1, 0}, {2, 1}, {1, 2}, {0, 1}};
    // Many rings apart: squares with holes turned the other way and even-odd
    // islands in the holes.
    TModelPointDynMatrix Framed, Islands;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            Framed.push_back(Square(3 * i, 3 * j, 3 * i + 2, 3 * j + 2));
            Framed.push_back(Reversed(Square(3 * i + 0.4, 3 * j + 0.3, 3 * i + 1.6, 3 * j + 1.7)));
            Islands.push_back(Square(3 * i + 0.8, 3 * j + 0.6, 3 * i + 1.2, 3 * j + 1.1));
        }
    // Parts whose leftmost corners lie on the line y = 0, where the rings
    // round them have corners too: nested diamonds turned both ways, and
    // triangles whose lower corner touches the line from above.
    TModelPointDynMatrix Nested, Touching;
    for (int g = 0; g < 2; ++g) {
        for (double r = 1; r <= 5; ++r) {
            const double X = 20.0 * g;
            const TModelPointDynArray Diamond{{X + r, 0}, {X, r}, {X - r, 0}, {X, -r}};
            Nested.push_back(std::fmod(r, 2) == 0 ? Reversed(Diamond) : Diamond);
        }
        Touching.push_back({{10.0 * g + 7, 0}, {10.0 * g + 7.5, 1}, {10.0 * g + 6.5, 1}});
    }
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Winding, EvenOdd;
    } Cases[] = {
        {"three bars crossing at one point",
         {Bar(2, 0.1, 0), Bar(2, 0.1, std::numbers::pi / 3), Bar(2, 0.1, 2 * std::numbers::pi / 3)},
         {}},
        {"bars crossing at one point, even-odd",
         {},
         {Bar(2, 0.1, 0), Bar(2, 0.1, std::numbers::pi / 3),
          Bar(2, 0.1, 2 * std::numbers::pi / 3)}},
        {"a ring twice and once reversed",
         {Bar(2, 1, 0.3), Bar(2, 1, 0.3), Reversed(Bar(2, 1, 0.3))},
         {}},
        {"overlapping edges", {Square(0, 0, 2, 2), Square(1, 0, 3, 2)}, {}},
        {"a grid of squares sharing edges", Grid, {}},
        {"a diamond touching a square's sides", {Diamond}, {Square(0, 0, 2, 2)}},
        {"a diamond hole touching its square", {}, {Square(0, 0, 2, 2), Diamond}},
        {"many rings apart", Framed, Islands},
        {"many parts with corners on one line", Nested, Touching},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const auto Traced = TraceRingRegion(Case.Winding, Case.EvenOdd, 1e-9);
        ASSERT_TRUE(Traced);
        ExpectRegion(Case.Winding, Case.EvenOdd, *Traced);
    }
}

// Ends within the precision of another ring's corner or edge join it, and
// the two rings become one; a little farther they stay apart. Segments that
// lie side by side are sent away early, and that must not happen within the
// precision. Turned to a few angles, the sides are not axis-aligned.
TEST(RingRegion, EndsWithinThePrecisionJoin)
{
    constexpr double Precision = 1e-3;
    struct TCase {
        const char* Name;
        double Gap; // in precisions
        double Low; // of the second square, whose side is 1 or 0.5
        bool Joined;
    } Cases[] = {
        {"corners half a precision apart", 0.5, 0, true},
        {"corners 0.7 precision apart", 0.7, 0, true},
        {"corners 1.5 precisions apart", 1.5, 0, false},
        {"corners 3 precisions apart", 3, 0, false},
        {"corners half a precision from an edge", 0.5, 0.25, true},
        {"corners 0.7 precision from an edge", 0.7, 0.25, true},
        {"corners 1.5 precisions from an edge", 1.5, 0.25, false},
        {"corners 3 precisions from an edge", 3, 0.25, false},
    };
    for (const TCase& Case : Cases)
        for (const double Angle : {0.0, 0.3, 1.1}) {
            SCOPED_TRACE(std::string(Case.Name) + ", turned by " + std::to_string(Angle));
            const double X = 1 + Case.Gap * Precision;
            const double Height = 1 - 2 * Case.Low;
            TModelPointDynMatrix Rings{Square(0, 0, 1, 1),
                                       Square(X, Case.Low, X + Height, Case.Low + Height)};
            const double C = std::cos(Angle), S = std::sin(Angle);
            for (TModelPointDynArray& Ring : Rings)
                for (TModelPoint& P : Ring)
                    P = {P.X * C - P.Y * S, P.X * S + P.Y * C};
            const auto Traced = TraceRingRegion(Rings, {}, Precision);
            ASSERT_TRUE(Traced);
            EXPECT_EQ(Traced->size(), Case.Joined ? 1U : 2U);
            // Joining moves a side by the gap at most.
            EXPECT_NEAR(ClockwiseArea(*Traced), 1 + Height * Height, 2 * Precision);
        }
}

// The buffer of a ragged polygon: an outline crossing itself at nearly
// every vertex, united with the polygon.
TEST(RingRegion, BufferOutlineOfARaggedPolygon)
{
    std::mt19937 Random(77);
    const TModelPointDynMatrix Polygon{RandomRing(Random, 60, 100, false)};
    for (double Distance : {1.0, 5.0, 30.0}) {
        SCOPED_TRACE(Distance);
        const auto Outline = CreateContoursBuffer(Polygon, true, 16, Distance);
        const auto Traced = TraceRingRegion(Outline->GetAllPoints(), Polygon, 1e-7);
        ASSERT_TRUE(Traced);
        ExpectRegion(Outline->GetAllPoints(), Polygon, *Traced);
        auto Figure = TShapeMultipart::CreateNew<TShapePolygon>(Polygon);
        EXPECT_NEAR(ClockwiseArea(WindingUnion(*Outline, *Figure)->GetAllPoints()),
                    ClockwiseArea(*Traced), 1e-6);
    }
}

// Far from the origin the grid cannot hold the points: nothing is traced,
// and the winding union answers through the geometric net instead.
TEST(RingRegion, FarPointsTakeTheNet)
{
    const TModelPointDynMatrix Near{Square(0, 0, 0.01, 0.01)};
    TModelPointDynMatrix Far = Near;
    for (TModelPoint& P : Far.front())
        P.X += 1e7;
    EXPECT_FALSE(TraceRingRegion(Far, {}, 1e-11));
    const auto UnionArea = [](const TModelPointDynMatrix& Rings) {
        const auto Outline = CreateContoursBuffer(Rings, true, 8, 0.002);
        auto Polygon = TShapeMultipart::CreateNew<TShapePolygon>(Rings);
        return ClockwiseArea(WindingUnion(*Outline, *Polygon)->GetAllPoints());
    };
    EXPECT_NEAR(UnionArea(Far), UnionArea(Near), 1e-9);
}

} // namespace
} // namespace ovl::test::ring_region_test
