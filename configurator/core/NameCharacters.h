#pragma once
// The characters no name of the configurator may hold, and names compared as
// they look: a name is read in a one-line list or tree, so a character that
// breaks the line or does not show at all would make one name look like two,
// or two names look like one.

#include <string>
#include <string_view>

namespace ovl {

/// The first character of a name that no name may hold.
struct TForbiddenCharacter {
    char32_t Character = 0; ///< the code point
    int Position = 0;       ///< counted in characters from 1; 0 when there is none
    /// Whether the name holds one.
    explicit operator bool() const { return Position > 0; }
};

/// The first character of `name` (UTF-8) that no name may hold: a control
/// character (Unicode category Cc: line feed, tab, ESC, DEL, NEL...), a line
/// or paragraph separator (Zl, Zp), or an invisible format character (Cf:
/// zero-width space, soft hyphen, direction marks...).
TForbiddenCharacter FirstForbiddenCharacter(std::string_view name);

/// The refusal of `name` for its first forbidden character, in Russian:
/// `start` + `what` (the field, e.g. "Наименование " + "типа данных"), then
/// which character at which position and why; empty when it has none.
std::string ForbiddenCharacterRefusal(std::string_view start, std::string_view what,
                                      std::string_view name);

/// `name` as it shows, for telling whether two names are the same: without
/// the characters that do not show (control and format characters,
/// separators, default-ignorable ones), every kind of space as one space,
/// no spaces at the ends, in lower case. Two names with the same key look
/// alike in a list.
std::string ShownNameKey(std::string_view name);

} // namespace ovl
