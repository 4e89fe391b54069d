/*
 * Passes each component removal on to a callback, after the base class has done its own handling
 * of the notification.
 */
#include "databases/linked/DatasetOwner.h"

namespace ovl {

TDatasetOwner::TDatasetOwner(std::function<void(TComponent*)> OnRemoved)
    : FOnRemoved(std::move(OnRemoved))
{
}

void TDatasetOwner::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && FOnRemoved)
        FOnRemoved(AComponent);
}

} // namespace ovl
