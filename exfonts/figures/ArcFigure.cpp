#include "exfonts/figures/ArcFigure.h"

#include "exfonts/figures/FigureRecord.h"
#include "exfonts/figures/FigureStream.h"

namespace ovl {

TArcFigure::TArcFigure(TFigureKind Kind) : TCircleFigure(Kind) {}

void TArcFigure::SaveBody(TStream& S, TFigureRecord& R)
{
    TCircleFigure::SaveBody(S, R);
    R.PutPoint(FAngle1);
    R.PutPoint(FAngle2);
}

std::size_t TArcFigure::FixedBodySize(std::int32_t Version) const
{
    // The old form keeps the radius of arcs as a Double among integer points,
    // unlike that of circles.
    const std::size_t point = static_cast<std::size_t>(FigurePointSize(Version));
    return 3 * point + (Version <= LastInt16CoordinateVersion ? 8 : 4);
}

void TArcFigure::LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version)
{
    TPointFigure::LoadBody(S, R, Version);
    SetRadius(Version <= LastInt16CoordinateVersion ? static_cast<float>(R.TakeDouble())
                                                    : R.TakeSingle());
    FAngle1 = R.TakePoint(Version);
    FAngle2 = R.TakePoint(Version);
}

} // namespace ovl
