// The checks an overlay's or a buffer's answer passes before it is given:
// each must see the fault it is there for on a small answer that has it,
// and pass the right answer.

#include "geometry/primitives/Polygons.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/BufferBandCheck.h"
#include "shapes/overlay/EdgeGrid.h"
#include "shapes/overlay/OverlayValidator.h"
#include "shapes/overlay/OverlayValidity.h"
#include "shapes/overlay/RingBandIndex.h"
#include "shapes/overlay/ShapeBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace ovl::test::overlay_checks_test {
namespace {

/// A square, clockwise (Y up): a shell.
TModelPointDynArray Shell(double X0, double Y0, double X1, double Y1)
{
    return {{X0, Y0}, {X0, Y1}, {X1, Y1}, {X1, Y0}};
}

/// A square, counter-clockwise: a hole.
TModelPointDynArray Hole(double X0, double Y0, double X1, double Y1)
{
    return {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}};
}

TEST(OverlayChecks, ValidRingSetSeesShellsHolesAndCrossings)
{
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Rings;
        bool Valid;
    };
    const TCase Cases[] = {
        {"no rings", {}, true},
        {"a shell", {Shell(0, 0, 10, 10)}, true},
        {"a shell with a hole", {Shell(0, 0, 10, 10), Hole(2, 2, 8, 8)}, true},
        {"an island in a hole", {Shell(0, 0, 10, 10), Hole(2, 2, 8, 8), Shell(4, 4, 6, 6)}, true},
        {"shells touching at a corner", {Shell(0, 0, 1, 1), Shell(1, 1, 2, 2)}, true},
        {"a hole touching its shell", {Shell(0, 0, 10, 10), {{0, 5}, {5, 2}, {5, 8}}}, true},
        {"a shell run backwards", {Hole(0, 0, 10, 10)}, false},
        {"a shell inside a shell", {Shell(0, 0, 10, 10), Shell(2, 2, 8, 8)}, false},
        {"a hole outside every shell", {Shell(0, 0, 10, 10), Hole(20, 20, 30, 30)}, false},
        {"a hole in a hole", {Shell(0, 0, 10, 10), Hole(2, 2, 8, 8), Hole(4, 4, 6, 6)}, false},
        {"crossing shells", {Shell(0, 0, 10, 10), Shell(5, 5, 15, 15)}, false},
        {"a hole crossing its shell", {Shell(0, 0, 10, 10), Hole(5, 2, 15, 8)}, false},
        {"a ring crossing itself", {{{0, 0}, {0, 10}, {10, 0}, {10, 10}}}, false},
        {"a ring without area", {{{0, 0}, {5, 5}, {10, 10}}}, false},
        {"a sliver", {{{0, 0}, {1e-6, 10}, {1e-6, 5}}}, true},
        {"a square of tiny coordinates", {Shell(0, 0, 1e-300, 1e-300)}, true},
        {"a ring of two points", {{{0, 0}, {5, 5}}}, false},
        // Frames thinner than the step from a ring's corner to the point
        // taken inside it: an answer of nests against their scaled copy.
        {"thin frames nested",
         {Shell(-5e-6, -5e-6, 100 + 5e-6, 100 + 5e-6), Hole(0, 0, 100, 100),
          Shell(20 - 3e-6, 20 - 3e-6, 80 + 3e-6, 80 + 3e-6), Hole(20, 20, 80, 80)},
         true},
        {"a shell just inside a shell", {Shell(0, 0, 100, 100), Shell(1e-6, 1e-6, 99, 99)}, false},
        {"a hole just round its shell", {Shell(0, 0, 10, 10), Hole(-1e-6, -1e-6, 10, 10)}, false},
        // A shell set on another's notch, touching it at two corners whose
        // level edges run along one line.
        {"a shell on a notch",
         {{{1.1, 0.25},
           {1.1, 0.5},
           {1.2, 0.5},
           {1.2, 0.375},
           {1.45, 0.375},
           {1.45, 0.5},
           {1.55, 0.5},
           {1.55, 0.25}},
          Shell(1.2, 0.5, 1.45, 0.625)},
         true},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(ValidRingSet(Case.Rings), Case.Valid) << Case.Name;
}

