#pragma once
// R-trees over opaque values: each value has a rectangle (or a point) that a
// descendant supplies, and the tree answers which values lie in, meet or touch
// a region. Insertions are queued and carried out in one batch before the next
// query, so that a value inserted and deleted in between never reaches the
// nodes.

#include "base/packs/LocalHeap.h"
#include "base/packs/NumberPacks.h"
#include "records/GeometryTypes.h"
#include "records/RectRecords.h"

#include <cstdint>
#include <vector>

namespace ovl {

class TObjectPack;

/// Message: Delete of a null value.
inline constexpr const char* SRectTreeDeleteNil = "Нельзя удалить пустую фигуру";
/// Message: Delete while deleting is switched off.
inline constexpr const char* SRectTreeDeleteDisabled = "Удаление фигур из дерева запрещено";
/// Message: the nodes are inconsistent.
inline constexpr const char* SRectTreeInternalError = "Внутренняя ошибка R-дерева";

/// Whether Insert accepts a value that meets a stored one: always, only when
/// the interiors do not overlap (touching allowed), or only when they do not
/// even touch.
enum TTreeOverlayMode { tomAllowOverlay, tomDisableOverlay, tomDisableAny };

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

/// One node of a TRectTree, a fixed-size block from the tree's heap, laid
/// out for the search: the count and bounds, the search boxes, then the
/// entries. An entry's exact rectangle is the child's BoundsRect above level
/// 1 and the value's own rectangle in a leaf.
struct TRectNode {
    /// Entries in use, 0 to RectNodeMaxItems (one more during a split).
    std::int32_t ItemCount;
    /// Parent node; nullptr for the root.
    TRectNode* Parent;
    /// Union of the entries' rectangles (a value with a NaN side adds
    /// nothing); EmptyModelRect without entries.
    TModelRect BoundsRect;
    /// Each entry's rectangle in single precision, rounded outward, side by
    /// side per side so that a search tests all entries of a node at once: a
    /// box that holds a child's BoundsRect, or the rectangle a value had
    /// when the node's bounds last took it in (a search reads a value's box
    /// only in a tree whose values' rectangles are fixed); from minus to plus
    /// infinity for an unordered or NaN one. Lanes past ItemCount are stale.
    float SearchXmin[RectNodeSearchLanes];
    float SearchYmin[RectNodeSearchLanes];
    float SearchXmax[RectNodeSearchLanes];
    float SearchYmax[RectNodeSearchLanes];
    /// Values in a leaf (level 1), child nodes (TRectNode*) above.
    void* Items[RectNodeMaxItems + 2];
};

/// R-tree (quadratic-style split of 16 entries into two nodes of at least 7)
/// over values that it never owns. The descendant gives each value's
/// rectangle through GetShapeRect. A search tests every value of a leaf it
/// reaches by the rectangle the value has now, but it reaches leaves by the
/// nodes' bounds, which take in a changed rectangle only when the value is
/// taken out and put back (Reinsert): a value moved beyond its leaf's bounds
/// may be missed until then.
///
/// Values are inserted lazily: Insert queues them and the next search,
/// existence test or bounds request carries out the queue in ascending order
/// of the pointer values. Nodes come from a local heap with a list of nodes
/// given back. A split whose candidates in Y are one entry draws its seeds
/// from the tree's own generator, so a tree with the same seed and the same
/// operations splits the same way.
class TRectTree {
public:
    /// Further test of a value found in the region: true keeps it. Data is
    /// the caller's pointer given with the search.
    using TConditionFunc = bool (*)(void* Shape, void* Data);
    /// Receives a found value and the caller's pointer given with the search.
    using TFoundProc = void (*)(void* Shape, void* Data);

    /// Empty tree of height 1. AOwnsShapes has no effect: the tree never
    /// frees a value. Condensing deletion and refusing deletion are off.
    explicit TRectTree(bool AOwnsShapes = false);
    virtual ~TRectTree();
    TRectTree(const TRectTree&) = delete;
    TRectTree& operator=(const TRectTree&) = delete;

