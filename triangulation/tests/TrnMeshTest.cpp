#include "triangulation/kernel/TrnMesh.h"

#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnPredicates.h"
#include "triangulation/tests/TrnTestMesh.h"

#include <gtest/gtest.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <pthread.h>
#include <random>

namespace ovl::test {

namespace {

using TKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using TDelaunay = CGAL::Delaunay_triangulation_2<TKernel>;

// A mesh of the unit box 0..100 with the corners (0,0), (0,100), (100,0) and
// (100,100); the diagonal runs (0,100)–(100,0).
class MeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Mesh.Start({0, 0}, {0, 100}, {100, 0});
        Far = Mesh.Insert(100, 100);
        ASSERT_EQ(Mesh.TriangleCount(), 2);
    }
    TTrnNode& Node(std::int32_t X, std::int32_t Y)
    {
        for (auto& N : Mesh.Nodes())
            if (N->FX == X && N->FY == Y && N->FKind != tpkDuplicate && N->Tag() != 2)
                return *N;
        throw std::runtime_error("no node");
    }

    TTestMesh Mesh;
    TTrnNode* Far = nullptr;
};

std::vector<std::array<std::int64_t, 6>> CgalKeys(const TDelaunay& D)
{
    return FaceKeys(D.finite_faces_begin(), D.finite_faces_end());
}

// Inner edges whose far corners lie on one circle with the triangle: either
// diagonal would do there, so the triangulation is not the only one.
int AmbiguousEdges(const TTrnMesh& Mesh)
{
    auto Point = [](const TTrnNode* N) { return TKernel::Point_2(N->FX, N->FY); };
    int Count = 0;
    for (int t = 0; t < Mesh.TriangleCount(); ++t) {
        const TTrnTriangle* T = Mesh.TriangleAt(t);
        for (int i = 0; i < 3; ++i)
            if (const TTrnTriangle* N = T->T[i])
                Count += CGAL::side_of_oriented_circle(
                             Point(T->P[0]), Point(T->P[1]), Point(T->P[2]),
                             Point(N->P[N->NeighbourIndex(T)])) == CGAL::ON_ORIENTED_BOUNDARY;
    }
    return Count;
}

// Runs Body on a thread with a small stack: a recursion as deep as the
// model would not fit.
void OnSmallStack(void (*Body)(void*), void* Data)
{
    struct TCall {
        void (*Body)(void*);
        void* Data;
    } Call{Body, Data};
    pthread_attr_t Attr;
    pthread_attr_init(&Attr);
    pthread_attr_setstacksize(&Attr, 1 << 20);
    pthread_t Thread;
    ASSERT_EQ(pthread_create(
                  &Thread, &Attr,
                  [](void* Arg) -> void* {
                      auto* C = static_cast<TCall*>(Arg);
                      C->Body(C->Data);
                      return nullptr;
                  },
                  &Call),
              0);
    pthread_join(Thread, nullptr);
    pthread_attr_destroy(&Attr);
}

} // namespace

TEST_F(MeshTest, CoincidentNodesJoinTheExistingOne)
{
    TTrnNode* Inner = Mesh.Insert(40, 30);
    const int Triangles = Mesh.TriangleCount();
    struct TCase {
        std::int32_t X, Y;
        bool AllowDuplicates;
        std::int32_t Precision;
    };
    const TCase Cases[] = {{40, 30, false, 0}, {40, 30, true, 0}, {43, 34, false, 5},
                           {40, 30, true, 0},  {37, 30, true, 3}, {100, 100, false, 0}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.X << " " << c.Y << " " << c.AllowDuplicates);
        TTrnNode& New = Mesh.AddNode(c.X, c.Y);
        TTrnNode* Result = Mesh.InsertNode(New, c.AllowDuplicates, false, false, c.Precision);
        EXPECT_EQ(Result, c.X == 100 ? Far : Inner) << c.X << "," << c.Y;
        EXPECT_EQ(New.Tag(), c.AllowDuplicates ? 0 : 2);
        EXPECT_EQ(New.FKind, c.AllowDuplicates ? tpkDuplicate : tpkNormal);
        EXPECT_EQ(Mesh.TriangleCount(), Triangles);
    }
    // The duplicates form one chain in the order of their insertion.
    int Chain = 0;
    for (TTrnNode* N = Inner->FDuplicate; N; N = N->FDuplicate, ++Chain)
        EXPECT_EQ(N->FKind, tpkDuplicate);
    EXPECT_EQ(Chain, 3);
    // A node just beyond the precision is a node of its own.
    EXPECT_NE(Mesh.Insert(45, 30, false, 4), Inner);
    CheckAll(Mesh);
}

