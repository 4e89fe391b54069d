/*
 * Keeps the two-way tie between an owner and its components: the constructor registers with the
 * owner, and the destructor deletes the children before leaving that owner's list.
 */
#include "platform/ui/BarComponent.h"

#include <algorithm>

namespace ovl {

TBarComponent::TBarComponent(TBarComponent* owner) : FOwner(owner)
{
    if (FOwner)
        FOwner->FComponents.push_back(this);
}

TBarComponent::~TBarComponent()
{
    DestroyComponents();
    if (FOwner) {
        auto& siblings = FOwner->FComponents;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TBarComponent::DestroyComponents()
{
    // Each destructor takes itself out of the list.
    while (!FComponents.empty())
        delete FComponents.back();
}

} // namespace ovl
