
/*
 * Owns a net's nodes and ribs in two lists and keeps the spatial index in step as they are added,
 * freed or given new ends. A new part is listed first and filed second, while a part to be freed
 * leaves the index before it is destroyed. Freed slots stay null, so the places of the others hold
 * until SqueezeLists renumbers them. SortNodes needs that done first, because it reads through
 * every entry.
 */
#include "shapes/overlay/NetGraph.h"

#include "shapes/overlay/GeometricNet.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace ovl {

TNetGraph::TNetGraph(int PolygonCount, std::size_t TreesFrom)
    : FPolygonCount(std::max(PolygonCount, 1)), FIndex(FNodes, FRibs, TreesFrom)
{
}

TNetGraph::~TNetGraph()
{
    // The heap's blocks go whole with it: a part needs its destructor, not
    // its piece given back one by one.
    for (auto& Rib : FRibs)
        if (Rib)
            Rib.release()->~TGeomNetRib();
    // release() leaves the owners null, so destroying the lists afterwards runs no deleter.
    for (auto& Node : FNodes)
        if (Node)
            Node.release()->~TGeomNetNode();
}

void TNetGraph::Expect(std::size_t Points, const TModelRect& Bounds)
{
    // A node and a rib for each point, crossings aside.
    FNodes.reserve(FNodes.size() + Points);
    FRibs.reserve(FRibs.size() + Points);
    // The index counts nodes and ribs together: 50 points make 100 items, below its threshold of
    // 128, while 100 points make 200.
    FIndex.Expect(2 * Points, Bounds);
}

TGeomNetNode* TNetGraph::AddNode(const TModelPoint& P, double Z, double M)
{
    std::unique_ptr<TGeomNetNode, TNetPartFree<TGeomNetNode>> Owned(
        new (FNodePool.Get()) TGeomNetNode(P, Z, M), {&FNodePool});
    TGeomNetNode* Node = Owned.get();
    Node->FIndex = static_cast<int>(FNodes.size());
    FNodes.push_back(std::move(Owned));
    FNodesSorted = false;
    // Filed after listing, since the index may rebuild itself here from the list instead of filing
    // this one node.
    FIndex.AddNode(Node);
    return Node;
}

TGeomNetRib* TNetGraph::AddRib(TGeomNetNode* A, TGeomNetNode* B)
{
    std::unique_ptr<TGeomNetRib, TNetPartFree<TGeomNetRib>> Owned(
        new (FRibPool.Get()) TGeomNetRib(FPolygonCount, A, B), {&FRibPool});
    TGeomNetRib* Rib = Owned.get();
    Rib->FIndex = static_cast<int>(FRibs.size());
    FRibs.push_back(std::move(Owned));
    FIndex.AddRib(Rib);
    return Rib;
}

void TNetGraph::FreeRib(TGeomNetRib* Rib)
{
    if (Rib->FIndexed)
        FIndex.RemoveRib(Rib);
    FRibs[static_cast<std::size_t>(Rib->FIndex)].reset();
    ++FDeadRibs;
}

void TNetGraph::FreeNode(TGeomNetNode* Node)
{
    FIndex.RemoveNode(Node);
    FNodes[static_cast<std::size_t>(Node->FIndex)].reset();
    ++FDeadNodes;
}

void TNetGraph::SetRibEnds(TGeomNetRib* Rib, TGeomNetNode* A, TGeomNetNode* B)
{
    // The grid finds a rib's cells from its bounds, so the rib leaves the index before its ends
    // change and returns after UpdateBounds.
    FIndex.RemoveRib(Rib);
    Rib->FFromNode = A;
    Rib->FToNode = B;
    Rib->UpdateBounds();
    FIndex.AddRib(Rib);
}

void TNetGraph::MoveRibEnd(TGeomNetRib* Rib, TGeomNetNode* Old, TGeomNetNode* New)
{
    // Old must be one of the rib's ends: it is compared with the from end alone, and failing that
    // the to end is replaced.
    if (Rib->FFromNode == Old)
        SetRibEnds(Rib, New, Rib->FToNode);
    else
        SetRibEnds(Rib, Rib->FFromNode, New);
}

TGeomNetRib* TNetGraph::RibJoining(const std::vector<void*>& Ribs, const TGeomNetNode* A,
                                   const TGeomNetNode* B)
{
    for (void* Hit : Ribs) {
        auto* Rib = static_cast<TGeomNetRib*>(Hit);
        if ((Rib->FFromNode == A && Rib->FToNode == B) ||
            (Rib->FFromNode == B && Rib->FToNode == A))
            return Rib;
    }
    return nullptr;
}

TGeomNetRib* TNetGraph::FindRib(TGeomNetNode* A, TGeomNetNode* B)
{
    // A rib's bounds are the rectangle of its ends: a rib joining A and B
    // meets theirs.
    FIndex.RibsInRegion(SpanRect(A->P(), B->P()), FRibHits);
    return RibJoining(FRibHits, A, B);
}

void TNetGraph::SqueezeLists()
{
    if (FDeadRibs > 0) {
        // The survivors keep their order, so sorted nodes stay sorted; with entry 1 of four freed,
        // entries 2 and 3 become 1 and 2.
        std::erase(FRibs, nullptr);
        for (std::size_t i = 0; i < FRibs.size(); ++i)
            FRibs[i]->FIndex = static_cast<int>(i);
        FDeadRibs = 0;
    }
    if (FDeadNodes > 0) {
        std::erase(FNodes, nullptr);
        for (std::size_t i = 0; i < FNodes.size(); ++i)
            FNodes[i]->FIndex = static_cast<int>(i);
        FDeadNodes = 0;
    }
}

void TNetGraph::SortNodes()
{
    // Sorted by keys beside the nodes: comparing through the pointers
    // costs two loads a comparison.
    struct TKey {
        double X, Y;
        TGeomNetNode* Node;
    };
    std::vector<TKey> Keys;
    Keys.reserve(FNodes.size());
    for (const auto& Node : FNodes)
        Keys.push_back({Node->P().X, Node->P().Y, Node.get()});
    std::sort(Keys.begin(), Keys.end(),
              [](const TKey& L, const TKey& R) { return L.X < R.X || (L.X == R.X && L.Y < R.Y); });
    // Every node keeps its owner, whose deleter is the same for all.
    for (auto& Node : FNodes)
        static_cast<void>(Node.release());
    // reset() meets a null owner here, so nothing is freed. The index holds pointers, not places,
    // and needs no update.
    for (std::size_t i = 0; i < FNodes.size(); ++i) {
        FNodes[i].reset(Keys[i].Node);
        FNodes[i]->FIndex = static_cast<int>(i);
    }
    FNodesSorted = true;
}

} // namespace ovl