TEST(OverlayChecks, EdgeGridDistancesAreTheNearestEdges)
{
    // Against every edge looked at, from points inside, near and far.
    std::mt19937 Random(164);
    std::uniform_real_distribution<double> Coordinate(-50, 150), Far(-1e6, 1e6);
    TModelPointDynMatrix Rings{Shell(0, 0, 100, 100), Hole(10, 10, 90, 20)};
    TModelPointDynArray Wavy;
    for (int i = 0; i < 400; ++i) {
        const double A = -2 * 3.141592653589793 * i / 400;
        Wavy.push_back(
            {50 + 30 * std::cos(A) * (1 + 0.1 * std::sin(9 * A)), 60 + 30 * std::sin(A)});
    }
    Rings.push_back(Wavy);
    const TEdgeGrid Grid(Rings);
    for (int k = 0; k < 400; ++k) {
        const TModelPoint P = k % 4 == 3 ? TModelPoint{Far(Random), Far(Random)}
                                         : TModelPoint{Coordinate(Random), Coordinate(Random)};
        double Nearest = HUGE_VAL;
        for (const TModelPointDynArray& Ring : Rings)
            for (std::size_t i = 0; i < Ring.size(); ++i) {
                const TModelPoint& A = Ring[i];
                const TModelPoint& B = Ring[(i + 1) % Ring.size()];
                const double DX = B.X - A.X, DY = B.Y - A.Y;
                const double T = std::clamp(
                    ((P.X - A.X) * DX + (P.Y - A.Y) * DY) / (DX * DX + DY * DY), 0.0, 1.0);
                Nearest = std::min(Nearest, std::hypot(A.X + T * DX - P.X, A.Y + T * DY - P.Y));
            }
        EXPECT_NEAR(Grid.DistanceTo(P), Nearest, 1e-9 * (1 + Nearest)) << P.X << " " << P.Y;
    }
    EXPECT_EQ(TEdgeGrid({}).DistanceTo({0, 0}), HUGE_VAL);
}

TEST(OverlayChecks, ValidatorSeesAFaceInTheWrongAnswer)
{
    // A: two squares; B: a square over the first. The intersection is the
    // first square's overlap; the second square of A is no part of it.
    const TModelPointDynMatrix A{Shell(0, 0, 10, 10), Shell(20, 0, 30, 10)};
    const TModelPointDynMatrix B{Shell(5, 0, 15, 10)};
    const TOverlayValidator Check({A}, {B}, 1e-9);
    struct TCase {
        const char* Name;
        TOverlayOperation Operation;
        TModelPointDynMatrix Answer;
        bool Agrees;
    };
    const TCase Cases[] = {
        {"the intersection", oopAnd, {Shell(5, 0, 10, 10)}, true},
        {"an intersection with a face of A alone",
         oopAnd,
         {Shell(5, 0, 10, 10), Shell(20, 0, 30, 10)},
         false},
        {"the union", oopOr, {Shell(0, 0, 15, 10), Shell(20, 0, 30, 10)}, true},
        {"a union with a hole where both are",
         oopOr,
         {Shell(0, 0, 15, 10), Hole(6, 2, 9, 8), Shell(20, 0, 30, 10)},
         false},
        {"the difference", oopDif, {Shell(0, 0, 5, 10), Shell(20, 0, 30, 10)}, true},
        {"a difference keeping B's part",
         oopDif,
         {Shell(0, 0, 5, 10), Shell(10, 0, 15, 10), Shell(20, 0, 30, 10)},
         false},
        {"the symmetric difference",
         oopXor,
         {Shell(0, 0, 5, 10), Shell(10, 0, 15, 10), Shell(20, 0, 30, 10)},
         true},
        {"a symmetric difference with the overlap as a face",
         oopXor,
         {Shell(0, 0, 5, 10), Shell(5, 0, 10, 10), Shell(10, 0, 15, 10), Shell(20, 0, 30, 10)},
         false},
        // A sliver along a shared side lies within the tolerance of both
        // boundaries: either answer may hold it.
        {"a sliver along a side",
         oopAnd,
         {Shell(5, 0, 10, 10), Shell(10, 0, 10 + 1e-10, 10)},
         true},
        // What no check by areas or by a point per answer ring sees: an
        // answer with nothing where a face is due, or with a piece missing
        // that is small against the operands.
        {"no answer", oopAnd, {}, false},
        {"an intersection a sliver short", oopAnd, {Shell(5, 0, 10 - 1e-6, 10)}, false},
        {"a union with a notch",
         oopOr,
         {{{0, 0}, {0, 10}, {15, 10}, {15, 0}, {7, 0}, {7, 1e-6}, {6, 1e-6}, {6, 0}},
          Shell(20, 0, 30, 10)},
         false},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Check.Agrees(Case.Operation, Case.Answer), Case.Agrees) << Case.Name;
}

