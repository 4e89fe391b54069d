#include "shapes/overlay/PolygonOverlay.h"

#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/tests/GeosOracle.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ovl::test::polygon_overlay_test {
namespace {

using TParts = TModelPointDynMatrix;

TModelPointDynArray Square(double X0, double Y0, double X1, double Y1)
{
    return {{X0, Y0}, {X0, Y1}, {X1, Y1}, {X1, Y0}};
}

template <class T = TShapePolygon> std::unique_ptr<TShapeMultipart> Polygon(const TParts& Parts)
{
    return TShapeMultipart::CreateNew<T>(Parts);
}

/// Every ring runs clockwise when it is not inside another ring of Parts,
/// counter-clockwise when it is (checked at its first vertex).
void ExpectOrientation(const TParts& Parts)
{
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        int Depth = 0;
        for (std::size_t j = 0; j < Parts.size(); ++j)
            if (j != i && TShapeMultipart::CreateNew<TShapePolygon>(Parts[j])->IsPointInsidePolygon(
                              Parts[i].front()))
                ++Depth;
        EXPECT_EQ(SignedArea(Parts[i]) < 0, Depth % 2 == 0) << "ring " << i;
    }
}

struct TOperationCase {
    const char* Name;
    TOverlayOperation Operation;
    double Area;
    int Parts;
};

TEST(PolygonOverlay, HalfOverlappingSquares)
{
    auto A = Polygon({Square(0, 0, 1, 1)});
    auto B = Polygon({Square(0.5, 0, 1.5, 1)});
    const TOperationCase Cases[] = {
        {"and", oopAnd, 0.5, 1},           {"or", oopOr, 1.5, 1},
        {"dif", oopDif, 0.5, 1},           {"xor", oopXor, 1.0, 2},
        {"fragment", oopFragment, 1.5, 3},
    };
    for (const TOperationCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Result = PolygonOverlay(A.get(), B.get(), Case.Operation);
        ASSERT_TRUE(Result);
        EXPECT_EQ(Result->PartNumber(), Case.Parts);
        EXPECT_NEAR(ClockwiseArea(Result->GetAllPoints()), Case.Area, 1e-9);
        ExpectOrientation(Result->GetAllPoints());
    }
    // The union is the bare rectangle: the nodes on its long sides go.
    auto Union = PolygonOverlay(A.get(), B.get(), oopOr);
    EXPECT_EQ(Union->PartPointNumber(0), 4);
}

TEST(PolygonOverlay, SquaresSharingAnEdge)
{
    auto A = Polygon({Square(0, 0, 1, 1)});
    auto B = Polygon({Square(1, 0, 2, 1)});
    auto Union = PolygonOverlay(A.get(), B.get(), oopOr);
    ASSERT_EQ(Union->PartNumber(), 1);
    EXPECT_EQ(Union->PartPointNumber(0), 4);
    EXPECT_NEAR(ClockwiseArea(Union->GetAllPoints()), 2, 1e-9);
    auto Both = PolygonOverlay(A.get(), B.get(), oopAnd);
    ASSERT_TRUE(Both);
    EXPECT_EQ(Both->PartNumber(), 0);
    auto Rest = PolygonOverlay(A.get(), B.get(), oopDif);
    EXPECT_NEAR(ClockwiseArea(Rest->GetAllPoints()), 1, 1e-9);
}

TEST(PolygonOverlay, HoleHoldingTheSubtrahendLeavesThePolygon)
{
    auto A = Polygon({Square(0, 0, 10, 10), Square(3, 3, 7, 7)});
    auto B = Polygon({Square(4, 4, 6, 6)});
    auto Result = PolygonOverlay(A.get(), B.get(), oopDif);
    ASSERT_EQ(Result->PartNumber(), 2);
    EXPECT_NEAR(ClockwiseArea(Result->GetAllPoints()), 84, 1e-9);
    ExpectOrientation(Result->GetAllPoints());
}

