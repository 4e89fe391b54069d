#pragma once
// Sorted packs: an order-statistics red-black tree whose nodes live in a node
// pool of the pack's own. Concrete packs supply only the value's size,
// comparison, distance, copy and release.

#include "base/packs/NodePool.h"
#include "platform/rtl/Object.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

// The pack's walks choose each child by a conditional move after the
// comparison, loading both children meanwhile: a processor cannot guess a
// random search's turns. GCC writes such a choice as a branch once its jump
// threading or loop-header copying has duplicated the loop's test into both
// arms, so the walks are compiled without those two passes, and out of line
// (a function inlined into its caller takes the caller's options). Other
// compilers choose by a conditional move as written.
#if defined(__GNUC__) && !defined(__clang__)
#define OVL_PACK_WALK [[gnu::noinline, gnu::optimize("no-thread-jumps", "no-tree-ch")]]
#else
#define OVL_PACK_WALK [[gnu::noinline]]
#endif

namespace ovl {

/// Messages of the pack errors.
inline constexpr const char* SPackIndexError = "Недопустимый номер элемента в дереве";
inline constexpr const char* SPackEndUpdateError =
    "Метод EndUpdate нельзя вызывать без\rпредшествующего парного вызова BeginUpdate";
inline constexpr const char* SPackDeleteWhileEnumerating =
    "Удаление элементов из дерева невозможно,\rпока выполняется метод Enumerate";

/// One entry of a pack: the tree links and the attached object, followed in
/// the same pool piece by the value (TCustomPack::ValueSize bytes), which
/// starts in the record's last four bytes: a pack of 32-bit values then takes
/// 40 bytes a node. Absent children and the root's parent are the pack's
/// sentinel; a node removed from its pack has a null Parent.
struct TPackNodeRec {
    /// Attached object of the entry, or nullptr.
    TObject* Object;
    TPackNodeRec* Parent;
    // The links a search reads sit next to the value, so that they mostly
    // share one cache line.
    TPackNodeRec* Left;
    TPackNodeRec* Right;
    /// Nodes in the subtree rooted here, this one included (below 2^30); 0
    /// for the sentinel. Meaningful only while the pack keeps its order
    /// statistics (TCustomPack::OrderStatisticsKept).
    std::int32_t Size : 31;
    bool Red : 1;
    /// Where the value starts (TCustomPack::ValueOffset); it runs on past
    /// the record.
    std::byte ValueHead[4];
};
static_assert(sizeof(TPackNodeRec) == 40);

/// Handle of one entry. Valid until the entry is deleted or the pack cleared.
using TPackNode = TPackNodeRec*;

/// Abstract sorted container. In-order sequence is non-decreasing under
/// CompareValues; among equal values older entries come first. Positions are
/// 0-based. Not thread-safe.
class TCustomPack : public TObject {
public:
    /// Empty pack; with AOwnsObjects the pack deletes the attached objects of
    /// entries it removes.
    explicit TCustomPack(bool AOwnsObjects);
    /// Clears the pack (reporting one change when it held entries). Packs
    /// whose FinalizeValue does work call Clear() in their own destructor.
    ~TCustomPack() override;
    TCustomPack(const TCustomPack&) = delete;
    TCustomPack& operator=(const TCustomPack&) = delete;

    /// Opens an update block: changes inside report once, at the outermost
    /// EndUpdate().
    void BeginUpdate();
    /// Closes an update block; raises when none is open.
    void EndUpdate();

    /// Removes every entry, freeing owned objects; reports a change unless
    /// the pack was empty. The entries leave before their objects are
    /// freed, so a destructor sees the pack empty.
    void Clear();
    bool IsEmpty() const { return FCount == 0; }
    /// Number of entries.
    int Count() const { return FCount; }
    /// Bytes of the node blocks the pack holds.
    std::int64_t AllocatedMemory() const { return FNodes.AllocatedMemory(); }
    /// Most entries a pack holds (a node's subtree size has 31 bits); an
    /// insertion beyond raises std::length_error and changes nothing.
    static constexpr int MaxCount = (1 << 30) - 1;

    /// Handler called with this pack after every change (or once per update
    /// block).
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

    /// Whether the pack deletes the attached objects of entries it removes.
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

