#pragma once
// Texts of values as the property stream formats store or convert them: the
// XML number text, booleans and numbers read from text items, item names.

#include <string>
#include <string_view>

namespace ovl {

/// The XML number text of a double: the shortest text that reads back as the
/// same double, "." as separator, "E" before an exponent; "NaN", "INF" and
/// "-INF" for the special values.
std::string PropertyNumberText(double Value);
/// Reads a number text: optional sign, digits with an optional "." and an
/// optional exponent, or "NaN", "INF", "-INF" in any letter case; blanks
/// around are ignored. False, Value untouched, for anything else.
bool TryReadPropertyNumber(std::string_view Text, double& Value);
/// Reads a boolean text: "True" or "False" in any letter case, or a number
/// (0 false, any other true). False, Value untouched, for anything else.
bool TryReadPropertyBoolean(std::string_view Text, bool& Value);
/// True when Text holds only ASCII bytes, which read the same in UTF-8 and
/// in Windows-1251.
bool IsAsciiText(std::string_view Text);
/// The stored (Windows-1251) form of a UTF-8 name; plain ASCII needs no
/// conversion, so Buffer is used (and the result points into it) only for
/// other names.
std::string_view StoredName(std::string_view Name, std::string& Buffer);

} // namespace ovl
