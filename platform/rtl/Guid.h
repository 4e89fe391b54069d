#pragma once
// Globally unique identifiers with the 16-byte layout of stored formats and
// the "{8-4-4-4-12}" text form.

#include <array>
#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ovl {

/// A 128-bit identifier. Aggregate, so constants can be written as
/// `TGUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}}`.
/// Ordered field by field (D1, D2, D3, then D4 byte by byte).
struct TGUID {
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0;
    std::uint16_t D3 = 0;
    std::uint8_t D4[8] = {};

    /// The 16 stored bytes: D1, D2 and D3 little-endian, then D4 as is.
    std::array<std::uint8_t, 16> ToBytes() const;
    /// The identifier stored in `bytes` (the layout of ToBytes).
    static TGUID FromBytes(std::span<const std::uint8_t, 16> bytes);

    friend constexpr bool operator==(const TGUID&, const TGUID&) = default;
    friend constexpr std::strong_ordering operator<=>(const TGUID&, const TGUID&) = default;
};

/// The all-zero identifier.
inline constexpr TGUID GUID_NULL{};

/// Text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hex.
std::string GUIDToString(const TGUID& guid);
/// Reads the text form (hex digits of either case, braces required). Raises
/// EConvertError "'<text>' is not a valid GUID value" on anything else.
TGUID StringToGUID(std::string_view text);
/// StringToGUID that reports failure instead of raising; `guid` is left
/// untouched on failure.
bool TryStringToGUID(std::string_view text, TGUID& guid);
/// A new random identifier (version 4, RFC 4122 variant).
TGUID CreateGUID();

} // namespace ovl
