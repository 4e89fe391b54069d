/*
 * Turns Qt key codes into shortcut values and decides what such a value does in a complex edit.
 * ShortCutOfKey packs a virtual-key code and the modifier bits into one number; MapEditKey takes
 * that number apart and tests its cases in a fixed order, where the first match wins. The modifier
 * rule for steps sits in StepDirection, so that callers outside the map can share it. No state is
 * kept between calls.
 */
#include "controls/edits/EditKeys.h"

namespace ovl {

namespace {

TShortCut VirtualKeyOf(int qtKey)
{
    // Letters and digits have virtual-key codes equal to their ASCII codes, so an offset is
    // enough: Qt::Key_C gives 'A' + 2, which is 'C'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return TShortCut('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return TShortCut('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return TShortCut(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; the Shift itself arrives through the modifiers.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

bool IsPopupNavigationKey(TShortCut vk)
{
    switch (vk) {
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
        return true;
    default:
        return false;
    }
}

TEditKeyAction Step(TUpDownDirection d)
{
    return {ekStep, d, 0};
}

TEditKeyAction Jump(int kind)
{
    return {ekJump, uddUp, kind};
}

// The stepping keys of a single-line edit that may be typed in.
TEditKeyAction SteppingAction(TShortCut vk, TShortCut mods)
{
    // Alt combinations never step, but MapEditKey has compared the key with ButtonKey before this.
    if (mods & scAlt)
        return {};
    const bool ctrl = mods & scCtrl;
    const bool shift = mods & scShift;
    switch (vk) {
    case VK_UP:
    case VK_DOWN:
        return Step(StepDirection(vk == VK_UP, ctrl, shift, false));
    case VK_PRIOR:
    case VK_NEXT: {
        const bool up = vk == VK_PRIOR;
        // Ctrl is tested before Shift, so Ctrl+Shift+PageUp jumps to the maximum.
        if (ctrl)
            return Jump(up ? 0 : 1);
        if (shift)
            return Step(up ? uddUp : uddDown);
        return Step(up ? uddLargeUp : uddLargeDown);
    }
    case VK_HOME:
        // Plain Home stays with the text editor for moving the caret.
        return ctrl && !shift ? Jump(2) : TEditKeyAction{};
    default:
        return {};
    }
}

} // namespace

TShortCut ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    TShortCut vk = VirtualKeyOf(qtKey);
    // Modifiers are not added to an unknown key, so 0 stays an unambiguous "no key".
    if (vk == 0)
        return 0;
    if (modifiers & Qt::ShiftModifier)
        vk |= scShift;
    if (modifiers & Qt::ControlModifier)
        vk |= scCtrl;
    if (modifiers & Qt::AltModifier)
        vk |= scAlt;
    return vk;
}

TUpDownDirection StepDirection(bool up, bool ctrl, bool shift, bool preferShift)
{
    if (shift && (preferShift || !ctrl))
        return up ? uddSmallUp : uddSmallDown;
    if (ctrl)
        return up ? uddLargeUp : uddLargeDown;
    return up ? uddUp : uddDown;
}

TEditKeyAction MapEditKey(TShortCut key, const TEditKeyContext& c)
{
    const TShortCut vk = key & 0xFF;
    const TShortCut mods = key & (scShift | scCtrl | scAlt);
    if (c.PopupWithControl && IsPopupNavigationKey(vk))
        return {ekToPopup, uddUp, 0};
    // The whole value is compared, so Ctrl+F4 does not match VK_F4. A ButtonKey of 0 means none;
    // without that test an unknown key, also 0, would press the button.
    if ((key == VK_F4 || (c.ButtonKey != 0 && key == c.ButtonKey)) && c.CanEdit)
        return {ekButton, uddUp, 0};
    if (c.CanEdit && c.EditorEnabled && !c.Multiline) {
        TEditKeyAction step = SteppingAction(vk, mods);
        if (step.Kind != ekNone)
            return step;
    }
    if ((vk == VK_DELETE || vk == VK_BACK) && !(c.CanEdit && c.EditorEnabled))
        return {ekSwallow, uddUp, 0};
    return {};
}

} // namespace ovl
