#include "exfonts/figures/ExFontFigure.h"

#include "exfonts/figures/FigureRecord.h"
#include "exfonts/figures/FigureStream.h"

namespace ovl {

namespace {

/// Bytes of the header after the kind byte: adjust colour, fixed colour, and
/// the pen width as a Single or, in old records, a byte.
std::size_t HeaderRestSize(std::int32_t Version)
{
    return Version >= FirstSinglePenWidthVersion ? 9 : 6;
}

} // namespace

TExFontFigure::TExFontFigure(TFigureKind Kind) : FFigureKind(Kind) {}

TExFontFigure::~TExFontFigure() = default;

void TExFontFigure::SaveToStream(TStream& S)
{
    TFigureRecord R;
    R.PutByte(FFigureKind);
    R.PutByte(FAdjustColor);
    R.PutInteger(FFixedColor);
    R.PutSingle(FPenWidth);
    SaveBody(S, R);
    R.WriteTo(S);
}

void TExFontFigure::LoadFromStream(TStream& S, std::int32_t Version)
{
    TFigureRecord R;
    R.ReadFrom(S, HeaderRestSize(Version) + FixedBodySize(Version));
    FAdjustColor = R.TakeByte();
    FFixedColor = R.TakeInteger();
    FPenWidth =
        Version >= FirstSinglePenWidthVersion ? R.TakeSingle() : static_cast<float>(R.TakeByte());
    LoadBody(S, R, Version);
}

} // namespace ovl
