
/*
 * Finds the nodes inside a rectangle and the ribs whose bounds meet it, by scanning the lists,
 * through a grid of cells or through R-trees. Adding a part checks how far the lists have grown,
 * and Regrow then lays a larger grid or moves everything into the trees, from which there is no
 * way back. Grid cells hold chains threaded through one shared entry array, with removed entries
 * kept on a free chain for reuse. Removal looks an item up by its present position or bounds, so
 * these must still be the ones it was filed under.
 */
#include "shapes/overlay/NetIndex.h"

#include "geometry/primitives/RectMath.h"
#include "shapes/overlay/GeometricNet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovl {

namespace {

bool PointWithin(const TModelPoint& P, const TModelRect& R)
{
    return P.X >= R.Xmin && P.X <= R.Xmax && P.Y >= R.Ymin && P.Y <= R.Ymax;
}

// Rectangles that share just a side or a corner meet, so a rib with no width or height is found
// too.
bool RectsMeet(const TModelRect& A, const TModelRect& B)
{
    return A.Xmin <= B.Xmax && B.Xmin <= A.Xmax && A.Ymin <= B.Ymax && B.Ymin <= A.Ymax;
}

} // namespace

TModelPoint TNetNodePoint::operator()(const TGeomNetNode& Node) const
{
    return Node.P();
}

TModelRect TNetRibRect::operator()(const TGeomNetRib& Rib) const
{
    return Rib.BoundsRect();
}

// The tree threshold is raised to IndexFrom at least: given 10, it becomes 128, and the first
// Regrow plants trees without laying a grid.
TNetIndex::TNetIndex(const TNodeList& Nodes, const TRibList& Ribs, std::size_t TreesFromItems)
    : FNodes(Nodes), FRibs(Ribs), FTreesFrom(std::max(TreesFromItems, IndexFrom))
{
}

// The grid's cell lookups are inline: every search and filing runs them.
inline int TNetIndex::GridColumn(double X) const
{
    // With the grid from 0 to 10 and 5 columns the scale is 0.5: X = 7 gives 3.5, column 3, and X
    // = 10 gives 5, which is held to column 4. The range is tested before the cast because
    // converting a double that does not fit an int is undefined.
    const double T = (X - FGridX) * FGridScaleX;
    // NaN and the coordinates beyond the grid go to the border cells.
    if (!(T >= 0))
        return 0;
    return T < FGridSide ? static_cast<int>(T) : FGridSide - 1;
}

inline int TNetIndex::GridRow(double Y) const
{
    const double T = (Y - FGridY) * FGridScaleY;
    if (!(T >= 0))
        return 0;
    return T < FGridSide ? static_cast<int>(T) : FGridSide - 1;
}

inline TNetIndex::TGridCell& TNetIndex::CellAt(const TModelPoint& P)
{
    return FCells[static_cast<std::size_t>(GridRow(P.Y)) * static_cast<std::size_t>(FGridSide) +
                  static_cast<std::size_t>(GridColumn(P.X))];
}

template <class F> void TNetIndex::ForCellsIn(const TModelRect& Region, F f)
{
    // A larger coordinate never gets a smaller column or row, so whatever lies in Region is filed
    // between these limits, items beyond the grid included. The cells also reach outside Region,
    // which is why the searches test each item again.
    const int Column0 = GridColumn(Region.Xmin), Column1 = GridColumn(Region.Xmax);
    const int Row0 = GridRow(Region.Ymin), Row1 = GridRow(Region.Ymax);
    for (int Row = Row0; Row <= Row1; ++Row)
        for (int Column = Column0; Column <= Column1; ++Column)
            f(FCells[static_cast<std::size_t>(Row) * static_cast<std::size_t>(FGridSide) +
                     static_cast<std::size_t>(Column)]);
}

