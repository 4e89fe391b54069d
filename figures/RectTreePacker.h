#pragma once
// The packed R-tree: Sort-Tile-Recursive bulk loading of many values at
// once, apart from the tree that takes one value at a time, as GEOS keeps
// its STR tree apart from its dynamic index.

#include "figures/RectNodeStore.h"
#include "figures/RectTreeCore.h"
#include "records/GeometryTypes.h"

#include <vector>

namespace ovl {

#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

/// Builds the nodes of an R-tree bottom up from entries known with their
/// rectangles: sorted into slices along X, each slice along Y, and cut into
/// nodes that are nearly full and every one at least half full, level by
/// level up to the root (about 26 bytes of leaves and 4 of nodes above
/// them a value). Every search of the nodes it makes answers as a tree
/// built by insertions would.
class TRectTreePacker {
public:
    /// An entry to pack: a value, or a node of the level below, with its
    /// rectangle (a node's BoundsRect).
    struct TEntry {
        TModelRect Rect;
        void* Item;
    };

    /// A packer that takes its nodes from Nodes, which must outlive it.
    explicit TRectTreePacker(TRectNodeStore& Nodes) : FNodes(Nodes) {}

    /// Packs Entries, values with their rectangles (each once; the vector is
    /// used up), and answers the root; Height receives the height of the
    /// tree (1 when the root is a leaf). Raises std::bad_alloc when memory
    /// is exhausted, with Height untouched; the nodes made by then stay in
    /// the store.
    TRectNode* Pack(std::vector<TEntry>& Entries, int& Height);

private:
    /// Makes Node (of level Level, without entries) hold the Count entries
    /// Entries (at most RectNodeMaxItems), with its frame, boxes and bounds.
    static void FillNode(TRectNode* Node, int Level, const TEntry* Entries, int Count);

    TRectNodeStore& FNodes;
};

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