TEST(PolygonOverlay, MissingOperands)
{
    auto A = Polygon({Square(0, 0, 1, 1)});
    struct TCase {
        const char* Name;
        bool HasA, HasB;
        TOverlayOperation Operation;
        bool Result;
    } Cases[] = {
        {"and, no B", true, false, oopAnd, false},
        {"and, no A", false, true, oopAnd, false},
        {"or, no B", true, false, oopOr, true},
        {"or, no A", false, true, oopOr, true},
        {"dif, no B", true, false, oopDif, true},
        {"dif, no A", false, true, oopDif, false},
        {"xor, no B", true, false, oopXor, true},
        {"xor, no A", false, true, oopXor, true},
        {"fragment, no A", false, true, oopFragment, true},
        {"none", false, false, oopOr, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Result = PolygonOverlay(Case.HasA ? A.get() : nullptr, Case.HasB ? A.get() : nullptr,
                                     Case.Operation);
        ASSERT_EQ(Result != nullptr, Case.Result);
        if (Result) {
            EXPECT_NE(Result.get(), A.get());
            EXPECT_EQ(XY(Result->GetAllPoints()), XY(A->GetAllPoints()));
        }
    }
    EXPECT_FALSE(PolygonOverlay(A.get(), A.get(), static_cast<TOverlayOperation>(7)));
}

TEST(PolygonOverlay, OperandsMustBePolygons)
{
    auto A = Polygon({Square(0, 0, 1, 1)});
    auto Line = TShapeMultipart::CreateNew<TShapePolyline>(Square(0, 0, 1, 1));
    EXPECT_EQ(ErrorOf([&] { PolygonOverlay(A.get(), Line.get(), oopAnd); }), SShapeOnlyForPolygons);
    EXPECT_EQ(ErrorOf([&] { PolygonOverlay(Line.get(), nullptr, oopOr); }), SShapeOnlyForPolygons);
}

// A vertex without a position cannot be placed in the net: every entry
// refuses it before anything is built (the net once followed a missing rib).
TEST(PolygonOverlay, VerticesWithoutAPositionAreRefused)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    auto Good = Polygon({Square(0, 0, 1, 1)});
    for (const TModelPoint Bad : {TModelPoint{NaN, 0.5}, TModelPoint{0.5, Inf}}) {
        SCOPED_TRACE(testing::Message() << Bad.X << " " << Bad.Y);
        TModelPointDynArray Ring = Square(0.5, 0, 1.5, 1);
        Ring[2] = Bad;
        auto Broken = Polygon({Ring});
        for (const TOverlayOperation Operation : {oopAnd, oopOr, oopDif, oopXor, oopFragment}) {
            SCOPED_TRACE(static_cast<int>(Operation));
            EXPECT_EQ(ErrorOf([&] { PolygonOverlay(Good.get(), Broken.get(), Operation); }),
                      SShapeNoPosition);
            EXPECT_EQ(ErrorOf([&] { PolygonOverlay(Broken.get(), Good.get(), Operation); }),
                      SShapeNoPosition);
        }
        EXPECT_EQ(ErrorOf([&] { WindingPolygon(*Broken); }), SShapeNoPosition);
        EXPECT_EQ(ErrorOf([&] { WindingUnion(*Broken, *Good); }), SShapeNoPosition);
        EXPECT_EQ(ErrorOf([&] { WindingUnion(*Good, *Broken); }), SShapeNoPosition);
    }
}

TEST(PolygonOverlay, ResultClassFollowsTheOperands)
{
    auto Z1 = Polygon<TShapePolygon_Z>({Square(0, 0, 1, 1)});
    Z1->SetAllZs(TDoubleDynArray{1, 2, 3, 4});
    auto Z2 = Polygon<TShapePolygon_Z>({Square(0.5, 0, 1.5, 1)});
    auto Far = Polygon<TShapePolygon_Z>({Square(5, 5, 6, 6)});
    auto Plain = Polygon({Square(0.5, 0, 1.5, 1)});
    struct TCase {
        const char* Name;
        TShapeMultipart* B;
        TOverlayOperation Operation;
        TShapeType Type;
    } Cases[] = {
        {"same class on the net", Z2.get(), oopAnd, 35},
        {"other class", Plain.get(), oopAnd, 5},
        // Apart bounds take the same rule as the net.
        {"same class apart", Far.get(), oopOr, 35},
        {"fragment", Z2.get(), oopFragment, 35},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Result = PolygonOverlay(Z1.get(), Case.B, Case.Operation);
        EXPECT_EQ(Result->GetShapeType(), Case.Type);
    }
    // Heights travel with the nodes.
    auto Apart = PolygonOverlay(Z1.get(), Far.get(), oopOr);
    EXPECT_EQ(Apart->GetAllZs().front(), (TDoubleDynArray{1, 2, 3, 4}));
    auto Cut = PolygonOverlay(Z1.get(), Z2.get(), oopDif);
    TDoubleDynArray Zs = Cut->GetAllZs().front();
    std::sort(Zs.begin(), Zs.end());
    EXPECT_EQ(Zs, (TDoubleDynArray{0, 0, 1, 2}));
}

