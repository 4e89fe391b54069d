/*
 * Checks how the triangles, neighbours, edges and ribs around a node are enumerated, and how nodes
 * and triangles are deleted. Build makes a first triangle and inserts the other points, and the
 * small helpers collect what the enumerators report through their callbacks. Two ways of deleting
 * a node are covered: DeleteNodeFragment, which starts from a triangle and a corner index and may
 * leave triangles only marked as deleted, and DeleteNode, which takes the node itself and frees
 * it. After a deletion the tests look for a sound model and, for inner nodes, an unchanged area.
 */
#include "triangulation/kernel/TrnNodeFans.h"

#include "platform/rtl/Exception.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/edits/TrnNodeDeleting.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"
#include "triangulation/tests/TrnTestMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace ovl::test {

namespace {

// An integer triangulation (grid = model) built by inserting nodes.
class TrnNodeFansTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Trn.SetDataFormat(tfInteger);
        // The coordinates used below stay well inside this extent; the random models reach 10000
        // of the 100000 allowed.
        Trn.SetGridExtent(-100000, 100000, -100000, 100000, -100000, 100000);
    }
    TTrnNode& Node(std::int32_t X, std::int32_t Y, std::int32_t Z = 0)
    {
        TTrnNode& N = Trn.NewNode();
        N.FX = X;
        N.FY = Y;
        N.FZ = Z;
        return N;
    }
    // The model of the points, the first three making the first triangle.
    std::vector<TTrnNode*> Build(const std::vector<std::array<std::int32_t, 3>>& Points)
    {
        // The result keeps the order of the input, so N[i] in a test is the node of point i.
        std::vector<TTrnNode*> Nodes;
        for (const auto& [X, Y, Z] : Points)
            Nodes.push_back(&Node(X, Y, Z));
        TTrnTriangle& T = Trn.NewTriangle();
        // Triangles are kept clockwise, so the second and third nodes change places when the
        // points come the other way round. The first three points must not lie on one line, or the
        // first triangle has no area.
        T.P = IsClockwise(*Nodes[0], *Nodes[1], *Nodes[2])
                  ? TTrnNodeTriple{Nodes[0], Nodes[1], Nodes[2]}
                  : TTrnNodeTriple{Nodes[0], Nodes[2], Nodes[1]};
        // The cache is started from the first triangle before any other node is inserted.
        Trn.StartCache(&T);
        for (std::size_t i = 3; i < Nodes.size(); ++i)
            Trn.InsertNode(*Nodes[i], false, false, false, 0);
        return Nodes;
    }
    // Gives the nodes joined to corner i of T, in the order reported. The enumerators take a plain
    // function pointer, so the lambda captures nothing and reaches the result through the void
    // pointer.
    std::vector<TTrnNode*> Neighbours(TTrnTriangle* T, int i)
    {
        std::vector<TTrnNode*> Result;
        EXPECT_TRUE(EnumerateNodesForNodeInTriangle(
            T, i,
            [](TTrnNode* N, void* D) { static_cast<std::vector<TTrnNode*>*>(D)->push_back(N); },
            &Result));
        return Result;
    }
    // Returns each triangle at N together with the index of N in it, which is the pair that
    // DeleteNodeFragment takes. The list is empty when N cannot be found in the model; Internal,
    // if given, tells whether the triangles close a full ring.
    std::vector<TTrnCorner> Fan(TTrnNode* N, bool* Internal = nullptr)
    {
        std::vector<TTrnCorner> Result;
        EnumerateTrianglesForNode(
            Trn, N,
            [](TTrnTriangle* T, int i, void* D) {
                static_cast<std::vector<TTrnCorner>*>(D)->push_back({T, i});
            },
            &Result, Internal);
        return Result;
    }
    int Edges(TTrnNode* N)
    {
        int Count = 0;
        EnumerateAllRibsForNode(
            Trn, N,
            [](TTrnNode* C, TTrnNode* O, TTrnTriangle* T, int e, void* D) {
                // The edge reported lies on the triangle's side e.
                EXPECT_EQ(T->NodeIndex(C) != e && T->NodeIndex(O) != e, true);
                ++*static_cast<int*>(D);
            },
            &Count);
        return Count;
    }
    // Triangles marked as deleted can remain in the list, so they are skipped; their area would
    // otherwise be counted along with that of their replacements.
    double LiveArea()
    {
        double Area = 0;
        for (int i = 0; i < Trn.TriangleCount(); ++i)
            if (!Trn.TriangleAt(i)->DeletedFlag())
                Area += Trn.TriangleAt(i)->Square();
        return Area;
    }
    int LiveCount()
    {
        int Count = 0;
        for (int i = 0; i < Trn.TriangleCount(); ++i)
            Count += !Trn.TriangleAt(i)->DeletedFlag();
        return Count;
    }

    TTriangulation Trn{nullptr};
};

