#pragma once
// One node of the R-trees, laid out for the search, and the limits of its
// entries.

#include "records/RectRecords.h"

#include <cstdint>

namespace ovl {

#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

/// Most entries a node holds between operations; one more splits it.
inline constexpr int RectNodeMaxItems = 15;
/// Fewest entries each of the two nodes of a split receives.
inline constexpr int RectNodeMinSplitItems = 7;
/// With full deletion, a node left with this many entries or fewer is taken
/// out of the tree and its entries inserted anew.
inline constexpr int RectNodeUnderfullItems = 6;

/// Lanes of a node's search boxes: room for every entry a node holds, the
/// one more that splits it included.
inline constexpr int RectNodeSearchLanes = RectNodeMaxItems + 1;

/// One node of an R-tree, a fixed-size block from the tree's heap that
/// starts on a cache line, laid out for the search: what a search reads of
/// every node it enters (the count, the frame and the search boxes) fills
/// the first three lines, then come the entries, then what only the
/// updates read. An entry's exact rectangle is the child's BoundsRect above
/// level 1 and the value's own rectangle in a leaf. Callers read nodes only
/// (Root), to walk the tree by rules of their own.
///
/// A leaf takes 384 bytes. A node above the leaves takes 896: its block
/// goes on with its children's exact bounds, side by side per side (512
/// bytes), which an insertion reads to choose its way down and a split to
/// part the entries, instead of a line of every child. Per value: about 40
/// bytes of leaves and 10 of nodes above them in a tree built by insertions
/// (nodes hold about 10 entries after splits), about 26 and 4 in a packed
/// one (nearly full nodes).
struct alignas(64) TRectNode {
    /// Entries in use, 0 to RectNodeMaxItems (one more during a split).
    std::int32_t ItemCount;
    /// The frame of the search boxes: a coordinate V stands at step
    /// (V / 2 - FrameXHalfMin) * FrameXScale in X, likewise in Y, about
    /// 1700 to 63700 over a range somewhat wider than the node's bounds
    /// (wide enough that most insertions fit without the boxes being
    /// redone); both scales are finite and positive.
    double FrameXHalfMin, FrameYHalfMin, FrameXScale, FrameYScale;
    /// Each entry's rectangle in the frame's steps, rounded outward, held
    /// to 1..65533 and less 32768, side by side per side so that a search
    /// tests all entries of a node at once: a box that holds a child's
    /// BoundsRect, or the rectangle a value had when the node last took it
    /// in (a search reads a value's box only in a tree whose values'
    /// rectangles are fixed); -32768 to 32767 for an unordered or NaN one.
    /// Lanes past ItemCount are stale.
    std::int16_t SearchXmin[RectNodeSearchLanes];
    std::int16_t SearchYmin[RectNodeSearchLanes];
    std::int16_t SearchXmax[RectNodeSearchLanes];
    std::int16_t SearchYmax[RectNodeSearchLanes];
    /// Values in a leaf (level 1), child nodes (TRectNode*) above.
    void* Items[RectNodeMaxItems + 2];
    /// Parent node; nullptr for the root.
    TRectNode* Parent;
    /// Union of the entries' rectangles (a value with a NaN side adds
    /// nothing); EmptyModelRect without entries.
    TModelRect BoundsRect;
};

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
