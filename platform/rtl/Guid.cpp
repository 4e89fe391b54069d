/*
 * Converts GUIDs between their fields, a 16-byte form and braced text, and creates random ones.
 * The byte form stores D1, D2 and D3 little-endian and D4 in order, while the text writes each
 * number from its highest digit, so the two orders differ for the first three fields. CreateGUID
 * fills bytes at random, goes through FromBytes and then fixes the marker bits.
 */
#include "platform/rtl/Guid.h"

#include "platform/rtl/Exception.h"

#include <random>

namespace ovl {

namespace {

// 32 hex digits, 4 dashes and 2 braces.
constexpr std::size_t kGuidTextLength = 38;

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads `digits` hex digits at `pos`, advancing it.
bool ReadHex(std::string_view text, std::size_t& pos, int digits, std::uint32_t& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        // No bounds check: the caller must have verified the text length. On failure `pos` and
        // `value` are left part-way.
        const int v = HexValue(text[pos++]);
        if (v < 0)
            return false;
        value = (value << 4) | static_cast<std::uint32_t>(v);
    }
    return true;
}

void AppendHex(std::string& out, std::uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Goes from the highest digit down, keeping leading zeros: 0x2B with 4 digits uses shifts 12,
    // 8, 4, 0 and gives "002B".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

} // namespace

std::array<std::uint8_t, 16> TGUID::ToBytes() const
{
    std::array<std::uint8_t, 16> bytes{};
    // Lowest byte first: D1 of 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(D1 >> (8 * i));
    bytes[4] = static_cast<std::uint8_t>(D2);
    bytes[5] = static_cast<std::uint8_t>(D2 >> 8);
    bytes[6] = static_cast<std::uint8_t>(D3);
    bytes[7] = static_cast<std::uint8_t>(D3 >> 8);
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = D4[i];
    return bytes;
}

TGUID TGUID::FromBytes(std::span<const std::uint8_t, 16> bytes)
{
    TGUID guid;
    guid.D1 = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
              static_cast<std::uint32_t>(bytes[2]) << 16 |
              static_cast<std::uint32_t>(bytes[3]) << 24;
    guid.D2 = static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8);
    guid.D3 = static_cast<std::uint16_t>(bytes[6] | bytes[7] << 8);
    for (int i = 0; i < 8; ++i)
        guid.D4[i] = bytes[8 + i];
    return guid;
}

std::string GUIDToString(const TGUID& guid)
{
    std::string out;
    out.reserve(kGuidTextLength);
    out += '{';
    AppendHex(out, guid.D1, 8);
    out += '-';
    AppendHex(out, guid.D2, 4);
    out += '-';
    AppendHex(out, guid.D3, 4);
    out += '-';
    AppendHex(out, guid.D4[0], 2);
    AppendHex(out, guid.D4[1], 2);
    out += '-';
    for (int i = 2; i < 8; ++i)
        AppendHex(out, guid.D4[i], 2);
    out += '}';
    return out;
}

bool TryStringToGUID(std::string_view text, TGUID& guid)
{
    // The length is tested first, which makes the fixed indexes here and the reads below valid.
    // Dashes follow groups of 8, 4, 4 and 4 digits that start after the brace: 9, 14, 19, 24.
    if (text.size() != kGuidTextLength || text.front() != '{' || text.back() != '}' ||
        text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-')
        return false;
    TGUID result;
    std::uint32_t value = 0;
    std::size_t pos = 1;
    if (!ReadHex(text, pos, 8, value))
        return false;
    result.D1 = value;
    // Steps over the dash already checked above.
    ++pos;
    if (!ReadHex(text, pos, 4, value))
        return false;
    result.D2 = static_cast<std::uint16_t>(value);
    ++pos;
    if (!ReadHex(text, pos, 4, value))
        return false;
    result.D3 = static_cast<std::uint16_t>(value);
    ++pos;
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            ++pos; // the last dash
        if (!ReadHex(text, pos, 2, value))
            return false;
        result.D4[i] = static_cast<std::uint8_t>(value);
    }
    // Assigned only once everything has parsed, so `guid` is unchanged on failure.
    guid = result;
    return true;
}

TGUID StringToGUID(std::string_view text)
{
    TGUID guid;
    if (!TryStringToGUID(text, guid))
        throw EConvertError("'" + std::string(text) + "' is not a valid GUID value");
    return guid;
}

TGUID CreateGUID()
{
    std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // Each draw supplies 32 bits, hence four bytes per step.
        const std::uint32_t r = source();
        for (std::size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
    }
    TGUID guid = TGUID::FromBytes(bytes);
    // Sets the version to 4 (random), so the third text group starts with "4".
    guid.D3 = static_cast<std::uint16_t>((guid.D3 & 0x0FFF) | 0x4000);
    // Sets the top two bits to 10, the standard variant, so the fourth group starts with 8, 9, A
    // or B.
    guid.D4[0] = static_cast<std::uint8_t>((guid.D4[0] & 0x3F) | 0x80);
    return guid;
}

} // namespace ovl
