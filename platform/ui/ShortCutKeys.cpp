/*
 * Translates a shortcut value into a Qt key sequence. The low byte is looked up as a virtual key
 * code, and the shift, control and alt flags are then added as Qt modifiers. A code without a
 * match gives an empty sequence, whatever the flags.
 */
#include "platform/ui/ShortCutKeys.h"

namespace ovl {

namespace {

// Returns 0 for an unknown code, which the caller takes as "no key". Letters must be upper case:
// 'a' is 0x61 and would land in the keypad range as keypad 1.
int QtKeyOf(int vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk; // Qt uses the same codes for these
    // Consecutive codes map to consecutive function keys: 0x70 gives F1 and 0x87, 23 further on,
    // gives F24.
    if (vk >= 0x70 && vk <= 0x87)
        return Qt::Key_F1 + (vk - 0x70);
    // The keypad modifier keeps these digits apart from the main row: 0x65 becomes keypad 5, while
    // '5' stays a plain 5.
    if (vk >= 0x60 && vk <= 0x69)
        return static_cast<int>(Qt::KeypadModifier) | (Qt::Key_0 + (vk - 0x60));
    switch (vk) {
    case 0x08:
        return Qt::Key_Backspace;
    case 0x09:
        return Qt::Key_Tab;
    case 0x0D:
        return Qt::Key_Return;
    case 0x1B:
        return Qt::Key_Escape;
    case 0x20:
        return Qt::Key_Space;
    case 0x21:
        return Qt::Key_PageUp;
    case 0x22:
        return Qt::Key_PageDown;
    case 0x23:
        return Qt::Key_End;
    case 0x24:
        return Qt::Key_Home;
    case 0x25:
        return Qt::Key_Left;
    case 0x26:
        return Qt::Key_Up;
    case 0x27:
        return Qt::Key_Right;
    case 0x28:
        return Qt::Key_Down;
    case 0x2D:
        return Qt::Key_Insert;
    case 0x2E:
        return Qt::Key_Delete;
    case 0x6A:
        return static_cast<int>(Qt::KeypadModifier) | Qt::Key_Asterisk;
    case 0x6B:
        return static_cast<int>(Qt::KeypadModifier) | Qt::Key_Plus;
    case 0x6D:
        return static_cast<int>(Qt::KeypadModifier) | Qt::Key_Minus;
    case 0x6E:
        return static_cast<int>(Qt::KeypadModifier) | Qt::Key_Delete;
    case 0x6F:
        return static_cast<int>(Qt::KeypadModifier) | Qt::Key_Slash;
    case 0xBA:
        return Qt::Key_Semicolon;
    case 0xBB:
        return Qt::Key_Equal;
    case 0xBC:
        return Qt::Key_Comma;
    case 0xBD:
        return Qt::Key_Minus;
    case 0xBE:
        return Qt::Key_Period;
    case 0xBF:
        return Qt::Key_Slash;
    case 0xC0:
        return Qt::Key_QuoteLeft;
    case 0xDB:
        return Qt::Key_BracketLeft;
    case 0xDC:
        return Qt::Key_Backslash;
    case 0xDD:
        return Qt::Key_BracketRight;
    case 0xDE:
        return Qt::Key_Apostrophe;
    default:
        return 0;
    }
}

} // namespace

QKeySequence ShortCutToKeySequence(TShortCut shortCut)
{
    const int key = QtKeyOf(shortCut & 0xFF);
    if (key == 0)
        return {};
    int modifiers = 0;
    if (shortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt)
        modifiers |= Qt::AltModifier;
    // For scCtrl | 'O' the low byte gives Key_O and the flag adds ControlModifier, so the result
    // is Ctrl+O. A keypad modifier already in key survives the combination.
    return QKeySequence(key | modifiers);
}

} // namespace ovl
