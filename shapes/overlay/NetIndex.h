#pragma once
// The spatial index of a geometric net (see GeometricNet.h): which nodes
// lie in a region and which ribs' bounds meet it, as the noding asks at
// every node and segment poured in.
//
// Takes the net's lists of nodes and ribs (not owned) and is told of every
// node and rib put in or taken out; gives the region searches. Invariant:
// a search finds every listed node within the region and every listed rib
// that is indexed (TGeomNetRib::FIndexed) whose bounds meet it, each once,
// whichever form the index has taken.

#include "figures/RectTree.h"
#include "records/GeometryArrays.h"
#include "records/PointRecords.h"
#include "shapes/overlay/NetPartPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ovl {

class TGeomNetNode;
class TGeomNetRib;

/// Frees a node or rib of a net: its destructor, then its piece back to
/// the net's pool, which hands it out again.
template <class T> struct TNetPartFree {
    /// The pool T was made in (the net's); not owned.
    TNetPartPool<T>* Pool = nullptr;
    void operator()(T* Part) const
    {
        Part->~T();
        Pool->Put(Part);
    }
};

/// The position of a net's node, for its index.
struct TNetNodePoint {
    /// Node's position.
    TModelPoint operator()(const TGeomNetNode& Node) const;
};

/// The bounds of a net's rib, for its index.
struct TNetRibRect {
    /// Rib's bounds.
    TModelRect operator()(const TGeomNetRib& Rib) const;
};

/// The net's index of nodes by position.
using TNetPointTree = TPointTree<TGeomNetNode, TNetNodePoint>;

/// The net's index of ribs by their bounds.
using TNetRectTree = TRectTree<TGeomNetRib, TNetRibRect>;

/// The rectangle spanned by A and B widened by Margin (model units) on
/// every side: the searches' regions, made often enough to be inline.
inline TModelRect SpanRect(const TModelPoint& A, const TModelPoint& B, double Margin = 0)
{
    TModelRect R;
    R.Xmin = std::min(A.X, B.X) - Margin;
    R.Xmax = std::max(A.X, B.X) + Margin;
    R.Ymin = std::min(A.Y, B.Y) - Margin;
    R.Ymax = std::max(A.Y, B.Y) + Margin;
    return R;
}

/// The index of a net's nodes and ribs. While the net is small (fewer than
/// IndexFrom nodes and ribs together) searches scan the lists; from then
/// on a grid over the nodes' bounds lists in each cell the nodes within it
/// and the ribs whose bounds meet it. The grid is laid anew, a cell for
/// every two items, whenever the net has doubled since it was last laid: a
/// cell holds a few items on the average and the work of laying it stays
/// linear. From TreesFrom items on, where long ribs among many short ones
/// would each fill a row of cells, R-trees take over for good.
class TNetIndex {
public:
    /// The nodes of a net, as it owns them (freed entries are null).
    using TNodeList = std::vector<std::unique_ptr<TGeomNetNode, TNetPartFree<TGeomNetNode>>>;
    /// The ribs of a net, as it owns them (freed entries are null).
    using TRibList = std::vector<std::unique_ptr<TGeomNetRib, TNetPartFree<TGeomNetRib>>>;

    /// Nodes and ribs together (the freed ones counted) from which the
    /// grid pays: below it a scan of the lists costs less.
    static constexpr std::size_t IndexFrom = 128;
    /// Nodes and ribs together from which R-trees replace the grid, unless
    /// the index is given another count.
    static constexpr std::size_t TreesFrom = 131072;

    /// An index over the lists of a net (not owned; they outlive it) that
    /// takes to R-trees from TreesFromItems nodes and ribs together (at
    /// least IndexFrom).
    TNetIndex(const TNodeList& Nodes, const TRibList& Ribs, std::size_t TreesFromItems = TreesFrom);
    TNetIndex(const TNetIndex&) = delete;
    TNetIndex& operator=(const TNetIndex&) = delete;

