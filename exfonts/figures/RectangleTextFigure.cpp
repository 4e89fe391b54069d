/*
 * Stores a text in a rectangle as a fixed part (corners, number, styles) that passes through the
 * figure record, followed by two strings of varying length and two bytes that came with later
 * versions.
 */
#include "exfonts/figures/RectangleTextFigure.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/FigureRecord.h"
#include "exfonts/figures/FigureStream.h"

namespace ovl {

namespace {

/// The first item version that stores the character set of a text.
constexpr std::int32_t FirstTextCharsetVersion = 4;
/// The first item version that stores the alignment of a text.
constexpr std::int32_t FirstTextAlignmentVersion = 14;

} // namespace

TRectangleTextFigure::TRectangleTextFigure(TFigureKind Kind) : TRectangleFigure(Kind) {}

void TRectangleTextFigure::SaveBody(TStream& S, TFigureRecord& R)
{
    Normalize();
    TRectangleFigure::SaveBody(S, R);
    R.PutInteger(FNumber);
    R.PutByte(FFontStyles);
    // The fixed part must reach S before the strings, which bypass R.
    R.WriteTo(S);
    WriteStreamString(S, FFontName);
    WriteStreamString(S, FFixText);
    R.PutByte(FFontCharset);
    R.PutByte(FTextAlignment);
}

std::size_t TRectangleTextFigure::FixedBodySize(std::int32_t Version) const
{
    // Counts only what LoadBody takes from R: 16 + 4 + 1 = 21 bytes now, 13 for version 9.
    return TRectangleFigure::FixedBodySize(Version) + 4 + 1;
}

void TRectangleTextFigure::LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version)
{
    TRectangleFigure::LoadBody(S, R, Version);
    FNumber = R.TakeInteger();
    FFontStyles = R.TakeByte();
    FFontName = ReadFigureString(S, "имя шрифта");
    FFixText = ReadFigureString(S, "текст");
    // Fields a record lacks keep their values: version 3 sets neither, version 13 only the
    // character set.
    if (Version >= FirstTextCharsetVersion)
        FFontCharset = ReadStreamByte(S);
    if (Version >= FirstTextAlignmentVersion)
        FTextAlignment = ReadStreamByte(S);
}

} // namespace ovl
