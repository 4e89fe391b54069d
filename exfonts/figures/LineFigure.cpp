/*
 * Keeps the two points of a segment or rectangle as the whole body, saved in the current point
 * form and loaded in that of the record's version.
 */
#include "exfonts/figures/LineFigure.h"

#include "exfonts/figures/FigureRecord.h"
#include "exfonts/figures/FigureStream.h"

namespace ovl {

TLineFigure::TLineFigure(TFigureKind Kind) : TExFontFigure(Kind) {}

void TLineFigure::SaveBody(TStream&, TFigureRecord& R)
{
    for (const TSinglePoint& p : FPos)
        R.PutPoint(p);
}

std::size_t TLineFigure::FixedBodySize(std::int32_t Version) const
{
    // Must equal what LoadBody takes: 16 bytes, or 8 up to version 9.
    return FPos.size() * static_cast<std::size_t>(FigurePointSize(Version));
}

void TLineFigure::LoadBody(TStream&, TFigureRecord& R, std::int32_t Version)
{
    for (TSinglePoint& p : FPos)
        p = R.TakePoint(Version);
}

} // namespace ovl
