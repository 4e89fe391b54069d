#pragma once
// The header record of an extended font and its two stored forms.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ovl {

class TStream;

/// The date a font was issued, as stored.
struct TExFontIssueDate {
    std::uint8_t Day = 0;
    std::uint8_t Month = 0;
    std::uint16_t Year = 0;
};

/// The header of a font: its type, names, date, the last used slot and the
/// slot mask. A plain record; texts are the stored Windows-1251 bytes,
/// NUL-padded (ExFontCapsText reads them, SetExFontCapsText writes them).
struct TExFontCaps {
    /// 1 point symbols, 2 line types, 4 fills.
    std::int32_t ExFontType = 0;
    /// The font's name, under which it is installed and looked up.
    std::array<char, 128> Description{};
    std::array<char, 32> Copyright{};
    std::array<char, 64> Author{};
    TExFontIssueDate IssueDate;
    /// The highest index of a slot that holds an item, 0 when none does.
    std::int32_t SymbolNumber = 0;
    /// Bit i (byte i / 8, bit i % 8) set when slot i (below 256) holds an item.
    std::array<std::uint8_t, 32> SymbolMask_{};
    /// The load state: 0 header read, 1 items loaded, 2 unreadable.
    std::int32_t Flag = 0;
};

/// The bytes of the caps on file from version 3 on, and before it.
inline constexpr int ExFontCapsSize = 272;
inline constexpr int OldExFontCapsSize = 269;
/// The first file version with the 272-byte caps and counted slots.
inline constexpr std::int32_t FirstCountedSlotsVersion = 3;

/// Reads the caps of a file of `Version`: 272 bytes from version 3 on, else
/// the 269-byte form with a one-byte SymbolNumber. Raises EReadError when the
/// stream ends first.
TExFontCaps ReadExFontCaps(TStream& S, std::int32_t Version);
/// Writes the 272-byte form.
void WriteExFontCaps(TStream& S, const TExFontCaps& Caps);

/// The text of a NUL-padded Windows-1251 field, as UTF-8.
std::string ExFontCapsText(std::span<const char> Field);
/// Fills the field with `Text` (UTF-8) in Windows-1251, cut to the field's
/// size and NUL-padded.
void SetExFontCapsText(std::span<char> Field, const std::string& Text);

/// Whether bit `Index` (0 to 255) of the slot mask is set.
bool SymbolMaskBit(const TExFontCaps& Caps, int Index);
/// Sets bit `Index` (0 to 255) of the slot mask.
void SetSymbolMaskBit(TExFontCaps& Caps, int Index);

} // namespace ovl