    /// Lays the grid now for Items nodes and ribs within Bounds, rather
    /// than anew each time the net doubles on the way; nothing once an
    /// index is laid, for too few or too many items, or for empty or
    /// unbounded Bounds. Searches find the same either way.
    void Expect(std::size_t Items, const TModelRect& Bounds);
    /// Files Node, which already stands in the node list.
    void AddNode(TGeomNetNode* Node)
    {
        if (Grown())
            Regrow();
        else if (FLaid)
            FileNode(Node);
    }
    /// Takes Node out, before its position is freed.
    void RemoveNode(TGeomNetNode* Node);
    /// Files Rib, which stands in the rib list, by its present bounds, and
    /// marks it found by searches.
    void AddRib(TGeomNetRib* Rib);
    /// Takes Rib out (before its ends change or it is freed): searches no
    /// longer find it, from the lists either.
    void RemoveRib(TGeomNetRib* Rib);
    /// Fills Hits (cleared first) with the nodes within Region, its sides
    /// included.
    void NodesInRegion(const TModelRect& Region, std::vector<void*>& Hits);
    /// Fills Hits (cleared first) with the indexed ribs whose bounds meet
    /// Region, its sides included, each once.
    void RibsInRegion(const TModelRect& Region, std::vector<void*>& Hits);
    /// The node nearest to P among those NodesInRegion finds in the square
    /// of half side Within round P, no farther from P than Within (the first
    /// of equally near ones in the search's order); nullptr when none is.
    TGeomNetNode* NearestNode(const TModelPoint& P, double Within);
    /// NodesInRegion into NodeHits and RibsInRegion into RibHits, each in
    /// the order its own search gives, from one pass over the cells.
    void NodesAndRibsInRegion(const TModelRect& Region, std::vector<void*>& NodeHits,
                              std::vector<void*>& RibHits);
    /// Whether the searches use the grid or the trees rather than scans.
    bool Laid() const { return FLaid; }
    /// Whether the searches use the trees.
    bool UsesTrees() const { return FTrees; }

private:
    /// A cell lists its nodes and its ribs as chains of FEntries (first
    /// and last entry, -1 for none), in the order they came: the entries
    /// of all cells share one array, so laying the grid anew allocates
    /// nothing once the array has grown.
    struct TGridCell {
        int Nodes = -1, LastNode = -1;
        int Ribs = -1, LastRib = -1;
    };
    struct TGridEntry {
        void* Item;
        int Next;
    };

    /// Whether the net has grown to IndexFrom items, or has doubled since
    /// the grid was last laid, with no trees planted: the index is laid
    /// anew then. Asked at every node and rib filed, so inline.
    bool Grown() const { return !FTrees && FNodes.size() + FRibs.size() >= FLayAt; }
    /// Lays the grid anew over every node and rib (the trees from
    /// TreesFrom items on), the net having Grown.
    void Regrow();
    /// Files Node in the grid or the trees, the index being laid.
    void FileNode(TGeomNetNode* Node);
    /// Moves every node and indexed rib into the trees.
    void PlantTrees();
    /// Lays the grid for Items nodes and ribs over Bounds, every node and
    /// indexed rib of the net in it.
    void LayGrid(std::size_t Items, const TModelRect& Bounds);
    /// The column and row of the cell of X and Y (the border cells for
    /// coordinates beyond the grid).
    int GridColumn(double X) const;
    int GridRow(double Y) const;
    /// The cell of P.
    TGridCell& CellAt(const TModelPoint& P);
    /// Calls f with each cell that Region meets.
    template <class F> void ForCellsIn(const TModelRect& Region, F f);
    /// Adds Item at the end of the chain First .. Last.
    void Chain(int& First, int& Last, void* Item)
    {
        int Entry = FFreeEntry;
        if (Entry >= 0) {
            FFreeEntry = FEntries[static_cast<std::size_t>(Entry)].Next;
            FEntries[static_cast<std::size_t>(Entry)] = {Item, -1};
        } else {
            Entry = static_cast<int>(FEntries.size());
            FEntries.push_back({Item, -1});
        }
        (Last >= 0 ? FEntries[static_cast<std::size_t>(Last)].Next : First) = Entry;
        Last = Entry;
    }
    /// Takes the first entry of Item out of the chain First .. Last.
    void Unchain(int& First, int& Last, const void* Item);

    const TNodeList& FNodes;
    const TRibList& FRibs;
    std::size_t FTreesFrom;
    bool FLaid = false;
    bool FTrees = false;
    std::vector<TGridCell> FCells;
    std::vector<TGridEntry> FEntries;
    /// The scratch list of NearestNode where the grid is not laid.
    std::vector<void*> FNearHits;
    /// The first of the entries taken out of their chains, -1 for none.
    int FFreeEntry = -1;
    int FGridSide = 0;
    double FGridX = 0, FGridY = 0, FGridScaleX = 0, FGridScaleY = 0;
    /// The items there were when the grid was last laid.
    std::size_t FGridLaidAt = 0;
    /// The items from which the index is laid anew: IndexFrom, then twice
    /// FGridLaidAt.
    std::size_t FLayAt = IndexFrom;
    /// The number of the last rib search (a rib stands in several cells
    /// and is listed once a search).
    unsigned FSearch = 0;
    // The trees are made when they take over: a tree costs a block of its
    // own from the start, which most nets, small ones, never use.
    // A node's position is set when it is made and never written again.
    std::optional<TNetPointTree> FNodeTree;
    // A rib's bounds follow its ends, whose positions never change; the net
    // changes a rib's ends only between RemoveRib and AddRib.
    std::optional<TNetRectTree> FRibTree;
};

} // namespace ovl