    /// Leftmost, rightmost node; nullptr when empty.
    TPackNode FirstNode() const;
    TPackNode LastNode() const;
    /// In-order successor, predecessor; nullptr for nullptr and at the ends.
    TPackNode NextNode(TPackNode Node) const;
    TPackNode PrevNode(TPackNode Node) const;

    /// Node at sorted position Index; raises when Index is out of [0, Count).
    TPackNode NodeByIndex(int Index) const;
    /// Attached object of the entry at Index.
    TObject* ObjectByIndex(int Index) const;
    /// Attaches AObject to the entry at Index and returns its node. An owning
    /// pack deletes the object it replaces.
    TPackNode SetObjectByIndex(int Index, TObject* AObject);

    /// Deletes the entry at Index.
    void Delete(int Index);
    /// Deletes one entry; nullptr does nothing. Raises while a traversal
    /// runs on this pack, leaving the pack unchanged. Other entries' nodes
    /// stay valid.
    void DeleteNode(TPackNode Node);

    /// Sorted position of Node; -1 for nullptr.
    int NodeIndex(TPackNode Node) const;
    /// Whether Node is a live node of this pack; safe for stale handles.
    bool HasNode(TPackNode Node) const;

    /// Whether the nodes' subtree sizes are kept up to date. A pack starts
    /// without them, so that inserts and deletes need not pay for them; the
    /// first question by position counts them once over the whole tree and
    /// from then on every change keeps them. A pack that becomes empty drops
    /// them again. (That first question writes to the nodes, so not even
    /// const calls may then run on two threads at once.)
    bool OrderStatisticsKept() const { return FSizesKept; }

    /// Walks a pack in ascending order. Deleting entries while an enumerator
    /// walks is not allowed.
    class TCustomEnumerator {
    public:
        explicit TCustomEnumerator(const TCustomPack* APack) : FPack(APack) {}
        /// Steps to the first entry, or the next one; false past the end
        /// (a further call starts again at the first entry).
        bool MoveNext();

    protected:
        /// Current node; nullptr before the first step and past the end.
        TPackNode FCurrent = nullptr;
        const TCustomPack* FPack;
    };

protected:
    /// Called for each entry: its value and attached object.
    using TNodeCallback = std::function<void(const void* Value, TObject* Object)>;
    /// Tested on nodes in ascending order.
    using TNodePredicate = std::function<bool(TPackNode Node)>;

    /// Byte size of one value.
    virtual int ValueSize() const = 0;
    /// Order of the values at A and B: negative, zero or positive.
    virtual int CompareValues(const void* A, const void* B) const = 0;
    /// Non-negative distance used by the nearest-value search; by default
    /// the magnitude of CompareValues.
    virtual double ValueDistance(const void* A, const void* B) const;
    /// Copies the value at Source into the slot Dest, releasing what Dest
    /// held. A fresh slot is zero-filled.
    virtual void CopyValue(void* Dest, const void* Source) = 0;
    /// Releases the value of an entry that leaves the pack.
    virtual void FinalizeValue(void* Value);
    /// Calls OnChange.
    virtual void DoChange();
    /// The entry equal to Value found by descent from the root (with
    /// duplicates, the highest equal node on the path), or nullptr. Packs
    /// with a tolerant equality override it.
    virtual TPackNode FindEqualNode(const void* Value) const;

    /// Inserts a copy of the value at Value with AObject attached. Without
    /// AllowDuplicates, returns nullptr and changes nothing when an equal
    /// value exists.
    TPackNode InsertValue(const void* Value, TObject* AObject, bool AllowDuplicates);
    /// Deletes the entry found for Value, or every equal entry; true when one
    /// was deleted.
    bool RemoveValue(const void* Value, bool DeleteAllDuplicates);
    /// The entry FindEqualNode finds, with one taken off the sizes of it and
    /// its ancestors, ready to be unlinked; nullptr, and nothing changed,
    /// when there is none. Packs with a known order count down on the way.
    virtual TPackNode FindForRemoval(const void* Value);
    /// Whether an entry equal to Value exists; FindEqualNode by default.
    virtual bool ValueExists(const void* Value) const { return FindEqualNode(Value) != nullptr; }
    /// The entry equal to Value; with FindNearest and no equal entry, the
    /// nearer of the two entries around Value (a tie goes to the one the
    /// descent did not end at); nullptr when empty.
    TPackNode FindValueNode(const void* Value, bool FindNearest) const;
    /// Sorted position of the entry found for Value, -1 when absent.
    virtual int ValueIndex(const void* Value) const;
    /// Where a new entry for Value goes among equal ones (after them): its
    /// parent (nullptr for an empty pack) and whether it hangs on the left.
    /// Counts the new entry in the sizes of the nodes it passes (taken back
    /// when the search raises), so that the insertion need not walk up again.
    virtual void FindInsertion(const void* Value, TPackNode& Parent, bool& GoLeft);

