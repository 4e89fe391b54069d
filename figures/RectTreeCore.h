#pragma once
// The engine of the R-trees: the insertion queue, insertion with its split,
// packing, deletion and the search, over values it knows only by address. TRectTree (RectTree.h)
// puts a typed face on it; nothing else should hold a core.

#include "figures/RectNode.h"
#include "figures/RectNodeStore.h"
#include "figures/RectTreeValueSet.h"
#include "records/GeometryTypes.h"
#include "records/RectRecords.h"

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace ovl {

// The build that forces the scalar search lanes (the rect_tree_scalar_tests
// target) keeps its core in a namespace of its own, so that it links beside
// the library's core in one binary.
#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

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

/// Whether the rectangle of a stored value may change in place (srkMoving)
/// or only through Delete and Insert (srkFixed). A tree of fixed rectangles
/// rules out most of a leaf's values by the boxes the leaf keeps of their
/// rectangles and asks for the rest only; a tree of moving ones asks for
/// every value of a leaf it reaches. Declaring fixed rectangles for values
/// that move in place makes searches miss them or find them where they were.
enum TShapeRectKind { srkMoving, srkFixed };

/// R-tree engine (quadratic-style split of 16 entries into two nodes of at
/// least 7) over values that it never owns, known by address. The
/// descendant gives each value's rectangle (ShapeRect). A search tests every
/// value of a leaf it reaches by the rectangle the value has now, but it
/// reaches leaves by the nodes' bounds, which take in a changed rectangle
/// only when the value is taken out and put back (Reinsert): a value moved
/// beyond its leaf's bounds may be missed until then.
///
/// Values are inserted lazily: Insert queues them and the next search,
/// existence test or bounds request carries out the queue in ascending order
/// of the addresses. Nodes come from a TRectNodeStore. A split whose
/// candidates in Y are one entry draws its seeds from the tree's own
/// generator, so a tree with the same seed and the same operations splits
/// the same way.
///
/// Which values are stored and which queued, hashed sets tell
/// (TRectTreeValueSet): 16 to 32 bytes a stored value besides its nodes,
/// and while queued 16 to 32 bytes and 8 of the queue's order.
class TRectTreeCore {
public:
    /// What a search hands each value it finds to: a reference to the
    /// caller's callable, called as Found(void* Shape) and answering true to
    /// stop the search. It refers to the callable, which must outlive it.
    class TVisit {
    public:
        template <class TFound>
        requires(!std::is_same_v<std::remove_cvref_t<TFound>, TVisit>)
            // Implicit: a search is called with the callable itself.
            TVisit(TFound& Found)
            : FFound(&Found), FCall([](void* Callable, void* Shape) {
                  return (*static_cast<TFound*>(Callable))(Shape);
              })
        {
        }
        /// Hands Shape to the callable; true stops the search.
        bool operator()(void* Shape) const { return FCall(FFound, Shape); }

    private:
        void* FFound;
        bool (*FCall)(void* Callable, void* Shape);
    };

    TRectTreeCore(const TRectTreeCore&) = delete;
    TRectTreeCore& operator=(const TRectTreeCore&) = delete;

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
    /// Stores many values at once, as Insert with tomAllowOverlay would
    /// (null values and values already stored are passed over, a value given
    /// twice is stored once). Into a tree that stores fewer values than
    /// Shapes holds, the stored, queued and given values are packed afresh:
    /// sorted into slices along X, each slice along Y, and cut into nodes
    /// that are nearly full and every one at least half full, level by
    /// level up to the root; every search then answers as in a tree built by
    /// Insert. Otherwise the values are queued as Insert queues them. A
    /// ShapeRect that raises, or memory that runs out (std::bad_alloc),
    /// leaves the tree as it was; packing holds the old nodes and the new
    /// ones at once until the new tree is whole.
    void InsertBatch(std::vector<void*> Shapes);

    /// Carries out the queue, then hands Found every stored value whose
    /// rectangle stands to Region as RectInRectMode asks, in tree order (the
    /// order of a depth-first walk in entry order), until Found answers
    /// true; answers whether it did.
    bool Search(const TModelRect& Region, TRectInRectMode RectInRectMode, TVisit Found);

    /// Carries out the queue, then the union of every stored value's
    /// rectangle (EmptyModelRect without values).
    TModelRect GetBoundsRect();
    /// Values stored plus values queued.
    int GetCount() const;

    /// Whether deletion condenses: a node left with RectNodeUnderfullItems
    /// entries or fewer leaves the tree, its values are queued again and its
    /// child nodes reinserted, and a root with one child gives way to it.
    /// Off (after construction), underfull and even empty nodes stay (an
    /// empty node has the empty rectangle, and no search enters it).
    bool FullDelete() const { return FFullDelete; }
    /// See FullDelete.
    void SetFullDelete(bool Value) { FFullDelete = Value; }
    /// Whether Delete is refused (it raises SRectTreeDeleteDisabled); off
    /// after construction.
    bool DisableDeleting() const { return FDisableDeleting; }
    /// See DisableDeleting.
    void SetDisableDeleting(bool Value) { FDisableDeleting = Value; }
    /// State of the generator behind the seed draws of a split; set it to
    /// make splits reproduce. 0 after construction; Clear keeps it.
    std::uint32_t RandomSeed() const { return FRandSeed; }
    /// See RandomSeed.
    void SetRandomSeed(std::uint32_t Value) { FRandSeed = Value; }

    /// Height of the tree: leaves are level 1, the root is level
    /// LevelNumber(). Queued values are not yet counted in.
    int LevelNumber() const { return FLevelNumber; }
    /// The root node, for walking the tree; values still queued are not in
    /// it. Owned by the tree, valid until its next change.
    const TRectNode* Root() const { return FRoot; }
    /// Bytes of the nodes' heap and of the sets of values, which come from
    /// blocks of their own rather than operator new (the order of the queue
    /// does not count in: it comes from operator new).
    std::int64_t AllocatedMemory() const;

protected:
    /// An empty tree of height 1 whose values' rectangles are of the kind
    /// Kind.
    explicit TRectTreeCore(TShapeRectKind Kind);
    virtual ~TRectTreeCore();

    /// The rectangle of a stored or queued value in model coordinates.
    virtual TModelRect ShapeRect(const void* Shape) const = 0;

private:
    /// Adds Item with its rectangle Rect as the last entry of Node, a node
    /// of level Level.
    void AppendEntry(TRectNode* Node, int Level, void* Item, const TModelRect& Rect) const;
    /// Sets the search box of entry Index of Node (level Level) to hold
    /// Rect; when Rect reaches out of the node's frame, the frame is taken
    /// anew around every entry and every box redone.
    void SetEntryRect(TRectNode* Node, int Level, int Index, const TModelRect& Rect) const;
    /// Sets Node's bounds (Node being of level Level) and its search box in
    /// the parent.
    void SetBounds(TRectNode* Node, int Level, const TModelRect& Rect) const;
    /// A number from 0 to Range - 1 from the tree's generator.
    int RandomIndex(int Range);

    /// Rectangle of entry Index of Node, a node of level Level.
    TModelRect EntryRect(const TRectNode* Node, int Level, int Index) const;
    /// Sets Node's bounds, frame and search boxes (and its box in the
    /// parent) from its entries' rectangles, Node being of level Level.
    void RecomputeBounds(TRectNode* Node, int Level) const;
    /// RecomputeBounds from the rectangles Rects of the first Count entries
    /// (all that have lanes), Bounds holding the union of the rest's.
    void FitBounds(TRectNode* Node, int Level, const TModelRect* Rects, int Count,
                   TModelRect Bounds) const;

    void InsertQueuedShapes();
    /// Queues Shape, which is not stored; false when it was queued already.
    bool Enqueue(void* Shape);
    /// Takes Shape out of the queue; true when it was queued.
    bool Dequeue(void* Shape);
    /// The queued values, each once, ascending by address read as a signed
    /// integer (the order the queue is carried out in).
    std::vector<void*> QueuedInOrder() const;
    /// InsertBatch of Shapes (sorted, each once, none null) into a tree
    /// that stores at least as many: queued as Insert queues, all or none.
    void QueueBatch(const std::vector<void*>& Shapes);
    /// InsertBatch of Shapes (sorted, each once, none null) into a tree
    /// that stores fewer: the tree packed afresh, or left as it was.
    void PackBatch(std::vector<void*> Shapes);
    /// Inserts Entry (a value when Level is 1, else a node of level
    /// Level - 1) into a node of level Level.
    void InsertEntry(void* Entry, int Level);
    TRectNode* ChooseNode(const TModelRect& Rect, int Level) const;
    /// Adjusts bounds upward from Node after entry EntryIndex (or, with -1,
    /// several entries) changed, splitting full nodes.
    void AdjustTree(TRectNode* Node, int Level, int EntryIndex);
    /// Splits Node of 16 entries; false when it was the root (the tree grew).
    bool SplitNode(TRectNode* Node, int Level);
    /// The two entries of Rects (SplitNode's 16) that start the groups of a
    /// split: the pair that stands farthest apart along the axis where the
    /// entries spread most for their extent.
    std::pair<int, int> PickSeeds(const TModelRect* Rects);
    /// Moves every entry of Node (of level Level, its 16 entries' rectangles
    /// Rects) into Group1 or Group2, each starting with its seed from Seeds,
    /// by least enlargement of the seeds' rectangles, at least
    /// RectNodeMinSplitItems each; GroupRects receives each group's entries'
    /// rectangles in entry order.
    void DistributeEntries(const TRectNode* Node, int Level, const TModelRect* Rects,
                           std::pair<int, int> Seeds, TRectNode* Group1, TRectNode* Group2,
                           TModelRect (&GroupRects)[2][RectNodeMaxItems + 1]) const;
    /// Makes a new root of the groups of the split root Node (of level
    /// Level): the tree grows by one level.
    void GrowRoot(TRectNode* Node, int Level, TRectNode* Group1, TRectNode* Group2);

    TRectNode* FindLeaf(TRectNode* Node, int Level, void* Shape, const TModelRect* Rect) const;
    void CondenseTree(TRectNode* Leaf);
    void CondenseFull(TRectNode* Leaf);

    /// Search without the queue: walks the nodes that meet Region, level by
    /// level.
    bool SearchNodes(const TModelRect& Region, TRectInRectMode RectInRectMode, TVisit Found) const;

    /// Storage of the nodes.
    TRectNodeStore FNodes;
    TRectNode* FRoot = nullptr;
    int FLevelNumber = 1;
    bool FFullDelete = false;
    bool FDisableDeleting = false;
    /// Values that stand in the nodes.
    TRectTreeValueSet FInsertedShapes;
    /// Values queued for insertion.
    TRectTreeValueSet FNonInsertedShapes;
    /// The queued values in the order they were queued, for the queue to be
    /// carried out in the order of the addresses; it may also hold values
    /// taken out of the queue since (FStaleQueued of its entries at most),
    /// which the set tells apart. From operator new: 8 bytes a queued
    /// value, given back when the queue is carried out.
    std::vector<void*> FQueueOrder;
    /// Entries of FQueueOrder that may no longer be queued.
    std::size_t FStaleQueued = 0;
    /// State of the seed draws.
    std::uint32_t FRandSeed = 0;
    const TShapeRectKind FShapeRectKind;
};

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
