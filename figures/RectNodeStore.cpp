#include "figures/RectNodeStore.h"

#include "figures/RectNodeLayout.h"
#include "platform/rtl/LargeAllocator.h"

#include <utility>

namespace ovl {

#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

using namespace rect_tree_layout;

namespace {

// The nodes' heap hands out blocks of SmallNodeBlock bytes until it holds
// LargeTreeBytes, then blocks of LargeNodeBlock, which go on huge pages
// where the system offers them: a search of a large tree reaches a node
// of another page at every level, and on pages of 4 KB nearly every one
// missed the address cache, a walk of the page tables before the node
// could be read. Cost: a tree below LargeTreeBytes (about 2 * 10^5
// values built by insertions, 3 * 10^5 packed) keeps blocks of 8 KB; a
// larger one holds up to one block of 2 MB more than its nodes fill (at
// most a fifth more than its nodes, 2 MB of address space and memory at
// a time), no descriptor, no thread.
constexpr std::int32_t SmallNodeBlock = 8192;
constexpr std::int32_t LargeNodeBlock = std::int32_t(LargeAllocationSize);
constexpr std::int64_t LargeTreeBytes = std::int64_t(8) << 20;

} // namespace

TRectNodeStore::TRectNodeStore()
{
    FHeap.SetBlockSize(SmallNodeBlock);
}

TRectNode* TRectNodeStore::NewNode(int Level)
{
    TRectNode*& Free = Level > 1 ? FFreeBranches : FFreeLeaves;
    TRectNode* Node;
    if (Free) {
        Node = Free;
        Free = Node->Parent;
    } else {
        if (FHeap.BlockSize() < LargeNodeBlock && FHeap.AllocatedMemory() >= LargeTreeBytes)
            FHeap.SetBlockSize(LargeNodeBlock);
        Node = static_cast<TRectNode*>(FHeap.GetMem(NodeBytes(Level)));
    }
    Node->Parent = nullptr;
    Node->BoundsRect = EmptyModelRect;
    Node->ItemCount = 0;
    Reframe(Node, nullptr, 0);
    return Node;
}

void TRectNodeStore::FreeNode(TRectNode* Node, int Level) noexcept
{
    TRectNode*& Free = Level > 1 ? FFreeBranches : FFreeLeaves;
    Node->Parent = Free;
    Free = Node;
}

void TRectNodeStore::Clear()
{
    FFreeLeaves = nullptr;
    FFreeBranches = nullptr;
    FHeap.Clear();
    FHeap.SetBlockSize(SmallNodeBlock);
}

void TRectNodeStore::Swap(TRectNodeStore& Other) noexcept
{
    FHeap.Swap(Other.FHeap);
    std::swap(FFreeLeaves, Other.FFreeLeaves);
    std::swap(FFreeBranches, Other.FFreeBranches);
}

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
