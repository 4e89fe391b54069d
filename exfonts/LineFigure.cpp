/*
 * Stores the figure's body as the points of FPos in array order, without a count, so writer and
 * reader must agree on their number.
 */
#include "exfonts/LineFigure.h"

#include "exfonts/FigureStream.h"

namespace ovl {

TLineFigure::TLineFigure(TFigureKind Kind) : TExFontFigure(Kind) {}

void TLineFigure::SaveBody(TStream& S)
{
    for (const TSinglePoint& p : FPos)
        WriteFigurePoint(S, p);
}

void TLineFigure::LoadBody(TStream& S, std::int32_t Version)
{
    for (TSinglePoint& p : FPos)
        p = ReadFigurePoint(S, Version);
}

} // namespace ovl
