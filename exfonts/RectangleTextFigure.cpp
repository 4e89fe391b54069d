#include "exfonts/RectangleTextFigure.h"

#include "base/StreamHelpers.h"
#include "exfonts/FigureStream.h"

namespace ovl {

namespace {

/// The first item version that stores the character set of a text.
constexpr std::int32_t FirstTextCharsetVersion = 4;
/// The first item version that stores the alignment of a text.
constexpr std::int32_t FirstTextAlignmentVersion = 14;

} // namespace

TRectangleTextFigure::TRectangleTextFigure(TFigureKind Kind) : TRectangleFigure(Kind) {}

void TRectangleTextFigure::SaveBody(TStream& S)
{
    Normalize();
    TRectangleFigure::SaveBody(S);
    WriteStreamInteger(S, FNumber);
    WriteStreamByte(S, FFontStyles);
    WriteStreamString(S, FFontName);
    WriteStreamString(S, FFixText);
    WriteStreamByte(S, FFontCharset);
    WriteStreamByte(S, FTextAlignment);
}

void TRectangleTextFigure::LoadBody(TStream& S, std::int32_t Version)
{
    TRectangleFigure::LoadBody(S, Version);
    FNumber = ReadStreamInteger(S);
    FFontStyles = ReadStreamByte(S);
    FFontName = ReadFigureString(S, "имя шрифта");
    FFixText = ReadFigureString(S, "текст");
    if (Version >= FirstTextCharsetVersion)
        FFontCharset = ReadStreamByte(S);
    if (Version >= FirstTextAlignmentVersion)
        FTextAlignment = ReadStreamByte(S);
}

} // namespace ovl
