/*
 * Checks the geometric predicates at the limits of their number ranges, on borders and against
 * CGAL. Small hand-made cases fix the rules for points that lie exactly on a line, side or circle.
 * A random generator then supplies a million cases, many of them degenerate or nearly so, and
 * CGAL's exact predicates act as the reference. The remaining tests cover the rounding of a
 * crossing point, the split of a triangle by a level and the error message.
 */
#include "triangulation/kernel/TrnPredicates.h"

#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnGridMapping.h"
#include "triangulation/tests/TrnTestMesh.h"

#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <cmath>
#include <random>

namespace ovl::test {

namespace {

using TKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using TPoint2 = TKernel::Point_2;

// Equals the product of 2^31 and 2^31, so it can cancel such a product exactly or miss it by one.
constexpr std::int64_t Two62 = std::int64_t(1) << 62;
// The largest 32-bit value; unlike the smallest one, it can be negated without overflow.
constexpr std::int32_t Two31Minus1 = 0x7FFFFFFF;

// Four reusable nodes and a triangle on the first three.
struct TQuad {
    // Mesh has to stay the first member: members are initialised in the order of their
    // declaration, and the references below are taken from it.
    TTestMesh Mesh;
    TTrnNode& A = Mesh.AddNode(0, 0);
    TTrnNode& B = Mesh.AddNode(0, 0);
    TTrnNode& C = Mesh.AddNode(0, 0);
    TTrnNode& D = Mesh.AddNode(0, 0);
    TTrnTriangle& T = Mesh.NewTriangle();
    TQuad() { T.P = {&A, &B, &C}; }
    // Moves a node in place, so the triangle on it moves too. The values are narrowed to 32 bits,
    // and callers must keep them in that range.
    static void Put(TTrnNode& N, std::int64_t X, std::int64_t Y)
    {
        N.FX = std::int32_t(X);
        N.FY = std::int32_t(Y);
    }
};

// A double holds every 32-bit integer exactly, so CGAL sees the same points as the code under
// test.
TPoint2 Cgal(const TTrnNode& N)
{
    return {double(N.FX), double(N.FY)};
}

// Random cases: uniform, near the grid's ends, collinear runs with a step of
// ±1 off the line, and squares (exactly cocircular) with one corner moved by
// ±1 or not at all.
class TCaseMaker {
public:
    explicit TCaseMaker(unsigned Seed) : FRandom(Seed) {}

    // Half of the draws give squares, a quarter runs along a line and a quarter four independent
    // points. The same TQuad is overwritten each time.
    void Next(TQuad& Q)
    {
        switch (FRandom() % 4) {
        case 0:
            for (TTrnNode* N : {&Q.A, &Q.B, &Q.C, &Q.D})
                TQuad::Put(*N, Coordinate(), Coordinate());
            break;
        case 1: {
            // Halving the base leaves room for the offsets, which reach 10000 * 1000 = 10 million
            // here.
            const std::int64_t X = Coordinate() / 2;
            const std::int64_t Y = Coordinate() / 2;
            const std::int64_t Dx = Small();
            const std::int64_t Dy = Small();
            const std::int64_t Steps[4] = {0, Step(), Step(), Step()};
            TTrnNode* Nodes[4] = {&Q.A, &Q.B, &Q.C, &Q.D};
            for (int i = 0; i < 4; ++i)
                TQuad::Put(*Nodes[i], X + Steps[i] * Dx + Wobble(), Y + Steps[i] * Dy + Wobble());
            break;
        }
        default: {
            const std::int64_t Cx = Coordinate() / 2;
            const std::int64_t Cy = Coordinate() / 2;
            const std::int64_t a = Small() * 1000 + Small();
            const std::int64_t b = Small() * 1000 + Small();
            // Clockwise corners A, B, C of the square, D across B–C.
            TQuad::Put(Q.A, Cx + a, Cy + b);
            TQuad::Put(Q.B, Cx + b, Cy - a);
            TQuad::Put(Q.C, Cx - b, Cy + a);
            TQuad::Put(Q.D, Cx - a + Wobble(), Cy - b + Wobble());
            break;
        }
        }
    }

private:
    // Two thirds of the values lie within 1000 of an end of the grid, where the products in the
    // predicates are largest.
    std::int64_t Coordinate()
    {
        std::uniform_int_distribution<std::int64_t> Any(TrnGridMin, TrnGridMax);
        std::uniform_int_distribution<std::int64_t> Edge(0, 1000);
        switch (FRandom() % 3) {
        case 0:
            return TrnGridMin + Edge(FRandom);
        case 1:
            return TrnGridMax - Edge(FRandom);
        default:
            return Any(FRandom);
        }
    }
    // The generator returns unsigned numbers; without the cast before the subtraction, results
    // below zero would wrap round.
    std::int64_t Small() { return std::int64_t(FRandom() % 2001) - 1000; }
    std::int64_t Step() { return std::int64_t(FRandom() % 20001) - 10000; }
    // Zero in five cases out of six, otherwise 1 or -1, so that many exact cases survive several
    // wobbles.
    std::int64_t Wobble() { return FRandom() % 4 == 0 ? std::int64_t(FRandom() % 3) - 1 : 0; }

