/*
 * Stores shapes in a tree of nested rectangles, so that a region search enters just the branches
 * whose bounds meet the region. Inserted shapes wait in a queue until a search or a bounds query
 * places them, which reads their rectangles at that moment. Levels count from the leaves: a node
 * at level 1 holds shapes, one above holds nodes, and the root stands at FLevelNumber. Each node
 * keeps a copy of its entries' rectangles, which must match the children's own bounds. Overfull
 * nodes are split on the way up from an insertion, and nodes are recycled through a free list
 * within one heap.
 */
#include "model/RectTree.h"

#include "base/ObjectPack.h"
#include "geometry/RectMath.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovl {

namespace {

/// Entries of a node that is split.
constexpr int SplitCount = RectNodeMaxItems + 1;

TRectNode* ChildAt(const TRectNode* Node, int Index)
{
    // Valid above level 1 only; in a leaf the items are shapes.
    return static_cast<TRectNode*>(Node->Items[Index]);
}

int IndexOfItem(const TRectNode* Node, const void* Item)
{
    for (int i = 0; i < Node->ItemCount; ++i) {
        if (Node->Items[i] == Item)
            return i;
    }
    return -1;
}

void RemoveItemAt(TRectNode* Node, int Index)
{
    // Both arrays close the gap alike, so a rectangle keeps the index of its item. Copying towards
    // the front is allowed on overlapping ranges.
    std::copy(Node->Items + Index + 1, Node->Items + Node->ItemCount, Node->Items + Index);
    std::copy(Node->ItemRects + Index + 1, Node->ItemRects + Node->ItemCount,
              Node->ItemRects + Index);
    --Node->ItemCount;
}

// X < Y, or X and Y the same within SameDouble's tolerance; written out so
// that it inlines, as it runs for every child of every node searched.
inline bool BelowOrSame(double X, double Y)
{
    if (X < Y)
        return true;
    const double AX = std::fabs(X), AY = std::fabs(Y);
    // The tolerance is relative for magnitudes above 1 and absolute below. A NaN makes the
    // comparison false.
    return X - Y <= std::max(std::min(AX, AY) * GeometryEpsilon, GeometryEpsilon);
}

// The rectangles overlap or touch: ModelRectsIntersect with touching.
inline bool Meets(const TModelRect& A, const TModelRect& B)
{
    return BelowOrSame(A.Xmin, B.Xmax) && BelowOrSame(B.Xmin, A.Xmax) &&
           BelowOrSame(B.Ymin, A.Ymax) && BelowOrSame(A.Ymin, B.Ymax);
}

// More than BelowOrSame lets X exceed Y when one of them is V: the tolerance
// grows with the smaller magnitude, so V's bounds it; twice that, so that
// rounding in the widened region's sides cannot lose a case at the margin.
inline double MostTolerance(double V)
{
    // For a V of 1000 this is 2000 epsilons, for one of 0.5 it is 2.
    return 2 * std::max(std::fabs(V) * GeometryEpsilon, GeometryEpsilon);
}

// A search region with what a node's entries are tested against: the region
// widened by the most tolerance Meets grants at each side, so that one plain
// comparison per side rules out nearly every entry that Meets would refuse
// and Meets runs only on the rest.
class TSearchRegion {
public:
    explicit TSearchRegion(const TModelRect& ARegion)
        : FRegion(ARegion), FWide{ARegion.Xmin - MostTolerance(ARegion.Xmin),
                                  ARegion.Ymax + MostTolerance(ARegion.Ymax),
                                  ARegion.Xmax + MostTolerance(ARegion.Xmax),
                                  ARegion.Ymin - MostTolerance(ARegion.Ymin)}
    {
    }
    // Meets(Box, Region).
    bool MetBy(const TModelRect& Box) const
    {
        // Not (Box.Xmin > FWide.Xmax ...): a NaN side goes on to Meets. The
        // four are taken together, one branch that mostly says "apart".
        const bool Apart = (Box.Xmin > FWide.Xmax) | (FWide.Xmin > Box.Xmax) |
                           (FWide.Ymin > Box.Ymax) | (Box.Ymin > FWide.Ymax);
        // The wide test may let an entry through that does not meet the region, so Meets has the
        // last word.
        return !Apart && Meets(Box, FRegion);
    }
    // Whether a value whose rectangle was Box when stored may stand to the
    // region in any of the modes: every mode needs an ordered rectangle to
    // touch the region (an unordered or NaN one is tested in full).
    bool MayHold(const TModelRect& Box) const
    {
        // Written as a negation so that a NaN side, which fails every comparison, also lands here.
        if (!(Box.Xmin <= Box.Xmax && Box.Ymin <= Box.Ymax))
            return true;
        return Box.Xmin <= FRegion.Xmax && FRegion.Xmin <= Box.Xmax && FRegion.Ymin <= Box.Ymax &&
               Box.Ymin <= FRegion.Ymax;
    }

private:
    const TModelRect FRegion;
    // Serves MetBy alone; MayHold compares with the exact region.
    const TModelRect FWide;
};

// Asks for the first lines of Node that a search reads, its count and its
// first entries' rectangles, before they are read (the processor fetches the
// lines after them itself): the children a search enters are then fetched
// together rather than one after another.
inline void PrefetchForSearch(const TRectNode* Node)
{
    constexpr std::size_t Line = 64;
    // Starts at the count and covers 256 bytes. A prefetch is a hint that does not fault, so the
    // range need not end within the node.
    const auto* Start = reinterpret_cast<const char*>(&Node->ItemCount);
    for (std::size_t Offset = 0; Offset < 4 * Line; Offset += Line)
        __builtin_prefetch(Start + Offset);
}

[[noreturn]] void RaiseInternalError()
{
    // Raised when the tree's own links or levels contradict each other, not for bad arguments of a
    // caller.
    throw Exception(SRectTreeInternalError);
}

} // namespace

