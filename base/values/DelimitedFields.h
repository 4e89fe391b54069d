#pragma once
// Fields of a text separated by one delimiter character, numbered from 0.
// The delimiter is an ASCII character, so UTF-8 text is never split inside a
// character.

#include <string>
#include <string_view>

namespace ovl {

/// Number of Delimiter characters + 1 (1 for an empty text).
int GetFieldCount(std::string_view Text, char Delimiter);
/// Cuts Text before its Count-th delimiter when it has more than Count
/// fields, or appends delimiters until it has Count; Count <= 0 leaves Text
/// as it is.
void SetFieldCount(std::string& Text, int Count, char Delimiter);
/// Field Index of Text; empty when Text has fewer fields or Index < 0.
std::string GetDelimitedField(std::string_view Text, int Index, char Delimiter);
/// Replaces field Index with Value, first appending delimiters when Text has
/// fewer fields; a negative Index changes nothing.
void SetDelimitedField(std::string& Text, int Index, std::string_view Value, char Delimiter);

} // namespace ovl