void TNetIndex::Unchain(int& First, int& Last, const void* Item)
{
    for (int Before = -1, e = First; e >= 0;
         Before = e, e = FEntries[static_cast<std::size_t>(e)].Next) {
        TGridEntry& Entry = FEntries[static_cast<std::size_t>(e)];
        if (Entry.Item != Item)
            continue;
        (Before >= 0 ? FEntries[static_cast<std::size_t>(Before)].Next : First) = Entry.Next;
        // When the tail goes, the entry before it becomes the tail, or -1 if the chain is now
        // empty, which makes Chain set First again.
        if (Last == e)
            Last = Before;
        // Next now links the free chain; the chain's own link was copied past this entry above,
        // before being overwritten.
        Entry.Next = FFreeEntry;
        FFreeEntry = e;
        return;
    }
}

void TNetIndex::Regrow()
{
    const std::size_t Items = FNodes.size() + FRibs.size();
    FLaid = true;
    FGridLaidAt = Items;
    // Laid at 128 items, the grid is laid again at 256, then at 512. Freed slots count until the
    // lists are squeezed.
    FLayAt = std::max(IndexFrom, 2 * Items);
    if (Items >= FTreesFrom) {
        PlantTrees();
        return;
    }
    // Positions that are not finite are left out so that they cannot spoil the scale; LayGrid
    // still files those nodes, in border cells.
    TModelRect Bounds = EmptyModelRect;
    for (const auto& Node : FNodes)
        if (Node && std::isfinite(Node->P().X) && std::isfinite(Node->P().Y)) {
            Bounds.Xmin = std::min(Bounds.Xmin, Node->P().X);
            Bounds.Xmax = std::max(Bounds.Xmax, Node->P().X);
            Bounds.Ymin = std::min(Bounds.Ymin, Node->P().Y);
            Bounds.Ymax = std::max(Bounds.Ymax, Node->P().Y);
        }
    LayGrid(Items, Bounds);
}

void TNetIndex::PlantTrees()
{
    FTrees = true;
    FNodeTree.emplace(TPointRectOf<TNetNodePoint>{}, srkFixed);
    FRibTree.emplace(TNetRibRect{}, srkFixed);
    FCells = {};
    FEntries = {};
    FFreeEntry = -1;
    std::vector<TGeomNetNode*> Nodes;
    Nodes.reserve(FNodes.size());
    for (const auto& Node : FNodes)
        if (Node)
            Nodes.push_back(Node.get());
    // Ribs taken out for a change are passed over below; AddRib files them when they come back.
    FNodeTree->InsertBatch(Nodes);
    std::vector<TGeomNetRib*> Ribs;
    Ribs.reserve(FRibs.size());
    for (const auto& Rib : FRibs)
        if (Rib && Rib->FIndexed)
            Ribs.push_back(Rib.get());
    FRibTree->InsertBatch(Ribs);
}

void TNetIndex::Expect(std::size_t Items, const TModelRect& Bounds)
{
    if (FLaid || Items < IndexFrom || Items >= FTreesFrom || !std::isfinite(Bounds.Xmin) ||
        !std::isfinite(Bounds.Xmax) || !std::isfinite(Bounds.Ymin) || !std::isfinite(Bounds.Ymax) ||
        IsEmptyModelRect(Bounds))
        return;
    // The grid may be laid over empty lists, and parts are then filed as they arrive. Bounds that
    // prove too small cost speed, not hits, since outlying items go to the border cells.
    FLaid = true;
    FGridLaidAt = Items;
    FLayAt = std::max(IndexFrom, 2 * Items);
    LayGrid(Items, Bounds);
}