TEST_F(MeshTest, NodeOnHardRibSplitsIt)
{
    struct TCase {
        std::int32_t X, Y;           // the new node
        std::int32_t AX, AY, BX, BY; // the rib's ends
        int TrianglesAfter;
    };
    // The inner diagonal (two triangles to split) and a hull edge (one).
    for (const TCase& c : {TCase{50, 50, 0, 100, 100, 0, 4}, TCase{0, 40, 0, 0, 0, 100, 3}}) {
        SCOPED_TRACE(testing::Message() << c.X << " " << c.Y << " " << c.AX);
        TTestMesh M;
        M.Start({0, 0}, {0, 100}, {100, 0});
        M.Insert(100, 100);
        TTrnNode& A = *std::find_if(M.Nodes().begin(), M.Nodes().end(), [&](auto& N) {
                           return N->FX == c.AX && N->FY == c.AY;
                       })->get();
        TTrnNode& B = *std::find_if(M.Nodes().begin(), M.Nodes().end(), [&](auto& N) {
                           return N->FX == c.BX && N->FY == c.BY;
                       })->get();
        TTrnRib& Rib = MakeHard(M, A, B);
        Rib.SetSmooth(true);
        Rib.SetCutOff(true);
        TTrnNode Struct(nullptr);
        Rib.NeedStructs().push_back(&Struct);

        TTrnNode* New = M.Insert(c.X, c.Y);
        CheckAll(M);
        EXPECT_EQ(M.TriangleCount(), c.TrianglesAfter);
        ASSERT_EQ(M.Ribs().size(), 2u);
        for (int caseIndex = 0; TTrnNode * End : {&A, &B}) {
            SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
            TTrnRib* Part = M.RibBetween(*New, *End);
            ASSERT_NE(Part, nullptr);
            EXPECT_TRUE(Part->Smooth());
            ASSERT_EQ(Part->StructCount(), 1);
            EXPECT_EQ((*Part->FStructs)[0], &Struct);
        }
        EXPECT_EQ(M.RibBetween(A, B), nullptr);
        EXPECT_EQ(NonDelaunayEdges(M), 0);
    }
}

TEST(TrnMesh, OutsideNodeBecomesHullCornerSeeingEveryEdge)
{
    for (bool NoDelaunay : {false, true}) {
        SCOPED_TRACE(NoDelaunay);
        TTestMesh M;
        M.Start({0, 0}, {200, 0}, {100, -50});
        M.Insert(100, 300);
        TTrnNode* New = M.Insert(100, -1000, false, 0, NoDelaunay);
        CheckAll(M);
        // The node sees the two lower hull edges and joins all three of
        // their nodes; the hull edges at it end at (0,0) and (200,0).
        EXPECT_EQ(M.TrianglesAround(*New), 2);
        int HullEdges = 0;
        for (auto& T : M.Triangles())
            for (int i = 0; i < 3; ++i)
                if (!T->T[i] && T->NodeIndex(New) >= 0 && T->P[i] != New) {
                    const TTrnNode* Other =
                        T->P[(i + 1) % 3] == New ? T->P[(i + 2) % 3] : T->P[(i + 1) % 3];
                    EXPECT_EQ(Other->FY, 0);
                    ++HullEdges;
                }
        EXPECT_EQ(HullEdges, 2);
        if (!NoDelaunay) {
            EXPECT_EQ(NonDelaunayEdges(M), 0);
        }
    }
}

