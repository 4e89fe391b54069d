#pragma once
// Figures given by a chain of design points: polylines, polygons and Bézier
// chains.

#include "exfonts/figures/ExFontFigure.h"

#include <utility>

namespace ovl {

/// A polyline (fkPolyline), polygon (fkPolygon), Bézier chain (fkBezier: a
/// start point, then three points per segment) or filled Bézier chain
/// (fkFillBezier) through Points.
class TPolyLineFigure : public TExFontFigure {
public:
    explicit TPolyLineFigure(TFigureKind Kind);

    /// The points in design units.
    const TSinglePointDynArray& Points() const { return FPoints; }
    void SetPoints(TSinglePointDynArray Value) { FPoints = std::move(Value); }
    /// The number of points.
    int PointCount() const { return static_cast<int>(FPoints.size()); }
    /// Resizes the points, keeping the leading ones and appending (0, 0); a
    /// negative count counts as 0.
    void SetPointCount(int Value);

protected:
    void SaveBody(TStream& S, TFigureRecord& R) override;
    std::size_t FixedBodySize(std::int32_t Version) const override;
    void LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version) override;

private:
    TSinglePointDynArray FPoints;
};

} // namespace ovl