    /// The descents of FindEqualNode, ValueIndex and FindInsertion with one
    /// three-way comparison per node: Compare(NodeValue) is the order of the
    /// sought value against a node's value.
    template <class Compare> TPackNode DescendToEqual(const Compare& C) const
    {
        for (TPackNode N = FRoot; N != Nil();) {
            const int Order = C(NodeValue(N));
            if (Order == 0)
                return N;
            N = Order < 0 ? N->Left : N->Right;
        }
        return nullptr;
    }
    template <class Compare> int DescendToIndex(const Compare& C) const
    {
        EnsureSizes();
        int Rank = 0;
        for (TPackNode N = FRoot; N != Nil();) {
            const int Order = C(NodeValue(N));
            if (Order == 0)
                return Rank + N->Left->Size;
            if (Order < 0) {
                N = N->Left;
            } else {
                Rank += N->Left->Size + 1;
                N = N->Right;
            }
        }
        return -1;
    }
    /// The same descents for packs whose order is known at compile time:
    /// Below(NodeValue) tells whether the sought value sorts before a node's
    /// value, Above(NodeValue) whether after it. Below is asked only where
    /// Above is false, so a node costs one comparison on the way and a second
    /// only where the value may be equal. The searches that may stop on the
    /// way branch on where they turn: a processor that guesses runs ahead
    /// into the next levels (and the next search), which outweighs its wrong
    /// guesses.
    template <class TBelow, class TAbove>
    TPackNode DescendToEqual(const TBelow& Below, const TAbove& Above) const
    {
        for (TPackNode N = FRoot; N != Nil();) {
            if (Above(NodeValue(N)))
                N = N->Right;
            else if (Below(NodeValue(N)))
                N = N->Left;
            else
                return N;
        }
        return nullptr;
    }
    /// The first entry equal to the sought value in sorted order, or nullptr:
    /// a lower bound, one comparison per node down to a leaf.
    template <class TBelow, class TAbove>
    TPackNode DescendToFirstEqual(const TBelow& Below, const TAbove& Above) const
    {
        TPackNode Bound = Nil();
        for (TPackNode N = FRoot; N != Nil();) {
            if (!Above(NodeValue(N))) {
                Bound = N;
                N = N->Left;
            } else {
                N = N->Right;
            }
        }
        return Bound == Nil() || Below(NodeValue(Bound)) ? nullptr : Bound;
    }
    /// DescendToEqual that takes one off the size of every node it passes,
    /// the found one included, and puts them back when it finds none.
    template <class TBelow, class TAbove>
    TPackNode DescendToEqualUncounting(const TBelow& Below, const TAbove& Above)
    {
        if (!FSizesKept)
            return DescendToEqual(Below, Above);
        TPackNode Last = nullptr;
        try {
            for (TPackNode N = FRoot; N != Nil();) {
                --N->Size;
                Last = N;
                if (Above(NodeValue(N)))
                    N = N->Right;
                else if (Below(NodeValue(N)))
                    N = N->Left;
                else
                    return N;
            }
        } catch (...) {
            RecountPath(Last);
            throw;
        }
        RecountPath(Last);
        return nullptr;
    }
    /// Sorted position of the node DescendToEqual finds, -1 when none.
    template <class TBelow, class TAbove>
    int DescendToIndex(const TBelow& Below, const TAbove& Above) const
    {
        EnsureSizes();
        int Rank = 0;
        for (TPackNode N = FRoot; N != Nil();) {
            if (Above(NodeValue(N))) {
                Rank += N->Left->Size + 1;
                N = N->Right;
            } else if (Below(NodeValue(N))) {
                N = N->Left;
            } else {
                return Rank + N->Left->Size;
            }
        }
        return -1;
    }
    template <class TBelow>
    void DescendToInsertion(const TBelow& Below, TPackNode& Parent, bool& GoLeft)
    {
        Parent =
            FSizesKept ? DescendToLeaf<true>(Below, GoLeft) : DescendToLeaf<false>(Below, GoLeft);
    }
    /// The leaf under which a value goes after its equals (nullptr for an
    /// empty pack), and in Left whether on its left; with Counting, adds one
    /// to the size of every node passed, taken back when Below raises.
    template <bool Counting, class TBelow>
    OVL_PACK_WALK TPackNode DescendToLeaf(const TBelow& Below, bool& GoLeft)
    {
        TPackNode Last = nullptr;
        bool Left = false;
        try {
            for (TPackNode N = FRoot; N != Nil();) {
                if constexpr (Counting)
                    ++N->Size;
                Last = N;
                const TPackNode L = N->Left;
                const TPackNode R = N->Right;
                Left = Below(NodeValue(N));
                N = Left ? L : R;
            }
        } catch (...) {
            if constexpr (Counting)
                UncountPath(Last);
            throw;
        }
        GoLeft = Left;
        return Last;
    }
    /// DescendToInsertion for packs of signed integers in their natural
    /// order: each turn is one conditional move right after the comparison,
    /// which is all a step waits for besides the node's memory.
    template <class T> void DescendToInsertionSigned(T Value, TPackNode& Parent, bool& GoLeft)
    {
        Parent = FSizesKept ? DescendToLeafSigned<true>(Value, GoLeft)
                            : DescendToLeafSigned<false>(Value, GoLeft);
    }
    template <bool Counting, class T>
    OVL_PACK_WALK TPackNode DescendToLeafSigned(T Value, bool& GoLeft)
    {
        static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
        TPackNode Last = nullptr;
        bool Left = false;
        for (TPackNode N = FRoot; N != Nil();) {
            if constexpr (Counting)
                ++N->Size;
            Last = N;
            // The child not taken is the uncle the fix-up reads when the
            // new node's parent is red: its memory then arrives meanwhile.
            PrefetchChildren(N);
            const TPackNode L = N->Left;
            const TPackNode R = N->Right;
            Left = Value < LoadSigned<T>(NodeValue(N));
            N = Left ? L : R;
        }
        GoLeft = Left;
        return Last;
    }
    /// DescendToFirstEqual for packs of signed integers in their natural
    /// order (a value of type T at every node): every turn is a conditional
    /// move, and the walk stops at the leaf. (A walk of a fixed number of
    /// steps, on along the sentinel past the leaf, was measured no faster at
    /// 10^4 entries and slower from 10^5 on, by a third at 10^6.)
    template <class T> OVL_PACK_WALK TPackNode DescendToFirstEqualSigned(T Value) const
    {
        TPackNode Bound = Nil();
        TPackNode N = FRoot;
        while (N != Nil())
            N = StepToFirstSigned(N, Value, Bound);
        if (Bound == Nil())
            return nullptr;
        return Value < LoadSigned<T>(NodeValue(Bound)) ? nullptr : Bound;
    }
    /// Whether the sentinel's value sorts below Value, so that a walk of
    /// fixed length passes the sentinel without taking it for an entry.
    template <class T> bool SentinelBelow(T Value) const
    {
        static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
        static_assert(sizeof(T) <= SentinelValueSize);
        return LoadSigned<T>(SentinelValue()) < Value;
    }
    /// The value of type T in a slot.
    template <class T> static T LoadSigned(const void* Slot)
    {
        T V;
        std::memcpy(&V, Slot, sizeof(T));
        return V;
    }
    /// DescendToIndex for packs of signed integers in their natural order,
    /// in a fixed number of steps, enough for the longest path: the walk
    /// goes on to the sentinel from the node it finds, so that no later node
    /// counts as found. Every turn and count is a conditional move.
    template <class T> OVL_PACK_WALK int DescendToIndexSigned(T Value) const
    {
        if (!SentinelBelow(Value))
            return DescendToIndex([&](const void* Other) { return Value < LoadSigned<T>(Other); },
                                  [&](const void* Other) { return LoadSigned<T>(Other) < Value; });
        EnsureSizes();
        const TPackNode NilNode = Nil();
        int Rank = 0;
        int Found = -1;
        TPackNode N = FRoot;
        for (int Step = 2 * FBlackHeight; Step > 0; --Step) {
            const TPackNode Left = N->Left;
            PrefetchNode(N->Right);
            const int At = Rank + Left->Size;
            const TPackNode Right = N->Right;
            const T Item = LoadSigned<T>(NodeValue(N));
            const TPackNode Next = Item < Value ? Right : Left;
            Rank = Item < Value ? At + 1 : Rank;
            Found = Item == Value ? At : Found;
            N = Item == Value ? NilNode : Next;
        }
        return Found;
    }
    /// DescendToEqual for packs of signed integers in their natural order.
    /// Every turn is a conditional move; the node it finds (the highest
    /// equal one on the path) sends the walk on to the sentinel, where it
    /// stops: what follows a search for removal waits for its answer, so
    /// the steps a fixed-length walk would take past it are not overlapped.
    template <class T> OVL_PACK_WALK TPackNode DescendToEqualSigned(T Value) const
    {
        static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
        const TPackNode NilNode = Nil();
        TPackNode Found = nullptr;
        TPackNode N = FRoot;
        // No path holds more than twice the black height of nodes.
        for (int Step = 2 * FBlackHeight; Step > 0 && N != NilNode; --Step) {
            PrefetchChildren(N);
            const TPackNode L = N->Left;
            const TPackNode R = N->Right;
            const T Item = LoadSigned<T>(NodeValue(N));
            const TPackNode Next = Item < Value ? R : L;
            Found = Item == Value ? N : Found;
            N = Item == Value ? NilNode : Next;
        }
        return Found;
    }
    /// One step of DescendToFirstEqualSigned from N: the child to go on to,
    /// and N in Bound when its value is not below Value. Both turns are
    /// conditional moves right after one comparison, so that a processor
    /// keeps several searches in flight instead of guessing coin tosses.
    template <class T> static TPackNode StepToFirstSigned(TPackNode N, T Value, TPackNode& Bound)
    {
        const TPackNode Left = N->Left;
        const TPackNode Right = N->Right;
        const bool GoRight = LoadSigned<T>(NodeValue(N)) < Value;
        Bound = GoRight ? Bound : N;
        return GoRight ? Right : Left;
    }
    /// Asks for the memory a search reads of Node before it is read: its
    /// links and the first bytes of its value (bytes 16 to 40), which lie in
    /// the cache line of byte 32 unless they straddle two lines. (The line of
    /// the node's start misses them in a quarter of nodes.)
    static void PrefetchNode(TPackNode Node)
    {
        static_assert(offsetof(TPackNodeRec, Left) == 16 && ValueOffset == 36);
        __builtin_prefetch(reinterpret_cast<const std::byte*>(Node) + 32);
    }
    /// PrefetchNode for both children of Node, for a walk whose next turn
    /// is not yet known.
    static void PrefetchChildren(TPackNode Node)
    {
        PrefetchNode(Node->Left);
        PrefetchNode(Node->Right);
    }
    /// The link to Node's left child when Left, else to its right one, picked
    /// by address arithmetic rather than a branch.
    static TPackNode& ChildLink(TPackNode Node, bool Left)
    {
        constexpr std::size_t Step = offsetof(TPackNodeRec, Right) - offsetof(TPackNodeRec, Left);
        return *reinterpret_cast<TPackNode*>(reinterpret_cast<std::byte*>(Node) +
                                             offsetof(TPackNodeRec, Left) + !Left * Step);
    }
    /// Takes one off the sizes of Node and its ancestors; nothing for nullptr
    /// or while sizes are not kept.
    void UncountPath(TPackNode Node);
    /// Adds one to the sizes of Node and its ancestors; nothing for nullptr
    /// or while sizes are not kept.
    void RecountPath(TPackNode Node);
    /// Makes the subtree sizes right and kept from now on; every reader of
    /// a node's Size calls it first.
    void EnsureSizes() const
    {
        if (!FSizesKept)
            CountSizes();
    }
    /// First node whose value is not below Value, nullptr when none.
    TPackNode LowerBound(const void* Value) const;
    /// First node whose value is above Value, nullptr when none.
    TPackNode UpperBound(const void* Value) const;

