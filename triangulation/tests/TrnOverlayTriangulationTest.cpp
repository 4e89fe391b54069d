#include "triangulation/analyses/TrnOverlayTriangulation.h"

#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/PolygonOperations.h"
#include "shapes/overlay/ShapeBuffers.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <geos_c.h>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

/// Clockwise-positive area of part p (X right, Y up).
double PartArea(const TModelPointDynArray& P)
{
    double Sum = 0;
    for (std::size_t i = 0; i < P.size(); ++i) {
        const TModelPoint& A = P[i];
        const TModelPoint& B = P[(i + 1) % P.size()];
        Sum += A.X * B.Y - B.X * A.Y;
    }
    return -Sum / 2;
}

/// Clockwise-positive area of all parts: 0 for nullptr.
double NetArea(const TShapeMultipart* Polygon)
{
    double Sum = 0;
    if (Polygon)
        for (const TModelPointDynArray& Part : Polygon->GetAllPoints())
            Sum += PartArea(Part);
    return Sum;
}

std::unique_ptr<TShapePolygon> PolygonOf(const TModelPointDynMatrix& Rings)
{
    return TShapeMultipart::CreateNew<TShapePolygon>(Rings);
}

TModelPointDynArray Square(double X, double Y, double Size)
{
    return {{X, Y}, {X, Y + Size}, {X + Size, Y + Size}, {X + Size, Y}};
}

using TOperation = std::unique_ptr<TShapeMultipart> (*)(TShapeMultipart*, TShapeMultipart*, int,
                                                        int);

/// The real triangulation, for the calls that bypass the engine choice.
TOverlayTriangulationFactory RealFactory()
{
    return [] { return std::make_unique<TTrnOverlayTriangulation>(); };
}

/// The operation through the triangulation alone.
template <TOverlayOperation Operation>
std::unique_ptr<TShapeMultipart> Triangulated(TShapeMultipart* A, TShapeMultipart* B, int Necessary,
                                              int Minimal)
{
    return TriangulatedPolygonOverlay(A, B, Operation, Necessary, Minimal, RealFactory());
}

/// The engines the public operations may take: the one they choose, and
/// the triangulation alone.
struct TEngine {
    const char* Name;
    TOperation And, Or, Dif;
};
const TEngine Engines[] = {
    {"chosen", PolygonAnd, PolygonOr, PolygonDif},
    {"triangulation", Triangulated<oopAnd>, Triangulated<oopOr>, Triangulated<oopDif>},
};

// The process's factory is the real triangulation for each test and none
// afterwards.
class TrnOverlayTriangulationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterOverlayTriangulation([] { return std::make_unique<TTrnOverlayTriangulation>(); });
        Context = GEOS_init_r();
    }
    void TearDown() override
    {
        RegisterOverlayTriangulation({});
        GEOS_finish_r(Context);
    }

    /// A GEOS polygon of the rings, the first the shell (caller destroys).
    GEOSGeometry* Geos(const TModelPointDynMatrix& Rings) const
    {
        std::vector<GEOSGeometry*> Linear;
        for (const TModelPointDynArray& Ring : Rings) {
            GEOSCoordSequence* Seq = GEOSCoordSeq_create_r(Context, Ring.size() + 1, 2);
            for (std::size_t i = 0; i <= Ring.size(); ++i) {
                const TModelPoint& P = Ring[i % Ring.size()];
                GEOSCoordSeq_setXY_r(Context, Seq, i, P.X, P.Y);
            }
            Linear.push_back(GEOSGeom_createLinearRing_r(Context, Seq));
        }
        return GEOSGeom_createPolygon_r(Context, Linear[0], Linear.data() + 1,
                                        static_cast<unsigned>(Linear.size() - 1));
    }
    /// The region of the rings read even-odd, whichever comes first
    /// (caller destroys).
    GEOSGeometry* EvenOdd(const TModelPointDynMatrix& Rings) const
    {
        GEOSGeometry* Region = nullptr;
        for (const TModelPointDynArray& Ring : Rings) {
            GEOSGeometry* One = Geos({Ring});
            if (!Region) {
                Region = One;
                continue;
            }
            GEOSGeometry* Next = GEOSSymDifference_r(Context, Region, One);
            GEOSGeom_destroy_r(Context, Region);
            GEOSGeom_destroy_r(Context, One);
            Region = Next;
        }
        return Region;
    }
    double GeosArea(const GEOSGeometry* G) const
    {
        double Area = 0;
        GEOSArea_r(Context, G, &Area);
        return Area;
    }

    GEOSContextHandle_t Context = nullptr;
};

