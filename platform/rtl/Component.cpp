/*
 * Keeps a tree of owned components and a web of free-notification links, so that destroying one
 * object frees what it owns and tells those linked to it. Insertion and removal keep FComponents
 * and FOwner in step, and a link is made or cut at both ends. The destructor relies on both rules,
 * and the default Notification passes each event down the tree.
 */
#include "platform/rtl/Component.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SComponentIndex = "Индекс компонента вне границ: ";

void Erase(std::vector<TComponent*>& list, TComponent* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Whoever holds a link hears of the going first, then the owned go,
    // last first.
    while (!FFreeNotifies.empty()) {
        // The list is read afresh on each pass, because a handler may cut or add links while it
        // runs.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        Erase(other->FFreeNotifies, this);
        other->Notification(this, opRemove);
    }
    while (!FComponents.empty()) {
        TComponent* owned = FComponents.back();
        FComponents.pop_back();
        // With FOwner cleared, the destructor of the owned object skips its owner branch and does
        // not call back into this half-destroyed one.
        owned->FOwner = nullptr;
        delete owned;
    }
    if (FOwner) {
        TComponent* owner = FOwner;
        // Leaving the list first keeps the owner from passing the notification on to this object.
        owner->RemoveComponent(this);
        owner->Notification(this, opRemove);
    }
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw Exception(SComponentIndex + std::to_string(index));
    return FComponents[size_t(index)];
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* component : FComponents)
        if (AnsiSameText(component->FName, name))
            return component;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    if (!component || component->FOwner == this)
        return;
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
    // The newcomer is already listed, so the default handler passes opInsert to it too. A former
    // owner hears nothing.
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (!component || component->FOwner != this)
        return;
    Erase(FComponents, component);
    component->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    Link(component);
    component->Link(this);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    Unlink(component);
    component->Unlink(this);
}

void TComponent::Link(TComponent* component)
{
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
        FFreeNotifies.push_back(component);
}

void TComponent::Unlink(TComponent* component)
{
    Erase(FFreeNotifies, component);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // Walks a copy, since a handler that inserts or removes components would invalidate iterators
    // into FComponents.
    for (TComponent* owned : std::vector<TComponent*>(FComponents))
        owned->Notification(AComponent, Operation);
}

} // namespace ovl