TRectTree::TRectTree(bool /*AOwnsShapes*/)
{
    Clear();
}

TRectTree::~TRectTree() = default;

void TRectTree::Clear()
{
    FInsertedShapes.Clear();
    FNonInsertedShapes.Clear();
    // The free nodes lie in the heap's memory and must be forgotten with it, or NewNode would hand
    // out memory already released.
    FFreeNodes.clear();
    FHeap.Clear();
    // Must follow the heap's clearing. An empty tree still has a root, which is a leaf, so no code
    // needs to test for a missing one.
    FRoot = NewNode();
    FLevelNumber = 1;
}

TRectNode* TRectTree::NewNode()
{
    TRectNode* Node;
    if (!FFreeNodes.empty()) {
        Node = FFreeNodes.back();
        FFreeNodes.pop_back();
    } else {
        Node = static_cast<TRectNode*>(FHeap.GetMem(sizeof(TRectNode)));
    }
    // A recycled node carries old values. The entries need no reset, as nothing reads past
    // ItemCount.
    Node->Parent = nullptr;
    Node->BoundsRect = EmptyModelRect;
    Node->ItemCount = 0;
    return Node;
}

void TRectTree::AppendEntry(TRectNode* Node, void* Item, const TModelRect& Rect)
{
    // Does not check for room: a node can hold one entry above RectNodeMaxItems, and AdjustTree
    // splits it before another is added. Parent links and bounds are left to the caller.
    Node->Items[Node->ItemCount] = Item;
    Node->ItemRects[Node->ItemCount] = Rect;
    ++Node->ItemCount;
}

void TRectTree::SetBounds(TRectNode* Node, const TModelRect& Rect)
{
    Node->BoundsRect = Rect;
    if (Node->Parent) {
        // Searches and ChooseNode read the copy in the parent and not the child, so the two must
        // change together.
        const int Index = IndexOfItem(Node->Parent, Node);
        if (Index >= 0)
            Node->Parent->ItemRects[Index] = Rect;
    }
}

