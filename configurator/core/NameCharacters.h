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
/// zero-width space, soft hyphen, direction marks...), but for a joiner
/// where a script needs it (Unicode's identifier rules: ZWNJ U+200C or ZWJ
/// U+200D after a virama, ZWNJ between letters that join, as in Persian;
/// ZWJ inside an emoji sequence). Positions count characters as a window
/// shows them: a byte of broken UTF-8 is one character.
TForbiddenCharacter FirstForbiddenCharacter(std::string_view name);

/// The refusal of `name` for its first forbidden character, in Russian:
/// `start` + `what` (the field, e.g. "Наименование " + "типа данных"), then
/// which character at which position and why; empty when it has none.
std::string ForbiddenCharacterRefusal(std::string_view start, std::string_view what,
                                      std::string_view name);

/// The refusal of `name` when one of its words mixes letters of different
/// alphabets (Latin "o" among Cyrillic letters: "Мoст"), which makes it look
/// like a word of one alphabet and so like another name (Unicode's
/// mixed-script detection). In Russian: `start` + `what`, the word, a letter
/// of each alphabet and the position of the first that differs; empty when
/// every word keeps to one alphabet (Chinese characters with kana or hangul
/// count as one).
std::string MixedScriptRefusal(std::string_view start, std::string_view what,
                               std::string_view name);

/// `name` as a one-line list shows it until it is mended: each character no
/// name may hold drawn where it stands, a control character by its picture
/// (a line feed as U+240A "␊", a tab as U+2409 "␉"), a line or paragraph
/// separator as U+2424 "␤", an invisible one by its code ("<U+200B>").
std::string OneLineName(std::string_view name);

/// `name` in Unicode's composed normal form (NFC): "й" as one character,
/// never "и" with a combining breve. The form every name is stored in.
std::string NfcName(std::string_view name);

/// `name` as it shows, for telling whether two names are the same: without
/// the characters that do not show (control and format characters,
/// separators, default-ignorable ones, but for the joiners a script
/// needs), in composed normal form (NFC), every kind of space as one space,
/// no spaces at the ends, in lower case. Two names with the same key look
/// alike in a list.
std::string ShownNameKey(std::string_view name);

} // namespace ovl