// Six triangles around the centre of a hexagon.
TEST_F(TrnNodeFansTest, InnerNodeOfSixTriangles)
{
    auto N = Build({{1000, 0, 0},
                    {-500, 866, 0},
                    {-500, -866, 0},
                    {500, 866, 0},
                    {-1000, 0, 0},
                    {500, -866, 0},
                    {0, 0, 0}});
    TTrnNode* Centre = N[6];
    bool Internal = false;
    const auto F = Fan(Centre, &Internal);
    EXPECT_TRUE(Internal);
    ASSERT_EQ(F.size(), 6u);
    EXPECT_EQ(Edges(Centre), 6);
    for (const TTrnCorner& c : F) {
        const auto Around = Neighbours(c.Triangle, c.Index);
        // Around a closed ring there are as many neighbours as triangles, and the answer must not
        // depend on the triangle it starts from.
        ASSERT_EQ(Around.size(), 6u);
        for (std::size_t k = 0; k < 6; ++k) // counter-clockwise
            EXPECT_GT(Orient(*Centre, *Around[k], *Around[(k + 1) % 6]), 0);
    }
}

// One triangle at the corner of a square split along the other diagonal;
// every outline node reports the same order from any triangle of its fan.
TEST_F(TrnNodeFansTest, OutlineNodesAreOpenFans)
{
    TTrnNode& A = Node(0, 0);
    TTrnNode& B = Node(0, 100);
    TTrnNode& C = Node(100, 100);
    TTrnNode& D = Node(100, 0);
    TTrnTriangle& T1 = Trn.NewTriangle();
    // Corners run clockwise, and a link T[i] belongs to the side opposite corner i. The shared
    // diagonal from B to D is side 0 of T1 and side 1 of T2, which is why the links use different
    // indices.
    T1.P = {&A, &B, &D};
    TTrnTriangle& T2 = Trn.NewTriangle();
    T2.P = {&B, &C, &D};
    T1.T[0] = &T2;
    T2.T[1] = &T1;
    Trn.StartCache(&T1);
    ASSERT_TRUE(Verify(Trn, false));

    bool Internal = true;
    EXPECT_EQ(Fan(&A, &Internal).size(), 1u);
    EXPECT_FALSE(Internal);
    // An open fan is listed counter-clockwise from one outline edge to the other: from (0, 0),
    // first D to the right, then B above.
    EXPECT_EQ(Neighbours(&T1, 0), (std::vector<TTrnNode*>{&D, &B}));
    EXPECT_EQ(Edges(&A), 2);

    EXPECT_EQ(Neighbours(&T1, 1), Neighbours(&T2, 0));
    EXPECT_EQ(Neighbours(&T1, 1), (std::vector<TTrnNode*>{&A, &D, &C}));
    // An open fan has one edge more than triangles: two triangles meet at B, with edges to A, D
    // and C.
    EXPECT_EQ(Edges(&B), 3);

    // Deleting the corner leaves the other triangle, its side now outline.
    DeleteNodeFragment(Trn, &T1, 0, nullptr, nullptr);
    EXPECT_EQ(LiveCount(), 1);
    EXPECT_EQ(std::as_const(T2).T[1], nullptr);
    EXPECT_TRUE(Verify(Trn, false));
}

