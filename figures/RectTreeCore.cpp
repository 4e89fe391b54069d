// The R-tree's engine: its state, the queue of values to insert, deletion,
// and the batch that packs the tree afresh. Insertion with its split
// (RectTreeInsertion.cpp), the search (RectTreeSearch.cpp) and the packing
// (TRectTreePacker) live apart.

#include "figures/RectTreeCore.h"

#include "figures/RectNodeLayout.h"
#include "figures/RectTreePacker.h"
#include "geometry/primitives/RectMath.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ovl {

#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

using namespace rect_tree_layout;

TRectTreeCore::TRectTreeCore(TShapeRectKind Kind) : FShapeRectKind(Kind)
{
    Clear();
}

TRectTreeCore::~TRectTreeCore() = default;

void TRectTreeCore::Clear()
{
    // The new root comes first, from a store of its own: when it cannot be
    // had, the tree stays as it was instead of left without a root that
    // every later search and insertion would follow.
    TRectNodeStore Fresh;
    TRectNode* Root = Fresh.NewNode(1);
    FInsertedShapes.Clear();
    FNonInsertedShapes.Clear();
    std::vector<void*>().swap(FQueueOrder);
    FStaleQueued = 0;
    FNodes.Swap(Fresh);
    FRoot = Root;
    FLevelNumber = 1;
}

void TRectTreeCore::AppendEntry(TRectNode* Node, int Level, void* Item,
                                const TModelRect& Rect) const
{
    Node->Items[Node->ItemCount] = Item;
    ++Node->ItemCount;
    SetEntryRect(Node, Level, Node->ItemCount - 1, Rect);
}

void TRectTreeCore::SetEntryRect(TRectNode* Node, int Level, int Index,
                                 const TModelRect& Rect) const
{
    if (Index >= RectNodeSearchLanes)
        return;
    if (Level > 1)
        StoreChildBounds(ChildBounds(Node), Index, Rect);
    if (StoreBox(*Node, Index, Rect))
        return;
    TModelRect Rects[RectNodeSearchLanes];
    const int Count = std::min<int>(Node->ItemCount, RectNodeSearchLanes);
    for (int i = 0; i < Count; ++i)
        Rects[i] = i == Index ? Rect : EntryRect(Node, Level, i);
    Reframe(Node, Rects, Count);
}

void TRectTreeCore::SetBounds(TRectNode* Node, int Level, const TModelRect& Rect) const
{
    Node->BoundsRect = Rect;
    if (Node->Parent) {
        const int Index = IndexOfItem(Node->Parent, Node);
        if (Index >= 0)
            SetEntryRect(Node->Parent, Level + 1, Index, Rect);
    }
}

int TRectTreeCore::RandomIndex(int Range)
{
    // A 32-bit linear congruential generator, scaled to the range by the
    // high half of the product, so a seed gives the same draws everywhere.
    FRandSeed = FRandSeed * 0x08088405u + 1u;
    return static_cast<int>((std::uint64_t(FRandSeed) * std::uint64_t(Range)) >> 32);
}

TModelRect TRectTreeCore::EntryRect(const TRectNode* Node, int Level, int Index) const
{
    if (Level == 1)
        return ShapeRect(Node->Items[Index]);
    return Index < RectNodeSearchLanes ? ChildBoundsAt(ChildBounds(Node), Index)
                                       : ChildAt(Node, Index)->BoundsRect;
}

void TRectTreeCore::RecomputeBounds(TRectNode* Node, int Level) const
{
    TModelRect Rects[RectNodeSearchLanes];
    const int Count = std::min<int>(Node->ItemCount, RectNodeSearchLanes);
    for (int i = 0; i < Count; ++i)
        Rects[i] = EntryRect(Node, Level, i);
    TModelRect Bounds = EmptyModelRect;
    // Entries past the lanes (none between operations) count in the bounds.
    for (int i = Count; i < Node->ItemCount; ++i)
        Bounds = UnionModelRect(Bounds, BoundsPart(EntryRect(Node, Level, i)));
    FitBounds(Node, Level, Rects, Count, Bounds);
}

void TRectTreeCore::FitBounds(TRectNode* Node, int Level, const TModelRect* Rects, int Count,
                              TModelRect Bounds) const
{
    for (int i = 0; i < Count; ++i)
        Bounds = UnionModelRect(Bounds, BoundsPart(Rects[i]));
    Reframe(Node, Rects, Count);
    SetBounds(Node, Level, Bounds);
}

