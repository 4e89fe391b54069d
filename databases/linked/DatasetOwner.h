#pragma once
// The component that hears when a dataset made from a linked dataset goes,
// so that the linked dataset forgets it.

#include "platform/rtl/Component.h"

#include <functional>

namespace ovl {

/// Receives the free notification of every dataset component a linked
/// dataset made and passes each removal on.
class TDatasetOwner : public TComponent {
public:
    /// OnRemoved hears each component that goes.
    explicit TDatasetOwner(std::function<void(TComponent*)> OnRemoved);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::function<void(TComponent*)> FOnRemoved;
};

} // namespace ovl