// -- Against GEOS ----------------------------------------------------------------

/// A polygon of cells of a 6 x 6 grid (their union: shared edges, vertices
/// where cells touch at a corner, holes), bent by a shear so that no edge is
/// axis-parallel.
TParts CellPolygon(const TGeos& Geos, std::mt19937& Random, double Fill)
{
    std::bernoulli_distribution Take(Fill);
    std::vector<GEOSGeometry*> Cells;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            if (Take(Random))
                Cells.push_back(Geos.Ring(Square(x, y, x + 1, y + 1)).release());
    if (Cells.empty())
        Cells.push_back(Geos.Ring(Square(2, 2, 3, 3)).release());
    auto Collection =
        Geos.Own(GEOSGeom_createCollection_r(Geos.Context(), GEOS_GEOMETRYCOLLECTION, Cells.data(),
                                             static_cast<unsigned>(Cells.size())));
    auto Union = Geos.Own(GEOSUnaryUnion_r(Geos.Context(), Collection.get()));
    TParts Parts = Geos.Rings(Union.get());
    for (TModelPointDynArray& Part : Parts)
        for (TModelPoint& P : Part)
            P = {100 + 3 * P.X + 0.7 * P.Y, -40 + 0.4 * P.X + 2.5 * P.Y};
    return Parts;
}

/// A star ring of n vertices round Centre.
TModelPointDynArray Star(std::mt19937& Random, TModelPoint Centre, int n, double RMin, double RMax)
{
    std::uniform_real_distribution<double> Radius(RMin, RMax);
    TModelPointDynArray Ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * i / n;
        const double r = Radius(Random);
        Ring.push_back({Centre.X + r * std::cos(a), Centre.Y + r * std::sin(a)});
    }
    return Ring;
}

TParts StarWithHoles(std::mt19937& Random, TModelPoint Centre)
{
    TParts Parts{Star(Random, Centre, 40, 8, 12)};
    for (int h = 0; h < 3; ++h)
        Parts.push_back(Star(Random, {Centre.X - 4 + 4 * h, Centre.Y}, 7, 0.8, 1.5));
    return Parts;
}

void ExpectAgreesWithGeos(const TGeos& Geos, const TParts& PartsA, const TParts& PartsB)
{
    auto A = Polygon(PartsA);
    auto B = Polygon(PartsB);
    auto GA = Geos.Parts(PartsA);
    auto GB = Geos.Parts(PartsB);
    GEOSContextHandle_t C = Geos.Context();
    auto And = Geos.Own(GEOSIntersection_r(C, GA.get(), GB.get()));
    const double AndArea = Geos.Area(And.get());
    const double Xor = Geos.Area(Geos.Own(GEOSSymDifference_r(C, GA.get(), GB.get())).get());
    struct TExpected {
        TOverlayOperation Operation;
        double Area;
    } Expected[] = {
        {oopAnd, AndArea},
        {oopOr, Geos.Area(Geos.Own(GEOSUnion_r(C, GA.get(), GB.get())).get())},
        {oopDif, Geos.Area(Geos.Own(GEOSDifference_r(C, GA.get(), GB.get())).get())},
        {oopXor, Xor},
        {oopFragment, Xor + AndArea},
    };
    const double Scale = Geos.Area(GA.get()) + Geos.Area(GB.get());
    for (const TExpected& E : Expected) {
        SCOPED_TRACE(static_cast<int>(E.Operation));
        auto Result = PolygonOverlay(A.get(), B.get(), E.Operation);
        ASSERT_TRUE(Result);
        EXPECT_NEAR(ClockwiseArea(Result->GetAllPoints()), E.Area, 1e-8 * Scale);
        // The fragments lie side by side by design: one polygon of them is
        // not valid, its pieces are.
        if (E.Operation != oopFragment) {
            EXPECT_NEAR(Geos.Area(Geos.Parts(Result->GetAllPoints()).get()), E.Area, 1e-8 * Scale);
            EXPECT_EQ(Geos.Invalidity(Result->GetAllPoints()), "");
        }
    }
}

