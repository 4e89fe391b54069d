#pragma once
// Explicit Windows-1251 (Cyrillic "ANSI") and UTF-16 conversions of UTF-8
// text. Used at the bytes of stored formats, never through the locale.

#include <string>
#include <string_view>

namespace ovl {

/// The byte written for a character the code page lacks.
inline constexpr char kCp1251Replacement = '?';

/// Code point of one Windows-1251 byte. 0x98, unassigned in the code page,
/// maps to U+0098 so that every byte string survives a round trip.
char32_t Cp1251ToCodePoint(unsigned char byte);
/// Windows-1251 byte of a code point, or kCp1251Replacement when the code
/// page has no such character.
char CodePointToCp1251(char32_t c);

/// Windows-1251 bytes of UTF-8 `text`. Characters outside the code page and
/// each byte of a malformed UTF-8 sequence become '?'.
std::string Utf8ToCp1251(std::string_view text);
/// UTF-8 text of Windows-1251 `bytes`; never fails.
std::string Cp1251ToUtf8(std::string_view bytes);

/// UTF-16 form of UTF-8 `text`; each byte of a malformed sequence becomes
/// U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
/// UTF-8 form of UTF-16 `text`; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace ovl