TEST(TrnMesh, CocircularNodesKeepTheDiagonalTheyGot)
{
    struct TCase {
        std::array<std::int32_t, 2> A, B, C, D; // a square: D inserted last
        std::array<std::int32_t, 2> E1, E2;     // the diagonal that stays
    };
    // The square's fourth corner inside the first triangle's circle only
    // touches it: no flip, whichever diagonal the first triangle gave.
    for (int caseIndex = 0;
         const TCase& c : {TCase{{0, 0}, {0, 10}, {10, 0}, {10, 10}, {0, 10}, {10, 0}},
                           TCase{{0, 0}, {10, 10}, {0, 10}, {10, 0}, {0, 0}, {10, 10}}}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        TTestMesh M;
        M.Start(c.A, c.B, c.C);
        M.Insert(c.D[0], c.D[1]);
        const auto Keys = M.TriangleKeys();
        ASSERT_EQ(Keys.size(), 2u);
        for (const auto& K : Keys) {
            int Hits = 0;
            for (int i = 0; i < 3; ++i)
                Hits += (K[2 * i] == c.E1[0] && K[2 * i + 1] == c.E1[1]) ||
                        (K[2 * i] == c.E2[0] && K[2 * i + 1] == c.E2[1]);
            EXPECT_EQ(Hits, 2);
        }
    }
}

TEST(TrnMesh, LocationByModelPoint)
{
    TTestMesh M;
    M.SetupMapping({0, 0, 0, 10, 10, 0, false});
    auto Grid = [&](double X, double Y) { return M.GridOf(X, Y); };
    M.Start(Grid(0, 0), Grid(10, 0), Grid(0, 10));
    TTrnNode* Inner = M.Insert(Grid(2, 2)[0], Grid(2, 2)[1]);

    EXPECT_EQ(M.GetTriangleAtPoint({1, 1}), nullptr); // not built yet
    EXPECT_EQ(M.GetNodeAtPoint({2, 2}), nullptr);
    M.SetBuilt(true);
    EXPECT_NE(M.GetTriangleAtPoint({1, 1}), nullptr);
    EXPECT_NE(M.GetTriangleAtPoint({5, 5}), nullptr);   // on the hull
    EXPECT_EQ(M.GetTriangleAtPoint({10, 10}), nullptr); // in the box, outside the hull
    EXPECT_EQ(M.GetTriangleAtPoint({-1, 1}), nullptr);  // outside the box
    EXPECT_EQ(M.GetNodeAtPoint({2, 2}), Inner);

    EXPECT_EQ(M.FindNodeModel({2, 2}, false), Inner);
    EXPECT_EQ(M.FindNodeModel({3, 3}, false), nullptr);
    EXPECT_EQ(M.FindNodeModel({2.4, 2.1}, true), Inner);
    EXPECT_EQ(M.FindNodeInt(TrnGridMax + 1, 0, true), nullptr);
}

TEST(TrnMesh, EmptyModelHasNoTriangles)
{
    TTestMesh M;
    EXPECT_THROW(M.FindTriangleInt(0, 0), ETrnNoTriangles);
    EXPECT_THROW(M.FindTriangleGrid(0, 0, true), ETrnNoTriangles);
    EXPECT_THROW(M.FirstLiveTriangle(), ETrnNoTriangles);
    EXPECT_EQ(M.FindNodeInt(0, 0, true), nullptr);
    EXPECT_EQ(M.GetTriangleAtPoint({0, 0}), nullptr);
}