    /// Calls Callback for every entry, ascending or descending; deleting from
    /// this pack meanwhile raises.
    void EnumerateNodes(const TNodeCallback& Callback, bool Reverse) const;
    /// First node in ascending order for which Predicate holds, or nullptr.
    TPackNode FindNodeWhere(const TNodePredicate& Predicate) const;
    /// CopyValue(Dest, value of Node); nothing for nullptr.
    void CopyNodeValue(TPackNode Node, void* Dest);

    /// The value slot of a node.
    static void* NodeValue(TPackNode Node)
    {
        return reinterpret_cast<std::byte*>(Node) + ValueOffset;
    }
    /// Where value slots start. Values are read and written as bytes, so
    /// they need no alignment.
    static constexpr int ValueOffset = offsetof(TPackNodeRec, ValueHead);
    /// Reports a change now, or at the end of the update block.
    void Changed()
    {
        if (FUpdateCount == 0)
            DoChange();
        else
            FChanged = true;
    }

    /// Marks a traversal running for its lifetime.
    class TEnumerationGuard {
    public:
        explicit TEnumerationGuard(const TCustomPack& APack) : FPack(APack)
        {
            ++FPack.FEnumerating;
        }
        ~TEnumerationGuard() { --FPack.FEnumerating; }
        TEnumerationGuard(const TEnumerationGuard&) = delete;
        TEnumerationGuard& operator=(const TEnumerationGuard&) = delete;

