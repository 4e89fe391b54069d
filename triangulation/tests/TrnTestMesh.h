#pragma once
// A model over plain owning vectors, for the kernel's tests, with helpers that
// build a first triangle, insert points and check the whole model. Nodes and
// triangles live in an arena of their own, as a triangulation's do.

#include "triangulation/kernel/TrnElementPool.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnMesh.h"
#include "triangulation/kernel/TrnModel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ovl::test {

/// A triangle as its corners' (X, Y), sorted.
using TTriangleKey = std::array<std::int64_t, 6>;
/// The key of the corners (X, Y) of one triangle.
TTriangleKey TriangleKey(std::array<std::array<std::int64_t, 2>, 3> Corners);
/// Every live triangle of Mesh as its key, sorted.
std::vector<TTriangleKey> TriangleKeys(const TTrnMesh& Mesh);
/// The faces [Begin, End) of a CGAL triangulation as their keys, sorted.
template <class TFaces> std::vector<TTriangleKey> FaceKeys(TFaces Begin, TFaces End)
{
    std::vector<TTriangleKey> Keys;
    for (auto F = Begin; F != End; ++F) {
        std::array<std::array<std::int64_t, 2>, 3> C;
        for (int i = 0; i < 3; ++i)
            C[i] = {std::int64_t(F->vertex(i)->point().x()),
                    std::int64_t(F->vertex(i)->point().y())};
        Keys.push_back(TriangleKey(C));
    }
    std::sort(Keys.begin(), Keys.end());
    return Keys;
}

class TTestMesh : public TTrnMesh {
public:
    /// A floating-format grid: extent TrnGridMin .. TrnGridMax, heights too.
    TTestMesh()
    {
        SetupDataFormat(tfDouble);
        SetGridExtent(TrnGridMin, TrnGridMax, TrnGridMin, TrnGridMax, TrnGridMin, TrnGridMax);
    }

    int TriangleCount() const override { return int(FTriangles.size()); }
    TTrnTriangle* TriangleAt(int Index) const override { return FTriangles.at(Index).get(); }
    TTrnTriangle& NewTriangle() override
    {
        return *FTriangles.emplace_back(
            &TTrnFigureList::MakeLoadedAt(static_cast<TTrnTriangle*>(FTrianglePool.Allocate())));
    }
    TTrnRib& NewRib() override { return *FRibs.emplace_back(std::make_unique<TTrnRib>(nullptr)); }
    void DeleteRib(TTrnRib& Rib) override
    {
        std::erase_if(FRibs, [&](const auto& R) { return R.get() == &Rib; });
    }
    int RibCount() const override { return int(FRibs.size()); }
    TTrnRib* RibAt(int Index) const override { return FRibs.at(Index).get(); }

    /// A new node at (X, Y, Z), not inserted.
    TTrnNode& AddNode(std::int32_t X, std::int32_t Y, std::int32_t Z = 0)
    {
        TTrnNode& N = *FNodes.emplace_back(
            &TTrnFigureList::MakeLoadedAt(static_cast<TTrnNode*>(FNodePool.Allocate())));
        N.FX = X;
        N.FY = Y;
        N.FZ = Z;
        return N;
    }
    /// The first triangle on three new nodes (turned clockwise) and the cache.
    TTrnTriangle& Start(std::array<std::int32_t, 2> A, std::array<std::int32_t, 2> B,
                        std::array<std::int32_t, 2> C);
    /// The grid position of a model point.
    std::array<std::int32_t, 2> GridOf(double X, double Y) const
    {
        return {ModelToIntX(X), ModelToIntY(Y)};
    }
    /// A new node inserted with the given options; the node that stands there.
    TTrnNode* Insert(std::int32_t X, std::int32_t Y, bool AllowDuplicates = false,
                     std::int32_t Precision = 0, bool NoDelaunay = false);
    /// Every live triangle's corners as (X, Y) triples, each sorted, sorted.
    std::vector<std::array<std::int64_t, 6>> TriangleKeys() const
    {
        return test::TriangleKeys(*this);
    }
    /// The rib on the edge A–B; nullptr when it is soft or missing.
    TTrnRib* RibBetween(const TTrnNode& A, const TTrnNode& B) const;
    /// The triangles that have Node as a corner.
    int TrianglesAround(const TTrnNode& Node) const;
    /// The elements made so far, in the order they were made.
    const std::vector<std::unique_ptr<TTrnNode>>& Nodes() const { return FNodes; }
    const std::vector<std::unique_ptr<TTrnTriangle>>& Triangles() const { return FTriangles; }
    const std::vector<std::unique_ptr<TTrnRib>>& Ribs() const { return FRibs; }
    /// Frees every triangle and then every node, to start the mesh anew; the
    /// ribs stay.
    void ClearTrianglesAndNodes()
    {
        FTriangles.clear();
        FNodes.clear();
    }

private:
    // Before the elements: they go first.
    std::shared_ptr<TTrnModelArena> FArena = std::make_shared<TTrnModelArena>();
    TTrnElementPool FNodePool{sizeof(TTrnNode), FArena, TTrnModelArena::NodeKind};
    TTrnElementPool FTrianglePool{sizeof(TTrnTriangle), FArena, TTrnModelArena::TriangleKind};
    /// The elements; a pooled one leaves its slot to the pool when freed.
    std::vector<std::unique_ptr<TTrnNode>> FNodes;
    std::vector<std::unique_ptr<TTrnTriangle>> FTriangles;
    std::vector<std::unique_ptr<TTrnRib>> FRibs;
};

/// CheckTriangleEdge on every edge of every live triangle of Mesh.
void CheckAll(const TTrnMesh& Mesh);
/// The soft edge sides of the live triangles of Mesh that are not locally Delaunay (an edge counts
/// from both of its triangles).
int NonDelaunayEdges(const TTrnMesh& Mesh);
/// A new hard rib of Mesh on the edge Node1–Node2.
TTrnRib& MakeHard(TTrnMesh& Mesh, TTrnNode& Node1, TTrnNode& Node2);

} // namespace ovl::test
