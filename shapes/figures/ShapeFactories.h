#pragma once
// Shape figures made from a shape type code, and the small builders of
// whole outlines: ellipses, rectangles, hull polygons, and the values
// interpolated along a point sequence. Every figure made here is free and
// owned by the caller.

#include "records/GeometryArrays.h"
#include "shapes/figures/ShapeTypes.h"

#include <memory>

namespace ovl {

class IFigureEvents;
class TShapeFigure;
class TShapeMultipoint;
class TShapeMultipart;
class TShapePolygon;

/// The point count of an ellipse asked for without one.
inline constexpr int DefaultEllipsePointCount = 90;

/// A new empty figure of the class of Code's low 7 bits, reporting to
/// Events (may be nullptr): every code from 1 to 40 that names a kind.
/// Other codes raise EShapeError SShapeUnsupportedFormat.
std::unique_ptr<TShapeFigure> CreateShapeByType(TShapeType Code, IFigureEvents* Events);
/// A new multipoint for the whole byte 8, 18, 28 or 38; else EShapeError
/// SShapeUnsupportedFormat.
std::unique_ptr<TShapeMultipoint> CreateMultipointByType(TShapeType Code, IFigureEvents* Events);
/// A new polyline or polygon for Code's low 7 bits 3, 5, 13, 15, 23, 25, 33
/// or 35; else EShapeError SShapeUnsupportedFormat.
std::unique_ptr<TShapeMultipart> CreateMultipartByType(TShapeType Code, IFigureEvents* Events);
/// A new polyline for the whole byte 3, 13, 23 or 33; else EShapeError.
std::unique_ptr<TShapeMultipart> CreatePolylineByType(TShapeType Code, IFigureEvents* Events);
/// A new polygon for the whole byte 5, 15, 25 or 35; else EShapeError.
std::unique_ptr<TShapeMultipart> CreatePolygonByType(TShapeType Code, IFigureEvents* Events);

/// A polyline or polygon of Code (CreateMultipartByType) with one part
/// running clockwise (Y up) round the ellipse of centre (CenterX, CenterY)
/// and radii RadiusX, RadiusY from its east point: PointCount points
/// (DefaultEllipsePointCount for PointCount <= 0), a polyline one more that
/// repeats the first.
std::unique_ptr<TShapeMultipart> CreateEllipseShape(int PointCount, TShapeType Code,
                                                    IFigureEvents* Events, double CenterX,
                                                    double CenterY, double RadiusX, double RadiusY);
/// A polyline or polygon of Code with one part running clockwise round
/// Rect from its upper left corner, each side cut into PointCount + 1 equal
/// segments (a negative PointCount counts as 0); a polyline repeats the
/// first point at the end.
std::unique_ptr<TShapeMultipart> CreateRectangleShape(const TModelRect& Rect, int PointCount,
                                                      TShapeType Code, IFigureEvents* Events);

/// A plain polygon of one part: the convex hull of Points (BuildConvexHull).
/// No points raise Exception.
std::unique_ptr<TShapePolygon> ConvexHullPolygon(const TModelPointDynArray& Points);
/// A plain polygon of one part: the star-shaped ring of Points round Centre
/// (nullptr: the mean of the points; BuildStarHull). No points raise
/// Exception.
std::unique_ptr<TShapePolygon> StarHullPolygon(const TModelPoint* Centre,
                                               const TModelPointDynArray& Points);
/// The hulls as the shape figures ask for them; Mode is handed on by
/// TShapeFigure::ConvexHull and StarHull and selects nothing.
std::unique_ptr<TShapePolygon> CreateConvexHullPolygon(const TModelPointDynArray& Points, int Mode);
std::unique_ptr<TShapePolygon> CreateStarHullPolygon(const TModelPointDynArray& Points, int Mode);

/// One value per point, growing linearly with the distance along Points
/// from StartValue at the first point to EndValue at the last. When the
/// inner values cannot be computed (three points or more over a length of 0
/// or beyond the doubles), every value is StartValue.
TDoubleDynArray InterpolateValuesAlong(const TModelPointDynArray& Points, double StartValue,
                                       double EndValue);
/// The same along the points lifted by their heights Zs (one per point, else
/// EShapeError SShapePointsZsMismatch).
TDoubleDynArray InterpolateValuesAlong3D(const TModelPointDynArray& Points,
                                         const TDoubleDynArray& Zs, double StartValue,
                                         double EndValue);

} // namespace ovl