    private:
        const TCustomPack& FPack;
    };

    /// Keeps an update block open for its lifetime.
    class TUpdateScope {
    public:
        explicit TUpdateScope(TCustomPack& APack) : FPack(APack) { FPack.BeginUpdate(); }
        ~TUpdateScope() { FPack.EndUpdate(); }
        TUpdateScope(const TUpdateScope&) = delete;
        TUpdateScope& operator=(const TUpdateScope&) = delete;

    private:
        TCustomPack& FPack;
    };

private:
    TPackNode Nil() const { return const_cast<TPackNode>(&FSentinel.Node); }
    TPackNode Minimum(TPackNode Node) const;
    TPackNode Maximum(TPackNode Node) const;
    void RotateLeft(TPackNode X);
    void RotateRight(TPackNode X);
    void Transplant(TPackNode U, TPackNode V);
    /// Counts every subtree's size, children before parents, and turns
    /// keeping them on.
    void CountSizes() const;
    void InsertFixup(TPackNode Z);
    void DeleteFixup(TPackNode X);
    /// Takes Z out of the tree; with Counted, Z and its ancestors have
    /// already lost one from their sizes.
    void Unlink(TPackNode Z, bool Counted);
    /// Releases the object and value of a node Unlink took out, and its piece.
    void ReleaseNode(TPackNode Node);

