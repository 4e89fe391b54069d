/*
 * Tells which modifiers and mouse buttons are held, and translates Qt's flags and key codes into
 * shift states and virtual-key codes. The questions about single keys all end in IsKeyDown, which
 * reads the same two helpers as GetCurrentShiftState. Without an application object those helpers
 * report nothing held.
 */
#include "base/gui/KeyState.h"

#include <QGuiApplication>

#include <utility>

namespace ovl {

namespace {

// The two sources can differ: keyboardModifiers follows the events Qt has delivered, so it can
// miss a change made while another program had the keyboard, whereas queryKeyboardModifiers asks
// the system.
Qt::KeyboardModifiers Modifiers(bool async)
{
    if (!QGuiApplication::instance())
        return Qt::NoModifier;
    return async ? QGuiApplication::queryKeyboardModifiers() : QGuiApplication::keyboardModifiers();
}

// There is no second source for buttons, so the async argument of IsKeyDown makes no difference to
// them.
Qt::MouseButtons Buttons()
{
    return QGuiApplication::instance() ? QGuiApplication::mouseButtons() : Qt::NoButton;
}

} // namespace

bool IsKeyDown(int key, bool async)
{
    switch (key) {
    case VkShift:
        return Modifiers(async).testFlag(Qt::ShiftModifier);
    case VkControl:
        return Modifiers(async).testFlag(Qt::ControlModifier);
    case VkMenu:
        return Modifiers(async).testFlag(Qt::AltModifier);
    case VkLButton:
        return Buttons().testFlag(Qt::LeftButton);
    case VkRButton:
        return Buttons().testFlag(Qt::RightButton);
    case VkMButton:
        return Buttons().testFlag(Qt::MiddleButton);
    default:
        return false;
    }
}

bool IsCtrlDown(bool async)
{
    return IsKeyDown(VkControl, async);
}

bool IsShiftDown(bool async)
{
    return IsKeyDown(VkShift, async);
}

bool IsAltDown(bool async)
{
    return IsKeyDown(VkMenu, async);
}

// Flags are tested one by one and combined, so Shift with the left button gives ssShift | ssLeft.
// Modifiers and buttons outside the two tables, such as Meta, are dropped.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift = 0;
    const std::pair<Qt::KeyboardModifier, TShiftState> keys[] = {
        {Qt::ShiftModifier, ssShift}, {Qt::AltModifier, ssAlt}, {Qt::ControlModifier, ssCtrl}};
    for (const auto& [modifier, flag] : keys)
        if (modifiers & modifier)
            shift |= flag;
    const std::pair<Qt::MouseButton, TShiftState> mouse[] = {
        {Qt::LeftButton, ssLeft}, {Qt::RightButton, ssRight}, {Qt::MiddleButton, ssMiddle}};
    for (const auto& [button, flag] : mouse)
        if (buttons & button)
            shift |= flag;
    return shift;
}

TShiftState GetCurrentShiftState()
{
    return ShiftStateOf(Modifiers(false), Buttons());
}

// Ranges are handled by arithmetic and the rest by the table: F1 to F24 run on from 0x70, so F5
// gives 0x70 + 4 = 0x74.
int QtKeyToVirtualKey(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey; // Qt's codes of digits and letters are the ASCII ones, as are the virtual
                      // keys
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 0x08;
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, though it is the same physical key.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0x09;
    // Qt separates the main Return key from Enter on the keypad; both share one virtual-key code.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Shift:
        return VkShift;
    case Qt::Key_Control:
        return VkControl;
    case Qt::Key_Alt:
        return VkMenu;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    // Keys not listed, punctuation among them, end here, so callers must treat 0 as no key.
    default:
        return 0;
    }
}

} // namespace ovl