TEST_F(TrnNodeFansTest, LocatingFailsForForeignNodes)
{
    Build({{0, 0, 0}, {0, 100, 0}, {100, 0, 0}});
    TTrnNode& Outside = Node(500, 500);
    // This node has the coordinates of a model node but is another object, so finding the place is
    // not enough: the corner there must be the very node asked for.
    TTrnNode& Duplicate = Node(0, 0);
    for (int caseIndex = 0;
         TTrnNode * N : {static_cast<TTrnNode*>(nullptr), &Outside, &Duplicate}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        bool Internal = true;
        EXPECT_TRUE(Fan(N, &Internal).empty());
        EXPECT_FALSE(Internal);
        EXPECT_EQ(Edges(N), 0);
    }
    // Corners are numbered 0 to 2, so 3 is refused with false; the last argument may be null.
    EXPECT_FALSE(EnumerateTrianglesForNodeInTriangle(
        Trn.TriangleAt(0), 3, [](TTrnTriangle*, int, void*) {}, nullptr, nullptr));
}

TEST_F(TrnNodeFansTest, RibsAtNode)
{
    auto N = Build({{-100, 0, 0}, {100, 0, 0}, {0, 60, 0}, {0, -60, 0}, {0, 0, 0}});
    int Count = 0;
    auto Count1 = [](TTrnRib*, void* D) { ++*static_cast<int*>(D); };
    // The result tells whether a rib was found, so a node with triangles but no ribs gives false.
    EXPECT_FALSE(EnumerateRibsForNode(Trn, N[4], Count1, &Count));
    EXPECT_EQ(Count, 0);
    // MakeHard puts a rib on the edge between the two nodes, here from the centre to the upper
    // one.
    MakeHard(Trn, *N[4], *N[2]);
    EXPECT_TRUE(EnumerateRibsForNode(Trn, N[4], Count1, &Count));
    EXPECT_EQ(Count, 1);
}

TEST_F(TrnNodeFansTest, ZErrors)
{
    struct TCase {
        std::int32_t CentreZ, NeighbourZ, Error;
    };
    // The error is the height given by the neighbours minus the node's own. All four neighbours
    // share one height, so the expected values are plain differences: 100 - 90 = 10 and 90 - 100 =
    // -10.
    for (const TCase& c : {TCase{100, 100, 0}, TCase{90, 100, 10}, TCase{100, 90, -10}}) {
        SCOPED_TRACE(testing::Message() << c.CentreZ << " " << c.NeighbourZ << " " << c.Error);
        Trn.Reset();
        auto N = Build({{-100, 0, c.NeighbourZ},
                        {100, 0, c.NeighbourZ},
                        {0, 100, c.NeighbourZ},
                        {0, -100, c.NeighbourZ},
                        {0, 0, c.CentreZ}});
        CalculateAllZErrors(Trn, "");
        EXPECT_EQ(N[4]->FZError, c.Error);
        EXPECT_EQ(Trn.ZErrorEnumNodes().size(), 4u); // those of the last node, the centre
    }
}

