#include "exfonts/figures/PolyLineFigure.h"

#include "exfonts/figures/FigureRecord.h"
#include "exfonts/figures/FigureStream.h"
#include "platform/io/Stream.h"

#include <algorithm>
#include <cstddef>

namespace ovl {

namespace {

// The points of the current form move as one block: two Singles a point,
// x first, as the point writers put them.
static_assert(sizeof(TSinglePoint) == 8 && offsetof(TSinglePoint, y) == 4);

} // namespace

TPolyLineFigure::TPolyLineFigure(TFigureKind Kind) : TExFontFigure(Kind) {}

void TPolyLineFigure::SetPointCount(int Value)
{
    FPoints.resize(static_cast<std::size_t>(std::max(Value, 0)));
}

void TPolyLineFigure::SaveBody(TStream& S, TFigureRecord& R)
{
    R.PutInteger(PointCount());
    R.WriteTo(S);
    S.WriteBuffer(FPoints.data(), static_cast<std::int64_t>(FPoints.size() * sizeof(TSinglePoint)));
}

std::size_t TPolyLineFigure::FixedBodySize(std::int32_t) const
{
    return 4; // the point count
}

void TPolyLineFigure::LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version)
{
    const std::int32_t count = R.TakeInteger();
    CheckCountFits(S, count, FigurePointSize(Version), "число точек");
    TSinglePointDynArray points(static_cast<std::size_t>(count));
    if (Version <= LastInt16CoordinateVersion) {
        for (TSinglePoint& p : points)
            p = ReadFigurePoint(S, Version);
    } else {
        S.ReadBuffer(points.data(),
                     static_cast<std::int64_t>(points.size() * sizeof(TSinglePoint)));
    }
    FPoints = std::move(points);
}

} // namespace ovl