    /// Forgets every value, inserted or queued, and every node: one empty
    /// root at height 1 remains.
    void Clear();

    /// Queues Shape for insertion and answers true; false when Shape is null,
    /// already stands in the nodes, or (unless OverlayMode is
    /// tomAllowOverlay) its rectangle overlaps (tomDisableOverlay) or meets
    /// (tomDisableAny) the rectangle of a stored value. A value queued twice
    /// is queued once. Refusing by overlap first carries out the queue.
    bool Insert(void* Shape, TTreeOverlayMode OverlayMode);
    /// Takes Shape out of the tree or the queue; true when it was there. A
    /// stored value is found also when its rectangle has changed since it was
    /// inserted. Raises Exception SRectTreeDeleteNil for a null Shape and
    /// SRectTreeDeleteDisabled while deleting is switched off.
    bool Delete(void* Shape);
    /// Delete, and when that succeeded, Insert with tomAllowOverlay: for a
    /// value whose rectangle changed.
    void Reinsert(void* Shape);

    /// Carries out the queue, then calls FoundProc(value, FoundData) for every
    /// stored value whose rectangle stands to Region as RectInRectMode asks
    /// and that ConditionFunc (when given) accepts. Values come in tree order.
    /// Nothing happens when FoundProc is null.
    virtual void RegionSearchCustom(const TModelRect& Region, TFoundProc FoundProc, void* FoundData,
                                    TRectInRectMode RectInRectMode,
                                    TConditionFunc ConditionFunc = nullptr,
                                    void* ConditionData = nullptr);
    /// RegionSearchCustom appending every value found to Result, which the
    /// caller empties beforehand.
    void RegionSearch(const TModelRect& Region, std::vector<void*>& Result,
                      TRectInRectMode RectInRectMode, TConditionFunc ConditionFunc = nullptr,
                      void* ConditionData = nullptr);
    /// RegionSearchCustom adding every value found to Result without
    /// duplicates. Only for trees whose values are TObject pointers.
    void RegionSearch(const TModelRect& Region, TObjectPack& Result, TRectInRectMode RectInRectMode,
                      TConditionFunc ConditionFunc = nullptr, void* ConditionData = nullptr);
    /// RegionSearchCustom adding every value found to Result, duplicates
    /// allowed.
    void RegionSearch(const TModelRect& Region, TPointerPack& Result,
                      TRectInRectMode RectInRectMode, TConditionFunc ConditionFunc = nullptr,
                      void* ConditionData = nullptr);
    /// Whether the search of RegionSearchCustom finds a value; stops at the
    /// first.
    virtual bool ExistsInRegion(const TModelRect& Region, TRectInRectMode RectInRectMode,
                                TConditionFunc ConditionFunc = nullptr,
                                void* ConditionData = nullptr);

    /// Carries out the queue, then the union of every stored value's
    /// rectangle (EmptyModelRect without values).
    TModelRect GetBoundsRect();
    /// Values stored plus values queued.
    int GetCount() const;

    /// Whether deletion condenses: a node left with RectNodeUnderfullItems
    /// entries or fewer leaves the tree, its values are queued again and its
    /// child nodes reinserted, and a root with one child gives way to it.
    /// Off, underfull and even empty nodes stay (an empty node has the empty
    /// rectangle, and no search enters it).
    bool FullDelete() const { return FFullDelete; }
    void SetFullDelete(bool Value) { FFullDelete = Value; }
    /// Whether Delete is refused (it raises SRectTreeDeleteDisabled).
    bool DisableDeleting() const { return FDisableDeleting; }
    void SetDisableDeleting(bool Value) { FDisableDeleting = Value; }
    /// State of the generator behind the seed draws of a split; set it to
    /// make splits reproduce. 0 after construction; Clear keeps it.
    std::uint32_t RandomSeed() const { return FRandSeed; }
    void SetRandomSeed(std::uint32_t Value) { FRandSeed = Value; }

