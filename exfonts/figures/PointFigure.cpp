/*
 * Keeps one design point as the whole body of a figure, first x, then y.
 */
#include "exfonts/figures/PointFigure.h"

#include "exfonts/figures/FigureRecord.h"
#include "exfonts/figures/FigureStream.h"

namespace ovl {

TPointFigure::TPointFigure(TFigureKind Kind) : TExFontFigure(Kind) {}

void TPointFigure::SaveBody(TStream&, TFigureRecord& R)
{
    R.PutPoint(FPos);
}

std::size_t TPointFigure::FixedBodySize(std::int32_t Version) const
{
    // Must equal what LoadBody takes: 8 bytes as Singles, 4 as 16-bit integers.
    return static_cast<std::size_t>(FigurePointSize(Version));
}

void TPointFigure::LoadBody(TStream&, TFigureRecord& R, std::int32_t Version)
{
    FPos = R.TakePoint(Version);
}

} // namespace ovl