/// A star ring of Count vertices about (CX, CY) with radii in [RMin,
/// RMax], clockwise; with Snap the vertices are whole numbers, so that
/// rings of both operands meet exactly.
TModelPointDynArray StarRing(std::mt19937& Random, double CX, double CY, double RMin, double RMax,
                             int Count, bool Snap)
{
    std::uniform_real_distribution<double> Radius(RMin, RMax);
    TModelPointDynArray Ring;
    for (int i = 0; i < Count; ++i) {
        const double a = -2 * std::numbers::pi * i / Count;
        const double r = Radius(Random);
        const TModelPoint P{CX + r * std::cos(a), CY + r * std::sin(a)};
        Ring.push_back(Snap ? TModelPoint{std::round(P.X), std::round(P.Y)} : P);
    }
    return Ring;
}

} // namespace

TEST_F(TrnOverlayTriangulationTest, SquaresCombineAsTheOperationsSay)
{
    struct TCase {
        const char* Name;
        TOverlayOperation Operation;
        TModelPointDynMatrix A, B;
        double Area; // 0: no result
        int Parts;
    };
    const TModelPointDynMatrix Left{Square(0, 0, 10)};
    const TModelPointDynMatrix Overlapping{Square(5, 5, 10)};
    const TModelPointDynMatrix Apart{Square(20, 0, 10)};
    const TModelPointDynMatrix Around{Square(-5, -5, 30)};
    const TModelPointDynMatrix Beside{Square(10, 0, 10)};
    const TCase Cases[] = {
        {"overlap", oopAnd, Left, Overlapping, 25, 1},
        {"union outline", oopOr, Left, Overlapping, 175, 1},
        {"first outside the second", oopDif, Left, Overlapping, 75, 1},
        {"disjoint intersection", oopAnd, Left, Apart, 0, 0},
        {"disjoint union", oopOr, Left, Apart, 200, 2},
        {"disjoint difference", oopDif, Left, Apart, 100, 1},
        {"difference inside the second", oopDif, Left, Around, 0, 0},
        {"shared edge union", oopOr, Left, Beside, 200, 1},
        {"shared edge intersection", oopAnd, Left, Beside, 0, 0},
        {"hole punched", oopDif, Around, Left, 800, 2},
    };
    for (const TEngine& Engine : Engines) {
        SCOPED_TRACE(Engine.Name);
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(std::string(Engine.Name) + ": " + Case.Name);
            auto A = PolygonOf(Case.A);
            auto B = PolygonOf(Case.B);
            const TOperation Operation = Case.Operation == oopAnd  ? Engine.And
                                         : Case.Operation == oopOr ? Engine.Or
                                                                   : Engine.Dif;
            std::unique_ptr<TShapeMultipart> Result = Operation(A.get(), B.get(), -20, -4);
            if (Case.Area == 0) {
                EXPECT_EQ(Result, nullptr);
                continue;
            }
            ASSERT_NE(Result, nullptr);
            EXPECT_EQ(Result->GetShapeType(), stPolygon);
            EXPECT_EQ(Result->PartNumber(), Case.Parts);
            EXPECT_NEAR(NetArea(Result.get()), Case.Area, 1e-6 * Case.Area);
        }
    }
    // A missing operand goes to the overlay engine: no intersection, and
    // the union is a copy.
    auto A = PolygonOf(Left);
    EXPECT_EQ(PolygonAnd(nullptr, A.get()), nullptr);
    EXPECT_DOUBLE_EQ(NetArea(PolygonOr(nullptr, A.get()).get()), 100);
}

