/*
 * Moves a font header between its record and its stored bytes, one field at a time in a fixed
 * order that reader and writer must share. Reading accepts two layouts differing only in the width
 * of the slot number; writing produces just the wider one. The other functions convert the
 * fixed-size text fields and address single bits of the slot mask.
 */
#include "exfonts/fonts/ExFontCaps.h"

#include "base/streams/StreamHelpers.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Cp1251.h"

#include <algorithm>
#include <cstring>

namespace ovl {

namespace {

// The fields the two forms share, before SymbolNumber.
void ReadNamesAndDate(TStream& S, TExFontCaps& Caps)
{
    Caps.ExFontType = ReadStreamInteger(S);
    S.ReadBuffer(Caps.Description.data(), Caps.Description.size());
    S.ReadBuffer(Caps.Copyright.data(), Caps.Copyright.size());
    S.ReadBuffer(Caps.Author.data(), Caps.Author.size());
    Caps.IssueDate.Day = ReadStreamByte(S);
    Caps.IssueDate.Month = ReadStreamByte(S);
    // Low byte first: stored bytes E8 07 give 0x07E8, the year 2024.
    const std::uint8_t low = ReadStreamByte(S);
    const std::uint8_t high = ReadStreamByte(S);
    Caps.IssueDate.Year = static_cast<std::uint16_t>(low | (high << 8));
}

} // namespace

TExFontCaps ReadExFontCaps(TStream& S, std::int32_t Version)
{
    TExFontCaps caps;
    ReadNamesAndDate(S, caps);
    // A wrong Version here would shift the mask and Flag by three bytes.
    if (Version >= FirstCountedSlotsVersion)
        caps.SymbolNumber = ReadStreamInteger(S);
    else
        caps.SymbolNumber = ReadStreamByte(S);
    S.ReadBuffer(caps.SymbolMask_.data(), caps.SymbolMask_.size());
    caps.Flag = ReadStreamInteger(S);
    return caps;
}

void WriteExFontCaps(TStream& S, const TExFontCaps& Caps)
{
    WriteStreamInteger(S, Caps.ExFontType);
    S.WriteBuffer(Caps.Description.data(), Caps.Description.size());
    S.WriteBuffer(Caps.Copyright.data(), Caps.Copyright.size());
    S.WriteBuffer(Caps.Author.data(), Caps.Author.size());
    WriteStreamByte(S, Caps.IssueDate.Day);
    WriteStreamByte(S, Caps.IssueDate.Month);
    WriteStreamByte(S, static_cast<std::uint8_t>(Caps.IssueDate.Year & 0xFF));
    WriteStreamByte(S, static_cast<std::uint8_t>(Caps.IssueDate.Year >> 8));
    WriteStreamInteger(S, Caps.SymbolNumber);
    S.WriteBuffer(Caps.SymbolMask_.data(), Caps.SymbolMask_.size());
    WriteStreamInteger(S, Caps.Flag);
}

std::string ExFontCapsText(std::span<const char> Field)
{
    // A completely filled field has no NUL; the search then stops at its end and the whole field
    // is text.
    const auto end = std::find(Field.begin(), Field.end(), '\0');
    return Cp1251ToUtf8(
        std::string_view(Field.data(), static_cast<std::size_t>(end - Field.begin())));
}

void SetExFontCapsText(std::span<char> Field, const std::string& Text)
{
    const std::string bytes = Utf8ToCp1251(Text);
    // Clearing first keeps the tail of a longer former text from surviving behind a shorter one.
    std::fill(Field.begin(), Field.end(), '\0');
    std::memcpy(Field.data(), bytes.data(), std::min(bytes.size(), Field.size()));
}

bool SymbolMaskBit(const TExFontCaps& Caps, int Index)
{
    // Index 10 reads byte 1 and shifts it right by 2; Index is not range-checked here.
    return (Caps.SymbolMask_[static_cast<std::size_t>(Index / 8)] >> (Index % 8) & 1) != 0;
}

void SetSymbolMaskBit(TExFontCaps& Caps, int Index)
{
    // OR leaves the other seven bits alone and cannot clear one, so rebuilding a mask has to start
    // from zeros.
    Caps.SymbolMask_[static_cast<std::size_t>(Index / 8)] |=
        static_cast<std::uint8_t>(1U << (Index % 8));
}

} // namespace ovl
