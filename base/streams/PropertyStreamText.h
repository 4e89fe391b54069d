#pragma once
// Texts of values as the property stream formats store or convert them: the
// XML number text, booleans and numbers read from text items, item names.

#include "platform/rtl/Cp1251.h"

#include <cstdint>
#include <cstring>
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
inline bool IsAsciiText(std::string_view Text)
{
    // Eight bytes at a time: names are checked once per item.
    const std::size_t N = Text.size();
    std::uint64_t High = 0;
    const auto Add = [&](std::size_t At) {
        std::uint64_t Word;
        std::memcpy(&Word, Text.data() + At, 8);
        High |= Word;
    };
    if (N >= 8) {
        for (std::size_t I = 0; I + 8 < N; I += 8)
            Add(I);
        // The last bytes as one word overlapping the ones looked at.
        Add(N - 8);
    } else {
        for (char C : Text)
            High |= static_cast<unsigned char>(C);
    }
    return (High & 0x8080808080808080ull) == 0;
}

/// The stored (Windows-1251) form of a UTF-8 name; plain ASCII needs no
/// conversion, so Buffer is used (and the result points into it) only for
/// other names.
inline std::string_view StoredName(std::string_view Name, std::string& Buffer)
{
    if (IsAsciiText(Name))
        return Name;
    Buffer = Utf8ToCp1251(Name);
    return Buffer;
}

} // namespace ovl
