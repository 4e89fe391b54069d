/*
 * Stores a circle as the base point followed by its radius, an order that saving and loading must
 * share. Old versions hold the radius as a signed 16-bit word, so 0xFFFF reads as -1.
 */
#include "exfonts/CircleFigure.h"

#include "base/StreamHelpers.h"
#include "exfonts/FigureStream.h"

namespace ovl {

TCircleFigure::TCircleFigure(TFigureKind Kind) : TPointFigure(Kind) {}

void TCircleFigure::SaveBody(TStream& S)
{
    TPointFigure::SaveBody(S);
    WriteStreamSingle(S, FRadius);
}

void TCircleFigure::LoadBody(TStream& S, std::int32_t Version)
{
    TPointFigure::LoadBody(S, Version);
    FRadius = Version <= LastInt16CoordinateVersion
                  ? static_cast<float>(static_cast<std::int16_t>(ReadStreamWord(S)))
                  : ReadStreamSingle(S);
}

} // namespace ovl
