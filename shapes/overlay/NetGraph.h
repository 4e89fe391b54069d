#pragma once
// The graph of a geometric net (see GeometricNet.h): its nodes and ribs,
// the memory they live in and their spatial index.
//
// Takes nodes at given positions and ribs between them; gives them back
// in lists (the freed ones null until Compact) and through the index.
// Invariants: every listed node and every listed rib not taken out for a
// change stands in the index; a node's and a rib's FIndex is its place in
// its list once the lists are compact.

#include "records/GeometryArrays.h"
#include "records/PointRecords.h"
#include "shapes/overlay/NetIndex.h"
#include "shapes/overlay/NetPartPool.h"

#include <cstddef>
#include <vector>

namespace ovl {

/// The nodes and ribs of a net, which it owns, with their index.
class TNetGraph {
public:
    using TNodeList = TNetIndex::TNodeList;
    using TRibList = TNetIndex::TRibList;

    /// An empty graph whose ribs count use for max(PolygonCount, 1)
    /// polygons, its index taking to R-trees from TreesFrom nodes and ribs
    /// (see TNetIndex).
    explicit TNetGraph(int PolygonCount, std::size_t TreesFrom = TNetIndex::TreesFrom);
    ~TNetGraph();
    TNetGraph(const TNetGraph&) = delete;
    TNetGraph& operator=(const TNetGraph&) = delete;

    /// Number of polygon indexes each rib counts for (at least 1).
    int PolygonCount() const { return FPolygonCount; }
    /// The lists, freed entries null until Compact.
    const TNodeList& Nodes() const { return FNodes; }
    const TRibList& Ribs() const { return FRibs; }
    /// Nodes and ribs not freed.
    std::size_t LiveNodeCount() const { return FNodes.size() - FDeadNodes; }
    std::size_t LiveRibCount() const { return FRibs.size() - FDeadRibs; }
    /// The index of the nodes and ribs, for the searches.
    TNetIndex& Index() { return FIndex; }
    /// Readies the lists for Points more nodes and ribs within Bounds, and
    /// the index for them (TNetIndex::Expect).
    void Expect(std::size_t Points, const TModelRect& Bounds);

    /// A new node at P (its position for good) with height Z and measure
    /// M, listed and indexed.
    TGeomNetNode* AddNode(const TModelPoint& P, double Z, double M);
    /// A new rib from A to B with zero counts, listed and indexed.
    TGeomNetRib* AddRib(TGeomNetNode* A, TGeomNetNode* B);
    /// Frees Rib (indexed or taken out), leaving a null entry in the list.
    void FreeRib(TGeomNetRib* Rib);
    /// Frees Node, which no rib ends at, leaving a null entry in the list.
    void FreeNode(TGeomNetNode* Node);
    /// Gives Rib the ends A and B, renewing its bounds and index entry.
    void SetRibEnds(TGeomNetRib* Rib, TGeomNetNode* A, TGeomNetNode* B);
    /// Moves the end Old of Rib to New, renewing its bounds and index entry.
    void MoveRibEnd(TGeomNetRib* Rib, TGeomNetNode* Old, TGeomNetNode* New);
    /// The rib joining A and B in either direction, or nullptr.
    TGeomNetRib* FindRib(TGeomNetNode* A, TGeomNetNode* B);
    /// The first of Ribs (ribs of the graph) joining A and B in either
    /// direction, or nullptr.
    static TGeomNetRib* RibJoining(const std::vector<void*>& Ribs, const TGeomNetNode* A,
                                   const TGeomNetNode* B);

    /// Squeezes the freed entries out of the lists, if any, renumbering
    /// the nodes and ribs.
    void Compact()
    {
        if (FDeadRibs > 0 || FDeadNodes > 0)
            SqueezeLists();
    }
    /// Whether the node list stands ordered by X, then Y: freeing nodes
    /// keeps the order, a new node spoils it.
    bool NodesSorted() const { return FNodesSorted; }
    /// Orders the (compact) node list by X, then Y, and renumbers the nodes.
    void SortNodes();

private:
    void SqueezeLists();

    /// Nodes and ribs are pieces of blocks: a net of hundreds of them
    /// costs a few, kept for the thread's next net.
    TNetPartPool<TGeomNetNode> FNodePool;
    TNetPartPool<TGeomNetRib> FRibPool;
    int FPolygonCount;
    TRibList FRibs;
    TNodeList FNodes;
    /// Freed entries of the lists (null), squeezed out by Compact.
    std::size_t FDeadRibs = 0;
    std::size_t FDeadNodes = 0;
    bool FNodesSorted = false;
    TNetIndex FIndex;
    /// The scratch list of FindRib's search.
    std::vector<void*> FRibHits;
};

} // namespace ovl