void TNetIndex::LayGrid(std::size_t Items, const TModelRect& Bounds)
{
    // Two items to a cell: 200 items give the root of 100, so 10 by 10 cells.
    FGridSide = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(Items) / 2)));
    FGridX = Bounds.Xmin;
    FGridY = Bounds.Ymin;
    const double Width = Bounds.Xmax - Bounds.Xmin, Height = Bounds.Ymax - Bounds.Ymin;
    // When all nodes share one X the width is 0, and a zero scale puts them in column 0 instead of
    // dividing by zero.
    FGridScaleX = Width > 0 ? FGridSide / Width : 0;
    FGridScaleY = Height > 0 ? FGridSide / Height : 0;
    FCells.assign(static_cast<std::size_t>(FGridSide) * static_cast<std::size_t>(FGridSide), {});
    FEntries.clear();
    // A node stands in one cell, a rib in a few.
    FEntries.reserve(2 * Items);
    // The entries were cleared, so an old free chain would point at places that no longer exist.
    FFreeEntry = -1;
    for (const auto& Node : FNodes)
        if (Node) {
            TGridCell& Cell = CellAt(Node->P());
            Chain(Cell.Nodes, Cell.LastNode, Node.get());
        }
    for (const auto& Rib : FRibs)
        if (Rib && Rib->FIndexed)
            ForCellsIn(Rib->BoundsRect(),
                       [&](TGridCell& Cell) { Chain(Cell.Ribs, Cell.LastRib, Rib.get()); });
}

void TNetIndex::FileNode(TGeomNetNode* Node)
{
    if (FTrees)
        FNodeTree->Insert(Node, tomAllowOverlay);
    else {
        TGridCell& Cell = CellAt(Node->P());
        Chain(Cell.Nodes, Cell.LastNode, Node);
    }
}

void TNetIndex::RemoveNode(TGeomNetNode* Node)
{
    // With neither grid nor trees there is nothing to undo, but scans go on finding the node until
    // its list entry is null.
    if (FTrees)
        FNodeTree->Delete(Node);
    else if (FLaid) {
        TGridCell& Cell = CellAt(Node->P());
        Unchain(Cell.Nodes, Cell.LastNode, Node);
    }
}

void TNetIndex::AddRib(TGeomNetRib* Rib)
{
    // Set before Regrow, which skips unmarked ribs. Regrow files this rib with the rest, so filing
    // it again below would enter it twice.
    Rib->FIndexed = true;
    if (Grown()) {
        Regrow();
        return;
    }
    if (!FLaid)
        return;
    if (FTrees)
        FRibTree->Insert(Rib, tomAllowOverlay);
    else
        ForCellsIn(Rib->BoundsRect(),
                   [&](TGridCell& Cell) { Chain(Cell.Ribs, Cell.LastRib, Rib); });
}

void TNetIndex::RemoveRib(TGeomNetRib* Rib)
{
    // Clearing the mark is enough for scans. The grid needs the bounds unchanged since filing, or
    // entries would stay behind in the old cells, pointing at a rib that may later be freed.
    Rib->FIndexed = false;
    if (FTrees)
        FRibTree->Delete(Rib);
    else if (FLaid)
        ForCellsIn(Rib->BoundsRect(),
                   [&](TGridCell& Cell) { Unchain(Cell.Ribs, Cell.LastRib, Rib); });
}

void TNetIndex::NodesInRegion(const TModelRect& Region, std::vector<void*>& Hits)
{
    Hits.clear();
    if (FTrees) {
        FNodeTree->RegionSearchCustom(
            Region, [&Hits](TGeomNetNode* Node) { Hits.push_back(Node); }, rrmTouch);
        return;
    }
    if (FLaid) {
        ForCellsIn(Region, [&](TGridCell& Cell) {
            // A node stands in one cell, so unlike a rib it cannot come up twice.
            for (int e = Cell.Nodes; e >= 0; e = FEntries[static_cast<std::size_t>(e)].Next) {
                auto* Node = static_cast<TGeomNetNode*>(FEntries[static_cast<std::size_t>(e)].Item);
                if (PointWithin(Node->P(), Region))
                    Hits.push_back(Node);
            }
        });
        return;
    }
    for (const auto& Node : FNodes)
        if (Node && PointWithin(Node->P(), Region))
            Hits.push_back(Node.get());
}