bool TRectTreeCore::Insert(void* Shape, TTreeOverlayMode OverlayMode)
{
    if (!Shape)
        return false;
    if (OverlayMode != tomAllowOverlay) {
        const TRectInRectMode Mode = OverlayMode == tomDisableOverlay ? rrmIntersect : rrmTouch;
        auto Any = [](void*) { return true; };
        if (Search(ShapeRect(Shape), Mode, Any))
            return false;
    }
    if (FInsertedShapes.Contains(Shape))
        return false;
    Enqueue(Shape);
    return true;
}

bool TRectTreeCore::Enqueue(void* Shape)
{
    if (!FNonInsertedShapes.Add(Shape))
        return false;
    FQueueOrder.push_back(Shape);
    return true;
}

bool TRectTreeCore::Dequeue(void* Shape)
{
    if (!FNonInsertedShapes.Remove(Shape))
        return false;
    ++FStaleQueued;
    // Values queued and taken out again, over and over before a search,
    // must not make the order grow without end.
    if (FStaleQueued > 64 && FStaleQueued > FQueueOrder.size() / 2) {
        FQueueOrder = QueuedInOrder();
        FStaleQueued = 0;
    }
    return true;
}

std::vector<void*> TRectTreeCore::QueuedInOrder() const
{
    std::vector<void*> Queue = FQueueOrder;
    const auto Ascending = [](void* A, void* B) {
        return reinterpret_cast<std::intptr_t>(A) < reinterpret_cast<std::intptr_t>(B);
    };
    // Values are mostly queued in the order they were made, which is often
    // the order of their addresses already.
    if (!std::is_sorted(Queue.begin(), Queue.end(), Ascending))
        std::sort(Queue.begin(), Queue.end(), Ascending);
    if (FStaleQueued != 0) {
        // A value taken out and queued again stands twice.
        Queue.erase(std::unique(Queue.begin(), Queue.end()), Queue.end());
        std::erase_if(Queue, [this](void* Shape) { return !FNonInsertedShapes.Contains(Shape); });
    }
    return Queue;
}

bool TRectTreeCore::Delete(void* Shape)
{
    if (!Shape)
        throw Exception(SRectTreeDeleteNil);
    if (FDisableDeleting)
        throw Exception(SRectTreeDeleteDisabled);
    if (!FInsertedShapes.Remove(Shape))
        return Dequeue(Shape);
    const TModelRect Rect = ShapeRect(Shape);
    TRectNode* Leaf = FindLeaf(FRoot, FLevelNumber, Shape, &Rect);
    if (!Leaf)
        Leaf = FindLeaf(FRoot, FLevelNumber, Shape, nullptr);
    if (!Leaf)
        return false;
    RemoveItemAt(Leaf, 1, IndexOfItem(Leaf, Shape));
    if (FFullDelete)
        CondenseFull(Leaf);
    else
        CondenseTree(Leaf);
    return true;
}

void TRectTreeCore::Reinsert(void* Shape)
{
    if (Delete(Shape))
        Insert(Shape, tomAllowOverlay);
}

TRectNode* TRectTreeCore::FindLeaf(TRectNode* Node, int Level, void* Shape,
                                   const TModelRect* Rect) const
{
    if (Rect && !ModelRectsIntersect(Node->BoundsRect, *Rect, true))
        return nullptr;
    if (Level == 1)
        return IndexOfItem(Node, Shape) >= 0 ? Node : nullptr;
    for (int i = 0; i < Node->ItemCount; ++i) {
        if (TRectNode* Leaf = FindLeaf(ChildAt(Node, i), Level - 1, Shape, Rect))
            return Leaf;
    }
    return nullptr;
}

void TRectTreeCore::CondenseTree(TRectNode* Leaf)
{
    int Level = 1;
    for (TRectNode* Node = Leaf; Node; Node = Node->Parent)
        RecomputeBounds(Node, Level++);
}

