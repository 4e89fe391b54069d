#pragma once
// Where the nodes of one R-tree live: blocks of a local heap, and the nodes
// given back, handed out again before the heap is asked.

#include "base/packs/LocalHeap.h"
#include "figures/RectNode.h"

#include <cstdint>

namespace ovl {

#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

/// The nodes of one R-tree (TRectTreeCore), leaves (TRectNode) and nodes
/// above them (with their children's bounds after the node), from a local
/// heap in blocks of 8 KB, and of 2 MB (on huge pages where the system
/// offers them) once the nodes take 8 MB: a tree holds up to 2 MB more than
/// its nodes fill. Nodes given back wait on two lists linked through their
/// Parent, so that giving one back never allocates. Owns every node it
/// handed out; they go with it or with Clear.
class TRectNodeStore {
public:
    /// A store without nodes.
    TRectNodeStore();
    TRectNodeStore(const TRectNodeStore&) = delete;
    TRectNodeStore& operator=(const TRectNodeStore&) = delete;

    /// A node for level Level (1 for a leaf) without entries or parent, with
    /// the empty rectangle for bounds: a branch's block (with room for its
    /// children's bounds) above level 1. Raises std::bad_alloc when memory
    /// is exhausted, the store unchanged.
    TRectNode* NewNode(int Level);
    /// Gives back Node, a node of level Level that this store handed out,
    /// for NewNode to hand out again; allocates nothing.
    void FreeNode(TRectNode* Node, int Level) noexcept;
    /// Gives back every block: every node handed out becomes invalid.
    void Clear();
    /// Exchanges the nodes of this store and Other.
    void Swap(TRectNodeStore& Other) noexcept;
    /// Bytes of the heap's blocks.
    std::int64_t AllocatedMemory() const { return FHeap.AllocatedMemory(); }

private:
    TLocalHeap FHeap;
    /// Leaves given back, linked through Parent; nullptr when none.
    TRectNode* FFreeLeaves = nullptr;
    /// Nodes above the leaves given back, likewise.
    TRectNode* FFreeBranches = nullptr;
};

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
