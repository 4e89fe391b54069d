// Interaction modes that automation clients supply.

#include "mapview/modes/ContainerModeCOM.h"
#include "mapview/view/CustomContainer.h"

namespace ovl {

std::unique_ptr<TContainerModeCOM>
TCustomContainer::CreateModeCOM(const ComPtr<IContainerModeEvents>& Value)
{
    if (!Value)
        return nullptr;
    // The caller owns the new mode; it is bound to this view but not passed to RegisterMode here.
    auto mode = std::make_unique<TContainerModeCOM>(TContainerModeCOM::Class(), this, nullptr);
    mode->SetHandler(Value);
    return mode;
}

TContainerModeCOM* TCustomContainer::RegisterModeCOM(const ComPtr<IContainerModeEvents>& Value)
{
    std::unique_ptr<TContainerModeCOM> mode = CreateModeCOM(Value);
    if (!mode)
        return nullptr;
    // Taken before the move, which leaves mode null. The returned pointer carries no ownership.
    TContainerModeCOM* registered = mode.get();
    RegisterMode(std::move(mode));
    return registered;
}

} // namespace ovl
