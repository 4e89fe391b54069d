#pragma once
// Sorted packs of object references, each with an optional auxiliary object.

#include "base/packs/Pack.h"

#include <functional>
#include <iterator>
#include <vector>

namespace ovl {

/// Sorted set of object references ordered by address. The key object is
/// the entry's value; the auxiliary object is the entry's attached object.
/// The pack may own either kind: it then deletes the objects of entries it
/// removes. A pack owning its keys holds each key once, so no key is
/// deleted twice.
class TObjectPack : public TCustomPack {
public:
    /// Walks the keys in ascending order.
    class TEnumerator : public TCustomEnumerator {
    public:
        using TCustomEnumerator::TCustomEnumerator;
        /// Key of the current entry; nullptr when there is none.
        TObject* GetCurrent() const
        {
            return static_cast<const TObjectPack*>(FPack)->NodeObject(FCurrent);
        }
    };

    /// Input iterator over the keys, ascending (for range-for).
    class TIterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TObject*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TObject*;

        TIterator(const TObjectPack* APack, TPackNode ANode) : FPack(APack), FNode(ANode) {}
        TObject* operator*() const { return FPack->NodeObject(FNode); }
        TIterator& operator++()
        {
            FNode = FPack->NextNode(FNode);
            return *this;
        }
        bool operator==(const TIterator& Other) const { return FNode == Other.FNode; }

    private:
        const TObjectPack* FPack;
        TPackNode FNode;
    };

    /// Called with a key.
    using TKeyProc = std::function<void(TObject* Value)>;
    /// Called with a key and its auxiliary object.
    using TKeyAuxProc = std::function<void(TObject* Value, TObject* AuxObject)>;

    /// AOwnsObjects: the pack deletes key objects that leave it;
    /// AOwnsAuxObjects: likewise for auxiliary objects. AStoreAuxObjects has
    /// no effect.
    TObjectPack(bool AOwnsObjects, bool AStoreAuxObjects, bool AOwnsAuxObjects);
    ~TObjectPack() override;

    /// Whether the pack deletes key objects that leave it.
    bool OwnsSelfObjects() const { return FOwnsSelfObjects; }

    /// AddAuxObject with no auxiliary object.
    TPackNode Add(TObject* AObject, bool AllowDuplicates)
    {
        return AddAuxObject(AObject, nullptr, AllowDuplicates);
    }
    /// Inserts AObject with AuxObject; nullptr when refused as a duplicate.
    /// A pack owning its keys refuses duplicates whatever AllowDuplicates
    /// says.
    TPackNode AddAuxObject(TObject* AObject, TObject* AuxObject, bool AllowDuplicates);
    /// Deletes the entry of AObject, or all its entries (a pack owning its
    /// keys holds at most one); true when one went.
    bool Remove(TObject* AObject, bool DeleteAllDuplicates);
    /// Removes every entry of AObject without deleting its key or auxiliary
    /// objects; returns AObject, or nullptr when it was absent.
    TObject* Extract(TObject* AObject);
    /// Removes every entry without deleting any object.
    void ExtractAll();

    bool Exists(const TObject* AObject) const { return ValueExists(&AObject); }
    /// Node of the entry of AObject, or nullptr.
    TPackNode FindNode(const TObject* AObject) const { return FindValueNode(&AObject, false); }
    /// Sorted position of AObject, or -1.
    int IndexOf(const TObject* AObject) const { return ValueIndex(&AObject); }
    /// Auxiliary object of the entry of AObject; nullptr when absent.
    TObject* AuxObjectOf(const TObject* AObject) const { return NodeAuxObject(FindNode(AObject)); }
    /// First node in ascending order whose auxiliary object is AuxObject.
    TPackNode FindAuxObject(const TObject* AuxObject) const;

    /// Key of Node; nullptr for nullptr.
    TObject* NodeObject(TPackNode Node) const;
    /// Auxiliary object of Node; nullptr for nullptr.
    TObject* NodeAuxObject(TPackNode Node) const { return Node ? Node->Object : nullptr; }
    /// First and last key; nullptr when empty.
    TObject* FirstObject() const { return NodeObject(FirstNode()); }
    TObject* LastObject() const { return NodeObject(LastNode()); }
    /// Key at sorted position Index; raises when out of range. (The
    /// auxiliary object by index is ObjectByIndex.)
    TObject* Items(int Index) const { return NodeObject(NodeByIndex(Index)); }

    /// Adds every entry of Pack with its key and auxiliary object. When both
    /// packs own their keys, the entries move: Pack ends empty and nothing
    /// is deleted. Nothing for nullptr or this pack itself.
    void AddFrom(TObjectPack* Pack, bool AllowDuplicates);
    /// Add of every item of List in list order.
    void AddFromList(const std::vector<TObject*>& List, bool AllowDuplicates);
    /// When L is given, replaces its content with every key, ascending.
    void ObjectsToList(std::vector<TObject*>* L) const;
    /// When L is given, replaces its content with every auxiliary object,
    /// ascending, nullptr ones included.
    void AuxObjectsToList(std::vector<TObject*>* L) const;
    /// True when Pack holds the same keys with the same auxiliary objects in
    /// the same order.
    bool Equals(const TObjectPack* Pack) const;

    /// Calls Proc with every key, ascending or, with Reverse, descending.
    void Enumerate(const TKeyProc& Proc, bool Reverse) const;
    /// As Enumerate, with the auxiliary object of each entry.
    void Enumerate(const TKeyAuxProc& Proc, bool Reverse) const;

    TEnumerator GetEnumerator() const { return TEnumerator(this); }
    TIterator begin() const { return TIterator(this, FirstNode()); }
    TIterator end() const { return TIterator(this, nullptr); }

protected:
    int ValueSize() const override { return sizeof(TObject*); }
    int CompareValues(const void* A, const void* B) const override;
    void CopyValue(void* Dest, const void* Source) override;
    void FinalizeValue(void* Value) override;

private:
    /// Suspends both kinds of ownership for its lifetime.
    class TOwnershipPause {
    public:
        explicit TOwnershipPause(TObjectPack& APack);
        ~TOwnershipPause();
        TOwnershipPause(const TOwnershipPause&) = delete;
        TOwnershipPause& operator=(const TOwnershipPause&) = delete;

    private:
        TObjectPack& FPack;
        bool FOwnsSelf;
        bool FOwnsAux;
    };

    bool FOwnsSelfObjects;
};

} // namespace ovl