TEST(OverlayChecks, ValidatorReadsOperandsByTheirRules)
{
    // A bow tie read even-odd is two triangles meeting at (5, 5); the same
    // ring twice read with the non-zero rule is the bow tie again, read
    // even-odd it is nothing.
    const TModelPointDynArray Bow{{0, 0}, {0, 10}, {10, 0}, {10, 10}};
    const TModelPointDynMatrix Triangles{{{0, 0}, {0, 10}, {5, 5}}, {{5, 5}, {10, 0}, {10, 10}}};
    const TModelPointDynMatrix None;
    struct TCase {
        const char* Name;
        TModelPointDynMatrix B;
        TRingRule Rule;
        TModelPointDynMatrix Answer;
        bool Agrees;
    };
    const TCase Cases[] = {
        {"a bow tie even-odd", {Bow}, TRingRule::EvenOdd, Triangles, true},
        {"a bow tie even-odd, one lobe lost", {Bow}, TRingRule::EvenOdd, {Triangles[0]}, false},
        {"a bow tie twice, non-zero", {Bow, Bow}, TRingRule::NonZero, Triangles, true},
        {"a bow tie twice, even-odd", {Bow, Bow}, TRingRule::EvenOdd, {}, true},
        {"a bow tie twice, even-odd, filled", {Bow, Bow}, TRingRule::EvenOdd, Triangles, false},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TOverlayValidator({None}, {Case.B, Case.Rule}, 1e-9).Agrees(oopOr, Case.Answer),
                  Case.Agrees)
            << Case.Name;
}

TEST(OverlayChecks, BandCheckSeesAHoleTheFigureDoesNotNeed)
{
    // A 100 square buffered by 150: one ring about 150 out. The outline's
    // region passes; the same ring with a hole inside the square, or a
    // ring drawn at the wrong distance, does not.
    const TModelPointDynMatrix Figure{Shell(0, 0, 100, 100)};
    const TBufferBandCheck Check(Figure, 150, 32, 1e-9 * 400);
    const auto Outline = CreateBufferOutline(Figure, 32, 150);
    ASSERT_TRUE(Outline);
    ASSERT_EQ(Outline->GetAllPoints().size(), 1u);
    const TModelPointDynArray& Ring = Outline->GetAllPoints().front();
    EXPECT_TRUE(Check.Agrees({Ring}));
    EXPECT_FALSE(Check.Agrees({Ring, Hole(25, 25, 75, 75)}));
    EXPECT_FALSE(Check.Agrees({Shell(-100, -100, 200, 200)}));
    EXPECT_FALSE(Check.Agrees({Shell(-200, -200, 300, 300)}));
}

TEST(OverlayChecks, BufferOutlineWindsOnceRoundItsBand)
{
    // One ring per ring of the figure, on its outer side whichever way it
    // runs: a shell's ring encloses it, a hole's ring lies inside the hole
    // and, once the distance passes half the hole's width, inverts.
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Figure;
        double Distance;
        std::size_t Rings;
    };
    const TCase Cases[] = {
        {"a square", {Shell(0, 0, 10, 10)}, 1, 1},
        {"a square run backwards", {Hole(0, 0, 10, 10)}, 1, 1},
        {"a square with a hole", {Shell(0, 0, 10, 10), Hole(2, 2, 8, 8)}, 1, 2},
        {"a square with its hole run backwards", {Shell(0, 0, 10, 10), Shell(2, 2, 8, 8)}, 1, 2},
        // Both sides of the chain, whose walk comes back to its start.
        {"a ring without area", {{{0, 0}, {5, 0}, {10, 0}}}, 1, 2},
    };
    for (const TCase& Case : Cases) {
        double Band = 0;
        const auto Outline = CreateBufferOutline(Case.Figure, 16, Case.Distance, &Band);
        ASSERT_TRUE(Outline) << Case.Name;
        EXPECT_EQ(Outline->GetAllPoints().size(), Case.Rings) << Case.Name;
        EXPECT_GT(Band, 0) << Case.Name;
    }
    EXPECT_FALSE(CreateBufferOutline({Shell(0, 0, 1, 1)}, 16, 0));
    EXPECT_FALSE(CreateBufferOutline({}, 16, 1));
}