TEST(TrnMesh, FlipsOfQuadrangles)
{
    struct TCase {
        std::array<std::int32_t, 2> D; // the fourth corner beside (0,0), (0,10), (10,0)
        bool Hard, DeleteRib, Flipped;
    };
    const TCase Cases[] = {
        {{12, 12}, false, false, true}, {{12, 12}, true, false, false},
        {{12, 12}, true, true, true},   {{4, 4}, false, false, false},
        {{4, 4}, true, true, false},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Hard << " " << c.DeleteRib << " " << c.Flipped);
        TTestMesh M;
        // (4, 4) lies inside: build the concave quadrangle without flips.
        M.Start({0, 0}, {0, 10}, {10, 0});
        TTrnTriangle* T1 = M.TriangleAt(0);
        if (c.D[0] == 4) {
            // (0,10), (10,0) and (4,4) plus (0,0): a concave quadrangle
            // (0,10), (4,4), (10,0) against (0,0)... made by hand.
            M.ClearTrianglesAndNodes();
            TTrnNode& A = M.AddNode(0, 0);
            TTrnNode& B = M.AddNode(0, 10);
            TTrnNode& C = M.AddNode(4, 4);
            TTrnNode& D = M.AddNode(10, 0);
            // (A, B, C) and (A, C, D) share A–C; the quadrangle A, B, C, D is
            // concave at C.
            TTrnTriangle& X = M.NewTriangle();
            TTrnTriangle& Y = M.NewTriangle();
            X.P = {&A, &B, &C};
            Y.P = {&A, &C, &D};
            X.T[1] = &Y;
            Y.T[2] = &X;
            M.StartCache(&X);
            CheckAll(M);
            T1 = &X;
        } else {
            M.Insert(c.D[0], c.D[1]);
        }
        TTrnTriangle* T2 = nullptr;
        for (TTrnTriangle* N : T1->T)
            if (N)
                T2 = N;
        ASSERT_NE(T2, nullptr);
        const int K = T1->NeighbourIndex(T2);
        TTrnNode* E1 = T1->P[(K + 1) % 3];
        TTrnNode* E2 = T1->P[(K + 2) % 3];
        if (c.Hard)
            MakeHard(M, *E1, *E2);
        const auto Before = M.TriangleKeys();
        EXPECT_EQ(M.FlipTriangles(T1, T2, c.DeleteRib), c.Flipped);
        CheckAll(M);
        EXPECT_EQ(M.TriangleKeys() != Before, c.Flipped);
        EXPECT_EQ(M.Ribs().size(), c.Hard && !c.Flipped ? 1u : 0u);
        EXPECT_EQ(M.RibBetween(*E1, *E2) != nullptr, c.Hard && !c.Flipped);
        // A convex quadrangle can flip back unless a rib stayed on it.
        EXPECT_EQ(CanFlipTriangles(T1, T2), c.D[0] == 12 && !(c.Hard && !c.Flipped));
    }
}

TEST(TrnMesh, ForcedFlipByModelQuadrangle)
{
    TTestMesh M;
    M.SetupMapping({0, 0, 0, 100, 100, 0, false});
    auto Grid = [&](double X, double Y) { return M.GridOf(X, Y); };
    M.Start(Grid(0, 0), Grid(0, 100), Grid(100, 0));
    M.Insert(Grid(90, 90)[0], Grid(90, 90)[1]);
    // Delaunay made (0,0)–(90,90) the diagonal; the clockwise quadrangle
    // asks for (0,100)–(100,0).
    const TModelPoint Off[4] = {{0, 0}, {0, 100}, {90, 90}, {100, 0.01}};
    EXPECT_FALSE(M.ApplyFlipQuadrangle(Off));        // (100, 0.01) is too far from its node
    const double Near = 5 * M.GridHeader().MIScaleX; // within the tolerance of 20 grid steps
    const TModelPoint Quad[4] = {{Near, 0}, {0, 100}, {90, 90}, {100, 0}};
    EXPECT_TRUE(M.ApplyFlipQuadrangle(Quad));
    CheckAll(M);
    EXPECT_EQ(NonDelaunayEdges(M), 2); // the new diagonal, seen from both sides
    // The old diagonal is gone: asking again flips nothing.
    EXPECT_FALSE(M.ApplyFlipQuadrangle(Quad));
    const TModelPoint Back[4] = {{0, 100}, {90, 90}, {100, 0}, {0, 0}};
    EXPECT_TRUE(M.ApplyFlipQuadrangle(Back));
    EXPECT_EQ(NonDelaunayEdges(M), 0);
}

TEST(TrnMesh, BrokenModelsRaiseInsteadOfLooping)
{
    // A back link that points elsewhere.
    {
        TTestMesh M;
        M.Start({0, 0}, {0, 100}, {100, 0});
        M.Insert(100, 100);
        M.Insert(50, 20);
        M.TriangleAt(1)->T = {nullptr, nullptr, nullptr};
        EXPECT_THROW(
            {
                for (std::int32_t X = 0; X <= 100; X += 5)
                    for (std::int32_t Y = 0; Y <= 100; Y += 5)
                        M.FindTriangleInt(X, Y);
            },
            ETrnInternalError);
    }
    // Two triangles whose hull sides point at each other: a walk to the right
    // would go round for ever.
    {
        TTestMesh M;
        M.Start({0, 0}, {0, 100}, {100, 0});
        M.Insert(100, 100);
        for (auto& T : M.Triangles())
            for (int i = 0; i < 3; ++i)
                if (!T->T[i])
                    T->T[i] = T.get() == M.TriangleAt(0) ? M.TriangleAt(1) : M.TriangleAt(0);
        EXPECT_THROW(M.FindTriangleInt(1000, 50), ETrnInternalError);
        EXPECT_THROW(M.FindTriangleGrid(1000, 50, true), ETrnInternalError);
        EXPECT_THROW(CheckAll(M), ETrnInternalError);
    }
}