/// An operand whose rings are no valid polygon as drawn, and its region
/// read even-odd as valid rings, for GEOS.
struct TOddOperand {
    const char* Name;
    TParts Rings;
    TParts Region;
};

/// Operands users have: rings that cross themselves (a bow tie a few
/// vertices long), pass a vertex twice (a pinch), enclose nothing, or run
/// the wrong way round.
std::vector<TOddOperand> OddOperands(TModelPoint O)
{
    const auto At = [O](TModelPointDynArray Ring) {
        for (TModelPoint& P : Ring)
            P = {O.X + P.X, O.Y + P.Y};
        return Ring;
    };
    return {
        {"a bow tie",
         {At({{0, 0}, {0, 10}, {10, 0}, {10, 10}})},
         {At({{0, 0}, {0, 10}, {5, 5}}), At({{5, 5}, {10, 10}, {10, 0}})}},
        {"a pinched ring",
         {At({{0, 0}, {0, 5}, {5, 5}, {5, 10}, {10, 10}, {10, 5}, {5, 5}, {5, 0}})},
         {At(Square(0, 0, 5, 5)), At(Square(5, 5, 10, 10))}},
        {"a square and a ring of no area",
         {At(Square(0, 0, 10, 10)), At({{2, 2}, {4, 4}, {8, 8}})},
         {At(Square(0, 0, 10, 10))}},
        {"a counter-clockwise shell",
         {At({{0, 0}, {10, 0}, {10, 10}, {0, 10}})},
         {At(Square(0, 0, 10, 10))}},
        {"a bow tie beside a square crossing it",
         {At({{0, 0}, {0, 10}, {10, 0}, {10, 10}}), At(Square(4, 2, 6, 8))},
         // GEOS reads the three rings even-odd (TGeos::Parts).
         {At({{0, 0}, {0, 10}, {5, 5}}), At({{5, 5}, {10, 10}, {10, 0}}), At(Square(4, 2, 6, 8))}},
    };
}

TEST(PolygonOverlayGeos, OddRingsAreReadEvenOddOnEveryRoad)
{
    // Against a square across the operand and against one whose box does
    // not meet the operand's (the short cut that handed the rings back as
    // drawn), near the origin and far out: every operation gives a valid
    // ring set of GEOS's area; none is refused.
    TGeos Geos;
    GEOSContextHandle_t C = Geos.Context();
    for (const TModelPoint O : {TModelPoint{0, 0}, TModelPoint{5e5, 6e6}})
        for (const TOddOperand& Odd : OddOperands(O))
            for (const bool Apart : {false, true}) {
                const TParts Other{Apart ? Square(O.X + 20, O.Y, O.X + 30, O.Y + 10)
                                         : Square(O.X + 3, O.Y + 1, O.X + 13, O.Y + 7)};
                auto A = Polygon(Odd.Rings);
                auto B = Polygon(Other);
                auto GA = Geos.Parts(Odd.Region);
                auto GB = Geos.Parts(Other);
                for (const TOverlayOperation Operation : {oopAnd, oopOr, oopDif, oopXor}) {
                    SCOPED_TRACE(std::string(Odd.Name) + (Apart ? ", apart, " : ", across, ") +
                                 std::to_string(Operation) + " at " + std::to_string(O.X));
                    const auto Peer = Geos.Own(
                        Operation == oopAnd   ? GEOSIntersection_r(C, GA.get(), GB.get())
                        : Operation == oopOr  ? GEOSUnion_r(C, GA.get(), GB.get())
                        : Operation == oopDif ? GEOSDifference_r(C, GA.get(), GB.get())
                                              : GEOSSymDifference_r(C, GA.get(), GB.get()));
                    std::unique_ptr<TShapeMultipart> Result;
                    try {
                        Result = PolygonOverlay(A.get(), B.get(), Operation);
                    } catch (const EShapeError& Error) {
                        ADD_FAILURE() << "refused: " << Error.Message();
                        continue;
                    }
                    const TParts Rings = Result ? Result->GetAllPoints() : TParts{};
                    EXPECT_EQ(Geos.Invalidity(Rings), "");
                    EXPECT_NEAR(ClockwiseArea(Rings), Geos.Area(Peer.get()), 1e-6);
                }
            }
}