    std::mt19937_64 FRandom;
};

} // namespace

TEST(TrnKernels, ExactAtTheirLimits)
{
    // The products are 4·10^18 and one less. Doubles of that size are 512 apart, so arithmetic in
    // doubles could not tell them apart.
    EXPECT_EQ(CompareProducts(2000000000, 2000000000, 1999999999, 2000000001), 1);
    EXPECT_EQ(CompareProducts(1999999999, 2000000001, 2000000000, 2000000000), -1);
    EXPECT_EQ(CompareProducts(-Two31Minus1, Two31Minus1, Two31Minus1, -Two31Minus1), 0);
    EXPECT_EQ(SqrInt64(-Two31Minus1), std::int64_t(Two31Minus1) * Two31Minus1);
    // The result is 2^63 - 2^33 + 2, which just fits 64 bits. With factors of -2^31 the same sum
    // could reach 2^63 and overflow.
    EXPECT_EQ(MulSubInt64(Two31Minus1, Two31Minus1, -Two31Minus1, Two31Minus1),
              2 * std::int64_t(Two31Minus1) * Two31Minus1);
    EXPECT_EQ(MulInt128(INT64_MIN, INT64_MIN), static_cast<__int128>(1) << 126);

    struct TCase {
        std::int64_t A, B, C, D;
        bool NonNegative;
    };
    // The sums A * B + C * D are 0, -1, 1, -INT64_MAX and 0. The third comes from two products
    // near 2^126 that differ by one, so neither product may be rounded or cut to 64 bits.
    const TCase Cases[] = {
        {-(std::int64_t(1) << 31), std::int64_t(1) << 31, Two62, 1, true},
        {-(std::int64_t(1) << 31), std::int64_t(1) << 31, Two62 - 1, 1, false},
        {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MAX - 1, true},
        {INT64_MIN, INT64_MAX, INT64_MAX, INT64_MAX, false},
        {0, 0, 0, 0, true},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.A << " " << c.B << " " << c.C);
        EXPECT_EQ(IsSumOfProductsNonNegative(c.A, c.B, c.C, c.D), c.NonNegative)
            << c.A << " " << c.B << " " << c.C << " " << c.D;
    }
}

