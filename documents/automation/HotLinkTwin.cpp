/*
 * Lets automation clients read, change and run a layer's hot link. Com finds or makes the twin,
 * which keeps a link to the hot link and a plain pointer to the actions that Execute needs.
 * InstallHotLinkTwinSource serves the opposite direction: it gives the actions a function that
 * turns a map view into its twin.
 */
#include "documents/automation/HotLinkTwin.h"

#include "documents/layers/HotLink.h"
#include "documents/layers/HotLinkActions.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "mapview/view/CustomContainer.h"

namespace ovl {

TCHotLink::TCHotLink(THotLink* AHotLink, const THotLinkActions& Actions) : FActions(&Actions)
{
    FHotLink.Attach(AHotLink, false);
}

ComPtr<IHotLink> Com(THotLink& HotLink, const THotLinkActions& Actions)
{
    // Only the first twin linked to the hot link is considered, and it is reused when it answers
    // to IHotLink. A reused twin keeps the Actions it was made with; the argument counts only when
    // a new twin is created below.
    if (TTwinLink* link = HotLink.ComSlot().First()) {
        if (ComPtr<IHotLink> twin = ComPtr<IUnknown>(link->Twin()).As<IHotLink>())
            return twin;
    }
    return ComPtr<IHotLink>(CreateComObject<TCHotLink>(&HotLink, Actions));
}

void InstallHotLinkTwinSource(THotLinkActions& Actions)
{
    Actions.SetContainerTwinSource([](TMapView* Container) {
        TCustomContainer* view = TCustomContainer::Of(Container);
        // A map view with no TCustomContainer behind it gets a null twin.
        return view != nullptr ? ComPtr<IDispatch>(Com(*view)) : ComPtr<IDispatch>();
    });
}

ComResult<bool> TCHotLink::Enabled()
{
    return FHotLink.Call(false, [](auto& h) { return h.Enabled(); });
}

ComResult<void> TCHotLink::SetEnabled(bool Value)
{
    return FHotLink.Do([&](auto& h) { h.SetEnabled(Value); });
}

ComResult<std::string> TCHotLink::Attr()
{
    return FHotLink.Call(std::string(), [](auto& h) { return h.Attr(); });
}

ComResult<void> TCHotLink::SetAttr(const std::string& Value)
{
    return FHotLink.Do([&](auto& h) { h.SetAttr(Value); });
}

ComResult<std::string> TCHotLink::DefaultCode()
{
    return FHotLink.Call(std::string(), [](auto& h) { return h.DefaultCode(); });
}

ComResult<void> TCHotLink::SetDefaultCode(const std::string& Value)
{
    return FHotLink.Do([&](auto& h) { h.SetDefaultCode(Value); });
}

ComResult<std::string> TCHotLink::Parameters()
{
    return FHotLink.Call(std::string(), [](auto& h) { return h.Parameters(); });
}

ComResult<void> TCHotLink::SetParameters(const std::string& Value)
{
    return FHotLink.Do([&](auto& h) { h.SetParameters(Value); });
}

ComResult<void> TCHotLink::Execute(const ComPtr<ICustomContainer>& Container,
                                   const std::string& AttrValue)
{
    return FHotLink.Do([&](auto& h) {
        // When Container does not lead to a view, nothing runs and the call still does not report
        // an error.
        if (TCustomContainer* View = ContainerOfIntf(Container))
            h.Execute(*FActions, View, AttrValue, nullptr, nullptr);
    });
}

ComResult<std::int32_t> TCHotLink::DefID()
{
    return FHotLink.Call(std::int32_t{0}, [](auto& h) { return std::int32_t{h.DefID()}; });
}

ComResult<void> TCHotLink::SetDefID(std::int32_t Value)
{
    return FHotLink.Do([&](auto& h) { h.SetDefID(Value); });
}

} // namespace ovl
