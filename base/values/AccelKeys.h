#pragma once
// Accelerator keys that work whichever keyboard layout, Russian or US, is
// active: a caption whose hot key is a Cyrillic letter also answers the
// Latin key at the same place.

#include <string_view>

namespace ovl {

/// The hot key of a caption: the character after a single "&" ("&&" is a
/// literal ampersand); 0 when the caption has none.
char32_t CaptionHotKey(std::string_view caption);

/// The lower-case Latin character on the key of a Cyrillic letter in the
/// standard Russian and US layouts (either case of the letter); 0 when the
/// character is not in the table.
char32_t CyrillicKeyToLatin(char32_t ch);

/// Whether the character `charCode` triggers the hot key of `caption`: the
/// same character ignoring case, or the Latin key of a Cyrillic hot key. A
/// Latin hot key does not answer a Cyrillic letter.
bool IsAccelAnyLayout(char32_t charCode, std::string_view caption);

} // namespace ovl
