#pragma once
// Case folding of one byte that touches only the ASCII letters, for the units
// of this folder that parse or compare text independently of any locale.

namespace ovl {

/// `c` with a-z turned into A-Z; every other byte is kept.
constexpr char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

/// `c` with A-Z turned into a-z; every other byte is kept.
constexpr char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

} // namespace ovl