TEST(OverlayChecks, EvenOddHolesCountTheRingsRoundEach)
{
    // Each case alone, and again after shells far off that take it past the
    // few rings read one by one: both ways must find the same holes.
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Rings;
        std::vector<bool> Holes;
    };
    std::vector<TCase> Cases = {
        {"a shell", {Shell(0, 0, 10, 10)}, {false}},
        {"a shell with a hole", {Shell(0, 0, 10, 10), Hole(2, 2, 8, 8)}, {false, true}},
        {"an island in a hole",
         {Shell(0, 0, 10, 10), Hole(2, 2, 8, 8), Shell(4, 4, 6, 6)},
         {false, true, false}},
        {"shells apart", {Shell(0, 0, 1, 1), Shell(2, 0, 3, 1)}, {false, false}},
        // Its leftmost vertex lies on the shell's edge.
        {"a hole touching its shell",
         {Shell(0, 0, 10, 10), {{0, 5}, {5, 2}, {5, 8}}},
         {false, true}},
        {"a hole sharing the shell's corner",
         {Shell(0, 0, 10, 10), {{0, 0}, {5, 5}, {5, 0}}},
         {false, true}},
        // Even-odd, not by the way they run.
        {"a shell run backwards in a shell",
         {Shell(0, 0, 10, 10), Shell(2, 2, 8, 8)},
         {false, true}},
        {"a chain without area in a shell",
         {Shell(0, 0, 10, 10), {{2, 2}, {4, 4}, {6, 6}}},
         {false, false}},
    };
    TCase Nested{"ten squares nested", {}, {}};
    for (int Depth = 0; Depth < 10; ++Depth) {
        Nested.Rings.push_back(Shell(Depth, Depth, 40 - Depth, 40 - Depth));
        Nested.Holes.push_back(Depth % 2 == 1);
    }
    Cases.push_back(Nested);
    for (const TCase& Case : Cases) {
        EXPECT_EQ(EvenOddHoles(Case.Rings), Case.Holes) << Case.Name;
        TModelPointDynMatrix Padded = Case.Rings;
        std::vector<bool> Expected = Case.Holes;
        for (int i = 0; i < 9; ++i) {
            Padded.push_back(Shell(100 + 3 * i, 100, 101 + 3 * i, 101));
            Expected.push_back(false);
        }
        EXPECT_EQ(EvenOddHoles(Padded), Expected) << Case.Name << ", padded";
    }
}

TEST(OverlayChecks, EvenOddHolesOfAGridOfHolesWithIslands)
{
    // A shell with 8 x 8 holes and an island in every other hole: the
    // shape of the buffer of a parcel with many courtyards.
    TModelPointDynMatrix Rings{Shell(0, 0, 80, 80)};
    std::vector<bool> Expected{false};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            Rings.push_back(Hole(10 * i + 1, 10 * j + 1, 10 * i + 9, 10 * j + 9));
            Expected.push_back(true);
            if ((i + j) % 2 == 0) {
                Rings.push_back(Shell(10 * i + 3, 10 * j + 3, 10 * i + 7, 10 * j + 7));
                Expected.push_back(false);
            }
        }
    EXPECT_EQ(EvenOddHoles(Rings), Expected);
}

/// A star of n points whose radius jumps between about 2 and 10: tall
/// edges that cross most of the index's bands.
TModelPointDynArray RaggedStar(int n, double CX, double CY, std::mt19937& Random)
{
    std::uniform_real_distribution<double> Jitter(-0.5, 0.5);
    TModelPointDynArray Ring;
    for (int k = 0; k < n; ++k) {
        const double A = 2 * std::numbers::pi * k / n;
        const double R = (k % 2 == 0 ? 10 : 2) + Jitter(Random);
        Ring.push_back({CX + R * std::cos(A), CY + R * std::sin(A)});
    }
    return Ring;
}

TEST(OverlayChecks, PointInsideRingStopsShortOfTheNearestSide)
{
    // The point is taken half way to where the corner's bisector first meets
    // the ring again: for a comb whose teeth the bisector runs across, a
    // sliver, and ragged stars turned so that their leftmost corners differ,
    // it lies inside by the exact even-odd test, near the corner or across.
    const TModelPointDynArray Comb{{0, 0}, {1, 9}, {2, 1}, {3, 9},  {4, 1},
                                   {5, 9}, {6, 1}, {7, 9}, {8, -1}, {4, -0.5}};
    const TModelPointDynArray Sliver{{0, 0}, {100, 1e-3}, {100, -1e-3}};
    std::vector<TModelPointDynArray> Rings{Comb, Sliver};
    std::mt19937 Random(11);
    for (int i = 0; i < 20; ++i) {
        TModelPointDynArray Star = RaggedStar(7 + i, 0, 0, Random);
        std::rotate(Star.begin(), Star.begin() + i % Star.size(), Star.end());
        Rings.push_back(Star);
    }
    for (std::size_t r = 0; r < Rings.size(); ++r)
        for (const bool Near : {true, false}) {
            const std::optional<TModelPoint> P = PointInsideRing(Rings[r], Near);
            ASSERT_TRUE(P) << r;
            EXPECT_TRUE(PointInPolygonArray(*P, Rings[r])) << r << " near " << Near;
        }
}

