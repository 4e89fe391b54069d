#include "base/PasswordScrambler.h"

#include "platform/rtl/Cp1251.h"

#include <array>
#include <cstdint>

namespace ovl {

namespace {

// Fixed for the program: files written with other values cannot be read back.
constexpr std::array<std::uint8_t, 8> kScrambleKey{0x5A, 0x3C, 0xA7, 0x19, 0xE2, 0x6B, 0xD4, 0x81};
constexpr std::uint8_t kScrambleOffset = 0x47;

// Positions count from 1; position i uses key entry i mod 8.
std::uint8_t KeyAt(std::size_t index0)
{
    return kScrambleKey[(index0 + 1) % kScrambleKey.size()];
}

} // namespace

std::string ScrambleString(std::string_view s)
{
    std::string bytes = Utf8ToCp1251(s);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        bytes[i] = static_cast<char>(static_cast<std::uint8_t>((b ^ KeyAt(i)) + kScrambleOffset));
    }
    return Cp1251ToUtf8(bytes);
}

std::string UnscrambleString(std::string_view s)
{
    std::string bytes = Utf8ToCp1251(s);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        bytes[i] = static_cast<char>(static_cast<std::uint8_t>(c - kScrambleOffset) ^ KeyAt(i));
    }
    return Cp1251ToUtf8(bytes);
}

} // namespace ovl