TEST_F(TrnNodeFansTest, DeletingAnInnerNodeOfFourTriangles)
{
    auto N = Build({{-100, 0, 0}, {100, 0, 0}, {0, 60, 0}, {0, -60, 0}, {0, 0, 0}});
    MakeHard(Trn, *N[0], *N[2]); // on the outline: stays
    // All triangles are painted so that the colour of the new ones can be seen to come from those
    // they replace.
    for (int i = 0; i < Trn.TriangleCount(); ++i)
        Trn.TriangleAt(i)->FColor = clRed;
    ASSERT_EQ(LiveCount(), 4);
    std::vector<TTrnTriangle*> Fragment;
    const TTrnCorner At = Fan(N[4]).front();
    DeleteNodeFragment(
        Trn, At.Triangle, At.Index,
        [](TTrnTriangle* T, void* D) { static_cast<std::vector<TTrnTriangle*>*>(D)->push_back(T); },
        &Fragment);
    // The hole left by the centre has four corners, and 4 - 2 = 2 triangles fill it. The diagonal
    // between N[2] and N[3] is 120 long against 200 for the other.
    ASSERT_EQ(Fragment.size(), 2u);
    EXPECT_EQ(LiveCount(), 2);
    for (TTrnTriangle* T : Fragment) {
        EXPECT_FALSE(T->DeletedFlag());
        EXPECT_EQ(T->FColor, clRed);
        // Repaired: the short diagonal.
        EXPECT_GE(T->NodeIndex(N[2]), 0);
        EXPECT_GE(T->NodeIndex(N[3]), 0);
    }
    EXPECT_TRUE(Verify(Trn, false));
    EXPECT_EQ(NonDelaunayEdges(Trn), 0);
    EXPECT_EQ(Trn.RibCount(), 1);
    // Without an outer bracket the deletion opens and closes its own, so no lists remain
    // afterwards.
    EXPECT_EQ(Trn.DeletingCount(), 0);
    EXPECT_FALSE(Trn.DeletingLists());
}

// The apex of a triangle split around an inner node leaves a hole that only
// the triangle below could fill: refused before anything changes.
TEST_F(TrnNodeFansTest, AHoleWithoutEarsChangesNothing)
{
    auto N = Build({{-100, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 90, 0}});
    const auto Before = TriangleKeys(Trn);
    // The apex belongs to two triangles, both of which have the inner node at (0, 90) as a corner.
    const TTrnCorner At = Fan(N[2]).front();
    EXPECT_THROW(DeleteNodeFragment(Trn, At.Triangle, At.Index, nullptr, nullptr),
                 ETrnInternalError);
    // Keys are compared rather than counts, so a triangle replaced by another would be noticed.
    EXPECT_EQ(TriangleKeys(Trn), Before);
    EXPECT_TRUE(Verify(Trn, false));
    EXPECT_EQ(Trn.DeletingCount(), 0);
}

TEST_F(TrnNodeFansTest, NestedBracketsKeepTheLists)
{
    auto N = Build({{-100, 0, 0}, {100, 0, 0}, {0, 60, 0}, {0, -60, 0}, {0, 0, 0}});
    Trn.BeginNodeDeleting();
    Trn.BeginNodeDeleting();
    const TTrnCorner At = Fan(N[4]).front();
    DeleteNodeFragment(Trn, At.Triangle, At.Index, nullptr, nullptr);
    EXPECT_TRUE(Trn.DeletingLists());
    // Closing the inner bracket must keep the lists, because the outer one is still open. The
    // count reads 1 at this point and reaches 0 with the second call; a further call does not take
    // it below 0.
    Trn.EndNodeDeleting();
    EXPECT_TRUE(Trn.DeletingLists());
    EXPECT_EQ(Trn.DeletingCount(), 1);
    Trn.EndNodeDeleting();
    EXPECT_FALSE(Trn.DeletingLists());
    Trn.EndNodeDeleting(); // outside every bracket: nothing
    EXPECT_EQ(Trn.DeletingCount(), 0);
}

// Every inner node of a random model deleted one by one: the model stays
// sound and Delaunay and keeps its area.
TEST_F(TrnNodeFansTest, DeletingEveryInnerNodeOfARandomModel)
{
    // A fixed seed repeats the same model on each run with the same standard library.
    std::mt19937 Random(54);
    std::uniform_int_distribution<std::int32_t> Coord(-10000, 10000);
    std::vector<std::array<std::int32_t, 3>> Points;
    for (int i = 0; i < 300; ++i)
        Points.push_back({Coord(Random), Coord(Random), Coord(Random)});
    auto N = Build(Points);
    ASSERT_TRUE(Verify(Trn, false));
    const double Area = LiveArea();
    int Deleted = 0;
    for (TTrnNode* Node : N) {
        bool Internal = false;
        // The fan is read afresh for each node, because earlier deletions have replaced triangles
        // around it.
        const auto F = Fan(Node, &Internal);
        // Outline nodes are skipped, since removing one would change the area that is compared
        // below. An internal node also has a fan that is not empty, so front() is valid.
        if (!Internal)
            continue;
        DeleteNodeFragment(Trn, F.front().Triangle, F.front().Index, nullptr, nullptr);
        ++Deleted;
        ASSERT_TRUE(Verify(Trn, false)) << Deleted;
        ASSERT_EQ(NonDelaunayEdges(Trn), 0) << Deleted;
        ASSERT_NEAR(LiveArea(), Area, Area * 1e-12);
    }
    // Guards against a run that skips most nodes and passes without testing much.
    EXPECT_GT(Deleted, 200);
}

