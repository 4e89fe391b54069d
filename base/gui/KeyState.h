#pragma once
// The keys and mouse buttons held, as the application sees them: "now" is the
// modifiers Qt reads from the system at the moment of the call, "the current
// message" the modifiers of the input event being handled.

#include "base/values/ShiftState.h"

#include <Qt>

namespace ovl {

/// Virtual-key codes of the keys and buttons whose state can be read.
inline constexpr int VkLButton = 0x01;
inline constexpr int VkRButton = 0x02;
inline constexpr int VkMButton = 0x04;
inline constexpr int VkShift = 0x10;
inline constexpr int VkControl = 0x11;
inline constexpr int VkMenu = 0x12;

/// Whether the key (a virtual-key code above) is held: read from the system
/// now when async, else as of the input event being handled. Other keys
/// answer false: the system tells the state of modifiers and buttons only.
bool IsKeyDown(int key, bool async);
/// IsKeyDown of Ctrl, Shift and Alt.
bool IsCtrlDown(bool async);
bool IsShiftDown(bool async);
bool IsAltDown(bool async);
/// Shift, Alt and Ctrl of the input event being handled with the mouse
/// buttons held (ssShift ... ssMiddle; never ssDouble).
TShiftState GetCurrentShiftState();
/// The shift state of Qt's modifiers and buttons (never ssDouble).
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
/// The virtual-key code of a Qt key (Qt::Key); 0 for keys without one.
int QtKeyToVirtualKey(int qtKey);

} // namespace ovl
