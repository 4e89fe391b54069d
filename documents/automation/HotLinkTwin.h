#pragma once
// The automation twin of a vector layer's hot link.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/HotLinkIntf.h"

namespace ovl {

class THotLink;
class THotLinkActions;

/// IHotLink over a hot link it does not own; once the hot link is gone,
/// getters answer neutral values and setters and Execute do nothing.
class TCHotLink final : public TAutoImpl<TComAutoObject, IHotLink> {
public:
    /// AHotLink: the hot link (may be nullptr). Actions: the actions
    /// Execute runs (not owned, must outlive the twin).
    TCHotLink(THotLink* AHotLink, const THotLinkActions& Actions);
    /// The hot link, or nullptr once it is gone.
    THotLink* HotLink() const { return FHotLink.get(); }

    ComResult<bool> Enabled() override;
    ComResult<void> SetEnabled(bool Value) override;
    ComResult<std::string> Attr() override;
    ComResult<void> SetAttr(const std::string& Value) override;
    ComResult<std::string> DefaultCode() override;
    ComResult<void> SetDefaultCode(const std::string& Value) override;
    ComResult<std::string> Parameters() override;
    ComResult<void> SetParameters(const std::string& Value) override;
    ComResult<void> Execute(const ComPtr<ICustomContainer>& Container,
                            const std::string& AttrValue) override;
    ComResult<std::int32_t> DefID() override;
    ComResult<void> SetDefID(std::int32_t Value) override;

private:
    TTwinRef<THotLink> FHotLink{*this};
    const THotLinkActions* FActions;
};

/// The hot link's twin, made on the first request; Actions as above.
ComPtr<IHotLink> Com(THotLink& HotLink, const THotLinkActions& Actions);

/// Lets the automation actions of Actions get the map views' twins.
void InstallHotLinkTwinSource(THotLinkActions& Actions);

} // namespace ovl
