#pragma once
// Enumerations and shortcut values shared by the complex edits and the
// controls built on them.

#include "platform/rtl/ShortCut.h"
#include "platform/ui/ControlTypes.h"

#include <cstdint>

namespace ovl {

/// Why OnModify fired.
enum TModifyReason {
    mrExit,    ///< the focus left the edit
    mrEnter,   ///< Enter pressed or a list row chosen
    mrUpDown,  ///< a step, the button or the popup changed the text
    mrTimeout, ///< the modify timer ran out
    mrManual   ///< a program set the value through a notifying setter
};

/// What Enter does in a complex edit.
enum TModifyByReturn {
    mbrNone,               ///< Enter goes to the form only
    mbrDisableDialogEnter, ///< Enter commits and is swallowed
    mbrEnableDialogEnter   ///< Enter commits and then goes to the form
};

/// The six stepping directions.
enum TUpDownDirection { uddUp, uddDown, uddLargeUp, uddLargeDown, uddSmallUp, uddSmallDown };

/// Horizontal alignment of the text.

/// Scroll bars of a multi-line edit.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

/// Virtual-key codes the edits handle.
inline constexpr TShortCut VK_BACK = 0x08;
inline constexpr TShortCut VK_TAB = 0x09;
inline constexpr TShortCut VK_RETURN = 0x0D;
inline constexpr TShortCut VK_ESCAPE = 0x1B;
inline constexpr TShortCut VK_SPACE = 0x20;
inline constexpr TShortCut VK_PRIOR = 0x21;
inline constexpr TShortCut VK_NEXT = 0x22;
inline constexpr TShortCut VK_END = 0x23;
inline constexpr TShortCut VK_HOME = 0x24;
inline constexpr TShortCut VK_LEFT = 0x25;
inline constexpr TShortCut VK_UP = 0x26;
inline constexpr TShortCut VK_RIGHT = 0x27;
inline constexpr TShortCut VK_DOWN = 0x28;
inline constexpr TShortCut VK_INSERT = 0x2D;
inline constexpr TShortCut VK_DELETE = 0x2E;
inline constexpr TShortCut VK_F1 = 0x70;
inline constexpr TShortCut VK_F4 = 0x73;

/// Alt+Down, the default extra key of the drop-down button (32808).
inline constexpr TShortCut DefaultButtonKey = scAlt | VK_DOWN;

} // namespace ovl