    TNodePool FNodes;
    // Each pack has its own sentinel: deletion writes its parent link and
    // colour, so a shared one would tie packs of different threads together.
    // Its value slot holds bytes of 0x80, a value of every signed integer
    // width that only a few values lie at or below: a descent of fixed length
    // (DescendToIndexSigned) passes it without taking it for a bound.
    struct TSentinel {
        TPackNodeRec Node;
        // The slot's bytes past the record's own.
        std::byte ValueTail[8];
    };
    static_assert(offsetof(TSentinel, ValueTail) == sizeof(TPackNodeRec));
    /// Bytes of the sentinel's value slot.
    static constexpr int SentinelValueSize =
        sizeof(TPackNodeRec) - ValueOffset + sizeof(TSentinel::ValueTail);
    TSentinel FSentinel;
    /// The sentinel's value slot (the same bytes as NodeValue(Nil())).
    const std::byte* SentinelValue() const
    {
        return reinterpret_cast<const std::byte*>(&FSentinel) + ValueOffset;
    }
    // Black nodes on every path from the root down, the root included: no
    // path holds more than twice as many nodes.
    int FBlackHeight = 0;
    TPackNode FRoot;
    int FCount = 0;
    int FUpdateCount = 0;
    bool FChanged = false;
    TNotifyEvent FOnChange;
    mutable int FEnumerating = 0;
    bool FOwnsObjects;
    // Whether the nodes' sizes are right; counted on the first demand.
    mutable bool FSizesKept = false;
};

} // namespace ovl
