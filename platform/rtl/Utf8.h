#pragma once
// Low-level UTF-8 stepping shared by the text units of the runtime.

#include <cstddef>
#include <string>
#include <string_view>

namespace ovl {

/// Reads one code point of `text` starting at byte `pos` and advances `pos`
/// past it. Returns false for a malformed sequence (overlong form, surrogate,
/// value above U+10FFFF, truncated or stray continuation byte): then exactly
/// one byte is consumed and `cp` holds that byte's value. `pos` must be below
/// `text.size()`.
bool NextUtf8CodePoint(std::string_view text, std::size_t& pos, char32_t& cp);

/// Appends the UTF-8 form of `cp` to `out`; values that are not Unicode scalar
/// values (surrogates, above U+10FFFF) are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

/// Bytes of the UTF-8 form of the Unicode scalar value `cp` (1 to 4).
inline std::size_t Utf8Length(char32_t cp)
{
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}
/// Writes the UTF-8 form of the Unicode scalar value `cp` at `at`, which has
/// room for Utf8Length(cp) bytes, and returns the byte after it.
char* WriteUtf8(char* at, char32_t cp);

/// Whether `cp` is a control character (C0, DEL or C1): one a line of text
/// cannot show, such as a line feed or a tab.
inline bool IsControlCodePoint(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

} // namespace ovl