TEST(TrnMesh, SeededInsertionStaysDelaunay)
{
    // Uniform points, points on a coarse grid (collinear and cocircular in
    // plenty), short collinear runs and repeated points, in batches.
    std::mt19937_64 Random(45);
    std::uniform_int_distribution<std::int32_t> Any(TrnGridMin, TrnGridMax);
    TTestMesh M;
    M.Start({TrnGridMin, TrnGridMin}, {TrnGridMax, TrnGridMin}, {0, TrnGridMax});
    std::vector<std::array<std::int32_t, 2>> Inserted;
    constexpr int Batches = 10;
    constexpr int BatchSize = 10000;
    for (int Batch = 0; Batch < Batches; ++Batch) {
        for (int i = 0; i < BatchSize; ++i) {
            std::int32_t X = Any(Random);
            std::int32_t Y = Any(Random);
            switch (Random() % 4) {
            case 0:
                X = X / 50000000 * 50000000;
                Y = Y / 50000000 * 50000000;
                break;
            case 1:
                if (!Inserted.empty()) {
                    const auto& P = Inserted[Random() % Inserted.size()];
                    X = P[0];
                    Y = P[1];
                }
                break;
            case 2: {
                const std::int32_t Step = std::int32_t(Random() % 1000) + 1;
                X = X / 2 + Step * (i % 7);
                Y = Y / 2 - Step * (i % 7);
                break;
            }
            default:
                break;
            }
            Inserted.push_back({X, Y});
            M.Insert(X, Y, Random() % 2 == 0);
        }
        CheckAll(M);
        EXPECT_EQ(NonDelaunayEdges(M), 0) << "batch " << Batch;
        EXPECT_LE(M.CacheSize(), TrnMaxCacheSize);
    }
    EXPECT_GT(M.CacheSize(), TrnInitialCacheSize);
}

TEST(TrnMesh, GeneralPositionGivesCgalsTriangles)
{
    std::mt19937_64 Random(2026);
    std::uniform_int_distribution<std::int32_t> Any(TrnGridMin, TrnGridMax);
    TTestMesh M;
    TDelaunay D;
    std::vector<std::array<std::int32_t, 2>> Points(20000);
    for (auto& P : Points)
        P = {Any(Random), Any(Random)};
    M.Start(Points[0], Points[1], Points[2]);
    for (const auto& P : Points) {
        D.insert(TKernel::Point_2(P[0], P[1]));
        if (&P - Points.data() >= 3)
            M.Insert(P[0], P[1]);
    }
    CheckAll(M);
    EXPECT_EQ(M.TriangleKeys(), CgalKeys(D));
}