// Core deletion of the inner node of convex neighbourhoods of degree 3, 4
// and 6: one triangle fewer for each edge flipped away, and one for the
// last three.
TEST_F(TrnNodeFansTest, CoreDeletionOfInnerNodes)
{
    struct TCase {
        std::vector<std::array<std::int32_t, 3>> Points;
        int Remaining;
    };
    // An inner node with n triangles leaves n - 2 behind: 3 gives 1, 4 gives 2 and 6 gives 4.
    const TCase Cases[] = {
        {{{-100, -60, 0}, {100, -60, 0}, {0, 100, 0}, {0, 0, 0}}, 1},
        {{{-100, 0, 0}, {100, 0, 0}, {0, 60, 0}, {0, -60, 0}, {10, 5, 0}}, 2},
        {{{1000, 0, 0},
          {-500, 866, 0},
          {-500, -866, 0},
          {500, 866, 0},
          {-1000, 0, 0},
          {500, -866, 0},
          {0, 0, 0}},
         4},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Remaining);
        Trn.Reset();
        auto N = Build(c.Points);
        // The rib ends at the node to be deleted, so the rib count of 0 checked below shows that
        // it was removed with it.
        MakeHard(Trn, *N.back(), *N[0]); // at the node: goes with it
        const double Area = LiveArea();
        // The node is freed here, so N.back() must not be used after this call.
        EXPECT_TRUE(DeleteNode(Trn, N.back()));
        EXPECT_EQ(LiveCount(), c.Remaining);
        EXPECT_EQ(Trn.GetNodes().Count(), static_cast<int>(c.Points.size()) - 1);
        EXPECT_EQ(Trn.RibCount(), 0);
        EXPECT_NEAR(LiveArea(), Area, 1e-9);
        EXPECT_TRUE(Verify(Trn, false));
        EXPECT_TRUE(Trn.Modified());
    }
}

// A boundary corner whose triangles all have inner neighbours goes with its
// triangles; one with a triangle on the outline across from it stays.
TEST_F(TrnNodeFansTest, CoreDeletionOfBoundaryNodes)
{
    auto N = Build({{0, 0, 0}, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}, {50, 40, 0}});
    // The inner node joins all four corners of the square, one triangle to each side. Corner N[0]
    // belongs to two of them, so two are left.
    ASSERT_EQ(LiveCount(), 4);
    EXPECT_TRUE(DeleteNode(Trn, N[0]));
    EXPECT_EQ(LiveCount(), 2);
    EXPECT_TRUE(Verify(Trn, false));
    int Outline = 0;
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        for (TTrnTriangle* O : Trn.TriangleAt(t)->T)
            Outline += O == nullptr;
    // The two triangles left have 6 sides, of which 2 are their shared edge seen from both, so 4
    // are open.
    EXPECT_EQ(Outline, 4);

    Trn.Reset();
    N = Build({{0, 0, 0}, {0, 100, 0}, {100, 0, 0}});
    // In a lone triangle the side across from the corner is on the outline, so the node is kept. A
    // null node is answered with false as well.
    EXPECT_FALSE(DeleteNode(Trn, N[0]));
    EXPECT_EQ(LiveCount(), 1);
    EXPECT_FALSE(DeleteNode(Trn, nullptr));
}

