/*
 * Keeps object pointers in address order in the base pack's tree, which sees a key only as the
 * bytes of a slot. Keys enter through CopyValue and leave through FinalizeValue, and both consult
 * the key ownership flag; auxiliary objects are deleted by the base under its own flag. Extracting
 * and moving entries reuse the ordinary removal code with both flags switched off for a scope.
 */
#include "base/packs/ObjectPack.h"

#include <cstdint>
#include <cstring>

namespace ovl {

namespace {

TObject* SlotObject(const void* Slot)
{
    TObject* P;
    std::memcpy(&P, Slot, sizeof P);
    return P;
}

void SetSlotObject(void* Slot, TObject* P)
{
    std::memcpy(Slot, &P, sizeof P);
}

} // namespace

// The initialisers save both flags before the body clears them, so the destructor puts back what
// was set, also when an exception ends the scope.
TObjectPack::TOwnershipPause::TOwnershipPause(TObjectPack& APack)
    : FPack(APack), FOwnsSelf(APack.FOwnsSelfObjects), FOwnsAux(APack.OwnsObjects())
{
    FPack.FOwnsSelfObjects = false;
    FPack.SetOwnsObjects(false);
}

TObjectPack::TOwnershipPause::~TOwnershipPause()
{
    FPack.FOwnsSelfObjects = FOwnsSelf;
    FPack.SetOwnsObjects(FOwnsAux);
}

TObjectPack::TObjectPack(bool AOwnsObjects, bool, bool AOwnsAuxObjects)
    : TCustomPack(AOwnsAuxObjects), FOwnsSelfObjects(AOwnsObjects)
{
}

TObjectPack::~TObjectPack()
{
    // Here, not in the base: owned keys are deleted by FinalizeValue.
    try {
        Clear();
    } catch (...) {
        // Swallowed: a destructor cannot report; the pack goes whatever Clear left.
    }
}

int TObjectPack::CompareValues(const void* A, const void* B) const
{
    const auto PA = reinterpret_cast<std::intptr_t>(SlotObject(A));
    const auto PB = reinterpret_cast<std::intptr_t>(SlotObject(B));
    // Two comparisons instead of a difference, which may not fit an int.
    return (PA > PB) - (PA < PB);
}

// Dest must hold a pointer or null, since an owning pack deletes the key it replaces. A new node's
// slot is zero-filled, so nothing is deleted on insertion; copying the same pointer over itself
// keeps the object.
void TObjectPack::CopyValue(void* Dest, const void* Source)
{
    TObject* Old = SlotObject(Dest);
    SetSlotObject(Dest, SlotObject(Source));
    if (FOwnsSelfObjects && Old != SlotObject(Dest))
        delete Old;
}

void TObjectPack::FinalizeValue(void* Value)
{
    TObject* Key = SlotObject(Value);
    // Emptied before the delete, so the slot no longer names the key while its destructor runs.
    SetSlotObject(Value, nullptr);
    if (FOwnsSelfObjects)
        delete Key;
}

TObject* TObjectPack::NodeObject(TPackNode Node) const
{
    return Node ? SlotObject(NodeValue(Node)) : nullptr;
}

TPackNode TObjectPack::AddAuxObject(TObject* AObject, TObject* AuxObject, bool AllowDuplicates)
{
    // Two entries of one owned key would delete it twice.
    return InsertValue(&AObject, AuxObject, AllowDuplicates && !FOwnsSelfObjects);
}

bool TObjectPack::Remove(TObject* AObject, bool DeleteAllDuplicates)
{
    // Once the owned key is deleted its address may be reused by a new
    // object: never search with it again.
    return RemoveValue(&AObject, DeleteAllDuplicates && !FOwnsSelfObjects);
}

TObject* TObjectPack::Extract(TObject* AObject)
{
    TOwnershipPause Pause(*this);
    // Searching again for duplicates is allowed here: with ownership paused the key stays alive,
    // so its address cannot pass to another object.
    return RemoveValue(&AObject, true) ? AObject : nullptr;
}

void TObjectPack::ExtractAll()
{
    TOwnershipPause Pause(*this);
    Clear();
}

TPackNode TObjectPack::FindAuxObject(const TObject* AuxObject) const
{
    // Entries are sorted by key only, so this walks them one by one.
    return FindNodeWhere([AuxObject](TPackNode Node) { return Node->Object == AuxObject; });
}

void TObjectPack::AddFrom(TObjectPack* Pack, bool AllowDuplicates)
{
    if (!Pack || Pack == this)
        return;
    const bool Move = FOwnsSelfObjects && Pack->FOwnsSelfObjects;
    if (!Move) {
        Pack->Enumerate(
            [&](TObject* Key, TObject* Aux) { AddAuxObject(Key, Aux, AllowDuplicates); }, false);
        return;
    }
    // Declared before EmptySource and so destroyed after it: the source is cleared while its
    // ownership is still off. If both packs hold key K, this one refuses the second K, and the
    // source drops its entry without deleting the object.
    TOwnershipPause Pause(*Pack);
    struct TEmptySource {
        TObjectPack& Pack;
        ~TEmptySource()
        {
            try {
                Pack.Clear(); // frees nothing: ownership is paused
            } catch (...) {
                // Swallowed: clearing with ownership paused frees nothing, and a destructor cannot
                // report.
            }
        }
    } EmptySource{*Pack};
    Pack->Enumerate([&](TObject* Key, TObject* Aux) { AddAuxObject(Key, Aux, AllowDuplicates); },
                    false);
}

void TObjectPack::AddFromList(const std::vector<TObject*>& List, bool AllowDuplicates)
{
    for (TObject* Item : List)
        Add(Item, AllowDuplicates);
}

void TObjectPack::ObjectsToList(std::vector<TObject*>* L) const
{
    if (!L)
        return;
    L->clear();
    L->reserve(static_cast<std::size_t>(Count()));
    Enumerate([L](TObject* Key) { L->push_back(Key); }, false);
}

void TObjectPack::AuxObjectsToList(std::vector<TObject*>* L) const
{
    if (!L)
        return;
    L->clear();
    L->reserve(static_cast<std::size_t>(Count()));
    Enumerate([L](TObject*, TObject* Aux) { L->push_back(Aux); }, false);
}

bool TObjectPack::Equals(const TObjectPack* Pack) const
{
    if (!Pack || Pack->Count() != Count())
        return false;
    // Equal counts let A alone end the walk. Duplicates are compared in their stored order: K with
    // X then Y differs from K with Y then X.
    for (TPackNode A = FirstNode(), B = Pack->FirstNode(); A;
         A = NextNode(A), B = Pack->NextNode(B))
        if (NodeObject(A) != Pack->NodeObject(B) || A->Object != B->Object)
            return false;
    return true;
}

void TObjectPack::Enumerate(const TKeyProc& Proc, bool Reverse) const
{
    // Calling an empty std::function would throw, so an empty Proc does nothing. Proc must not
    // remove entries from this pack: the base refuses that with an exception during the walk.
    if (Proc)
        EnumerateNodes([&](const void* V, TObject*) { Proc(SlotObject(V)); }, Reverse);
}

void TObjectPack::Enumerate(const TKeyAuxProc& Proc, bool Reverse) const
{
    if (Proc)
        EnumerateNodes([&](const void* V, TObject* Aux) { Proc(SlotObject(V), Aux); }, Reverse);
}

} // namespace ovl