TEST_F(TrnOverlayTriangulationTest, LoopingBuildsRetryWithCoarserSnapping)
{
    // The real triangulation under a wrapper whose first builds raise the
    // triangulation's loop error; the wrapper records the snapping each
    // build ran with and how many triangulations are alive.
    struct TState {
        int Failures = 0;
        std::vector<int> Digits;
        int Alive = 0;
        const char* Other = nullptr;
    };
    class TFlaky : public TTrnOverlayTriangulation {
    public:
        explicit TFlaky(TState& State) : FState(State) { ++FState.Alive; }
        ~TFlaky() override { --FState.Alive; }
        void Build() override
        {
            FState.Digits.push_back(Triangulation().RoundFlatDigits());
            if (FState.Other)
                throw Exception(FState.Other);
            if (FState.Failures > 0) {
                --FState.Failures;
                throw ETrnInsertingSegmentsInfiniteLoop();
            }
            TTrnOverlayTriangulation::Build();
        }

    private:
        TState& FState;
    };
    struct TCase {
        const char* Name;
        int Failures;
        const char* Other;
        int Minimal;
        std::vector<int> Digits;
        double Area; // < 0: raises
    };
    const TCase Cases[] = {
        {"no retry", 0, nullptr, -4, {-21}, 102.01},
        {"two retries", 2, nullptr, -4, {-21, -19, -18}, 102.01},
        // Snapping to units moves (0.3, 0.3) to (0, 0) and 10.4 to 10.
        {"snapped to units",
         20,
         nullptr,
         0,
         {-21, -19, -18, -17, -16, -15, -14, -13, -12, -11, -10,
          -9,  -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1,  0},
         100},
        {"exhausted",
         30,
         nullptr,
         -4,
         {-21, -19, -18, -17, -16, -15, -14, -13, -12, -11, -10, -9, -8, -7, -6, -5, -4, -3},
         -1},
        {"other failure", 0, "boom", -4, {-21}, -1},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TState State{Case.Failures, {}, 0, Case.Other};
        const TOverlayTriangulationFactory Factory = [&State] {
            return std::make_unique<TFlaky>(State);
        };
        auto A = PolygonOf({{{0.3, 0.3}, {0.3, 10.4}, {10.4, 10.4}, {10.4, 0.3}}});
        auto B = PolygonOf({Square(-5, -5, 30)});
        if (Case.Area < 0) {
            EXPECT_THROW(
                TriangulatedPolygonOverlay(A.get(), B.get(), oopAnd, -20, Case.Minimal, Factory),
                EShapeError);
        } else {
            std::unique_ptr<TShapeMultipart> Result =
                TriangulatedPolygonOverlay(A.get(), B.get(), oopAnd, -20, Case.Minimal, Factory);
            EXPECT_NEAR(NetArea(Result.get()), Case.Area, 1e-6 * Case.Area);
        }
        EXPECT_EQ(State.Digits, Case.Digits);
        EXPECT_EQ(State.Alive, 0);
    }
}

