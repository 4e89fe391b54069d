/*
 * Reads and writes the small parts of figure records: points, rectangles, 16-bit numbers and
 * strings. The item version picks the stored form of points and rectangles when reading, while
 * points are written only as Singles. String and list counts pass CheckCountFits before memory is
 * set aside for them, so a damaged count ends in EExFontReadError.
 */
#include "exfonts/figures/FigureStream.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/fonts/ExFontReadError.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

const char* const SCountNegative = "%s: неверное число %d";
const char* const SCountTooLarge = "%s: %d по %d байт не умещаются в оставшиеся %d байт";
const char* const SStringTooLong = "%s: длина строки %d больше предельной %d";

} // namespace

void WriteFigurePoint(TStream& S, TSinglePoint P)
{
    WriteStreamSingle(S, P.x);
    WriteStreamSingle(S, P.y);
}

TSinglePoint ReadFigurePoint(TStream& S, std::int32_t Version)
{
    // Old points are two 16-bit integers, 4 bytes in all; later ones are two Singles, 8 bytes.
    // FigurePointSize must stay in step with this.
    if (Version <= LastInt16CoordinateVersion) {
        const std::int16_t x = ReadFigureInt16(S);
        const std::int16_t y = ReadFigureInt16(S);
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    const float x = ReadStreamSingle(S);
    const float y = ReadStreamSingle(S);
    return {x, y};
}

std::int64_t FigurePointSize(std::int32_t Version)
{
    return Version <= LastInt16CoordinateVersion ? 4 : 8;
}

void WriteFigureInt16(TStream& S, std::int16_t Value)
{
    WriteStreamWord(S, static_cast<std::uint16_t>(Value));
}

TSingleRect ReadFigureRect(TStream& S, std::int32_t Version)
{
    TSingleRect r;
    float* const sides[] = {&r.Left, &r.Top, &r.Right, &r.Bottom};
    for (float* side : sides) {
        *side = Version >= FirstSingleRectVersion ? ReadStreamSingle(S)
                                                  : static_cast<float>(ReadStreamInteger(S));
    }
    return r;
}

std::int16_t ReadFigureInt16(TStream& S)
{
    // The cast brings the sign back: the word 65535 becomes -1.
    return static_cast<std::int16_t>(ReadStreamWord(S));
}

void CheckCountFits(TStream& S, std::int64_t Count, std::int64_t UnitSize, std::string_view What)
{
    if (Count < 0)
        throw EExFontReadError(Format(SCountNegative, What, Count));
    const std::int64_t left = S.Size() - S.Position();
    // Dividing what is left avoids the overflow that Count * UnitSize could have. With 10 bytes
    // left and units of 4, 10 / 4 = 2, so 2 units pass and 3 are refused.
    if (UnitSize > 0 && Count > left / UnitSize)
        throw EExFontReadError(Format(SCountTooLarge, What, Count, UnitSize, left));
}

std::string ReadFigureString(TStream& S, std::string_view What)
{
    const std::int32_t count = ReadStreamInteger(S);
    if (count > MaxStreamStringLength)
        throw EExFontReadError(SStreamReadError,
                               Format(SStringTooLong, What, count, MaxStreamStringLength));
    CheckCountFits(S, count, 1, What);
    // The bytes of WriteStreamString's form after the count just read.
    std::string bytes(static_cast<std::size_t>(count), '\0');
    S.ReadBuffer(bytes.data(), count);
    // The count was in Cp1251 bytes; the UTF-8 result can be longer, as a Cyrillic letter takes
    // two bytes there.
    return Cp1251ToUtf8(bytes);
}

void WriteFigureStrings(TStream& S, const std::vector<std::string>& Strings)
{
    WriteStreamInteger(S, static_cast<std::int32_t>(Strings.size()));
    for (const std::string& text : Strings)
        WriteStreamString(S, text);
}

std::vector<std::string> ReadFigureStrings(TStream& S, std::string_view What)
{
    const std::int32_t count = ReadStreamInteger(S);
    // Each string takes at least the 4 bytes of its own count, so this unit size refuses
    // impossible lists and bounds the reserve below.
    CheckCountFits(S, count, 4, What);
    std::vector<std::string> strings;
    strings.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        strings.push_back(ReadFigureString(S, What));
    return strings;
}

} // namespace ovl
