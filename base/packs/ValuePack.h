#pragma once
// Value packs: sorted sets and multisets of one value type, each entry with an
// optional attached object. TPack<T> holds the method family shared by the
// packs of plain values.

#include "base/packs/Pack.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace ovl {

template <class T> struct TNaturalOrder;

/// Common base of the value packs: access to attached objects.
class TValuePack : public TCustomPack {
public:
    using TCustomPack::TCustomPack;

    /// Attached object of Node; nullptr for nullptr.
    TObject* NodeObject(TPackNode Node) const { return Node ? Node->Object : nullptr; }
    /// Attaches ANewObject to Node and returns the previous object, which is
    /// never deleted (the caller takes it); nullptr for a null Node.
    TObject* ReplaceNodeObject(TPackNode Node, TObject* ANewObject);
    /// First node in ascending order whose attached object is AObject.
    TPackNode FindObject(const TObject* AObject) const;
    /// When L is given, replaces its content with the attached object of
    /// every entry in ascending order, nullptr ones included.
    void ObjectsToList(std::vector<TObject*>* L) const;
};

/// Sorted pack of trivially copyable values of type T. Values are ordered by
/// CompareItems; without an override, by their bytes as unsigned numbers.
template <class T> class TPack : public TValuePack {
    static_assert(std::is_trivially_copyable_v<T>, "pack values are copied as bytes");

public:
    /// Walks the pack in ascending order.
    class TEnumerator : public TCustomEnumerator {
    public:
        using TCustomEnumerator::TCustomEnumerator;
        /// Value of the current entry; T{} when there is none.
        T GetCurrent() const { return static_cast<const TPack*>(FPack)->NodeValue(FCurrent); }
    };

    /// Input iterator over the values, ascending (for range-for).
    class TIterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;

        TIterator(const TPack* APack, TPackNode ANode) : FPack(APack), FNode(ANode) {}
        T operator*() const { return FPack->NodeValue(FNode); }
        TIterator& operator++()
        {
            FNode = FPack->NextNode(FNode);
            return *this;
        }
        bool operator==(const TIterator& Other) const { return FNode == Other.FNode; }

    private:
        const TPack* FPack;
        TPackNode FNode;
    };

    /// AStoreObjects has no effect: objects can always be attached. With
    /// AOwnsObjects the pack deletes the objects of entries it removes.
    TPack(bool AStoreObjects, bool AOwnsObjects) : TValuePack(AOwnsObjects) {}

    /// AddObject with no object.
    TPackNode Add(const T& Value, bool AllowDuplicates)
    {
        return AddObject(Value, nullptr, AllowDuplicates);
    }
    /// Inserts Value with AObject attached; nullptr when refused as a
    /// duplicate.
    TPackNode AddObject(const T& Value, TObject* AObject, bool AllowDuplicates)
    {
        return InsertValue(&Value, AObject, AllowDuplicates);
    }
    /// Deletes the entry of Value, or all its entries; true when one went.
    bool Remove(const T& Value, bool DeleteAllDuplicates)
    {
        return RemoveValue(&Value, DeleteAllDuplicates);
    }
    bool Exists(const T& Value) const { return ValueExists(&Value); }
    /// Node of an entry equal to Value, or nullptr.
    TPackNode FindNode(const T& Value) const { return FindValueNode(&Value, false); }
    /// Sorted position of an entry equal to Value, or -1.
    int IndexOf(const T& Value) const { return ValueIndex(&Value); }
    /// Attached object of the entry equal to Value; nullptr when absent.
    TObject* ObjectOf(const T& Value) const { return NodeObject(FindNode(Value)); }
    /// Value of Node; T{} for nullptr.
    T NodeValue(TPackNode Node) const { return Node ? Load(TCustomPack::NodeValue(Node)) : T{}; }

    /// Adds every entry of Pack in ascending order with its value and its
    /// attached object (shared, not copied).
    void AddFrom(const TPack& Pack, bool AllowDuplicates)
    {
        if (&Pack == this) {
            // Walking the pack while adding to it would never end.
            std::vector<std::pair<T, TObject*>> Entries;
            Pack.Enumerate([&](const T& V, TObject* O) { Entries.emplace_back(V, O); }, false);
            for (const auto& [V, O] : Entries)
                AddObject(V, O, AllowDuplicates);
            return;
        }
        Pack.Enumerate([&](const T& V, TObject* O) { AddObject(V, O, AllowDuplicates); }, false);
    }

    /// True when Pack has as many entries and they correspond in ascending
    /// order with equal values and identical attached objects.
    bool Equals(const TPack* Pack) const
    {
        if (!Pack || Pack->Count() != Count())
            return false;
        for (TPackNode A = FirstNode(), B = Pack->FirstNode(); A;
             A = NextNode(A), B = Pack->NextNode(B))
            if (A->Object != B->Object || !SameItems(NodeValue(A), Pack->NodeValue(B)))
                return false;
        return true;
    }

    TEnumerator GetEnumerator() const { return TEnumerator(this); }
    TIterator begin() const { return TIterator(this, FirstNode()); }
    TIterator end() const { return TIterator(this, nullptr); }

    // The callback forms by procedure or method, with or without a Data
    // pointer (TDataProc, TDataMethod, TMethod and their object forms) are
    // two here: a closure carries its object and its data itself.

    /// Calls Proc with every value, ascending or, with Reverse, descending.
    /// Deleting from the pack meanwhile raises.
    void Enumerate(const std::function<void(const T& Value)>& Proc, bool Reverse) const
    {
        if (Proc)
            EnumerateNodes([&](const void* V, TObject*) { Proc(Load(V)); }, Reverse);
    }
    /// As Enumerate, with the attached object of each entry.
    void Enumerate(const std::function<void(const T& Value, TObject* AObject)>& Proc,
                   bool Reverse) const
    {
        if (Proc)
            EnumerateNodes([&](const void* V, TObject* O) { Proc(Load(V), O); }, Reverse);
    }