TEST_F(TrnOverlayTriangulationTest, RandomPairsHaveGeosAreasAndOrientedRings)
{
    std::mt19937 Random(20261212);
    std::uniform_real_distribution<double> Centre(40, 60);
    std::uniform_int_distribution<int> Vertices(5, 40), Kind(0, 3);
    struct TOp {
        const char* Name;
        TOperation Ours;
        GEOSGeometry* (*Peer)(GEOSContextHandle_t, const GEOSGeometry*, const GEOSGeometry*);
    };
    const TOp Ops[] = {{"and", PolygonAnd, GEOSIntersection_r},
                       {"or", PolygonOr, GEOSUnion_r},
                       {"dif", PolygonDif, GEOSDifference_r},
                       {"triangulated and", Triangulated<oopAnd>, GEOSIntersection_r},
                       {"triangulated or", Triangulated<oopOr>, GEOSUnion_r},
                       {"triangulated dif", Triangulated<oopDif>, GEOSDifference_r}};
    int Checked = 0;
    for (int Case = 0; Checked < 80 && Case < 400; ++Case) {
        SCOPED_TRACE(Case);
        // Crossings of rings off the whole numbers make new nodes on the grid.
        const bool Snap = Case % 2 == 0;
        // A: a star with a hole. B: another star with a hole, or a piece
        // that shares an edge of A, or one that touches a vertex of A.
        const double CX = std::round(Centre(Random)), CY = std::round(Centre(Random));
        TModelPointDynMatrix A{StarRing(Random, CX, CY, 20, 35, Vertices(Random), Snap)};
        TModelPointDynArray AHole = StarRing(Random, CX, CY, 4, 12, Vertices(Random), Snap);
        std::reverse(AHole.begin(), AHole.end());
        A.push_back(AHole);
        TModelPointDynMatrix B;
        const TModelPointDynArray& Shell = A[0];
        const std::size_t k =
            std::uniform_int_distribution<std::size_t>(0, Shell.size() - 1)(Random);
        const TModelPoint P = Shell[k], Q = Shell[(k + 1) % Shell.size()];
        const TModelPoint Out{std::round((P.X - CX) * 0.5), std::round((P.Y - CY) * 0.5)};
        switch (Kind(Random)) {
        case 0:
        case 1: {
            const double BX = std::round(Centre(Random)), BY = std::round(Centre(Random));
            B.push_back(StarRing(Random, BX, BY, 15, 30, Vertices(Random), Snap));
            TModelPointDynArray BHole = StarRing(Random, BX, BY, 3, 10, Vertices(Random), Snap);
            std::reverse(BHole.begin(), BHole.end());
            B.push_back(BHole);
            break;
        }
        case 2: // the edge P-Q of A's shell, pushed outwards
            B.push_back({Q, P, {P.X + Out.X, P.Y + Out.Y}, {Q.X + Out.X, Q.Y + Out.Y}});
            break;
        default: // a triangle at A's vertex P, pointing away from A
            B.push_back({P,
                         {P.X + Out.X - Out.Y / 2, P.Y + Out.Y + Out.X / 2},
                         {P.X + Out.X + Out.Y / 2, P.Y + Out.Y - Out.X / 2}});
            break;
        }
        GEOSGeometry* GA = Geos(A);
        GEOSGeometry* GB = Geos(B);
        if (!GEOSisValid_r(Context, GA) || !GEOSisValid_r(Context, GB)) {
            GEOSGeom_destroy_r(Context, GA);
            GEOSGeom_destroy_r(Context, GB);
            continue;
        }
        ++Checked;
        auto FA = PolygonOf(A);
        auto FB = PolygonOf(B);
        for (const TOp& Op : Ops) {
            SCOPED_TRACE(Op.Name);
            GEOSGeometry* Expected = Op.Peer(Context, GA, GB);
            const double ExpectedArea = GeosArea(Expected);
            std::unique_ptr<TShapeMultipart> Result = Op.Ours(FA.get(), FB.get(), -20, -4);
            EXPECT_NEAR(NetArea(Result.get()), ExpectedArea, 1e-6 * std::max(ExpectedArea, 1.0));
            // The result lies on the right of every contour: outer rings
            // clockwise, holes counter-clockwise. Probed beside the middle
            // of each contour's longest edge.
            if (Result)
                for (const TModelPointDynArray& Ring : Result->GetAllPoints()) {
                    std::size_t Longest = 0;
                    double Length = 0;
                    for (std::size_t i = 0; i < Ring.size(); ++i) {
                        const TModelPoint& U = Ring[i];
                        const TModelPoint& V = Ring[(i + 1) % Ring.size()];
                        if (const double L = std::hypot(V.X - U.X, V.Y - U.Y); L > Length) {
                            Length = L;
                            Longest = i;
                        }
                    }
                    const TModelPoint& U = Ring[Longest];
                    const TModelPoint& V = Ring[(Longest + 1) % Ring.size()];
                    // Within a sliver: at most half its height off the edge.
                    const double d = std::min(1e-4, std::abs(PartArea(Ring)) / Length) / Length;
                    const TModelPoint Mid{(U.X + V.X) / 2, (U.Y + V.Y) / 2};
                    // Right of U->V is (dy, -dx).
                    const TModelPoint Right{Mid.X + (V.Y - U.Y) * d, Mid.Y - (V.X - U.X) * d};
                    GEOSGeometry* Probe = GEOSGeom_createPointFromXY_r(Context, Right.X, Right.Y);
                    EXPECT_EQ(GEOSIntersects_r(Context, Expected, Probe), 1)
                        << Right.X << ", " << Right.Y;
                    GEOSGeom_destroy_r(Context, Probe);
                }
            GEOSGeom_destroy_r(Context, Expected);
        }
        GEOSGeom_destroy_r(Context, GA);
        GEOSGeom_destroy_r(Context, GB);
    }
    EXPECT_EQ(Checked, 80);
}

