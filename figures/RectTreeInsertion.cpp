// Insertion into the R-tree: the queue carried out, the way down by least
// enlargement, and the split of a node of 16 entries into two of at least 7.

#include "figures/RectNodeLayout.h"
#include "figures/RectTreeCore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace ovl {

#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

using namespace rect_tree_layout;

namespace {

// Entries of a node that is split.
constexpr int SplitCount = RectNodeMaxItems + 1;

// SameDouble written out, so that it inlines: it runs for every child of
// every node an insertion passes. NaN is the same as nothing, as there.
inline bool SameValue(double A, double B)
{
    const double Tolerance =
        std::max(std::min(std::fabs(A), std::fabs(B)) * GeometryEpsilon, GeometryEpsilon);
    return std::fabs(A - B) <= Tolerance;
}

// Asks for every line of Node, a node of level Level, which the caller is
// about to read.
inline void PrefetchNode(const TRectNode* Node, int Level)
{
    constexpr std::int32_t Line = 64;
    const auto* Start = reinterpret_cast<const char*>(Node);
    for (std::int32_t At = 0; At < NodeBytes(Level); At += Line)
        __builtin_prefetch(Start + At);
}

// A and B are the same rectangle to the bit.
bool SameBits(const TModelRect& A, const TModelRect& B)
{
    return std::bit_cast<std::uint64_t>(A.Xmin) == std::bit_cast<std::uint64_t>(B.Xmin) &&
           std::bit_cast<std::uint64_t>(A.Ymin) == std::bit_cast<std::uint64_t>(B.Ymin) &&
           std::bit_cast<std::uint64_t>(A.Xmax) == std::bit_cast<std::uint64_t>(B.Xmax) &&
           std::bit_cast<std::uint64_t>(A.Ymax) == std::bit_cast<std::uint64_t>(B.Ymax);
}

} // namespace

void TRectTreeCore::InsertQueuedShapes()
{
    if (FNonInsertedShapes.IsEmpty()) {
        FQueueOrder.clear();
        FStaleQueued = 0;
        return;
    }
    const std::vector<void*> Queue = QueuedInOrder();
    FInsertedShapes.Reserve(std::size_t(FInsertedShapes.Count()) + Queue.size());
    FNonInsertedShapes.Clear();
    std::vector<void*>().swap(FQueueOrder);
    FStaleQueued = 0;
    for (void* Shape : Queue) {
        InsertEntry(Shape, 1);
        FInsertedShapes.Add(Shape);
    }
}

void TRectTreeCore::InsertEntry(void* Entry, int Level)
{
    const TModelRect Rect =
        Level > 1 ? static_cast<TRectNode*>(Entry)->BoundsRect : ShapeRect(Entry);
    TRectNode* Node = ChooseNode(Rect, Level);
    if (Level > 1)
        static_cast<TRectNode*>(Entry)->Parent = Node;
    AppendEntry(Node, Level, Entry, Rect);
    AdjustTree(Node, Level, Node->ItemCount - 1);
}

TRectNode* TRectTreeCore::ChooseNode(const TModelRect& Rect, int Level) const
{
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
        const TChildBounds& Children = ChildBounds(Node);
        // Within a level the loads overlap, but every level waits for the
        // one above to choose: the lines of the chosen child are asked for
        // at once when the choice is made, so that they come together.
        int Best = 0;
        double BestEnlargement = ModelRectEnlargement(ChildBoundsAt(Children, 0), Rect);
        double BestArea = FlatRectArea(ChildBoundsAt(Children, 0));
        for (int i = 1; i < Node->ItemCount; ++i) {
            const TModelRect Bounds = ChildBoundsAt(Children, i);
            const double Enlargement = ModelRectEnlargement(Bounds, Rect);
            const double Area = FlatRectArea(Bounds);
            const bool Tie = SameValue(Enlargement, BestEnlargement);
            if ((!Tie && Enlargement < BestEnlargement) || (Tie && Area < BestArea)) {
                Best = i;
                BestEnlargement = Enlargement;
                BestArea = Area;
            }
        }
        Node = ChildAt(Node, Best);
        PrefetchNode(Node, NodeLevel - 1);
    }
    return Node;
}

void TRectTreeCore::AdjustTree(TRectNode* Node, int Level, int EntryIndex)
{
    while (Node) {
        if (Node->ItemCount > RectNodeMaxItems) {
            if (!SplitNode(Node, Level))
                return;
            EntryIndex = -1;
        } else {
            if (EntryIndex < 0 || Node->ItemCount <= 1) {
                RecomputeBounds(Node, Level);
            } else {
                const TModelRect Bounds = UnionModelRect(
                    Node->BoundsRect, BoundsPart(EntryRect(Node, Level, EntryIndex)));
                // One entry more within the bounds changes nothing above.
                if (SameBits(Bounds, Node->BoundsRect))
                    return;
                SetBounds(Node, Level, Bounds);
            }
            if (Node->Parent)
                EntryIndex = IndexOfItem(Node->Parent, Node);
        }
        Node = Node->Parent;
        ++Level;
    }
}