// Every inner node of a random model deleted by the core, one by one.
TEST_F(TrnNodeFansTest, CoreDeletionOfEveryInnerNodeOfARandomModel)
{
    std::mt19937 Random(108);
    std::uniform_int_distribution<std::int32_t> Coord(-10000, 10000);
    std::vector<std::array<std::int32_t, 3>> Points;
    for (int i = 0; i < 300; ++i)
        Points.push_back({Coord(Random), Coord(Random), 0});
    auto N = Build(Points);
    const double Area = LiveArea();
    int Deleted = 0;
    for (TTrnNode* Node : N) {
        bool Internal = false;
        // The left operand runs first, so Internal is filled in before it is read.
        if (Fan(Node, &Internal).empty() || !Internal)
            continue;
        // Each pointer in N is visited once, so a freed node is not touched again.
        Deleted += DeleteNode(Trn, Node); // Node is freed when this is true
        ASSERT_TRUE(Verify(Trn, false)) << Deleted;
        ASSERT_NEAR(LiveArea(), Area, Area * 1e-12);
    }
    EXPECT_GT(Deleted, 200);
}

// Deleting by a condition keeps every triangle that fails it and frees what
// the removed nodes took along.
TEST_F(TrnNodeFansTest, DeletingTrianglesByCondition)
{
    std::vector<std::array<std::int32_t, 3>> Points;
    for (int x = 0; x <= 8; ++x)
        for (int y = 0; y <= 8; ++y)
            Points.push_back({x * 100 + (x * 7 + y * 13) % 11, y * 100 + (x * 5 + y * 3) % 7, 0});
    // Points 0, 1 and 2 are (0, 0), (2, 103) and (4, 206), which lie exactly on one line. Swapping
    // in the last point, (806, 801), gives the first triangle an area.
    std::swap(Points[1], Points[80]); // a first triangle that is not flat
    auto Right = [](TTrnTriangle* T, void*) {
        std::int32_t X, Y;
        // Both coordinates are filled in, but only X decides.
        T->CentroidInt(X, Y);
        return X > 400;
    };
    auto Key = [](const TTrnTriangle& T) {
        return TriangleKey(
            {{{T.P[0]->FX, T.P[0]->FY}, {T.P[1]->FX, T.P[1]->FY}, {T.P[2]->FX, T.P[2]->FY}}});
    };
    // A null condition is refused even while the model is still empty.
    EXPECT_THROW(DeleteTriangles(Trn, nullptr, nullptr), Exception);

    Build(Points);
    const auto All = TriangleKeys(Trn);
    // A condition that never holds must leave the model as it was.
    DeleteTriangles(
        Trn, [](TTrnTriangle*, void*) { return false; }, nullptr);
    EXPECT_EQ(TriangleKeys(Trn), All);

    // Kept stores coordinates, not pointers, so it stays valid while the deletion frees triangles
    // and nodes. It has to be filled before the deletion.
    std::vector<TTriangleKey> Kept;
    for (int t = 0; t < Trn.TriangleCount(); ++t)
        if (!Right(Trn.TriangleAt(t), nullptr))
            Kept.push_back(Key(*Trn.TriangleAt(t)));
    const int Nodes = Trn.GetNodes().Count();
    DeleteTriangles(Trn, Right, nullptr);
    const auto After = TriangleKeys(Trn);
    // Kept triangles must survive unchanged, but others may appear beside them, so this looks each
    // one up instead of comparing the lists. The binary search needs After to be sorted.
    for (const TTriangleKey& K : Kept)
        EXPECT_TRUE(std::ranges::binary_search(After, K));
    // The four columns from x = 500 on hold 36 nodes; the check asks only that more than 20 are
    // gone.
    EXPECT_LT(Trn.GetNodes().Count(), Nodes - 20);
    EXPECT_EQ(Trn.TriangleCount(), LiveCount()); // nothing marked stays
    EXPECT_TRUE(Verify(Trn, false));
    // Marks used during the deletion must not stay on the nodes that survive.
    for (int i = 0; i < Trn.GetNodes().Count(); ++i)
        EXPECT_FALSE(Trn.GetNodes().NodeAt(i)->IsMarkedForDeletion());
}

} // namespace

} // namespace ovl::test
