#include "model/RectTreeCore.h"

#include "geometry/primitives/RectMath.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

// The scalar lanes serve where SSE2 is missing, and in the build that forces
// them so that the tests run them too.
#if defined(__SSE2__) && !defined(OVL_RECT_TREE_SCALAR)
#define OVL_RECT_TREE_SSE2 1
#include <emmintrin.h>
#endif

namespace ovl {

#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

namespace {

/// Entries of a node that is split.
constexpr int SplitCount = RectNodeMaxItems + 1;

TRectNode* ChildAt(const TRectNode* Node, int Index)
{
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

// Copies Count lanes of Source's search boxes from From on to Target's from
// To on (the same node may be both).
void MoveLanes(const TRectNode* Source, int From, int Count, TRectNode* Target, int To)
{
    const auto Move = [&](const float* Side, float* TargetSide) {
        std::copy(Side + From, Side + From + Count, TargetSide + To);
    };
    Move(Source->SearchXmin, Target->SearchXmin);
    Move(Source->SearchYmin, Target->SearchYmin);
    Move(Source->SearchXmax, Target->SearchXmax);
    Move(Source->SearchYmax, Target->SearchYmax);
}

void RemoveItemAt(TRectNode* Node, int Index)
{
    std::copy(Node->Items + Index + 1, Node->Items + Node->ItemCount, Node->Items + Index);
    const int Lanes = std::min<int>(Node->ItemCount, RectNodeSearchLanes);
    if (Index + 1 < Lanes)
        MoveLanes(Node, Index + 1, Lanes - Index - 1, Node, Index);
    --Node->ItemCount;
}

// What Rect adds to a node's bounds: nothing (the empty rectangle) when a
// side is NaN, so that such a value cannot make its node's bounds NaN and
// hide the other values of the node from every search; a NaN side stands to
// no region in any mode, so the value itself is never found.
TModelRect BoundsPart(const TModelRect& Rect)
{
    if (std::isnan(Rect.Xmin) || std::isnan(Rect.Ymax) || std::isnan(Rect.Xmax) ||
        std::isnan(Rect.Ymin))
        return EmptyModelRect;
    return Rect;
}

// The greatest float at or below V (the lowest float for V below it).
float FloatAtOrBelow(double V)
{
    if (V >= double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::max();
    if (V <= -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    const float F = static_cast<float>(V);
    return double(F) > V ? std::nextafter(F, -std::numeric_limits<float>::infinity()) : F;
}

// The least float at or above V (the highest float for V above it).
float FloatAtOrAbove(double V)
{
    if (V <= -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::max();
    if (V >= double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    const float F = static_cast<float>(V);
    return double(F) < V ? std::nextafter(F, std::numeric_limits<float>::infinity()) : F;
}

// X < Y, or X and Y the same within SameDouble's tolerance; written out so
// that it inlines, as it runs for every child of every node searched.
inline bool BelowOrSame(double X, double Y)
{
    if (X < Y)
        return true;
    const double AX = std::fabs(X), AY = std::fabs(Y);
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
    return 2 * std::max(std::fabs(V) * GeometryEpsilon, GeometryEpsilon);
}

// A search region with what a node's entries are tested against: the region
// widened by the most tolerance Meets grants at each side, and that rounded
// outward to floats, so that the search boxes of a node rule out at once
// nearly every entry that Meets would refuse; the exact tests run only on
// the rest.
class TSearchRegion {
public:
    explicit TSearchRegion(const TModelRect& ARegion)
        : FRegion(ARegion), FWide{ARegion.Xmin - MostTolerance(ARegion.Xmin),
                                  ARegion.Ymax + MostTolerance(ARegion.Ymax),
                                  ARegion.Xmax + MostTolerance(ARegion.Xmax),
                                  ARegion.Ymin - MostTolerance(ARegion.Ymin)},
          FXmin(FloatAtOrBelow(FWide.Xmin)), FYmin(FloatAtOrBelow(FWide.Ymin)),
          FXmax(FloatAtOrAbove(FWide.Xmax)), FYmax(FloatAtOrAbove(FWide.Ymax)),
          FSureXmin(FloatAtOrAbove(ARegion.Xmin)), FSureYmin(FloatAtOrAbove(ARegion.Ymin)),
          FSureXmax(FloatAtOrBelow(ARegion.Xmax)), FSureYmax(FloatAtOrBelow(ARegion.Ymax))
    {
    }
    // Meets(Box, Region).
    bool MetBy(const TModelRect& Box) const
    {
        // Not (Box.Xmin > FWide.Xmax ...): a NaN side goes on to Meets. The
        // four are taken together, one branch that mostly says "apart".
        const bool Apart = (Box.Xmin > FWide.Xmax) | (FWide.Xmin > Box.Xmax) |
                           (FWide.Ymin > Box.Ymax) | (Box.Ymin > FWide.Ymax);
        return !Apart && Meets(Box, FRegion);
    }
    // One bit per entry of Node (bit i for entry i) whose search box meets
    // the widened region: every child whose bounds Meets the region, and
    // every value whose stored rectangle may stand to the region in any of
    // the modes (each needs an ordered rectangle to touch it; an unordered
    // or NaN one has the infinite box), are among them.
    std::uint32_t Candidates(const TRectNode& Node) const
    {
        std::uint32_t Mask = 0;
#if defined(OVL_RECT_TREE_SSE2)
        const __m128 Xmin = _mm_set1_ps(FXmin), Ymin = _mm_set1_ps(FYmin);
        const __m128 Xmax = _mm_set1_ps(FXmax), Ymax = _mm_set1_ps(FYmax);
        for (int i = 0; i < RectNodeSearchLanes; i += 4) {
            const __m128 InX = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(Node.SearchXmin + i), Xmax),
                                          _mm_cmple_ps(Xmin, _mm_loadu_ps(Node.SearchXmax + i)));
            const __m128 InY = _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(Node.SearchYmin + i), Ymax),
                                          _mm_cmple_ps(Ymin, _mm_loadu_ps(Node.SearchYmax + i)));
            Mask |= std::uint32_t(_mm_movemask_ps(_mm_and_ps(InX, InY))) << i;
        }
#else
        for (int i = 0; i < RectNodeSearchLanes; ++i) {
            const bool In = (Node.SearchXmin[i] <= FXmax) & (FXmin <= Node.SearchXmax[i]) &
                            (Node.SearchYmin[i] <= FYmax) & (FYmin <= Node.SearchYmax[i]);
            Mask |= std::uint32_t(In) << i;
        }
#endif
        return Mask & ((std::uint32_t(1) << Node.ItemCount) - 1);
    }
    // One bit per value of the leaf Node whose rectangle surely touches the
    // region (rrmTouch), told by its search box alone. A box side is the
    // float nearest the value's side outward, so the side lies short of the
    // next float inward: Xmin < nextup(box Xmin), which is at most the
    // region's Xmax when box Xmin lies below the greatest float at or below
    // that Xmax; likewise for the other sides. A box with an infinite width
    // (an unordered or NaN rectangle, or a side beyond the floats) tells
    // nothing.
    std::uint32_t SurelyTouching(const TRectNode& Node) const
    {
        std::uint32_t Mask = 0;
#if defined(OVL_RECT_TREE_SSE2)
        const __m128 Xmin = _mm_set1_ps(FSureXmin), Ymin = _mm_set1_ps(FSureYmin);
        const __m128 Xmax = _mm_set1_ps(FSureXmax), Ymax = _mm_set1_ps(FSureYmax);
        const __m128 Infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
        for (int i = 0; i < RectNodeSearchLanes; i += 4) {
            const __m128 BoxXmin = _mm_loadu_ps(Node.SearchXmin + i);
            const __m128 BoxXmax = _mm_loadu_ps(Node.SearchXmax + i);
            const __m128 InX = _mm_and_ps(_mm_cmplt_ps(BoxXmin, Xmax), _mm_cmplt_ps(Xmin, BoxXmax));
            const __m128 InY = _mm_and_ps(_mm_cmplt_ps(_mm_loadu_ps(Node.SearchYmin + i), Ymax),
                                          _mm_cmplt_ps(Ymin, _mm_loadu_ps(Node.SearchYmax + i)));
            const __m128 Finite = _mm_cmplt_ps(_mm_sub_ps(BoxXmax, BoxXmin), Infinity);
            Mask |= std::uint32_t(_mm_movemask_ps(_mm_and_ps(_mm_and_ps(InX, InY), Finite))) << i;
        }
#else
        constexpr float Infinity = std::numeric_limits<float>::infinity();
        for (int i = 0; i < RectNodeSearchLanes; ++i) {
            const bool In = (Node.SearchXmin[i] < FSureXmax) & (FSureXmin < Node.SearchXmax[i]) &
                            (Node.SearchYmin[i] < FSureYmax) & (FSureYmin < Node.SearchYmax[i]) &
                            (Node.SearchXmax[i] - Node.SearchXmin[i] < Infinity);
            Mask |= std::uint32_t(In) << i;
        }
#endif
        return Mask & ((std::uint32_t(1) << Node.ItemCount) - 1);
    }

private:
    static_assert(RectNodeSearchLanes % 4 == 0 && RectNodeSearchLanes < 32);

    const TModelRect FRegion;
    const TModelRect FWide;
    const float FXmin, FYmin, FXmax, FYmax;
    // The region's sides rounded inward, for SurelyTouching.
    const float FSureXmin, FSureYmin, FSureXmax, FSureYmax;
};

// Asks for the lines of Node that a search reads, its count, bounds, search
// boxes and entries, before they are read: the nodes a search enters are
// then fetched together rather than one after another.
inline void PrefetchForSearch(const TRectNode* Node)
{
    constexpr std::size_t Line = 64;
    const auto* Start = reinterpret_cast<const char*>(Node);
    const auto* End = reinterpret_cast<const char*>(Node->Items + RectNodeSearchLanes);
    for (const char* At = Start; At < End; At += Line)
        __builtin_prefetch(At);
}

// The nodes of one level that a search enters, in tree order: room for the
// usual few on the stack, the heap only for a region that spans much of the
// tree.
class TNodeRow {
public:
    void Clear()
    {
        FCount = 0;
        FMore.clear();
    }
    void Add(const TRectNode* Node)
    {
        if (FCount < Inline)
            FFirst[FCount++] = Node;
        else
            FMore.push_back(Node);
    }
    std::size_t Size() const { return FCount + FMore.size(); }
    const TRectNode* operator[](std::size_t Index) const
    {
        return Index < FCount ? FFirst[Index] : FMore[Index - FCount];
    }

private:
    static constexpr std::size_t Inline = 256;
    std::array<const TRectNode*, Inline> FFirst;
    std::size_t FCount = 0;
    std::vector<const TRectNode*> FMore;
};

[[noreturn]] void RaiseInternalError()
{
    throw Exception(SRectTreeInternalError);
}

} // namespace

TRectTreeCore::TRectTreeCore(TShapeRectKind Kind) : FShapeRectKind(Kind)
{
    Clear();
}

TRectTreeCore::~TRectTreeCore() = default;

void TRectTreeCore::Clear()
{
    FInsertedShapes.Clear();
    FNonInsertedShapes.Clear();
    FFreeNodes.clear();
    FHeap.Clear();
    FRoot = NewNode();
    FLevelNumber = 1;
}

TRectNode* TRectTreeCore::NewNode()
{
    TRectNode* Node;
    if (!FFreeNodes.empty()) {
        Node = FFreeNodes.back();
        FFreeNodes.pop_back();
    } else {
        Node = static_cast<TRectNode*>(FHeap.GetMem(sizeof(TRectNode)));
    }
    Node->Parent = nullptr;
    Node->BoundsRect = EmptyModelRect;
    Node->ItemCount = 0;
    return Node;
}

void TRectTreeCore::AppendEntry(TRectNode* Node, void* Item, const TModelRect& Rect)
{
    Node->Items[Node->ItemCount] = Item;
    SetEntryRect(Node, Node->ItemCount, Rect);
    ++Node->ItemCount;
}

void TRectTreeCore::SetEntryRect(TRectNode* Node, int Index, const TModelRect& Rect)
{
    if (Index >= RectNodeSearchLanes)
        return;
    const bool Ordered = Rect.Xmin <= Rect.Xmax && Rect.Ymin <= Rect.Ymax;
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    Node->SearchXmin[Index] = Ordered ? FloatAtOrBelow(Rect.Xmin) : -Infinity;
    Node->SearchYmin[Index] = Ordered ? FloatAtOrBelow(Rect.Ymin) : -Infinity;
    Node->SearchXmax[Index] = Ordered ? FloatAtOrAbove(Rect.Xmax) : Infinity;
    Node->SearchYmax[Index] = Ordered ? FloatAtOrAbove(Rect.Ymax) : Infinity;
}

void TRectTreeCore::SetBounds(TRectNode* Node, const TModelRect& Rect)
{
    Node->BoundsRect = Rect;
    if (Node->Parent) {
        const int Index = IndexOfItem(Node->Parent, Node);
        if (Index >= 0)
            SetEntryRect(Node->Parent, Index, Rect);
    }
}

void TRectTreeCore::FreeNode(TRectNode* Node)
{
    FFreeNodes.push_back(Node);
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
    if (Level > 1)
        return ChildAt(Node, Index)->BoundsRect;
    return ShapeRect(Node->Items[Index]);
}

void TRectTreeCore::RecomputeBounds(TRectNode* Node, int Level) const
{
    TModelRect Bounds = EmptyModelRect;
    for (int i = 0; i < Node->ItemCount; ++i) {
        const TModelRect Rect = EntryRect(Node, Level, i);
        SetEntryRect(Node, i, Rect);
        Bounds = UnionModelRect(Bounds, BoundsPart(Rect));
    }
    SetBounds(Node, Bounds);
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
    if (FInsertedShapes.Exists(Shape))
        return false;
    FNonInsertedShapes.Add(Shape, false);
    return true;
}

bool TRectTreeCore::Delete(void* Shape)
{
    if (!Shape)
        throw Exception(SRectTreeDeleteNil);
    if (FDisableDeleting)
        throw Exception(SRectTreeDeleteDisabled);
    if (!FInsertedShapes.Remove(Shape, true))
        return FNonInsertedShapes.Remove(Shape, true);
    const TModelRect Rect = ShapeRect(Shape);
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
            if (SameModelRect(Old, Node->BoundsRect))
                break;
        } else {
            const int Index = IndexOfItem(Parent, Node);
            if (Index < 0)
                RaiseInternalError();
            RemoveItemAt(Parent, Index);
            for (int i = 0; i < Node->ItemCount; ++i) {
                if (Level == 1) {
                    FInsertedShapes.Remove(Node->Items[i], true);
                    FNonInsertedShapes.Add(Node->Items[i], false);
                } else {
                    Orphans.emplace_back(ChildAt(Node, i), Level);
                }
            }
            FreeNode(Node);
        }
        Node = Parent;
        ++Level;
    }
    for (const auto& [Orphan, OrphanLevel] : Orphans) {
        if (OrphanLevel == FLevelNumber && OrphanLevel > 1) {
            for (int i = 0; i < Orphan->ItemCount; ++i)
                InsertEntry(Orphan->Items[i], OrphanLevel - 1);
            FreeNode(Orphan);
        } else {
            InsertEntry(Orphan, OrphanLevel);
        }
    }
}