protected:
    /// Order of A and B: negative, zero or positive.
    virtual int CompareItems(const T& A, const T& B) const
    {
        const int C = std::memcmp(&A, &B, sizeof(T));
        return (C > 0) - (C < 0);
    }
    /// Whether Equals takes A and B for the same value.
    virtual bool SameItems(const T& A, const T& B) const { return CompareItems(A, B) == 0; }

    /// The search with an optional nearest-value fallback; the packs with a
    /// distance make it public.
    TPackNode FindNode(const T& Value, bool FindNearest) const
    {
        return FindValueNode(&Value, FindNearest);
    }

    int ValueSize() const override { return sizeof(T); }
    int CompareValues(const void* A, const void* B) const override
    {
        return CompareItems(Load(A), Load(B));
    }
    void CopyValue(void* Dest, const void* Source) override
    {
        std::memcpy(Dest, Source, sizeof(T));
    }

    /// Value stored at P (slots hold raw bytes).
    static T Load(const void* P)
    {
        T V;
        std::memcpy(&V, P, sizeof(T));
        return V;
    }
};

/// A pack of values whose order is the stateless TOrder (TOrder()(A, B) is
/// negative, zero or positive), known at compile time: the searches run
/// without a call per node. Subclasses cannot change the order.
template <class T, class TOrder> class TOrderedPack : public TPack<T> {
public:
    using TPack<T>::TPack;

    /// As TPack's Exists and IndexOf, called without the virtual table, so
    /// that a caller's loop keeps the search inline.
    bool Exists(const T& Value) const { return TOrderedPack::ValueExists(&Value); }
    int IndexOf(const T& Value) const { return TOrderedPack::ValueIndex(&Value); }

protected:
    using TPack<T>::Load;
    /// Whether the values are signed integers in their natural order, which
    /// the searches walk in a fixed number of steps.
    static constexpr bool SignedNatural =
        std::is_same_v<TOrder, TNaturalOrder<T>> && std::is_integral_v<T> && std::is_signed_v<T>;

    int CompareItems(const T& A, const T& B) const final { return TOrder()(A, B); }
    int CompareValues(const void* A, const void* B) const final
    {
        return TOrder()(Load(A), Load(B));
    }
    TPackNode FindEqualNode(const void* Value) const final
    {
        const T V = Load(Value);
        if constexpr (SignedNatural)
            return this->DescendToEqualSigned(V);
        return this->DescendToEqual([&V](const void* Other) { return Less(V, Load(Other)); },
                                    [&V](const void* Other) { return Less(Load(Other), V); });
    }
    TPackNode FindForRemoval(const void* Value) final
    {
        const T V = Load(Value);
        if constexpr (SignedNatural) {
            // The path's nodes are still in cache for the walk back up.
            const TPackNode Node = this->DescendToEqualSigned(V);
            this->UncountPath(Node);
            return Node;
        }
        return this->DescendToEqualUncounting(
            [&V](const void* Other) { return Less(V, Load(Other)); },
            [&V](const void* Other) { return Less(Load(Other), V); });
    }
    bool ValueExists(const void* Value) const final
    {
        const T V = Load(Value);
        if constexpr (SignedNatural)
            return this->DescendToFirstEqualSigned(V);
        return this->DescendToFirstEqual([&V](const void* Other) { return Less(V, Load(Other)); },
                                         [&V](const void* Other) { return Less(Load(Other), V); });
    }
    int ValueIndex(const void* Value) const final
    {
        const T V = Load(Value);
        if constexpr (SignedNatural)
            return this->DescendToIndexSigned(V);
        return this->DescendToIndex([&V](const void* Other) { return Less(V, Load(Other)); },
                                    [&V](const void* Other) { return Less(Load(Other), V); });
    }
    void FindInsertion(const void* Value, TPackNode& Parent, bool& GoLeft) final
    {
        const T V = Load(Value);
        if constexpr (SignedNatural)
            this->DescendToInsertionSigned(V, Parent, GoLeft);
        else
            this->DescendToInsertion([&V](const void* Other) { return Less(V, Load(Other)); },
                                     Parent, GoLeft);
    }

private:
    /// Whether A sorts before B: the order's own Less when it has one (one
    /// comparison instead of two), its sign otherwise.
    static bool Less(const T& A, const T& B)
    {
        if constexpr (requires { TOrder::Less(A, B); })
            return TOrder::Less(A, B);
        else
            return TOrder()(A, B) < 0;
    }
};

} // namespace ovl
