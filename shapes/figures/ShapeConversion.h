#pragma once
// Conversion of a shape into a shape of another type code: the point,
// multipoint, linestring and multipart families turn into one another,
// heights and measures carried wherever both codes hold them. The members
// that start a conversion are declared on TShapeFigure.

#include "shapes/figures/ShapeTypes.h"

#include <memory>

namespace ovl {

class TShapeFigure;

/// Figure (may be nullptr) as a figure of ShapeType: nullptr stays nullptr,
/// a figure that has the code already comes back as it is; otherwise the
/// result is Figure->CloneAs(ShapeType) and Figure is freed (also when the
/// target is not produced and the result is nullptr). Errors of CloneAs
/// leave Figure alive and pass on.
std::unique_ptr<TShapeFigure> ConvertTo(std::unique_ptr<TShapeFigure> Figure, TShapeType ShapeType);

/// The polygon code of ShapeType's dimension for CloneAsPolygon: 5, 15, 25
/// or 35; for 40 the one of OwnType's dimension; 0 where there is none.
TShapeType PolygonShapeTypeFor(TShapeType ShapeType, TShapeType OwnType);

} // namespace ovl