void TRectTreeCore::CondenseFull(TRectNode* Leaf)
{
    // Child nodes of removed nodes, each with the level of the node that
    // should take it.
    std::vector<std::pair<TRectNode*, int>> Orphans;
    TRectNode* Node = Leaf;
    int Level = 1;
    for (;;) {
        TRectNode* Parent = Node->Parent;
        if (!Parent) {
            if (Node->ItemCount == 1 && FLevelNumber > 1) {
                FRoot = ChildAt(Node, 0);
                FRoot->Parent = nullptr;
                FNodes.FreeNode(Node, Level);
                --FLevelNumber;
            } else {
                RecomputeBounds(Node, Level);
            }
            break;
        }
        if (Node->ItemCount > RectNodeUnderfullItems) {
            const TModelRect Old = Node->BoundsRect;
            RecomputeBounds(Node, Level);
            if (SameModelRect(Old, Node->BoundsRect))
                break;
        } else {
            const int Index = IndexOfItem(Parent, Node);
            if (Index < 0)
                RaiseInternalError();
            RemoveItemAt(Parent, Level + 1, Index);
            for (int i = 0; i < Node->ItemCount; ++i) {
                if (Level == 1) {
                    FInsertedShapes.Remove(Node->Items[i]);
                    Enqueue(Node->Items[i]);
                } else {
                    Orphans.emplace_back(ChildAt(Node, i), Level);
                }
            }
            FNodes.FreeNode(Node, Level);
        }
        Node = Parent;
        ++Level;
    }
    for (const auto& [Orphan, OrphanLevel] : Orphans) {
        if (OrphanLevel == FLevelNumber && OrphanLevel > 1) {
            for (int i = 0; i < Orphan->ItemCount; ++i)
                InsertEntry(Orphan->Items[i], OrphanLevel - 1);
            FNodes.FreeNode(Orphan, OrphanLevel - 1);
        } else {
            InsertEntry(Orphan, OrphanLevel);
        }
    }
}

void TRectTreeCore::InsertBatch(std::vector<void*> Shapes)
{
    std::erase(Shapes, nullptr);
    // A batch is often taken from one array of values, in the order of their
    // addresses already.
    if (!std::is_sorted(Shapes.begin(), Shapes.end()))
        std::sort(Shapes.begin(), Shapes.end());
    Shapes.erase(std::unique(Shapes.begin(), Shapes.end()), Shapes.end());
    if (std::size_t(FInsertedShapes.Count()) >= Shapes.size())
        // Packing would take longer than inserting so few.
        QueueBatch(Shapes);
    else
        PackBatch(std::move(Shapes));
}

void TRectTreeCore::QueueBatch(const std::vector<void*>& Shapes)
{
    // Room for every value first, so that queueing them cannot fail halfway.
    FNonInsertedShapes.Reserve(std::size_t(FNonInsertedShapes.Count()) + Shapes.size());
    const std::size_t Order = FQueueOrder.size() + Shapes.size();
    if (FQueueOrder.capacity() < Order)
        FQueueOrder.reserve(std::max(Order, 2 * FQueueOrder.capacity()));
    for (void* Shape : Shapes)
        Insert(Shape, tomAllowOverlay);
}

void TRectTreeCore::PackBatch(std::vector<void*> Shapes)
{
    std::vector<void*> All;
    if (FInsertedShapes.IsEmpty() && FNonInsertedShapes.IsEmpty()) {
        // Sorted and each once already.
        All = std::move(Shapes);
    } else {
        FInsertedShapes.AppendTo(All);
        FNonInsertedShapes.AppendTo(All);
        All.insert(All.end(), Shapes.begin(), Shapes.end());
        std::sort(All.begin(), All.end());
        All.erase(std::unique(All.begin(), All.end()), All.end());
    }
    std::vector<TRectTreePacker::TEntry> Entries;
    Entries.reserve(All.size());
    for (void* Shape : All)
        Entries.push_back({ShapeRect(Shape), Shape});
    // The new tree is built beside the old one, which stays whole until the
    // new one is: a rectangle that raises or memory that runs out leaves
    // the tree as it was, for the time the two take together.
    TRectNodeStore Nodes;
    TRectTreeValueSet Inserted;
    Inserted.Reserve(All.size());
    int Height = 1;
    TRectNode* Root = TRectTreePacker(Nodes).Pack(Entries, Height);
    Inserted.AddAll(All);
    // Nothing from here on raises.
    FNodes.Swap(Nodes);
    FRoot = Root;
    FLevelNumber = Height;
    FInsertedShapes.Swap(Inserted);
    FNonInsertedShapes.Clear();
    std::vector<void*>().swap(FQueueOrder);
    FStaleQueued = 0;
}

TModelRect TRectTreeCore::GetBoundsRect()
{
    InsertQueuedShapes();
    return FRoot->BoundsRect;
}

int TRectTreeCore::GetCount() const
{
    return FInsertedShapes.Count() + FNonInsertedShapes.Count();
}

std::int64_t TRectTreeCore::AllocatedMemory() const
{
    return FNodes.AllocatedMemory() + FInsertedShapes.AllocatedMemory() +
           FNonInsertedShapes.AllocatedMemory();
}

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
