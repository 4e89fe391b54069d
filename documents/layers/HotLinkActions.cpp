/*
 * Keeps the actions in one vector in registration order, and hot links search it by code. Each of
 * the two registering methods fills one kind of handler and leaves the other empty, which is how
 * THotLink::Execute tells them apart.
 */
#include "documents/layers/HotLinkActions.h"

#include "platform/rtl/Exception.h"

#include <algorithm>

namespace ovl {

void THotLinkActions::RegisterHotLinkAction(const std::string& Code, bool PassParameters,
                                            THotLinkHandler Handler)
{
    if (!Handler)
        throw Exception("Hot-link action without a handler");
    // Codes are not checked for duplicates: a second action of the same code is kept but stays
    // hidden behind the first.
    FActions.push_back({Code, PassParameters, std::move(Handler), nullptr});
}

void THotLinkActions::RegisterHotLinkAction(const std::string& Code, bool PassParameters,
                                            ComPtr<IDispatch> Handler)
{
    if (Handler == nullptr)
        throw Exception("Hot-link action without a handler");
    FActions.push_back({Code, PassParameters, {}, std::move(Handler)});
}

void THotLinkActions::UnregisterHotLinkAction(const std::string& Code)
{
    std::erase_if(FActions, [&](const THotLinkAction& A) { return A.Code == Code; });
}

const THotLinkAction* THotLinkActions::FindHotLinkAction(const std::string& Code) const
{
    auto It = std::find_if(FActions.begin(), FActions.end(),
                           [&](const THotLinkAction& A) { return A.Code == Code; });
    // The pointer leads into the vector, so it holds only until the next registration or removal.
    return It == FActions.end() ? nullptr : &*It;
}

ComPtr<IDispatch> THotLinkActions::ContainerTwin(TMapView* Container) const
{
    return FTwinSource && Container != nullptr ? FTwinSource(Container) : nullptr;
}

} // namespace ovl
