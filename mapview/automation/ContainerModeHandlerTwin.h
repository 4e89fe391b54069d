#pragma once
// The automation twin of a map view's interaction mode.

#include "base/automation/AutomationBase.h"
#include "controls/ContainerModes.h"
#include "typelibs/documents/ContainerIntf.h"

namespace ovl {

/// IContainerModeHandler over a mode handler that the view owns. The twin
/// never owns its handler; once the handler is gone every member answers
/// its neutral value (-1 for group and index) and succeeds.
class TCContainerModeHandler final : public TAutoImpl<TComAutoObject, IContainerModeHandler> {
public:
    /// AHandler: the mode (may be null), linked, not owned.
    explicit TCContainerModeHandler(TContainerModeHandler* AHandler);

    /// The mode, or null once it is gone. (The interface's Handler answers
    /// the client's events, hence the name.)
    TContainerModeHandler* ModeHandler() const { return FHandler.get(); }

    ComResult<std::int32_t> SubModeGroup() override;
    ComResult<std::int32_t> SubModeIndex() override;
    ComResult<void> GetModeDefinition(std::string& Caption, std::string& Description,
                                      std::string& Hint, std::int32_t& ImageIndex, bool& Enabled,
                                      std::int32_t& ShortCut) override;
    ComResult<std::int32_t> SubModeGroupNumber() override;
    ComResult<void> GetSubModeGroupDefinition(std::int32_t SubModeGroup, std::string& GroupName,
                                              std::int32_t& ItemNumber,
                                              std::int32_t& ImageIndex) override;
    ComResult<void> GetSubModeDefinition(std::int32_t SubModeGroup, std::int32_t SubModeIndex,
                                         std::string& Caption, std::int32_t& ImageIndex,
                                         bool& Enabled, std::int32_t& ShortCut) override;
    ComResult<bool> IsSubModeOwnerDraw() override;
    /// Draws through a canvas that borrows the handle's device context for
    /// the call; an unknown or dead handle fails.
    ComResult<void> DrawSubModeExample(std::int32_t SubModeGroup, std::int32_t SubModeIndex,
                                       std::int32_t DC, std::int32_t Left, std::int32_t Top,
                                       std::int32_t Right, std::int32_t Bottom) override;
    ComResult<bool> HasSubModes() override;
    ComResult<bool> IsActive() override;
    ComResult<std::string> IdString() override;
    ComResult<ComPtr<IContainerModeEvents>> Handler() override;

private:
    TTwinRef<TContainerModeHandler> FHandler{*this};
};

/// The mode's own twin, made on the first request.
ComPtr<IContainerModeHandler> Com(TContainerModeHandler& Handler);
/// The mode behind a twin of this program; null for a foreign object, for
/// null and once the mode is gone (an object test, not a query).
TContainerModeHandler* ModeHandlerOfIntf(const ComPtr<IContainerModeHandler>& Intf);

} // namespace ovl
