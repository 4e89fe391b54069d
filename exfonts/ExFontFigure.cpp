/*
 * Writes and reads the fields common to figure records, then hands the stream to the virtual body
 * methods of the derived class.
 */
#include "exfonts/ExFontFigure.h"

#include "base/StreamHelpers.h"
#include "exfonts/FigureStream.h"

namespace ovl {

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
    // Reading starts after the kind byte, which LoadFigureFromStream has already consumed to
    // choose the class.
    FAdjustColor = ReadStreamByte(S);
    FFixedColor = ReadStreamInteger(S);
    FPenWidth = Version >= FirstSinglePenWidthVersion ? ReadStreamSingle(S)
                                                      : static_cast<float>(ReadStreamByte(S));
    LoadBody(S, Version);
}

} // namespace ovl
