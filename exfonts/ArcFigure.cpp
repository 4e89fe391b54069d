#include "exfonts/ArcFigure.h"

#include "base/StreamHelpers.h"
#include "exfonts/FigureStream.h"

namespace ovl {

TArcFigure::TArcFigure(TFigureKind Kind) : TCircleFigure(Kind) {}

void TArcFigure::SaveBody(TStream& S)
{
    TCircleFigure::SaveBody(S);
    WriteFigurePoint(S, FAngle1);
    WriteFigurePoint(S, FAngle2);
}

void TArcFigure::LoadBody(TStream& S, std::int32_t Version)
{
    // The old form keeps the radius of arcs as a Double among integer points,
    // unlike that of circles.
    TPointFigure::LoadBody(S, Version);
    SetRadius(Version <= LastInt16CoordinateVersion ? static_cast<float>(ReadStreamDouble(S))
                                                    : ReadStreamSingle(S));
    FAngle1 = ReadFigurePoint(S, Version);
    FAngle2 = ReadFigurePoint(S, Version);
}

} // namespace ovl
