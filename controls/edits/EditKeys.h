#pragma once
// The keyboard map of the complex edits: which keys step the value, jump to a
// bound, press the drop-down button or go to the open popup. Pure functions,
// so that the map can be checked without a window.

#include "controls/edits/ComplexEditTypes.h"

#include <qnamespace.h>

namespace ovl {

/// The shortcut value of a Qt key with its modifiers (virtual-key code plus
/// scShift, scCtrl, scAlt); 0 for a key that has no virtual-key code here.
TShortCut ShortCutOfKey(int qtKey, Qt::KeyboardModifiers modifiers);

/// What a key-down does in a complex edit.
enum TEditKeyActionKind {
    ekNone,    ///< not handled here: the key goes on to the text editor
    ekToPopup, ///< sent on to the control of the open popup
    ekButton,  ///< presses the drop-down button
    ekStep,    ///< steps the value in Direction
    ekJump,    ///< JumpToValue(JumpKind): 0 maximum, 1 minimum, 2 zero
    ekSwallow  ///< consumed without effect
};

struct TEditKeyAction {
    TEditKeyActionKind Kind = ekNone;
    TUpDownDirection Direction = uddUp;
    int JumpKind = 0;

    friend bool operator==(const TEditKeyAction&, const TEditKeyAction&) = default;
};

/// The state of the edit that decides the map.
struct TEditKeyContext {
    bool PopupWithControl = false; ///< a popup with a control is shown
    bool CanEdit = true;           ///< enabled and not read-only
    bool EditorEnabled = true;     ///< typing allowed
    bool Multiline = false;
    TShortCut ButtonKey = DefaultButtonKey;
};

/// The action of key (a TShortCut value) in context. Enter and Escape are
/// left to the edit (ekNone).
TEditKeyAction MapEditKey(TShortCut key, const TEditKeyContext& context);

/// The stepping direction of a click on an arrow or a wheel notch: up or down,
/// made large with Ctrl or small with Shift; preferShift gives Shift the
/// precedence when both are held (the wheel), else Ctrl wins (the arrows).
TUpDownDirection StepDirection(bool up, bool ctrl, bool shift, bool preferShift);

} // namespace ovl