void TNetIndex::RibsInRegion(const TModelRect& Region, std::vector<void*>& Hits)
{
    Hits.clear();
    if (FTrees) {
        FRibTree->RegionSearchCustom(
            Region, [&Hits](TGeomNetRib* Rib) { Hits.push_back(Rib); }, rrmTouch);
        return;
    }
    if (FLaid) {
        const unsigned Search = ++FSearch;
        ForCellsIn(Region, [&](TGridCell& Cell) {
            for (int e = Cell.Ribs; e >= 0; e = FEntries[static_cast<std::size_t>(e)].Next) {
                auto* Rib = static_cast<TGeomNetRib*>(FEntries[static_cast<std::size_t>(e)].Item);
                if (Rib->FSearch != Search) {
                    // Stamped before the bounds are tested, so a rib spanning three cells is
                    // tested once whether it meets Region or not.
                    Rib->FSearch = Search;
                    if (RectsMeet(Rib->BoundsRect(), Region))
                        Hits.push_back(Rib);
                }
            }
        });
        return;
    }
    // Ribs taken out for a change are still listed, so the mark has to be checked here.
    for (const auto& Rib : FRibs)
        if (Rib && Rib->FIndexed && RectsMeet(Rib->BoundsRect(), Region))
            Hits.push_back(Rib.get());
}

TGeomNetNode* TNetIndex::NearestNode(const TModelPoint& P, double Within)
{
    const double Limit = Within * Within;
    TGeomNetNode* Best = nullptr;
    double BestDistance = std::numeric_limits<double>::infinity();
    const auto Weigh = [&](TGeomNetNode* Node) {
        const double dx = P.X - Node->P().X;
        const double dy = P.Y - Node->P().Y;
        const double D = dx * dx + dy * dy;
        // The square's corners lie beyond the distance: with Within = 1, a node off by 0.8 both
        // ways has D = 1.28 and is refused. The strict comparison keeps the first of equally near
        // nodes.
        if (D <= Limit && D < BestDistance) {
            Best = Node;
            BestDistance = D;
        }
    };
    const TModelRect Region = SpanRect(P, P, Within);
    if (!FLaid || FTrees) {
        NodesInRegion(Region, FNearHits);
        for (void* Hit : FNearHits)
            Weigh(static_cast<TGeomNetNode*>(Hit));
        return Best;
    }
    // The grid's cells are weighed as they are gone over: a point's
    // search, made for every node poured in, needs no list of its own.
    ForCellsIn(Region, [&](TGridCell& Cell) {
        for (int e = Cell.Nodes; e >= 0; e = FEntries[static_cast<std::size_t>(e)].Next) {
            auto* Node = static_cast<TGeomNetNode*>(FEntries[static_cast<std::size_t>(e)].Item);
            if (PointWithin(Node->P(), Region))
                Weigh(Node);
        }
    });
    return Best;
}

// NodeHits and RibHits must be two different lists, as each is cleared for its own hits. On the
// grid, one pass saves working out and visiting the same cells twice.
void TNetIndex::NodesAndRibsInRegion(const TModelRect& Region, std::vector<void*>& NodeHits,
                                     std::vector<void*>& RibHits)
{
    if (!FLaid || FTrees) {
        NodesInRegion(Region, NodeHits);
        RibsInRegion(Region, RibHits);
        return;
    }
    // Each list takes its items in the order of the cells, as its own
    // search would.
    NodeHits.clear();
    RibHits.clear();
    const unsigned Search = ++FSearch;
    ForCellsIn(Region, [&](TGridCell& Cell) {
        for (int e = Cell.Nodes; e >= 0; e = FEntries[static_cast<std::size_t>(e)].Next) {
            auto* Node = static_cast<TGeomNetNode*>(FEntries[static_cast<std::size_t>(e)].Item);
            if (PointWithin(Node->P(), Region))
                NodeHits.push_back(Node);
        }
        for (int e = Cell.Ribs; e >= 0; e = FEntries[static_cast<std::size_t>(e)].Next) {
            auto* Rib = static_cast<TGeomNetRib*>(FEntries[static_cast<std::size_t>(e)].Item);
            if (Rib->FSearch != Search) {
                Rib->FSearch = Search;
                if (RectsMeet(Rib->BoundsRect(), Region))
                    RibHits.push_back(Rib);
            }
        }
    });
}

} // namespace ovl