TEST(PolygonOverlayGeos, CellPolygonsWithSharedEdgesAndTouchingVertices)
{
    TGeos Geos;
    std::mt19937 Random(4101);
    for (int Case = 0; Case < 40; ++Case) {
        SCOPED_TRACE(Case);
        ExpectAgreesWithGeos(Geos, CellPolygon(Geos, Random, 0.55),
                             CellPolygon(Geos, Random, 0.55));
    }
}

TEST(PolygonOverlayGeos, StarsWithHolesCrossing)
{
    TGeos Geos;
    std::mt19937 Random(4102);
    std::uniform_real_distribution<double> Shift(-9, 9);
    for (int Case = 0; Case < 40; ++Case) {
        SCOPED_TRACE(Case);
        ExpectAgreesWithGeos(Geos, StarWithHoles(Random, {0, 0}),
                             StarWithHoles(Random, {Shift(Random), Shift(Random)}));
    }
}

TEST(PolygonOverlayGeos, PolygonAgainstItsOwnCells)
{
    // B made of some of A's own cells: every edge of B lies on A's grid.
    TGeos Geos;
    std::mt19937 Random(4103);
    for (int Case = 0; Case < 20; ++Case) {
        SCOPED_TRACE(Case);
        const TParts A = CellPolygon(Geos, Random, 0.8);
        const TParts B = CellPolygon(Geos, Random, 0.3);
        ExpectAgreesWithGeos(Geos, A, B);
        ExpectAgreesWithGeos(Geos, A, A);
    }
}

TParts Moved(TParts Parts, double Offset)
{
    for (TModelPointDynArray& Part : Parts)
        for (TModelPoint& P : Part)
            P = {P.X + Offset, P.Y + Offset};
    return Parts;
}

TParts Rotated(TParts Parts, const TModelPoint& Centre, double Angle)
{
    const double C = std::cos(Angle), S = std::sin(Angle);
    for (TModelPointDynArray& Part : Parts)
        for (TModelPoint& P : Part) {
            const double X = P.X - Centre.X, Y = P.Y - Centre.Y;
            P = {Centre.X + C * X - S * Y, Centre.Y + S * X + C * Y};
        }
    return Parts;
}

// Pairs that meet along their boundaries rather than across them, where a
// rounded side test decides topology wrongly and traced rings touch
// themselves; far from the origin too, where the coordinates' rounding is
// coarse.
TEST(PolygonOverlayGeos, AdversarialPairsGiveValidPolygons)
{
    const TParts Unit{Square(0, 0, 4, 4)};
    const TParts Pinched{Square(4, 4, 8, 8), Square(0, 4, 4, 8)};
    const TParts Checker{Square(0, 0, 2, 2), Square(2, 2, 4, 4)};
    const TParts Frame{Square(-1, -1, 5, 5), {{1, 1}, {3, 1}, {3, 3}, {1, 3}}};
    struct TPair {
        const char* Name;
        TParts A, B;
    };
    const TPair Pairs[] = {
        {"shared edge", Unit, {Square(4, 0, 8, 4)}},
        {"shared part of an edge", Unit, {Square(4, 1, 6, 3)}},
        {"touching corners", Unit, {Square(4, 4, 8, 8)}},
        {"checkerboard against its square", Unit, Checker},
        {"checkerboard against the other squares",
         Checker,
         {Square(2, 0, 4, 2), Square(0, 2, 2, 4)}},
        {"hole touched from inside", Frame, {{{1, 1}, {2, 2.5}, {3, 1}}}},
        {"square over a hole's edge", Frame, {Square(2, 0, 4, 4)}},
        {"pinch made by the union", Unit, Pinched},
        {"rotated by a hair round a corner", Unit, Rotated(Unit, {4, 4}, 1e-13)},
        {"rotated by a hair round the centre", Unit, Rotated(Unit, {2, 2}, 1e-13)},
        {"moved by a hair", Unit, Moved(Unit, 1e-12)},
        {"edges nearly collinear",
         {{{0, 0}, {0, 4}, {10, 4 + 1e-11}, {10, 0}}},
         {{{0, 4}, {0, 8}, {10, 8}, {10, 4 - 1e-11}}}},
    };
    TGeos Geos;
    for (const double Offset : {0.0, 1e5, 1e7}) {
        SCOPED_TRACE(Offset);
        for (const TPair& Pair : Pairs) {
            SCOPED_TRACE(Pair.Name);
            ExpectAgreesWithGeos(Geos, Moved(Pair.A, Offset), Moved(Pair.B, Offset));
            ExpectAgreesWithGeos(Geos, Moved(Pair.B, Offset), Moved(Pair.A, Offset));
        }
    }
}