TEST_F(TrnOverlayTriangulationTest, BuffersAgreeWithTheTriangulation)
{
    // An inlet whose buffer closes it, a square, a square with a hole, a
    // ragged star whose outline crosses itself at nearly every vertex, and
    // an island in a lake.
    std::mt19937 Random(7);
    const TModelPointDynMatrix Shapes[] = {
        {{{0, 0}, {0, 10}, {4, 10}, {4, 2}, {6, 2}, {6, 10}, {10, 10}, {10, 0}}},
        {Square(0, 0, 10)},
        {Square(0, 0, 10), {{3, 3}, {7, 3}, {7, 7}, {3, 7}}},
        {StarRing(Random, 0, 0, 8, 10, 300, false)},
        // An island in a lake: the lake's shore and the island's stay.
        {Square(0, 0, 30), {{5, 5}, {25, 5}, {25, 25}, {5, 25}}, Square(10, 10, 10)},
    };
    for (const TModelPointDynMatrix& Rings : Shapes) {
        auto Figure = PolygonOf(Rings);
        // The registered triangulation stands behind the buffer, which the
        // net answers; the triangulation alone unites the same region.
        std::unique_ptr<TShapeMultipart> Chosen = Figure->MakeWindingBuffer(1.5, 32);
        std::unique_ptr<TShapeMultipart> Region =
            WindingPolygon(*CreateUnitedOutline(Figure->GetAllPoints(), true, 32, 1.5));
        std::unique_ptr<TShapeMultipart> Triangulated =
            TriangulatedPolygonOverlay(Figure.get(), Region.get(), oopOr, -20, -4, RealFactory());
        ASSERT_NE(Chosen, nullptr);
        ASSERT_NE(Triangulated, nullptr);
        EXPECT_EQ(Chosen->GetShapeType(), stPolygon);
        const double Expected = NetArea(Triangulated.get());
        EXPECT_NEAR(NetArea(Chosen.get()), Expected, 1e-6 * Expected);
        // And GEOS finds the two regions apart by nothing.
        GEOSGeometry* GC = EvenOdd(Chosen->GetAllPoints());
        GEOSGeometry* GT = EvenOdd(Triangulated->GetAllPoints());
        GEOSGeometry* Apart = GEOSSymDifference_r(Context, GC, GT);
        EXPECT_LT(GeosArea(Apart), 1e-6 * Expected);
        GEOSGeom_destroy_r(Context, Apart);
        GEOSGeom_destroy_r(Context, GC);
        GEOSGeom_destroy_r(Context, GT);
    }
    // No buffer: the union with nothing is a copy of the polygon.
    auto Figure = PolygonOf({Square(0, 0, 10)});
    EXPECT_DOUBLE_EQ(NetArea(Figure->MakeWindingBuffer(0, 8).get()), 100);
}

} // namespace ovl::test