void TRectTree::FreeNode(TRectNode* Node)
{
    FFreeNodes.push_back(Node);
}

int TRectTree::RandomIndex(int Range)
{
    // A 32-bit linear congruential generator, scaled to the range by the
    // high half of the product, so a seed gives the same draws everywhere.
    FRandSeed = FRandSeed * 0x08088405u + 1u;
    // The result stays below Range: a seed of 2 to the 31st with a range of 10 gives 5.
    return static_cast<int>((std::uint64_t(FRandSeed) * std::uint64_t(Range)) >> 32);
}

TModelRect TRectTree::EntryRect(const TRectNode* Node, int Level, int Index) const
{
    // A child's rectangle is kept current by SetBounds; a shape is asked anew, as it may have
    // changed since it was stored.
    if (Level > 1)
        return Node->ItemRects[Index];
    TModelRect Rect;
    GetShapeRect(Node->Items[Index], Rect);
    return Rect;
}

void TRectTree::RecomputeBounds(TRectNode* Node, int Level) const
{
    TModelRect Bounds = EmptyModelRect;
    for (int i = 0; i < Node->ItemCount; ++i) {
        const TModelRect Rect = EntryRect(Node, Level, i);
        // In a leaf this also refreshes the stored copies that searches test first. A node without
        // entries ends with the empty rectangle.
        Node->ItemRects[i] = Rect;
        Bounds = UnionModelRect(Bounds, Rect);
    }
    SetBounds(Node, Bounds);
}

bool TRectTree::Insert(void* Shape, TTreeOverlayMode OverlayMode)
{
    if (!Shape)
        return false;
    if (OverlayMode != tomAllowOverlay) {
        // The test runs against queued shapes too, since ExistsInRegion places them first.
        TModelRect Rect;
        GetShapeRect(Shape, Rect);
        const TRectInRectMode Mode = OverlayMode == tomDisableOverlay ? rrmIntersect : rrmTouch;
        if (ExistsInRegion(Rect, Mode))
            return false;
    }
    if (FInsertedShapes.Exists(Shape))
        return false;
    // True means queued. The rectangle is not kept, so the shape may still change before the next
    // search places it.
    FNonInsertedShapes.Add(Shape, false);
    return true;
}

bool TRectTree::Delete(void* Shape)
{
    if (!Shape)
        throw Exception(SRectTreeDeleteNil);
    if (FDisableDeleting)
        throw Exception(SRectTreeDeleteDisabled);
    // A shape still in the queue is in no node, so taking it off the queue is all there is to do.
    if (!FInsertedShapes.Remove(Shape, true))
        return FNonInsertedShapes.Remove(Shape, true);
    TModelRect Rect;
    GetShapeRect(Shape, Rect);
    // The current rectangle leads quickly to the leaf if the shape has not moved far. Otherwise
    // the second try, without a rectangle, walks the whole tree.
    TRectNode* Leaf = FindLeaf(FRoot, FLevelNumber, Shape, &Rect);
    if (!Leaf)
        Leaf = FindLeaf(FRoot, FLevelNumber, Shape, nullptr);
    if (!Leaf)
        return false;
    RemoveItemAt(Leaf, IndexOfItem(Leaf, Shape));
    if (FFullDelete)
        CondenseFull(Leaf);
    else
        CondenseTree(Leaf);
    return true;
}

void TRectTree::Reinsert(void* Shape)
{
    // A shape the tree does not hold is not added. One it holds goes back to the queue and is
    // placed by its new rectangle at the next search.
    if (Delete(Shape))
        Insert(Shape, tomAllowOverlay);
}