TEST(TrnPredicates, BordersCountAsInsideAndNotAsSeparating)
{
    TQuad Q;
    TQuad::Put(Q.A, 0, 0);
    TQuad::Put(Q.B, 0, 10);
    TQuad::Put(Q.C, 10, 0);
    ASSERT_TRUE(IsClockwise(Q.A, Q.B, Q.C));
    struct TCase {
        std::int32_t X, Y;
        bool Inside;
    };
    // The slanted side is X + Y = 10: (5,5) lies on it and counts as inside, while (6,5) is just
    // beyond. All three forms of the test must agree.
    for (const TCase& c : {TCase{5, 5, true}, TCase{0, 5, true}, TCase{0, 0, true},
                           TCase{10, 0, true}, TCase{6, 5, false}, TCase{-1, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.X << " " << c.Y << " " << c.Inside);
        TQuad::Put(Q.D, c.X, c.Y);
        EXPECT_EQ(NodeInTriangle(Q.D, Q.T), c.Inside) << c.X << "," << c.Y;
        EXPECT_EQ(NodeInNodeTriangle(Q.D, Q.A, Q.B, Q.C), c.Inside);
        EXPECT_EQ(GridPointInTriangle({double(c.X), double(c.Y)}, Q.T), c.Inside);
    }
    // The line A→B is X = 0: C and D are separated only strictly.
    TQuad::Put(Q.D, -3, 7);
    EXPECT_TRUE(SeparatedByLine(Q.A, Q.B, Q.C, Q.D));
    // The height 100 is far beyond B at 10, so the whole line through A and B separates, not just
    // the stretch between them.
    EXPECT_TRUE(GridPointSeparatedByLine(Q.A, Q.B, Q.C, {-0.5, 100}));
    TQuad::Put(Q.D, 0, 7);
    EXPECT_FALSE(SeparatedByLine(Q.A, Q.B, Q.C, Q.D));
    EXPECT_FALSE(SeparatedByLine(Q.A, Q.B, Q.D, Q.C));
    EXPECT_FALSE(GridPointSeparatedByLine(Q.A, Q.B, Q.C, {0, 100}));
    EXPECT_EQ(SquaredNodeDistance(Q.B, Q.C), 200);
}

TEST(TrnPredicates, SquareCornersKeepTheirEdge)
{
    TQuad Q;
    TQuad::Put(Q.A, 0, 0);
    TQuad::Put(Q.B, 0, 10);
    TQuad::Put(Q.C, 10, 0);
    TQuad::Put(Q.D, 10, 10);
    // The index 0 names corner A and so the edge B–C opposite it. The circle has its centre at
    // (5,5) and a squared radius of 50; D at (10,10) is exactly on it, and the edge stays. At
    // (9,9) the value is 32, inside, and at (11,11) it is 72, outside.
    EXPECT_TRUE(IsLocallyDelaunay(Q.T, 0, Q.D));
    TQuad::Put(Q.D, 9, 9);
    EXPECT_FALSE(IsLocallyDelaunay(Q.T, 0, Q.D));
    TQuad::Put(Q.D, 11, 11);
    EXPECT_TRUE(IsLocallyDelaunay(Q.T, 0, Q.D));
}

TEST(TrnPredicates, AgreeWithCgalOnRandomAndNearDegenerateCases)
{
    // The fixed seed makes a failing case number repeatable.
    TCaseMaker Maker(20261212);
    TQuad Q;
    int Collinear = 0;
    int Cocircular = 0;
    for (int Case = 0; Case < 1000000; ++Case) {
        Maker.Next(Q);
        const CGAL::Orientation O = CGAL::orientation(Cgal(Q.A), Cgal(Q.B), Cgal(Q.C));
        ASSERT_EQ(IsClockwise(Q.A, Q.B, Q.C), O == CGAL::CLOCKWISE) << Case;
        ASSERT_EQ(IsCollinear(Q.A, Q.B, Q.C), O == CGAL::COLLINEAR) << Case;
        Collinear += O == CGAL::COLLINEAR;
        // The swap test is asked only of a clockwise triangle with D beyond
        // the edge B–C.
        if (O != CGAL::CLOCKWISE ||
            CGAL::orientation(Cgal(Q.B), Cgal(Q.C), Cgal(Q.D)) != CGAL::COUNTERCLOCKWISE)
            continue;
        // CGAL's positive side is the inside only for counterclockwise points. The triangle is
        // clockwise, so C and B change places.
        const CGAL::Oriented_side Side =
            CGAL::side_of_oriented_circle(Cgal(Q.A), Cgal(Q.C), Cgal(Q.B), Cgal(Q.D));
        ASSERT_EQ(IsLocallyDelaunay(Q.T, 0, Q.D), Side != CGAL::ON_POSITIVE_SIDE) << Case;
        Cocircular += Side == CGAL::ON_ORIENTED_BOUNDARY;
    }
    // The degenerate cases were really met.
    EXPECT_GT(Collinear, 10000);
    EXPECT_GT(Cocircular, 10000);
}

TEST(TrnPredicates, SegmentCrossesLineAtRoundedPoint)
{
    TQuad Q;
    TQuad::Put(Q.A, 0, 5);
    TQuad::Put(Q.B, 10, 5);
    // The line is Y = 5, which the segment meets halfway, at (1.5, 5, 50.5). The height shows the
    // rounding rule best: rounding halves up would give 51.
    const TIntegerPoint3D P = SegmentLineCrossing({1, 0, 0}, {2, 10, 101}, Q.A, Q.B);
    EXPECT_EQ(P.X, 2); // 1.5 rounds to even
    EXPECT_EQ(P.Y, 5);
    EXPECT_EQ(P.Z, 50); // 50.5 rounds to even
}

TEST(TrnPredicates, LevelSplitsKeepThePlanArea)
{
    struct TCase {
        TDoublePoint3D P0, P1, P2;
        double Level;
        double Below, Above;
    };
    // The plan area is 8 throughout. In the fourth case the low corner is cut off halfway along
    // two sides, giving 8 / 4 = 2 below; in the last the level runs through the second corner and
    // halves the triangle.
    const TCase Cases[] = {
        // The corner at height 2 above level 1: a quarter of the area above.
        {{0, 0, 0}, {0, 4, 0}, {4, 0, 2}, 1, 6, 2},
        {{0, 0, 0}, {0, 4, 0}, {4, 0, 0}, 0, 8, 0}, // on the level: below
        {{0, 0, 5}, {0, 4, 5}, {4, 0, 5}, 1, 0, 8},
        {{0, 0, -1}, {0, 4, 1}, {4, 0, 1}, 0, 2, 6},
        {{0, 0, 1}, {0, 4, 0}, {4, 0, -1}, 0, 4, 4},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Level << " " << c.Below << " " << c.Above);
        const TLevelVolumes V = TriangleLevelVolumes(c.P0, c.P1, c.P2, c.Level);
        EXPECT_NEAR(V.BelowSquare, c.Below, 1e-9);
        EXPECT_NEAR(V.AboveSquare, c.Above, 1e-9);
        EXPECT_GE(V.BelowVolume, 0);
        EXPECT_GE(V.AboveVolume, 0);
    }
    const TLevelVolumes V = TriangleLevelVolumes({0, 0, 0}, {0, 4, 0}, {4, 0, 2}, 1);
    // The prism above the level over the cut corner: area 2, mean height 1/3.
    EXPECT_NEAR(V.AboveVolume, 2.0 / 3, 1e-9);

    std::mt19937 Random(7);
    std::uniform_real_distribution<double> U(-100, 100);
    for (int i = 0; i < 1000; ++i) {
        const TDoublePoint3D P[3] = {{U(Random), U(Random), U(Random)},
                                     {U(Random), U(Random), U(Random)},
                                     {U(Random), U(Random), U(Random)}};
        // The absolute value is needed because random corners run either way round.
        const double Area = std::fabs((P[1].X - P[0].X) * (P[2].Y - P[0].Y) -
                                      (P[2].X - P[0].X) * (P[1].Y - P[0].Y)) /
                            2;
        const TLevelVolumes V = TriangleLevelVolumes(P[0], P[1], P[2], U(Random));
        // The tolerance grows with the area, as rounding errors do.
        EXPECT_NEAR(V.BelowSquare + V.AboveSquare, Area, 1e-7 * (1 + Area));
    }
}

TEST(TrnPredicates, InternalErrorCarriesItsMessage)
{
    try {
        // Must throw; reaching FAIL() means that it returned.
        RaiseTrnInternalError();
        FAIL();
    } catch (const ETrnException& E) {
        EXPECT_EQ(E.Message(), STrnInternalError);
    }
    EXPECT_NE(std::string(STrnInsertingSegmentsInfiniteLoop), "Error Message");
}

} // namespace ovl::test