void TRectTreeCore::InsertQueuedShapes()
{
    if (FNonInsertedShapes.IsEmpty())
        return;
    std::vector<void*> Queue;
    FNonInsertedShapes.ValuesToList(Queue);
    FNonInsertedShapes.Clear();
    for (void* Shape : Queue) {
        InsertEntry(Shape, 1);
        FInsertedShapes.Add(Shape, false);
    }
}

void TRectTreeCore::InsertEntry(void* Entry, int Level)
{
    const TModelRect Rect =
        Level > 1 ? static_cast<TRectNode*>(Entry)->BoundsRect : ShapeRect(Entry);
    TRectNode* Node = ChooseNode(Rect, Level);
    if (Level > 1)
        static_cast<TRectNode*>(Entry)->Parent = Node;
    AppendEntry(Node, Entry, Rect);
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
        int Best = 0;
        // The children's bounds are read from each child: ask for them all
        // before the first is needed.
        for (int i = 0; i < Node->ItemCount; ++i)
            __builtin_prefetch(&ChildAt(Node, i)->BoundsRect);
        double BestEnlargement = ModelRectEnlargement(ChildAt(Node, 0)->BoundsRect, Rect);
        double BestArea = FlatRectArea(ChildAt(Node, 0)->BoundsRect);
        for (int i = 1; i < Node->ItemCount; ++i) {
            const TModelRect& Bounds = ChildAt(Node, i)->BoundsRect;
            const double Enlargement = ModelRectEnlargement(Bounds, Rect);
            const double Area = FlatRectArea(Bounds);
            const bool Tie = SameDouble(Enlargement, BestEnlargement);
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

void TRectTreeCore::AdjustTree(TRectNode* Node, int Level, int EntryIndex)
{
    while (Node) {
        if (Node->ItemCount > RectNodeMaxItems) {
            if (!SplitNode(Node, Level))
                return;
            EntryIndex = -1;
        } else {
            if (EntryIndex < 0 || Node->ItemCount <= 1)
                RecomputeBounds(Node, Level);
            else
                SetBounds(Node, UnionModelRect(Node->BoundsRect,
                                               BoundsPart(EntryRect(Node, Level, EntryIndex))));
            if (Node->Parent)
                EntryIndex = IndexOfItem(Node->Parent, Node);
        }
        Node = Node->Parent;
        ++Level;
    }
}

bool TRectTreeCore::SplitNode(TRectNode* Node, int Level)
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
    int Seed1, Seed2;
    if (SepY * (MaxX - MinX) >= SepX * (MaxY - MinY) || HighLeft == LowRight) {
        Seed1 = HighBottom;
        Seed2 = LowTop;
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
    const TModelRect Seed1Rect = Rects[Seed1];
    const TModelRect Seed2Rect = Rects[Seed2];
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
                AppendEntry(Fewer, Node->Items[Rest[j]], Rects[Rest[j]]);
            break;
        }
        const TModelRect& R = Rects[Rest[i]];
        TRectNode* Target = ModelRectEnlargement(Seed1Rect, R) >= ModelRectEnlargement(Seed2Rect, R)
                                ? Group2
                                : Group1;
        AppendEntry(Target, Node->Items[Rest[i]], R);
    }

    const bool IsRoot = Node->Parent == nullptr;
    if (Level > 1) {
        for (int i = 0; i < Group1->ItemCount; ++i)
            ChildAt(Group1, i)->Parent = Group1;
        if (IsRoot) {
            for (int i = 0; i < Group2->ItemCount; ++i)
                ChildAt(Group2, i)->Parent = Group2;
        }
    }
    RecomputeBounds(Group1, Level);
    RecomputeBounds(Group2, Level);

    if (IsRoot) {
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
    Node->ItemCount = Group2->ItemCount;
    std::copy(Group2->Items, Group2->Items + Group2->ItemCount, Node->Items);
    MoveLanes(Group2, 0, Group2->ItemCount, Node, 0);
    SetBounds(Node, Group2->BoundsRect);
    FreeNode(Group2);
    AppendEntry(Parent, Group1, Group1->BoundsRect);
    return true;
}

bool TRectTreeCore::SearchNodes(const TModelRect& Region, TRectInRectMode RectInRectMode,
                                TVisit Found) const
{
    const TSearchRegion Wanted(Region);
    // Level by level: the nodes of one level that meet the region, in tree
    // order, make the next level's row of their candidate children, each
    // asked from memory as it joins the row, so that a level's nodes are
    // fetched together rather than one path after another. The leaves come
    // out in the order of a depth-first walk.
    TNodeRow Rows[2];
    int Current = 0;
    Rows[Current].Add(FRoot);
    for (int Level = FLevelNumber; Level > 1; --Level) {
        const TNodeRow& Row = Rows[Current];
        TNodeRow& Next = Rows[1 - Current];
        Next.Clear();
        for (std::size_t i = 0; i < Row.Size(); ++i) {
            const TRectNode* Node = Row[i];
            if (!Wanted.MetBy(Node->BoundsRect))
                continue;
            for (std::uint32_t Hits = Wanted.Candidates(*Node); Hits != 0; Hits &= Hits - 1) {
                const TRectNode* Child = ChildAt(Node, std::countr_zero(Hits));
                PrefetchForSearch(Child);
                Next.Add(Child);
            }
        }
        Current = 1 - Current;
    }
    // A value's box in its leaf is the rectangle it had when it was put
    // there: only fixed rectangles may be ruled out by it, moving ones are
    // each asked for the rectangle they have now.
    const TNodeRow& Leaves = Rows[Current];
    for (std::size_t i = 0; i < Leaves.Size(); ++i) {
        const TRectNode* Leaf = Leaves[i];
        if (!Wanted.MetBy(Leaf->BoundsRect))
            continue;
        const bool Fixed = FShapeRectKind == srkFixed;
        const std::uint32_t Tested =
            Fixed ? Wanted.Candidates(*Leaf) : (std::uint32_t(1) << Leaf->ItemCount) - 1;
        if (Tested == 0)
            continue;
        // Values whose boxes settle the test need not be read.
        const std::uint32_t Sure =
            Fixed && RectInRectMode == rrmTouch ? Wanted.SurelyTouching(*Leaf) : 0;
        for (std::uint32_t Hits = Tested; Hits != 0; Hits &= Hits - 1) {
            const int Index = std::countr_zero(Hits);
            void* Shape = Leaf->Items[Index];
            if (!(Sure >> Index & 1) &&
                !ovl::RectInRectMode(ShapeRect(Shape), Region, RectInRectMode))
                continue;
            if (Found(Shape))
                return true;
        }
    }
    return false;
}

bool TRectTreeCore::Search(const TModelRect& Region, TRectInRectMode RectInRectMode, TVisit Found)
{
    InsertQueuedShapes();
    return SearchNodes(Region, RectInRectMode, Found);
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
    return FHeap.AllocatedMemory() + FInsertedShapes.AllocatedMemory() +
           FNonInsertedShapes.AllocatedMemory();
}

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
