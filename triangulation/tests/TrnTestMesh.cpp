/*
 * Builds small meshes for kernel tests and turns them into values a test can compare. Start lays
 * the first triangle and starts the cache from it; Insert then adds nodes to that mesh one at a
 * time. The key functions make triangles comparable whatever order they were made in, and the
 * remaining helpers walk the triangle list to look up ribs or check edges. They share one
 * numbering: edge i of a triangle lies opposite its corner i.
 */
#include "triangulation/tests/TrnTestMesh.h"

#include "triangulation/kernel/TrnPredicates.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ovl::test {

TTrnTriangle& TTestMesh::Start(std::array<std::int32_t, 2> A, std::array<std::int32_t, 2> B,
                               std::array<std::int32_t, 2> C)
{
    TTrnNode& U = AddNode(A[0], A[1]);
    TTrnNode& V = AddNode(B[0], B[1]);
    TTrnNode& W = AddNode(C[0], C[1]);
    TTrnTriangle& T = NewTriangle();
    // Swapping the last two corners reverses the turn, so a counter-clockwise A, B, C is stored as
    // A, C, B. The nodes keep the order A, B, C in Nodes() either way.
    T.P = IsClockwise(U, V, W) ? TTrnNodeTriple{&U, &V, &W} : TTrnNodeTriple{&U, &W, &V};
    StartCache(&T);
    return T;
}

TTrnNode* TTestMesh::Insert(std::int32_t X, std::int32_t Y, bool AllowDuplicates,
                            std::int32_t Precision, bool NoDelaunay)
{
    // The node is stored before it is inserted, so Nodes() grows by one even when another node
    // already stands there and is returned instead.
    return InsertNode(AddNode(X, Y), AllowDuplicates, NoDelaunay, false, Precision);
}

TTriangleKey TriangleKey(std::array<std::array<std::int64_t, 2>, 3> Corners)
{
    // Sorting makes the key independent of the first corner and the turn: (10,0) (0,10) (0,0)
    // gives 0, 0, 0, 10, 10, 0.
    std::sort(Corners.begin(), Corners.end());
    return {Corners[0][0], Corners[0][1], Corners[1][0],
            Corners[1][1], Corners[2][0], Corners[2][1]};
}

std::vector<TTriangleKey> TriangleKeys(const TTrnMesh& Mesh)
{
    std::vector<TTriangleKey> Keys;
    for (int t = 0; t < Mesh.TriangleCount(); ++t) {
        const TTrnTriangle& T = *Mesh.TriangleAt(t);
        if (T.DeletedFlag())
            continue;
        std::array<std::array<std::int64_t, 2>, 3> C;
        for (int i = 0; i < 3; ++i)
            C[i] = {T.P[i]->FX, T.P[i]->FY};
        Keys.push_back(TriangleKey(C));
    }
    std::sort(Keys.begin(), Keys.end());
    return Keys;
}

TTrnRib* TTestMesh::RibBetween(const TTrnNode& A, const TTrnNode& B) const
{
    for (const auto& T : FTriangles)
        for (int i = 0; i < 3; ++i) {
            // Edge 0 joins corners 1 and 2, edge 2 joins corners 0 and 1.
            const TTrnNode* E1 = T->P[(i + 1) % 3];
            const TTrnNode* E2 = T->P[(i + 2) % 3];
            if ((E1 == &A && E2 == &B) || (E1 == &B && E2 == &A))
                return T->R[i];
        }
    return nullptr;
}

int TTestMesh::TrianglesAround(const TTrnNode& Node) const
{
    return int(std::count_if(FTriangles.begin(), FTriangles.end(),
                             [&](const auto& T) { return T->NodeIndex(&Node) >= 0; }));
}

void CheckAll(const TTrnMesh& Mesh)
{
    for (int t = 0; t < Mesh.TriangleCount(); ++t)
        if (const TTrnTriangle* T = Mesh.TriangleAt(t); !T->DeletedFlag())
            for (int i = 0; i < 3; ++i)
                Mesh.CheckTriangleEdge(*T, i);
}

int NonDelaunayEdges(const TTrnMesh& Mesh)
{
    int Count = 0;
    for (int t = 0; t < Mesh.TriangleCount(); ++t) {
        const TTrnTriangle* T = Mesh.TriangleAt(t);
        if (T->DeletedFlag())
            continue;
        // Outline edges have no neighbour and ribs are exempt. The corner tested is the one of N
        // across the shared edge, found by the index N gives to T.
        for (int i = 0; i < 3; ++i)
            if (const TTrnTriangle* N = T->T[i]; N && !T->R[i])
                Count += !IsLocallyDelaunay(*T, i, *N->P[N->NeighbourIndex(T)]);
    }
    return Count;
}

TTrnRib& MakeHard(TTrnMesh& Mesh, TTrnNode& Node1, TTrnNode& Node2)
{
    TTrnRib& Rib = Mesh.NewRib();
    Rib.P = {&Node1, &Node2};
    int Found = 0;
    // The search runs on after a hit, because an inner edge belongs to two triangles and both must
    // point to the rib.
    for (int t = 0; t < Mesh.TriangleCount(); ++t)
        for (int i = 0; i < 3; ++i) {
            TTrnTriangle* T = Mesh.TriangleAt(t);
            const TTrnNode* E1 = T->P[(i + 1) % 3];
            const TTrnNode* E2 = T->P[(i + 2) % 3];
            if ((E1 == &Node1 && E2 == &Node2) || (E1 == &Node2 && E2 == &Node1)) {
                T->R[i] = &Rib;
                ++Found;
            }
        }
    EXPECT_GT(Found, 0) << "no edge between the nodes";
    return Rib;
}

} // namespace ovl::test
