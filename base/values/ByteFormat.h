#pragma once
// Texts of byte counts and lines of a hex viewer.

#include <cstdint>
#include <string>

namespace ovl {

struct TFormatSettings;

/// Units of FormatByteSize, for the powers of 1024 from 0 to 5.
inline constexpr const char* SByteSizeUnits[] = {"б", "Кб", "Мб", "Гб", "Тб", "Пб"};

/// Options of FormatHexDumpLine; a set is an or of them.
enum TBinaryViewerOption : unsigned {
    bvoShowAddress = 1u << 0,    ///< the line starts with its offset
    bvoShowAsText = 1u << 1,     ///< the bytes follow as characters
    bvoCtrlCharAsDots = 1u << 2, ///< bytes below 32 show as "."
};
using TBinaryViewerOptions = unsigned;

/// Size in the largest unit of 1024 it reaches ("Пб" from 1024^5 on) with
/// Decimals decimals and the decimal separator of `fs`: "1,5 Кб";
/// a negative Size gets a leading "-".
std::string FormatByteSize(int Decimals, std::int64_t Size, const TFormatSettings& fs);

/// One line of a hex viewer over the bytes Data[0 .. min(BytesPerLine - 1,
/// LastIndex)]: each byte as two upper-case hex digits and a blank, padded
/// to the width of a full line (less its last blank); with bvoShowAddress
/// the Offset in hex first (4 digits when TotalSize < 65536, else 8) and two
/// blanks; with bvoShowAsText two blanks and the bytes as characters (the
/// byte value as a code point). Empty when no byte is shown.
std::string FormatHexDumpLine(std::int64_t Offset, std::int64_t TotalSize, int BytesPerLine,
                              const std::uint8_t* Data, int LastIndex,
                              TBinaryViewerOptions Options);

} // namespace ovl