TEST(OverlayChecks, RingBandIndexAnswersAsThePlainTest)
{
    // Ragged stars, one crossing another, and a square hole: the plain
    // even-odd test is the oracle, at random points, at the vertices and
    // half way along the edges, however many tests the index was told of.
    std::mt19937 Random(7);
    const TModelPointDynMatrix Rings{RaggedStar(60, 0, 0, Random), RaggedStar(40, 6, 3, Random),
                                     Hole(-3, -3, 3, 3)};
    std::vector<TModelPoint> Points;
    std::uniform_real_distribution<double> Coordinate(-13, 19);
    for (int i = 0; i < 400; ++i)
        Points.push_back({Coordinate(Random), Coordinate(Random)});
    std::vector<TModelPoint> OnEdges;
    for (const TModelPointDynArray& Ring : Rings)
        for (std::size_t i = 0; i < Ring.size(); ++i) {
            const TModelPoint& A = Ring[i];
            const TModelPoint& B = Ring[(i + 1) % Ring.size()];
            OnEdges.push_back(A);
            const TModelPoint Half{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
            OnEdges.push_back(Half);
            // A rounding either side of the edge's middle.
            OnEdges.push_back({std::nextafter(Half.X, -HUGE_VAL), Half.Y});
            OnEdges.push_back({std::nextafter(Half.X, HUGE_VAL), Half.Y});
        }
    constexpr int All = std::numeric_limits<int>::max();
    for (const std::size_t Queries : {std::size_t(1), std::size_t(20), std::size_t(-1)}) {
        const RingBandIndex Index(Rings, Queries);
        ASSERT_TRUE(Index.Usable());
        for (const TModelPoint& P : Points) {
            const bool Plain = PointInPolygonMatrix(P, Rings);
            EXPECT_EQ(Index.Contains(P), Plain) << Queries << ": " << P.X << " " << P.Y;
            EXPECT_EQ(Index.ContainsOffEdges(P, All), Plain)
                << Queries << ": " << P.X << " " << P.Y;
        }
        // On the boundary and a rounding off it both tests still count as
        // the plain test, whose exact signs decide there.
        for (const TModelPoint& P : OnEdges) {
            const bool Plain = PointInPolygonMatrix(P, Rings);
            EXPECT_EQ(Index.Contains(P), Plain) << Queries << ": " << P.X << " " << P.Y;
            EXPECT_EQ(Index.ContainsOffEdges(P, All), Plain)
                << Queries << ": " << P.X << " " << P.Y;
        }
    }
}

TEST(OverlayChecks, RingBandIndexCountsTheEdgesThroughAPoint)
{
    // Two squares that share a run of their edges, a corner of the second
    // on it: the edges through a point are counted up to the limit, and
    // the others are counted as they cross the point's ray.
    const TModelPointDynMatrix Rings{Shell(0, 0, 10, 10), Shell(10, 5, 20, 15)};
    const RingBandIndex Index(Rings);
    struct TCase {
        const char* Name;
        TModelPoint P;
        int Through;
        std::optional<bool> Inside;
    };
    const TCase Cases[] = {
        {"inside, off every edge", {5, 5}, 0, true},
        {"outside, off every edge", {15, 2}, 0, false},
        {"a corner of one square, its two edges", {0, 0}, 2, false},
        {"a corner of one square, one edge allowed", {0, 0}, 1, std::nullopt},
        {"on the top edge of one square", {5, 10}, 1, true},
        {"a corner on the other's edge, three edges", {10, 5}, 3, true},
        {"a corner on the other's edge, two edges allowed", {10, 5}, 2, std::nullopt},
        {"on the run both squares share", {10, 8}, 2, true},
        {"on the run both squares share, one edge allowed", {10, 8}, 1, std::nullopt},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Index.ContainsOffEdges(Case.P, Case.Through), Case.Inside) << Case.Name;
}

} // namespace
} // namespace ovl::test::overlay_checks_test
