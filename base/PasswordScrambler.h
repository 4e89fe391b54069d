#pragma once
// Reversible scrambling of stored passwords. It only keeps a password from
// being read at a glance in a file: the key is fixed for the program, so this
// is obfuscation, not encryption.

#include <string>
#include <string_view>

namespace ovl {

/// The scrambled form of `s` (UTF-8). Each character is taken as its
/// Windows-1251 byte, so Latin and Cyrillic text survive; a character the
/// code page lacks becomes '?'. The result holds one character per byte of
/// the scrambled Windows-1251 form, so a file that stores it in Windows-1251
/// keeps exactly those bytes. Same number of characters as the code-page form.
std::string ScrambleString(std::string_view s);

/// Inverse of ScrambleString: UnscrambleString(ScrambleString(s)) == s for every
/// text made of Windows-1251 characters, the empty text included.
std::string UnscrambleString(std::string_view s);

} // namespace ovl
