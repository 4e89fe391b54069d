#pragma once
// The automation interfaces of the map view's type library. An automation
// client that supplies an interaction mode of its own implements
// IContainerModeEvents; the view calls its members from the GUI thread.
// Booleans travel as WordBool (-1 for true), texts as UTF-8 strings, shift
// states as the bits ssShift 1, ssAlt 2, ssCtrl 4, ssLeft 8, ssRight 16,
// ssMiddle 32, ssDouble 64, buttons as 0 left, 1 right, 2 middle. Window
// messages do not exist on this platform: WndProc is never called.

#include "platform/automation/ComResult.h"
#include "platform/automation/Unknown.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A Boolean of an automation call: -1 true, 0 false.
using WordBool = std::int16_t;

/// The hooks of a client's interaction mode, in the order of the type
/// library; a failing result is shown to the user as a failed action.
class IContainerModeEvents : public IUnknown {
public:
    static constexpr TGUID IID{
        0x60040019, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;

    virtual ComResult<void> Activate() = 0;
    virtual ComResult<void> Deactivate() = 0;
    /// PopupMenu: always 0 here (the menu's address does not cross).
    virtual ComResult<void> BeforeMenuPopup(std::int32_t X, std::int32_t Y, std::intptr_t PopupMenu,
                                            WordBool& Handled) = 0;
    virtual ComResult<void> AfterMenuPopup() = 0;
    /// The strings come in empty; the numbers come in as the caller has them.
    virtual ComResult<void> GetModeDefinition(std::string& Caption, std::string& Description,
                                              std::string& Hint, std::int32_t& ImageIndex,
                                              WordBool& Enabled, std::int32_t& ShortCut) = 0;
    virtual ComResult<void> GetSubModeGroupNumber(std::int32_t& Number) = 0;
    virtual ComResult<void> GetSubModeGroupDefinition(std::int32_t SubModeGroup,
                                                      std::string& GroupName,
                                                      std::int32_t& ItemNumber) = 0;
    virtual ComResult<void> GetSubModeDefinition(std::int32_t SubModeGroup,
                                                 std::int32_t SubModeIndex, std::string& Caption,
                                                 std::int32_t& ImageIndex, WordBool& Enabled,
                                                 std::int32_t& ShortCut) = 0;
    virtual ComResult<void> IsSubModeOwnerDraw(WordBool& Value) = 0;
    /// DC: a handle of the process's handle table, alive for the call.
    virtual ComResult<void> DrawSubModeExample(std::int32_t SubModeGroup, std::int32_t SubModeIndex,
                                               std::int32_t DC, std::int32_t Left, std::int32_t Top,
                                               std::int32_t Right, std::int32_t Bottom) = 0;
    virtual ComResult<void> Idle() = 0;
    /// Never called here (there are no window messages).
    virtual ComResult<void> WndProc(std::uint32_t Msg, std::int32_t WParam, std::int32_t LParam,
                                    std::int32_t& Result, WordBool& Handled) = 0;
    virtual ComResult<void> RecreateWindow() = 0;
    /// Cursor: a cursor index as 16 bits.
    virtual ComResult<void> GetCursor(std::int32_t X, std::int32_t Y, std::uint16_t& Cursor) = 0;
    virtual ComResult<void> MouseDown(std::int32_t Button, std::uint16_t Shift, std::int32_t X,
                                      std::int32_t Y, WordBool& Handled) = 0;
    virtual ComResult<void> MouseUp(std::int32_t Button, std::uint16_t Shift, std::int32_t X,
                                    std::int32_t Y, WordBool& Handled) = 0;
    virtual ComResult<void> MouseMove(std::uint16_t Shift, std::int32_t X, std::int32_t Y) = 0;
    /// X, Y: screen pixels.
    virtual ComResult<void> MouseWheel(std::uint16_t Shift, std::int32_t X, std::int32_t Y,
                                       WordBool Down, WordBool& Handled) = 0;
    virtual ComResult<void> MouseEnter() = 0;
    virtual ComResult<void> MouseLeave() = 0;
    /// Key: a virtual-key code; 0 takes the key.
    virtual ComResult<void> KeyDown(std::uint16_t& Key, std::uint16_t Shift) = 0;
    virtual ComResult<void> KeyUp(std::uint16_t& Key, std::uint16_t Shift) = 0;
    /// Key: the character code.
    virtual ComResult<void> KeyPress(std::uint16_t& Key) = 0;
    /// Flat coordinates.
    virtual ComResult<void> DoTracking(double PrevX, double PrevY, double& CurX, double& CurY) = 0;
    virtual ComResult<void> DoTrackedPos(double& X, double& Y, WordBool& Continue) = 0;
    virtual ComResult<void> Navigate() = 0;
    virtual ComResult<void> BeforeContentDraw() = 0;
    virtual ComResult<void> AfterContentDraw() = 0;
    virtual ComResult<void> AfterPaint() = 0;
    virtual ComResult<void> BeforePaint() = 0;
};

} // namespace ovl
