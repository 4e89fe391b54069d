/*
 * Turns a byte count into a scaled text with a unit, and a run of bytes into one line of a hex
 * viewer. Both functions build their result from the arguments alone.
 */
#include "base/values/ByteFormat.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Utf8.h"

namespace ovl {

std::string FormatByteSize(int Decimals, std::int64_t Size, const TFormatSettings& fs)
{
    // Negating in unsigned arithmetic also covers the smallest int64, whose magnitude has no
    // signed form.
    const std::uint64_t magnitude =
        Size < 0 ? 0 - static_cast<std::uint64_t>(Size) : static_cast<std::uint64_t>(Size);
    int unit = 0;
    long double scale = 1;
    // The unit is chosen before rounding, so 1048575 with no decimals shows as 1024 of the second
    // unit.
    while (unit < 5 && magnitude >= scale * 1024) {
        scale *= 1024;
        ++unit;
    }
    const std::string text =
        Format(fs, "%1.*f %s", Decimals, static_cast<long double>(magnitude) / scale,
               SByteSizeUnits[unit]);
    return Size < 0 ? "-" + text : text;
}

std::string FormatHexDumpLine(std::int64_t Offset, std::int64_t TotalSize, int BytesPerLine,
                              const std::uint8_t* Data, int LastIndex, TBinaryViewerOptions Options)
{
    std::string hex, chars;
    for (int i = 0; i < BytesPerLine && i <= LastIndex; ++i) {
        hex += IntToHex(Data[i], 2) + " ";
        if (Data[i] < 32 && (Options & bvoCtrlCharAsDots))
            chars += '.';
        else
            AppendUtf8(chars, Data[i]);
    }
    if (hex.empty())
        return {};
    const std::size_t width = static_cast<std::size_t>(BytesPerLine) * 3;
    // Each byte takes three characters, so padding a short last line keeps its text column
    // aligned. Bytes were shown, so width is at least 3.
    hex.resize(width, ' ');
    hex.resize(width - 1);
    std::string line;
    if (Options & bvoShowAddress)
        line = IntToHex(Offset, TotalSize < 65536 ? 4 : 8) + "  ";
    line += hex;
    if (Options & bvoShowAsText)
        line += "  " + chars;
    return line;
}

} // namespace ovl
