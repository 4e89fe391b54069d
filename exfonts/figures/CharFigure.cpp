#include "exfonts/figures/CharFigure.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/FigureRecord.h"
#include "exfonts/figures/FigureStream.h"
#include "platform/rtl/Cp1251.h"

namespace ovl {

namespace {

/// The first item version that stores the character as a UTF-16 code unit.
constexpr std::int32_t FirstWideSymbolVersion = 15;
/// The first item version that stores the character set of text figures.
constexpr std::int32_t FirstCharsetVersion = 4;

/// The code unit of a one-byte character of an old font. A Cyrillic font's
/// byte is a Windows-1251 letter; the bytes of symbol and other fonts are
/// kept as code units, as those fonts were drawn by byte.
char16_t DecodeOldSymbol(std::uint8_t Byte, std::uint8_t Charset)
{
    if (Charset == CyrillicCharset)
        return static_cast<char16_t>(Cp1251ToCodePoint(Byte));
    return Byte;
}

} // namespace

TCharFigure::TCharFigure(TFigureKind Kind) : TPointFigure(Kind) {}

void TCharFigure::SaveBody(TStream& S, TFigureRecord& R)
{
    TPointFigure::SaveBody(S, R);
    R.PutWord(FSymbol);
    R.PutInteger(FSize);
    R.PutByte(FFontStyles);
    R.WriteTo(S);
    WriteStreamString(S, FFontName);
    R.PutByte(FFontCharset);
}

std::size_t TCharFigure::FixedBodySize(std::int32_t Version) const
{
    const std::size_t symbol = Version >= FirstWideSymbolVersion ? 2 : 1;
    return TPointFigure::FixedBodySize(Version) + symbol + 4 + 1;
}

void TCharFigure::LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version)
{
    TPointFigure::LoadBody(S, R, Version);
    const bool wide = Version >= FirstWideSymbolVersion;
    const std::uint16_t symbol = wide ? R.TakeWord() : R.TakeByte();
    FSize = R.TakeInteger();
    FFontStyles = R.TakeByte();
    FFontName = ReadFigureString(S, "имя шрифта");
    if (Version >= FirstCharsetVersion)
        FFontCharset = ReadStreamByte(S);
    FSymbol = wide ? symbol : DecodeOldSymbol(static_cast<std::uint8_t>(symbol), FFontCharset);
}

} // namespace ovl
