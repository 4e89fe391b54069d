#pragma once
// An interaction mode whose behaviour an automation client supplies: each
// hook of the mode goes to the client's IContainerModeEvents. A failing
// client call is shown to the user as a failed action, and the view goes
// on (E_NOTIMPL is no failure: the client leaves that hook alone); without
// a client every hook does nothing.

#include "controls/ContainerModes.h"
#include "platform/automation/Unknown.h"
#include "typelibs/core/ContainsIntf.h"

namespace ovl {

class TContainerModeCOM : public TContainerModeHandler {
public:
    using TContainerModeHandler::TContainerModeHandler;

    /// The class reference that names client modes.
    static const TContainerModeClass& Class();

    /// The client (may be null).
    const ComPtr<IContainerModeEvents>& Handler() const { return FHandler; }
    void SetHandler(ComPtr<IContainerModeEvents> value) { FHandler = std::move(value); }

    void Activate() override;
    void Deactivate() override;
    /// The popup menu goes to the client as 0: no address crosses to it.
    void BeforeMenuPopup(int x, int y, TBarPopupMenu* popupMenu, TBarContainerItem* localItems,
                         bool& handled) override;
    void AfterMenuPopup() override;
    /// The strings go in empty, the other values as the caller has them;
    /// the shortcut comes back cut to 16 bits.
    void GetModeDefinition(std::string& caption, std::string& description, std::string& hint,
                           TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    /// 0 without a client.
    int GetSubModeGroupNumber() override;
    /// The client gives the name and the count; imageIndex stays as it is.
    void GetSubModeGroupDefinition(int subModeGroup, std::string& groupName, int& itemNumber,
                                   TImageIndex& imageIndex) override;
    void GetSubModeDefinition(int subModeGroup, int subModeIndex, std::string& caption,
                              TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    /// False without a client.
    bool IsSubModeOwnerDraw() override;
    /// The client draws through a handle of the canvas's device context.
    void DrawSubModeExample(int subModeGroup, int subModeIndex, TCanvas& canvas,
                            TRect& rect) override;
    void Idle() override;
    void RecreateWindow() override;
    /// The client's cursor (the shift state is not passed); 0 without one.
    int GetCursor(TShiftState shift, int x, int y) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool& handled) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y, bool& handled) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseWheel(TShiftState shift, TPoint mousePos, bool down, bool& handled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyUp(int& key, TShiftState shift) override;
    /// A character beyond 16 bits stays unless the client changes it.
    void KeyPress(char32_t& key) override;
    /// The previous position goes by value, the current one may change.
    void DoTracking(TFlatPoint& previousPos, TFlatPoint& currentPos) override;
    void DoTrackedPos(TFlatPoint& pos, bool& continueTracking) override;
    void Navigate() override;
    void BeforeContentDraw() override;
    void AfterContentDraw() override;
    void AfterPaint() override;
    void BeforePaint() override;

private:
    using TButtonHook = ComResult<void> (IContainerModeEvents::*)(std::int32_t, std::uint16_t,
                                                                  std::int32_t, std::int32_t,
                                                                  WordBool&);
    /// Runs call on the client unless there is none; a failure is shown.
    template <class F> void Forward(F call);
    /// A press or release through hook.
    void ForwardButton(TButtonHook hook, TMouseButton button, TShiftState shift, int x, int y,
                       bool& handled);

    ComPtr<IContainerModeEvents> FHandler;
};

} // namespace ovl
