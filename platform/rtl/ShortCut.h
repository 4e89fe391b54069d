#pragma once
// Keyboard shortcuts as the stored forms and menus know them: a virtual-key
// code in the low byte plus modifier bits, and the English key-name texts
// ("Ctrl+S", "Shift+F5") that menus show and settings hold.

#include <cstdint>
#include <string>

namespace ovl {

/// A keyboard shortcut: the virtual-key code in the low byte plus the
/// modifier bits below; 0 is no shortcut.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

/// The text of a shortcut: the modifiers "Shift+", "Ctrl+", "Alt+" in that
/// order, then the key's name ("A", "F5", "Enter", "PgDn", "Num 5", ";").
/// Empty for 0 and for a key code without a name.
std::string ShortCutToText(TShortCut shortCut);

/// The shortcut a text names: modifier prefixes in any order and letter case,
/// then a key name as ShortCutToText writes it (compared without regard to
/// case). 0 for an empty text or one that names no key.
TShortCut TextToShortCut(const std::string& text);

} // namespace ovl
