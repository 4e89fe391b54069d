#include "exfonts/ExFontFigure.h"

#include "base/StreamHelpers.h"

namespace ovl {

namespace {

/// The first item version that stores the pen width as a Single.
constexpr std::int32_t FirstSinglePenWidthVersion = 7;

} // namespace

TExFontFigure::TExFontFigure(TFigureKind Kind) : FFigureKind(Kind) {}

TExFontFigure::~TExFontFigure() = default;

void TExFontFigure::SaveToStream(TStream& S)
{
    WriteStreamByte(S, FFigureKind);
    WriteStreamByte(S, FAdjustColor);
    WriteStreamInteger(S, FFixedColor);
    WriteStreamSingle(S, FPenWidth);
    SaveBody(S);
}

void TExFontFigure::LoadFromStream(TStream& S, std::int32_t Version)
{
    FAdjustColor = ReadStreamByte(S);
    FFixedColor = ReadStreamInteger(S);
    FPenWidth = Version >= FirstSinglePenWidthVersion ? ReadStreamSingle(S)
                                                      : static_cast<float>(ReadStreamByte(S));
    LoadBody(S, Version);
}

} // namespace ovl
