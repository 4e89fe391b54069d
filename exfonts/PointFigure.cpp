/*
 * Stores one point as the whole body; derived figures such as the circle append their own fields
 * after it.
 */
#include "exfonts/PointFigure.h"

#include "exfonts/FigureStream.h"

namespace ovl {

TPointFigure::TPointFigure(TFigureKind Kind) : TExFontFigure(Kind) {}

void TPointFigure::SaveBody(TStream& S)
{
    WriteFigurePoint(S, FPos);
}

void TPointFigure::LoadBody(TStream& S, std::int32_t Version)
{
    FPos = ReadFigurePoint(S, Version);
}

} // namespace ovl