    /// Height of the tree: leaves are level 1, the root is level
    /// LevelNumber(). Queued values are not yet counted in.
    int LevelNumber() const { return FLevelNumber; }
    /// The root node, for walking the tree; values still queued are not in
    /// it.
    const TRectNode* Root() const { return FRoot; }

protected:
    /// The rectangle of a value in model coordinates.
    virtual void GetShapeRect(void* Shape, TModelRect& Rect) const = 0;
    /// Declares that the rectangle GetShapeRect gives for a stored value
    /// changes only through Delete/Insert. Searches then rule out most of a
    /// leaf's values by the boxes the leaf keeps of their rectangles, and ask
    /// GetShapeRect only for the rest; without the declaration every value
    /// of a leaf reached is asked. Declaring it for values that move in place
    /// makes searches miss them or find them where they were. Off after
    /// construction.
    void SetShapeRectsFixed(bool Value) { FShapeRectsFixed = Value; }

    /// Storage of the nodes.
    TLocalHeap FHeap;
    /// Nodes given back, handed out again before the heap is asked.
    std::vector<TRectNode*> FFreeNodes;
    TRectNode* FRoot = nullptr;
    /// Always false: the tree never frees a value.
    bool FOwnsShapes = false;
    int FLevelNumber = 1;
    bool FFullDelete = false;
    bool FDisableDeleting = false;
    /// Values that stand in the nodes.
    TPointerPack FInsertedShapes{false, false};
    /// Values queued for insertion.
    TPointerPack FNonInsertedShapes{false, false};
    /// State of the seed draws.
    std::uint32_t FRandSeed = 0;
    /// See SetShapeRectsFixed.
    bool FShapeRectsFixed = false;

private:
    TRectNode* NewNode();
    void FreeNode(TRectNode* Node);
    /// Adds Item with its rectangle Rect as Node's last entry.
    static void AppendEntry(TRectNode* Node, void* Item, const TModelRect& Rect);
    /// Sets the search box of Node's entry Index to hold Rect.
    static void SetEntryRect(TRectNode* Node, int Index, const TModelRect& Rect);
    /// Sets Node's bounds and its search box in the parent.
    static void SetBounds(TRectNode* Node, const TModelRect& Rect);
    /// A number from 0 to Range - 1 from the tree's generator.
    int RandomIndex(int Range);

    /// Rectangle of entry Index of Node, a node of level Level.
    TModelRect EntryRect(const TRectNode* Node, int Level, int Index) const;
    void RecomputeBounds(TRectNode* Node, int Level) const;

    void InsertQueuedShapes();
    /// Inserts Entry (a value when Level is 1, else a node of level
    /// Level - 1) into a node of level Level.
    void InsertEntry(void* Entry, int Level);
    TRectNode* ChooseNode(const TModelRect& Rect, int Level) const;
    /// Adjusts bounds upward from Node after entry EntryIndex (or, with -1,
    /// several entries) changed, splitting full nodes.
    void AdjustTree(TRectNode* Node, int Level, int EntryIndex);
    /// Splits Node of 16 entries; false when it was the root (the tree grew).
    bool SplitNode(TRectNode* Node, int Level);

    TRectNode* FindLeaf(TRectNode* Node, int Level, void* Shape, const TModelRect* Rect) const;
    void CondenseTree(TRectNode* Leaf);
    void CondenseFull(TRectNode* Leaf);

    /// Walks the nodes that meet Region, level by level, and calls
    /// Found(value) for every value that stands to Region as RectInRectMode
    /// asks and that ConditionFunc accepts, in the order of a depth-first
    /// walk in entry order; stops when Found answers true and then answers
    /// true itself.
    template <class TFound>
    bool Search(const TModelRect& Region, TRectInRectMode RectInRectMode,
                TConditionFunc ConditionFunc, void* ConditionData, TFound& Found) const;
};

/// R-tree over values that are points: each value stands as the degenerate
/// rectangle of its point.
class TPointTree : public TRectTree {
public:
    using TRectTree::TRectTree;

protected:
    /// The point of a value in model coordinates.
    virtual void GetShapePoint(void* Shape, TModelPoint& Point) const = 0;
    void GetShapeRect(void* Shape, TModelRect& Rect) const final;
};

} // namespace ovl
