#pragma once
// A Windows code page (single- or double-byte) of the texts in stored files,
// to and from UTF-8. Built from the system's converters once per code page
// object; converting then needs no locale and no system call.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

/// One Windows code page. Copyable value; converting is const and may run on
/// several threads at once.
class TCodePage {
public:
    /// The code page of Windows number `number` (874, 932, 936, 949, 950,
    /// 1250..1258 and the other ones the system converts); nullopt when the
    /// system has no converter for it.
    static std::optional<TCodePage> OfWindowsNumber(int number);
    /// Whether OfWindowsNumber(number) gives a code page; cheaper than it.
    static bool IsKnown(int number);

    /// The Windows number.
    int Number() const { return FNumber; }
    /// Whether characters may take two bytes (932, 936, 949, 950).
    bool DoubleByte() const { return !FPairs.empty(); }
    /// The UTF-8 text of `bytes`. A byte the code page leaves unassigned
    /// becomes the code point of the same value (so that every byte string
    /// survives a round trip); a broken pair becomes U+FFFD for its lead byte.
    std::string ToUtf8(std::string_view bytes) const;
    /// The code point of the character at `pos` of `bytes`, moving `pos`
    /// past it (one or two bytes); `pos` must be inside `bytes`.
    char32_t Next(std::string_view bytes, std::size_t& pos) const;
    /// Appends the bytes of code point `c` to `out`; false, appending
    /// nothing, when the code page has no such character.
    bool Append(std::string& out, char32_t c) const;

private:
    TCodePage() = default;

    int FNumber = 0;
    /// The code point of each single byte; 0 marks the lead byte of a pair.
    std::vector<char32_t> FSingle;
    /// The code points of the pairs by (lead << 8 | trail); 0 where none.
    std::vector<char32_t> FPairs;
    /// Every character the code page has, sorted by code point, with its
    /// bytes (one, or two as lead << 8 | trail).
    std::vector<std::pair<char32_t, unsigned>> FBytes;
};

} // namespace ovl
