/*
 * Stores a figure of variable length as a point count followed by the points.
 */
#include "exfonts/PolyLineFigure.h"

#include "base/StreamHelpers.h"
#include "exfonts/FigureStream.h"

#include <algorithm>

namespace ovl {

TPolyLineFigure::TPolyLineFigure(TFigureKind Kind) : TExFontFigure(Kind) {}

void TPolyLineFigure::SetPointCount(int Value)
{
    // A negative count empties the list.
    FPoints.resize(static_cast<std::size_t>(std::max(Value, 0)));
}

void TPolyLineFigure::SaveBody(TStream& S)
{
    WriteStreamInteger(S, PointCount());
    for (const TSinglePoint& p : FPoints)
        WriteFigurePoint(S, p);
}

void TPolyLineFigure::LoadBody(TStream& S, std::int32_t Version)
{
    const std::int32_t count = ReadStreamInteger(S);
    // A count too large for the stream is rejected before memory is allocated for it.
    CheckCountFits(S, count, FigurePointSize(Version), "число точек");
    TSinglePointDynArray points(static_cast<std::size_t>(count));
    for (TSinglePoint& p : points)
        p = ReadFigurePoint(S, Version);
    // Replaced only after every point was read, so a failed load keeps the old points.
    FPoints = std::move(points);
}

} // namespace ovl