// Inputs as scanners deliver them, in the order they come: most points land
// just outside the hull, next to the point before. Each set has one Delaunay
// triangulation (checked), so any order of insertion must give it.
TEST(TrnMesh, OrderedInputGivesTheTriangulationOfAnyOrder)
{
    using TPoints = std::vector<std::array<std::int32_t, 2>>;
    std::mt19937_64 Random(103);
    auto Jitter = [&Random](std::int32_t Range) {
        return std::uniform_int_distribution<std::int32_t>(-Range, Range)(Random);
    };
    struct TCase {
        const char* Name;
        TPoints Points; // the first three not collinear
    };
    std::vector<TCase> Cases;
    {
        // A line walked away from one corner that every point joins, then
        // points off the line; and the same with the line walked backwards.
        for (int Way : {1, -1}) {
            TPoints P{{0, -700000}};
            for (int i = 0; i < 1500; ++i)
                P.push_back({Way * i * 1000, 0});
            for (int i = 0; i < 1500; ++i)
                P.push_back({Way * (i * 1000 + 500 + Jitter(400)), Jitter(300000)});
            Cases.push_back({Way > 0 ? "line then off" : "line backwards then off", P});
        }
    }
    {
        // Rows of a grid, each point a little off its place.
        TPoints P;
        for (int Row = 0; Row < 60; ++Row)
            for (int Column = 0; Column < 60; ++Column)
                P.push_back({Column * 1000 + Jitter(100), Row * 1000 + Jitter(100)});
        Cases.push_back({"grid rows", P});
        // The same rows read back and forth.
        for (int Row = 1; Row < 60; Row += 2)
            std::reverse(P.begin() + Row * 60, P.begin() + Row * 60 + 60);
        Cases.push_back({"grid rows back and forth", P});
    }
    {
        // A spiral growing outwards, turns and points about 1000 apart.
        TPoints P;
        for (int i = 1; i <= 4000; ++i) {
            const double A = std::sqrt(4 * std::numbers::pi * i);
            const double R = 1000 * A / (2 * std::numbers::pi);
            P.push_back({std::int32_t(std::lround(R * std::cos(A))) + Jitter(50),
                         std::int32_t(std::lround(R * std::sin(A))) + Jitter(50)});
        }
        Cases.push_back({"spiral", P});
    }
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto Build = [](const TPoints& Points, TTestMesh& M) {
            M.Start(Points[0], Points[1], Points[2]);
            for (std::size_t i = 3; i < Points.size(); ++i)
                M.Insert(Points[i][0], Points[i][1]);
            CheckAll(M);
        };
        TPoints Shuffled = c.Points;
        do
            std::shuffle(Shuffled.begin(), Shuffled.end(), Random);
        while (Orient(Shuffled[0][0], Shuffled[0][1], Shuffled[1][0], Shuffled[1][1],
                      Shuffled[2][0], Shuffled[2][1]) == 0);
        TTestMesh Any;
        Build(Shuffled, Any);
        EXPECT_EQ(AmbiguousEdges(Any), 0) << "the set has more than one triangulation";

        // The ordered build runs in a mesh started anew after another build:
        // nothing of the first may lead it.
        TTestMesh Ordered;
        Build(Shuffled, Ordered);
        Ordered.ClearTrianglesAndNodes();
        Build(c.Points, Ordered);
        EXPECT_EQ(NonDelaunayEdges(Ordered), 0);
        EXPECT_EQ(Ordered.TriangleKeys(), Any.TriangleKeys());

        TDelaunay D;
        for (const auto& P : c.Points)
            D.insert(TKernel::Point_2(P[0], P[1]));
        EXPECT_EQ(Ordered.TriangleKeys(), CgalKeys(D));
    }
}

TEST(TrnMesh, LongRunsNeedNoDeepStack)
{
    // Points along a line inside a large triangle leave long fans of thin
    // triangles; each point of a circle around the line's middle then flips
    // a long chain of them at once. All on a thread whose stack would not
    // hold a recursion over such a chain.
    OnSmallStack(
        [](void*) {
            TTestMesh M;
            M.Start({-400000000, -400000000}, {400000000, -400000000}, {0, 400000000});
            constexpr int LineCount = 200000;
            for (int i = 0; i < LineCount; ++i)
                M.Insert(-150000000 + std::int32_t(std::int64_t(i) * 300000000 / LineCount),
                         -100000000 + std::int32_t(std::int64_t(i) * 100000000 / LineCount));
            int LargestFan = 0;
            for (int i = 0; i < 16; ++i) {
                const double A = 2 * std::numbers::pi * i / 16;
                TTrnNode* N =
                    M.Insert(std::int32_t(std::lround(20000000 * std::cos(A))),
                             -50000000 + std::int32_t(std::lround(20000000 * std::sin(A))));
                LargestFan = std::max(LargestFan, M.TrianglesAround(*N));
            }
            CheckAll(M);
            EXPECT_EQ(NonDelaunayEdges(M), 0);
            EXPECT_GT(LargestFan, LineCount / 10);
        },
        nullptr);
}

} // namespace ovl::test