std::pair<int, int> TRectTreeCore::PickSeeds(const TModelRect* Rects)
{
    // The entries that stand farthest apart along each axis.
    int LowRight = 0, HighLeft = 0, LowTop = 0, HighBottom = 0;
    double MinX = Rects[0].Xmin, MaxX = Rects[0].Xmax;
    double MinY = Rects[0].Ymin, MaxY = Rects[0].Ymax;
    for (int i = 1; i < SplitCount; ++i) {
        const TModelRect& R = Rects[i];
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
    const double SepX = Rects[HighLeft].Xmin - Rects[LowRight].Xmax;
    const double SepY = Rects[HighBottom].Ymin - Rects[LowTop].Ymax;
    if (!(SepY * (MaxX - MinX) >= SepX * (MaxY - MinY) || HighLeft == LowRight))
        return {HighLeft, LowRight};
    if (HighBottom != LowTop)
        return {HighBottom, LowTop};
    const int Seed1 = RandomIndex(SplitCount);
    const int Seed2 = RandomIndex(SplitCount);
    return {Seed1, Seed1 == Seed2 ? (Seed1 + 1) % SplitCount : Seed2};
}

void TRectTreeCore::DistributeEntries(const TRectNode* Node, int Level, const TModelRect* Rects,
                                      std::pair<int, int> Seeds, TRectNode* Group1,
                                      TRectNode* Group2,
                                      TModelRect (&GroupRects)[2][SplitCount]) const
{
    const auto Take = [&](TRectNode* Group, int Index) {
        GroupRects[Group == Group2][Group->ItemCount] = Rects[Index];
        AppendEntry(Group, Level, Node->Items[Index], Rects[Index]);
    };
    const auto [Seed1, Seed2] = Seeds;
    Take(Group1, Seed1);
    Take(Group2, Seed2);
    int Rest[SplitCount - 2];
    int RestCount = 0;
    for (int i = 0; i < SplitCount; ++i) {
        if (i != Seed1 && i != Seed2)
            Rest[RestCount++] = i;
    }
    for (int i = RestCount - 1; i >= 0; --i) {
        if (Group1->ItemCount + i < RectNodeMinSplitItems ||
            Group2->ItemCount + i < RectNodeMinSplitItems) {
            TRectNode* Fewer = Group1->ItemCount < Group2->ItemCount ? Group1 : Group2;
            for (int j = i; j >= 0; --j)
                Take(Fewer, Rest[j]);
            return;
        }
        const TModelRect& R = Rects[Rest[i]];
        Take(ModelRectEnlargement(Rects[Seed1], R) >= ModelRectEnlargement(Rects[Seed2], R)
                 ? Group2
                 : Group1,
             Rest[i]);
    }
}

bool TRectTreeCore::SplitNode(TRectNode* Node, int Level)
{
    TModelRect Rects[SplitCount];
    for (int i = 0; i < SplitCount; ++i)
        Rects[i] = EntryRect(Node, Level, i);
    const std::pair<int, int> Seeds = PickSeeds(Rects);

    // The groups start in the frame of the node, which holds every entry,
    // so that no entry they take redoes their boxes; recomputing their
    // bounds fits the frames to them.
    TRectNode* Group1 = FNodes.NewNode(Level);
    TRectNode* Group2 = FNodes.NewNode(Level);
    CopyFrame(*Node, *Group1);
    CopyFrame(*Node, *Group2);
    // Each group's entries' rectangles, to fit its bounds without asking for
    // them again.
    TModelRect GroupRects[2][SplitCount];
    DistributeEntries(Node, Level, Rects, Seeds, Group1, Group2, GroupRects);

    const bool IsRoot = Node->Parent == nullptr;
    if (Level > 1) {
        for (int i = 0; i < Group1->ItemCount; ++i)
            ChildAt(Group1, i)->Parent = Group1;
        if (IsRoot) {
            for (int i = 0; i < Group2->ItemCount; ++i)
                ChildAt(Group2, i)->Parent = Group2;
        }
    }
    FitBounds(Group1, Level, GroupRects[0], Group1->ItemCount, EmptyModelRect);
    FitBounds(Group2, Level, GroupRects[1], Group2->ItemCount, EmptyModelRect);
    if (IsRoot) {
        GrowRoot(Node, Level, Group1, Group2);
        return false;
    }
    // Node keeps its place in its parent with the entries of Group2, and
    // Group1 joins the parent.
    TRectNode* Parent = Node->Parent;
    Group1->Parent = Parent;
    Node->ItemCount = Group2->ItemCount;
    std::copy(Group2->Items, Group2->Items + Group2->ItemCount, Node->Items);
    CopyFrame(*Group2, *Node);
    MoveLanes(Group2, 0, Group2->ItemCount, Node, 0);
    if (Level > 1)
        MoveChildBounds(Group2, 0, Group2->ItemCount, Node, 0);
    SetBounds(Node, Level, Group2->BoundsRect);
    FNodes.FreeNode(Group2, Level);
    AppendEntry(Parent, Level + 1, Group1, Group1->BoundsRect);
    return true;
}

void TRectTreeCore::GrowRoot(TRectNode* Node, int Level, TRectNode* Group1, TRectNode* Group2)
{
    // A leaf's block has no room for its children's bounds: a root that was
    // a leaf gives way to a new one.
    TRectNode* Root = Node;
    if (Level == 1) {
        Root = FNodes.NewNode(Level + 1);
        FNodes.FreeNode(Node, Level);
        FRoot = Root;
    }
    Root->ItemCount = 0;
    AppendEntry(Root, Level + 1, Group1, Group1->BoundsRect);
    AppendEntry(Root, Level + 1, Group2, Group2->BoundsRect);
    Group1->Parent = Root;
    Group2->Parent = Root;
    Root->BoundsRect = UnionModelRect(Group1->BoundsRect, Group2->BoundsRect);
    ++FLevelNumber;
}

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