TRectNode* TRectTree::FindLeaf(TRectNode* Node, int Level, void* Shape,
                               const TModelRect* Rect) const
{
    // Without a rectangle no branch is ruled out.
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

void TRectTree::CondenseTree(TRectNode* Leaf)
{
    int Level = 1;
    // Nodes stay in place even when emptied; just their bounds shrink, up to the root, so the tree
    // keeps its height.
    for (TRectNode* Node = Leaf; Node; Node = Node->Parent)
        RecomputeBounds(Node, Level++);
}

void TRectTree::CondenseFull(TRectNode* Leaf)
{
    // Child nodes of removed nodes, each with the level of the node that
    // should take it.
    std::vector<std::pair<TRectNode*, int>> Orphans;
    TRectNode* Node = Leaf;
    int Level = 1;
    for (;;) {
        TRectNode* Parent = Node->Parent;
        if (!Parent) {
            // A root with a single child adds a level without dividing anything, so the child
            // takes its place.
            if (Node->ItemCount == 1 && FLevelNumber > 1) {
                FRoot = ChildAt(Node, 0);
                FRoot->Parent = nullptr;
                FreeNode(Node);
                --FLevelNumber;
            } else {
                RecomputeBounds(Node, Level);
            }
            break;
        }
        if (Node->ItemCount > RectNodeUnderfullItems) {
            const TModelRect Old = Node->BoundsRect;
            RecomputeBounds(Node, Level);
            // Unchanged bounds leave the ancestors unchanged too, so the climb can end.
            if (SameModelRect(Old, Node->BoundsRect))
                break;
        } else {
            const int Index = IndexOfItem(Parent, Node);
            if (Index < 0)
                RaiseInternalError();
            RemoveItemAt(Parent, Index);
            for (int i = 0; i < Node->ItemCount; ++i) {
                if (Level == 1) {
                    // Shapes of a removed leaf go back to the queue, which keeps GetCount right,
                    // and are placed again at the next search.
                    FInsertedShapes.Remove(Node->Items[i], true);
                    FNonInsertedShapes.Add(Node->Items[i], false);
                } else {
                    // The level noted is that of the removed node, so the child later hangs at the
                    // same height and all leaves stay equally deep.
                    Orphans.emplace_back(ChildAt(Node, i), Level);
                }
            }
            FreeNode(Node);
        }
        Node = Parent;
        ++Level;
    }
    for (const auto& [Orphan, OrphanLevel] : Orphans) {
        // An orphan that would hang directly under the root is dissolved and its entries go one
        // level lower. Levels count from the leaves, so a root split during this loop does not
        // upset them.
        if (OrphanLevel == FLevelNumber && OrphanLevel > 1) {
            for (int i = 0; i < Orphan->ItemCount; ++i)
                InsertEntry(Orphan->Items[i], OrphanLevel - 1);
            // Freed after its entries are placed: a split among those insertions could otherwise
            // reuse the node while it is still being read.
            FreeNode(Orphan);
        } else {
            InsertEntry(Orphan, OrphanLevel);
        }
    }
}

void TRectTree::InsertQueuedShapes()
{
    if (FNonInsertedShapes.IsEmpty())
        return;
    std::vector<void*> Queue;
    FNonInsertedShapes.ValuesToList(Queue);
    // The shapes leave the queue before they enter the other set, so none is counted in both.
    FNonInsertedShapes.Clear();
    for (void* Shape : Queue) {
        InsertEntry(Shape, 1);
        FInsertedShapes.Add(Shape, false);
    }
}

// Level is that of the node that takes the entry: 1 for a shape, 2 for a leaf node, and so on.
void TRectTree::InsertEntry(void* Entry, int Level)
{
    TModelRect Rect;
    if (Level > 1)
        Rect = static_cast<TRectNode*>(Entry)->BoundsRect;
    else
        GetShapeRect(Entry, Rect);
    TRectNode* Node = ChooseNode(Rect, Level);
    if (Level > 1)
        static_cast<TRectNode*>(Entry)->Parent = Node;
    // This may leave the node one entry too full until AdjustTree splits it.
    AppendEntry(Node, Entry, Rect);
    AdjustTree(Node, Level, Node->ItemCount - 1);
}

TRectNode* TRectTree::ChooseNode(const TModelRect& Rect, int Level) const
{
    // An empty root has no children to descend into, so it can take an entry at its own level
    // alone.
    if (FRoot->ItemCount == 0) {
        if (Level != FLevelNumber)
            RaiseInternalError();
        return FRoot;
    }
    if (Level < 1 || Level > FLevelNumber)
        RaiseInternalError();
    TRectNode* Node = FRoot;
    for (int NodeLevel = FLevelNumber; NodeLevel > Level; --NodeLevel) {
        if (Node->ItemCount == 0)
            RaiseInternalError();
        int Best = 0;
        double BestEnlargement = ModelRectEnlargement(Node->ItemRects[0], Rect);
        double BestArea = FlatRectArea(Node->ItemRects[0]);
        for (int i = 1; i < Node->ItemCount; ++i) {
            const TModelRect& Bounds = Node->ItemRects[i];
            const double Enlargement = ModelRectEnlargement(Bounds, Rect);
            const double Area = FlatRectArea(Bounds);
            const bool Tie = SameDouble(Enlargement, BestEnlargement);
            // The child that must grow least wins, and among equals the smaller. Enlargements 5,
            // 2, 2 with areas 1, 9, 4 lead to the third. Ties use a tolerance, so rounding noise
            // does not override the area.
            if ((!Tie && Enlargement < BestEnlargement) || (Tie && Area < BestArea)) {
                Best = i;
                BestEnlargement = Enlargement;
                BestArea = Area;
            }
        }
        Node = ChildAt(Node, Best);
    }
    return Node;
}

// Climbs from a changed node to the root. EntryIndex names the one entry that grew, for which a
// union is enough; a negative one asks for a full recomputation.
void TRectTree::AdjustTree(TRectNode* Node, int Level, int EntryIndex)
{
    while (Node) {
        if (Node->ItemCount > RectNodeMaxItems) {
            if (!SplitNode(Node, Level))
                return;
            // The split shrank one entry of the parent and added another, so the parent cannot be
            // updated from a single entry.
            EntryIndex = -1;
        } else {
            // A first entry also takes this way, so that bounds left from before do not enter the
            // union.
            if (EntryIndex < 0 || Node->ItemCount <= 1)
                RecomputeBounds(Node, Level);
            else
                SetBounds(Node, UnionModelRect(Node->BoundsRect, Node->ItemRects[EntryIndex]));
            // SetBounds has just updated this entry in the parent, which the next round adds to
            // the parent's bounds.
            if (Node->Parent)
                EntryIndex = IndexOfItem(Node->Parent, Node);
        }
        Node = Node->Parent;
        ++Level;
    }
}

// Expects exactly SplitCount entries. Returns false when the root was split and nothing is left
// above to adjust, true when the parent gained an entry.
bool TRectTree::SplitNode(TRectNode* Node, int Level)
{
    TModelRect Rects[SplitCount];
    for (int i = 0; i < SplitCount; ++i)
        Rects[i] = EntryRect(Node, Level, i);

    // The entries that stand farthest apart along each axis.
    int LowRight = 0, HighLeft = 0, LowTop = 0, HighBottom = 0;
    double MinX = Rects[0].Xmin, MaxX = Rects[0].Xmax;
    double MinY = Rects[0].Ymin, MaxY = Rects[0].Ymax;
    for (int i = 1; i < SplitCount; ++i) {
        const TModelRect& R = Rects[i];
        // Along X the pair sought is the entry ending first and the one starting last; Y is
        // treated alike.
        if (R.Xmax < Rects[LowRight].Xmax)
            LowRight = i;
        if (R.Xmin > Rects[HighLeft].Xmin)
            HighLeft = i;
        if (R.Ymax < Rects[LowTop].Ymax)
            LowTop = i;
        if (R.Ymin > Rects[HighBottom].Ymin)
            HighBottom = i;
        MinX = std::min(MinX, R.Xmin);
        MaxX = std::max(MaxX, R.Xmax);
        MinY = std::min(MinY, R.Ymin);
        MaxY = std::max(MaxY, R.Ymax);
    }
    // Negative when the two overlap along the axis.
    const double SepX = Rects[HighLeft].Xmin - Rects[LowRight].Xmax;
    const double SepY = Rects[HighBottom].Ymin - Rects[LowTop].Ymax;
    int Seed1, Seed2;
    // Compares the gaps relative to the whole spread, multiplied crosswise so that a spread of
    // zero needs no division. A Y gap of 4 in 20 against an X gap of 10 in 100 gives 400 against
    // 200, so Y is chosen.
    if (SepY * (MaxX - MinX) >= SepX * (MaxY - MinY) || HighLeft == LowRight) {
        Seed1 = HighBottom;
        Seed2 = LowTop;
        // One entry at both extremes cannot seed two groups, so two are drawn at random; an equal
        // draw moves on to the next index, wrapping at the end.
        if (Seed1 == Seed2) {
            Seed1 = RandomIndex(SplitCount);
            Seed2 = RandomIndex(SplitCount);
            if (Seed1 == Seed2)
                Seed2 = (Seed1 + 1) % SplitCount;
        }
    } else {
        Seed1 = HighLeft;
        Seed2 = LowRight;
    }

    TRectNode* Group1 = NewNode();
    TRectNode* Group2 = NewNode();
    AppendEntry(Group1, Node->Items[Seed1], Rects[Seed1]);
    AppendEntry(Group2, Node->Items[Seed2], Rects[Seed2]);
    // The rest are compared with the seeds alone and not with the growing groups, so a group does
    // not attract more by having grown.
    const TModelRect Seed1Rect = Rects[Seed1];
    const TModelRect Seed2Rect = Rects[Seed2];
    int Rest[SplitCount - 2];
    int RestCount = 0;
    for (int i = 0; i < SplitCount; ++i) {
        if (i != Seed1 && i != Seed2)
            Rest[RestCount++] = i;
    }
    for (int i = RestCount - 1; i >= 0; --i) {
        // After the current entry i more remain. If a group could not reach the minimum with those
        // alone, the smaller group takes all that is left. Were the minimum 3, a group of 1 at i =
        // 1 would take both last entries and end with 3.
        if (Group1->ItemCount + i < RectNodeMinSplitItems ||
            Group2->ItemCount + i < RectNodeMinSplitItems) {
            TRectNode* Fewer = Group1->ItemCount < Group2->ItemCount ? Group1 : Group2;
            for (int j = i; j >= 0; --j)
                AppendEntry(Fewer, Node->Items[Rest[j]], Rects[Rest[j]]);
            break;
        }
        const TModelRect& R = Rects[Rest[i]];
        // The seed that would have to grow less takes the entry; an equal growth goes to Group2.
        TRectNode* Target = ModelRectEnlargement(Seed1Rect, R) >= ModelRectEnlargement(Seed2Rect, R)
                                ? Group2
                                : Group1;
        AppendEntry(Target, Node->Items[Rest[i]], R);
    }

    const bool IsRoot = Node->Parent == nullptr;
    if (Level > 1) {
        for (int i = 0; i < Group1->ItemCount; ++i)
            ChildAt(Group1, i)->Parent = Group1;
        // Below the root, Group2's entries are copied back into Node, which their parent links
        // already name. Under a split root Group2 stays a node of its own, so its children must be
        // redirected.
        if (IsRoot) {
            for (int i = 0; i < Group2->ItemCount; ++i)
                ChildAt(Group2, i)->Parent = Group2;
        }
    }
    // The groups have no parent yet, so this touches nothing outside them.
    RecomputeBounds(Group1, Level);
    RecomputeBounds(Group2, Level);

    if (IsRoot) {
        // The root object stays and takes the two groups as its entries, so FRoot remains valid
        // while the tree grows by one level.
        Node->ItemCount = 0;
        AppendEntry(Node, Group1, Group1->BoundsRect);
        AppendEntry(Node, Group2, Group2->BoundsRect);
        Group1->Parent = Node;
        Group2->Parent = Node;
        Node->BoundsRect = UnionModelRect(Group1->BoundsRect, Group2->BoundsRect);
        ++FLevelNumber;
        return false;
    }
    TRectNode* Parent = Node->Parent;
    Group1->Parent = Parent;
    // Node keeps its place in the parent and takes over Group2, so one new entry is enough for the
    // parent.
    Node->ItemCount = Group2->ItemCount;
    std::copy(Group2->Items, Group2->Items + Group2->ItemCount, Node->Items);
    std::copy(Group2->ItemRects, Group2->ItemRects + Group2->ItemCount, Node->ItemRects);
    SetBounds(Node, Group2->BoundsRect);
    FreeNode(Group2);
    // The parent may now be one entry too full; AdjustTree comes to it next.
    AppendEntry(Parent, Group1, Group1->BoundsRect);
    return true;
}

// Returns true as soon as Found asks to stop, false when the region is exhausted. Queued shapes
// are not seen, so callers place them first. The callbacks must not change the tree, because the
// path points into its nodes.
template <class TFound>
bool TRectTree::Search(const TModelRect& Region, TRectInRectMode RectInRectMode,
                       TConditionFunc ConditionFunc, void* ConditionData, TFound& Found) const
{
    const TSearchRegion Wanted(Region);
    if (FRoot->ItemCount == 0 || !Wanted.MetBy(FRoot->BoundsRect))
        return false;
    // The path from the root: each node with the entries that meet the
    // region, found all at once on entering it, and the next of them to go
    // into. A tree of height h has h nodes on a path, and h stays far below
    // the bound: a node of a level above 1 holds at least two entries and
    // there are fewer than 2^31 values.
    struct TStep {
        const TRectNode* Node;
        int Next;
        int HitCount;
        // One byte per hit, so an entry index must fit in 0 to 255.
        std::uint8_t Hits[RectNodeMaxItems + 2];
    };
    constexpr int MostLevels = 32;
    if (FLevelNumber > MostLevels)
        RaiseInternalError();
    TStep Path[MostLevels];
    int Depth = 0;
    const TRectNode* Node = FRoot;
    int Level = FLevelNumber;
    for (;;) {
        if (Level == 1) {
            for (int i = 0; i < Node->ItemCount; ++i) {
                // Tests the rectangle as stored. A shape that has changed must be reinserted, or
                // its old rectangle may hide it here, before the current one is asked for.
                if (!Wanted.MayHold(Node->ItemRects[i]))
                    continue;
                void* Shape = Node->Items[i];
                TModelRect Rect;
                GetShapeRect(Shape, Rect);
                // The cheap geometric test comes first, then the caller's condition, and Found
                // last, so it sees accepted shapes alone.
                if (ovl::RectInRectMode(Rect, Region, RectInRectMode) &&
                    (!ConditionFunc || ConditionFunc(Shape, ConditionData)) && Found(Shape))
                    return true;
            }
        } else {
            TStep& Step = Path[Depth];
            Step.Node = Node;
            Step.Next = 0;
            Step.HitCount = 0;
            for (int i = 0; i < Node->ItemCount; ++i) {
                if (Wanted.MetBy(Node->ItemRects[i])) {
                    Step.Hits[Step.HitCount++] = static_cast<std::uint8_t>(i);
                    PrefetchForSearch(ChildAt(Node, i));
                }
            }
            ++Depth;
        }
        // On to the next entry met, backing up from nodes that have none left.
        for (;;) {
            // Also ends the search of a tree that is a single leaf, where no step was ever pushed.
            if (Depth == 0)
                return false;
            TStep& Up = Path[Depth - 1];
            if (Up.Next < Up.HitCount) {
                Node = ChildAt(Up.Node, Up.Hits[Up.Next++]);
                // Depth counts the nodes on the path, so in a tree of three levels the root's
                // children are entered with Depth 1 at level 2.
                Level = FLevelNumber - Depth;
                break;
            }
            --Depth;
        }
    }
}

void TRectTree::RegionSearchCustom(const TModelRect& Region, TFoundProc FoundProc, void* FoundData,
                                   TRectInRectMode RectInRectMode, TConditionFunc ConditionFunc,
                                   void* ConditionData)
{
    if (!FoundProc)
        return;
    InsertQueuedShapes();
    auto Found = [&](void* Shape) {
        FoundProc(Shape, FoundData);
        // Never asks to stop, so every match is reported.
        return false;
    };
    Search(Region, RectInRectMode, ConditionFunc, ConditionData, Found);
}

bool TRectTree::ExistsInRegion(const TModelRect& Region, TRectInRectMode RectInRectMode,
                               TConditionFunc ConditionFunc, void* ConditionData)
{
    InsertQueuedShapes();
    // The first match settles the answer.
    auto Found = [](void*) { return true; };
    return Search(Region, RectInRectMode, ConditionFunc, ConditionData, Found);
}

void TRectTree::RegionSearch(const TModelRect& Region, std::vector<void*>& Result,
                             TRectInRectMode RectInRectMode, TConditionFunc ConditionFunc,
                             void* ConditionData)
{
    // Matches are appended; what Result held before stays. The lambda captures nothing, so it
    // converts to a plain function pointer and gets the list through the data argument.
    RegionSearchCustom(
        Region,
        [](void* Shape, void* Data) { static_cast<std::vector<void*>*>(Data)->push_back(Shape); },
        &Result, RectInRectMode, ConditionFunc, ConditionData);
}

void TRectTree::RegionSearch(const TModelRect& Region, TObjectPack& Result,
                             TRectInRectMode RectInRectMode, TConditionFunc ConditionFunc,
                             void* ConditionData)
{
    RegionSearchCustom(
        Region,
        [](void* Shape, void* Data) {
            // Holds only if the shapes were inserted as TObject pointers, since a void pointer
            // must be cast back to the type it came from.
            static_cast<TObjectPack*>(Data)->Add(static_cast<TObject*>(Shape), false);
        },
        &Result, RectInRectMode, ConditionFunc, ConditionData);
}

void TRectTree::RegionSearch(const TModelRect& Region, TPointerPack& Result,
                             TRectInRectMode RectInRectMode, TConditionFunc ConditionFunc,
                             void* ConditionData)
{
    RegionSearchCustom(
        Region, [](void* Shape, void* Data) { static_cast<TPointerPack*>(Data)->Add(Shape, true); },
        &Result, RectInRectMode, ConditionFunc, ConditionData);
}

TModelRect TRectTree::GetBoundsRect()
{
    // Queued shapes are placed first so that their rectangles count. An empty tree gives the empty
    // rectangle.
    InsertQueuedShapes();
    return FRoot->BoundsRect;
}

int TRectTree::GetCount() const
{
    // A shape counts from the moment it is queued.
    return FInsertedShapes.Count() + FNonInsertedShapes.Count();
}

void TPointTree::GetShapeRect(void* Shape, TModelRect& Rect) const
{
    TModelPoint Point;
    GetShapePoint(Shape, Point);
    // A point is stored as a rectangle without size, so the rest of the tree needs no separate
    // case for it.
    Rect = ModelPointToRect(Point);
}

} // namespace ovl