/// A ring as text, begun at its lowest-left vertex and run clockwise, for
/// comparing rings whatever vertex and direction they start with; to six
/// decimals, below which the net's rounding of the nodes lies.
std::string RingText(TModelPointDynArray Ring)
{
    if (SignedArea(Ring) > 0)
        std::reverse(Ring.begin(), Ring.end());
    std::rotate(Ring.begin(),
                std::min_element(Ring.begin(), Ring.end(),
                                 [](const TModelPoint& L, const TModelPoint& R) {
                                     return L.X < R.X || (L.X == R.X && L.Y < R.Y);
                                 }),
                Ring.end());
    std::string Text;
    for (const TModelPoint& P : Ring)
        Text += (Text.empty() ? "" : " ") + std::to_string(P.X) + "," + std::to_string(P.Y);
    return Text;
}

std::vector<std::string> SortedRings(const TParts& Parts)
{
    std::vector<std::string> Texts;
    for (const TModelPointDynArray& Part : Parts)
        Texts.push_back(RingText(Part));
    std::sort(Texts.begin(), Texts.end());
    return Texts;
}

// A square over the edge of a polygon's hole: the symmetric difference is
// the polygon with the hole widened by the square, and the square's part
// inside the hole as a polygon of its own, touching the widened hole at two
// vertices. Traced the other way round the two remnants of the hole would
// be holes touching at those two vertices, cutting the square's part off
// the polygon's interior.
TEST(PolygonOverlayGeos, SymmetricDifferenceRingsAreThoseOfGeos)
{
    const TParts Frame{Square(-1, -1, 5, 5), {{1, 1}, {3, 1}, {3, 3}, {1, 3}}};
    const TParts Over{Square(2, 0, 4, 4)};
    TGeos Geos;
    GEOSContextHandle_t C = Geos.Context();
    for (const bool Swapped : {false, true}) {
        SCOPED_TRACE(Swapped);
        const TParts& PartsA = Swapped ? Over : Frame;
        const TParts& PartsB = Swapped ? Frame : Over;
        auto A = Polygon(PartsA);
        auto B = Polygon(PartsB);
        auto Peer =
            Geos.Own(GEOSSymDifference_r(C, Geos.Parts(PartsA).get(), Geos.Parts(PartsB).get()));
        auto Result = PolygonOverlay(A.get(), B.get(), oopXor);
        ASSERT_TRUE(Result);
        EXPECT_EQ(SortedRings(Result->GetAllPoints()), SortedRings(Geos.Rings(Peer.get())));
        // Outer rings clockwise and holes the other way round, as the
        // area of the oracle tells.
        EXPECT_EQ(Geos.Invalidity(Result->GetAllPoints()), "");
        EXPECT_NEAR(ClockwiseArea(Result->GetAllPoints()), Geos.Area(Peer.get()),
                    1e-8 * Geos.Area(Peer.get()));
    }
}

TEST(PolygonOverlayGeos, CellPolygonsFarOut)
{
    TGeos Geos;
    std::mt19937 Random(4104);
    for (const double Offset : {1e5, 1e7}) {
        SCOPED_TRACE(Offset);
        for (int Case = 0; Case < 20; ++Case) {
            SCOPED_TRACE(Case);
            ExpectAgreesWithGeos(Geos, Moved(CellPolygon(Geos, Random, 0.55), Offset),
                                 Moved(CellPolygon(Geos, Random, 0.55), Offset));
        }
    }
}

} // namespace
} // namespace ovl::test::polygon_overlay_test
