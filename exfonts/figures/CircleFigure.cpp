/*
 * Adds a radius to the point figure's record; saving and loading both take the position first,
 * then the radius, and must keep that order.
 */
#include "exfonts/figures/CircleFigure.h"

#include "exfonts/figures/FigureRecord.h"
#include "exfonts/figures/FigureStream.h"

namespace ovl {

TCircleFigure::TCircleFigure(TFigureKind Kind) : TPointFigure(Kind) {}

void TCircleFigure::SaveBody(TStream& S, TFigureRecord& R)
{
    TPointFigure::SaveBody(S, R);
    R.PutSingle(FRadius);
}

std::size_t TCircleFigure::FixedBodySize(std::int32_t Version) const
{
    // Must equal the bytes LoadBody takes: a 16-bit signed radius in old versions, a Single later.
    return TPointFigure::FixedBodySize(Version) + (Version <= LastInt16CoordinateVersion ? 2 : 4);
}

void TCircleFigure::LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version)
{
    TPointFigure::LoadBody(S, R, Version);
    FRadius = Version <= LastInt16CoordinateVersion
                  ? static_cast<float>(static_cast<std::int16_t>(R.TakeWord()))
                  : R.TakeSingle();
}

} // namespace ovl
