#pragma once
// The list recorders of TUndoManager. Included by UndoManager.h; not for
// direct use.
//
// Each undo of a list record records its opposite, so that undo and redo
// alternate. The list must outlive every record that refers to it.

#include "figures/UndoBlock.h"
#include "figures/UndoManager.h"

#include <algorithm>
#include <cstring>

namespace ovl {

template <class T>
void TUndoManager::RememberListInserted(std::vector<T*>* List, std::int32_t Index,
                                        bool AutoFreeObject, const TUndoCaption& UndoCaption)
{
    if (!List || !GetEnabled())
        return;
    CheckListIndex(List->size(), Index);
    // The buffers of the small records stand for their fields in the memory
    // estimate; the fields themselves live in the restore methods.
    AddUndoItem(udtBuffer, TBytes(sizeof(void*) + 8), UndoCaption,
                [this, List, Index, AutoFreeObject](TUndoItem&) {
                    CheckListIndex(List->size(), Index);
                    RememberListDeleting(List, Index, AutoFreeObject, TUndoCaption());
                    List->erase(List->begin() + Index);
                });
}

template <class T>
void TUndoManager::RememberListDeleting(std::vector<T*>* List, std::int32_t Index,
                                        bool AutoFreeObject, const TUndoCaption& UndoCaption)
{
    if (!List || !GetEnabled())
        return;
    CheckListIndex(List->size(), Index);
    T* Object = (*List)[Index];
    std::function<void(TUndoItem&)> Free;
    if (AutoFreeObject)
        Free = [Object](TUndoItem&) { delete Object; };
    AddUndoItem(
        udtBuffer, TBytes(2 * sizeof(void*) + 8), UndoCaption,
        [this, List, Index, Object, AutoFreeObject](TUndoItem& Item) {
            CheckListIndex(List->size() + 1, Index); // the end is a place too
            List->insert(List->begin() + Index, Object);
            Item.FreeMethod = nullptr; // the list holds it again
            RememberListInserted(List, Index, AutoFreeObject, TUndoCaption());
        },
        std::move(Free));
}

template <class T>
void TUndoManager::RememberListExchanging(std::vector<T*>* List, std::int32_t Index1,
                                          std::int32_t Index2, const TUndoCaption& UndoCaption)
{
    if (!List || !GetEnabled())
        return;
    AddUndoItem(udtBuffer, TBytes(sizeof(void*) + 8), UndoCaption,
                [this, List, Index1, Index2](TUndoItem&) {
                    CheckListIndex(List->size(), Index1);
                    CheckListIndex(List->size(), Index2);
                    std::swap((*List)[Index1], (*List)[Index2]);
                    RememberListExchanging(List, Index1, Index2, TUndoCaption());
                });
}

template <class T>
void TUndoManager::RememberListMoving(std::vector<T*>* List, std::int32_t FromIndex,
                                      std::int32_t ToIndex, const TUndoCaption& UndoCaption)
{
    if (!List || !GetEnabled())
        return;
    AddUndoItem(udtBuffer, TBytes(sizeof(void*) + 8), UndoCaption,
                [this, List, FromIndex, ToIndex](TUndoItem&) {
                    CheckListIndex(List->size(), FromIndex);
                    CheckListIndex(List->size(), ToIndex);
                    T* Object = (*List)[ToIndex];
                    List->erase(List->begin() + ToIndex);
                    List->insert(List->begin() + FromIndex, Object);
                    RememberListMoving(List, ToIndex, FromIndex, TUndoCaption());
                });
}

template <class T>
void TUndoManager::RememberListClearing(std::vector<T*>* List, bool AutoFreeObjects,
                                        const TUndoCaption& UndoCaption)
{
    if (!List || !GetEnabled())
        return;
    // The buffer is the record's own copy of the entries.
    TBytes Entries(List->size() * sizeof(T*));
    if (!Entries.empty())
        std::memcpy(Entries.data(), List->data(), Entries.size());
    auto Decode = [](const TBytes& Bytes) {
        std::vector<T*> Result(Bytes.size() / sizeof(T*));
        if (!Result.empty())
            std::memcpy(Result.data(), Bytes.data(), Result.size() * sizeof(T*));
        return Result;
    };
    std::function<void(TUndoItem&)> Free;
    if (AutoFreeObjects)
        Free = [Decode](TUndoItem& Item) {
            for (T* Object : Decode(Item.Buffer))
                delete Object;
        };
    AddUndoItem(
        udtBuffer, std::move(Entries), UndoCaption,
        [this, List, AutoFreeObjects, Decode](TUndoItem& Item) {
            Item.FreeMethod = nullptr; // the list holds them again
            RememberListFilled(List, AutoFreeObjects);
            *List = Decode(Item.Buffer);
        },
        std::move(Free));
}

// The opposite of a clearing record: restoring it records the entries again
// and clears the list.
template <class T>
void TUndoManager::RememberListFilled(std::vector<T*>* List, bool AutoFreeObjects)
{
    if (!GetEnabled())
        return;
    AddUndoItem(udtBuffer, TBytes(sizeof(void*) + 4), TUndoCaption(),
                [this, List, AutoFreeObjects](TUndoItem&) {
                    RememberListClearing(List, AutoFreeObjects, TUndoCaption());
                    List->clear();
                });
}

} // namespace ovl
