/*
 * Builds shape figures and per-point value rows without keeping any state. CreateShapeByType
 * reduces a type code to its base kind and hands the code to a function for that kind, whose
 * switch picks the concrete class; a code no switch lists ends in EShapeError. The ellipse and
 * rectangle builders compute an open ring of points and pass it to MakeOutline, which creates the
 * figure and closes the ring for polylines. The hull functions wrap a computed ring in a plain
 * polygon. The two interpolation functions differ only in how they measure a segment and share one
 * template.
 */
#include "shapes/figures/ShapeFactories.h"

#include "geometry/primitives/Hulls.h"
#include "shapes/figures/ShapeCollection.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

template <class T> std::unique_ptr<T> Make(IFigureEvents* Events)
{
    return std::make_unique<T>(Events);
}

// Being noreturn, it can stand after a switch in a function that returns a value, so an unlisted
// code raises instead of running off the end.
[[noreturn]] void Unsupported()
{
    throw EShapeError(SShapeUnsupportedFormat);
}

// Code must already be masked: the cases compare whole codes, so any extra bit leads to the
// exception. CreateShapeByType does the masking.
std::unique_ptr<TShapeFigure> CreatePointByType(TShapeType Code, IFigureEvents* Events)
{
    switch (Code) {
    case 1:
        return Make<TShapePoint>(Events);
    case 11:
        return Make<TShapePointMZ>(Events);
    case 21:
        return Make<TShapePointM>(Events);
    case 31:
        return Make<TShapePoint_Z>(Events);
    }
    Unsupported();
}

std::unique_ptr<TShapeFigure> CreateLinestringByType(TShapeType Code, IFigureEvents* Events)
{
    switch (Code) {
    case 2:
        return Make<TShapeLinestring>(Events);
    case 12:
        return Make<TShapeLinestringMZ>(Events);
    case 22:
        return Make<TShapeLinestringM>(Events);
    case 32:
        return Make<TShapeLinestring_Z>(Events);
    }
    Unsupported();
}

std::unique_ptr<TShapeFigure> CreateCollectionByType(TShapeType Code, IFigureEvents* Events)
{
    switch (Code) {
    case 6:
        return Make<TShapeMultiPolygon>(Events);
    case 16:
        return Make<TShapeMultiPolygonMZ>(Events);
    case 26:
        return Make<TShapeMultiPolygonM>(Events);
    case 36:
        return Make<TShapeMultiPolygon_Z>(Events);
    case 9:
        return Make<TShapeCollection>(Events);
    case 19:
        return Make<TShapeCollectionMZ>(Events);
    case 29:
        return Make<TShapeCollectionM>(Events);
    case 39:
        return Make<TShapeCollection_Z>(Events);
    case stCollectionAny:
        return Make<TShapeCollectionAny>(Events);
    }
    Unsupported();
}

// A polyline at Ring's points, closed by its first point again, or a
// polygon at them, of Code.
std::unique_ptr<TShapeMultipart> MakeOutline(TModelPointDynArray Ring, TShapeType Code,
                                             IFigureEvents* Events)
{
    // Created first, so an unsupported code raises before any points are set.
    // CreateMultipartByType masks its own copy of Code, which is why the polyline test below masks
    // again.
    auto Figure = CreateMultipartByType(Code, Events);
    if (IsPolylineShapeType(Code & ShapeTypeCodeMask) && !Ring.empty())
        Ring.push_back(Ring.front());
    // A polygon gets the ring without a repeated first point: a plain rectangle gives 4 points to
    // a polygon and 5 to a polyline.
    Figure->SetAllPoints(Ring);
    return Figure;
}

// The result is always the plain polygon class, with no events receiver.
std::unique_ptr<TShapePolygon> PolygonOfRing(const TModelPointDynArray& Ring)
{
    auto Polygon = std::make_unique<TShapePolygon>(nullptr);
    Polygon->SetAllPoints(Ring);
    return Polygon;
}

// Values along a sequence whose I-th segment (I >= 1) is Segment(I) long.
template <class F>
TDoubleDynArray Interpolate(std::size_t Count, double StartValue, double EndValue, F&& Segment)
{
    TDoubleDynArray Values(Count, StartValue);
    if (Count == 0)
        return Values;
    // Set directly rather than computed, so the end value carries no rounding. A single point
    // therefore gets EndValue, and two points keep both values whatever their distance.
    Values.back() = EndValue;
    if (Count < 3)
        return Values;
    double Total = 0;
    for (std::size_t i = 1; i < Count; ++i)
        Total += Segment(i);
    // The negated comparison also catches a NaN total. Without a usable length every value becomes
    // StartValue, the last one included, which avoids a division by zero.
    if (!(Total > 0) || !std::isfinite(Total)) {
        Values.assign(Count, StartValue);
        return Values;
    }
    double Run = 0;
    for (std::size_t i = 1; i + 1 < Count; ++i) {
        Run += Segment(i);
        // With segments 3 and 1 long and values from 10 to 20, the middle point gets 10 + 10 * 3 /
        // 4 = 17.5.
        Values[i] = StartValue + (EndValue - StartValue) * Run / Total;
    }
    return Values;
}

} // namespace

std::unique_ptr<TShapeFigure> CreateShapeByType(TShapeType Code, IFigureEvents* Events)
{
    // Masked before the dispatch because the point, linestring, multipoint and collection switches
    // match Code as given.
    Code &= ShapeTypeCodeMask;
    switch (ShapeBaseType(Code)) {
    case stPoint:
        return CreatePointByType(Code, Events);
    case stLinestring:
        return CreateLinestringByType(Code, Events);
    case stPolyline:
    case stPolygon:
        return CreateMultipartByType(Code, Events);
    case stMultipoint:
        return CreateMultipointByType(Code, Events);
    case stMultiPolygon:
    case stCollection:
        return CreateCollectionByType(Code, Events);
    }
    Unsupported();
}

std::unique_ptr<TShapeMultipoint> CreateMultipointByType(TShapeType Code, IFigureEvents* Events)
{
    switch (Code) {
    case 8:
        return Make<TShapeMultipoint>(Events);
    case 18:
        return Make<TShapeMultipointMZ>(Events);
    case 28:
        return Make<TShapeMultipointM>(Events);
    case 38:
        return Make<TShapeMultipoint_Z>(Events);
    }
    Unsupported();
}

std::unique_ptr<TShapeMultipart> CreateMultipartByType(TShapeType Code, IFigureEvents* Events)
{
    Code &= ShapeTypeCodeMask;
    // Whatever is not a polygon code goes to the polyline switch, so a code of neither kind still
    // raises there.
    return IsPolygonShapeType(Code) ? CreatePolygonByType(Code, Events)
                                    : CreatePolylineByType(Code, Events);
}

std::unique_ptr<TShapeMultipart> CreatePolylineByType(TShapeType Code, IFigureEvents* Events)
{
    switch (Code) {
    case 3:
        return Make<TShapePolyline>(Events);
    case 13:
        return Make<TShapePolylineMZ>(Events);
    case 23:
        return Make<TShapePolylineM>(Events);
    case 33:
        return Make<TShapePolyline_Z>(Events);
    }
    Unsupported();
}

std::unique_ptr<TShapeMultipart> CreatePolygonByType(TShapeType Code, IFigureEvents* Events)
{
    switch (Code) {
    case 5:
        return Make<TShapePolygon>(Events);
    case 15:
        return Make<TShapePolygonMZ>(Events);
    case 25:
        return Make<TShapePolygonM>(Events);
    case 35:
        return Make<TShapePolygon_Z>(Events);
    }
    Unsupported();
}

std::unique_ptr<TShapeMultipart> CreateEllipseShape(int PointCount, TShapeType Code,
                                                    IFigureEvents* Events, double CenterX,
                                                    double CenterY, double RadiusX, double RadiusY)
{
    if (PointCount <= 0)
        PointCount = DefaultEllipsePointCount;
    TModelPointDynArray Ring(static_cast<std::size_t>(PointCount));
    for (int i = 0; i < PointCount; ++i) {
        // The negative angle runs the ring clockwise with Y upward, from the point at CenterX +
        // RadiusX. Four points fall at the right, bottom, left and top.
        const double Theta = -2 * std::numbers::pi * i / PointCount;
        Ring[i] = {CenterX + RadiusX * std::cos(Theta), CenterY + RadiusY * std::sin(Theta)};
    }
    // The closing point of a polyline is the first one exactly, not the
    // rounded point at -2 pi.
    return MakeOutline(std::move(Ring), Code, Events);
}

std::unique_ptr<TShapeMultipart> CreateRectangleShape(const TModelRect& Rect, int PointCount,
                                                      TShapeType Code, IFigureEvents* Events)
{
    // PointCount is the number of extra points inside each side, negative counting as 0. So 0
    // gives the 4 corners and 1 gives 8 points.
    const int Segments = std::max(PointCount, 0) + 1;
    TModelPointDynArray Ring(4 * static_cast<std::size_t>(Segments));
    for (int i = 0; i < Segments; ++i) {
        // t stays below 1, so each side holds its starting corner and leaves its end corner to the
        // next side; no corner appears twice. The sides run top, right, bottom, left.
        const double t = static_cast<double>(i) / Segments;
        Ring[i] = {Rect.Xmin + (Rect.Xmax - Rect.Xmin) * t, Rect.Ymax};
        Ring[Segments + i] = {Rect.Xmax, Rect.Ymax + (Rect.Ymin - Rect.Ymax) * t};
        Ring[2 * Segments + i] = {Rect.Xmax + (Rect.Xmin - Rect.Xmax) * t, Rect.Ymin};
        Ring[3 * Segments + i] = {Rect.Xmin, Rect.Ymin + (Rect.Ymax - Rect.Ymin) * t};
    }
    return MakeOutline(std::move(Ring), Code, Events);
}

std::unique_ptr<TShapePolygon> ConvexHullPolygon(const TModelPointDynArray& Points)
{
    return PolygonOfRing(BuildConvexHull(Points.data(), static_cast<int>(Points.size())));
}

std::unique_ptr<TShapePolygon> StarHullPolygon(const TModelPoint* Centre,
                                               const TModelPointDynArray& Points)
{
    return PolygonOfRing(BuildStarHull(Centre, Points.data(), static_cast<int>(Points.size())));
}

// The unnamed int is ignored; the result is that of ConvexHullPolygon.
std::unique_ptr<TShapePolygon> CreateConvexHullPolygon(const TModelPointDynArray& Points, int)
{
    return ConvexHullPolygon(Points);
}

std::unique_ptr<TShapePolygon> CreateStarHullPolygon(const TModelPointDynArray& Points, int)
{
    return StarHullPolygon(nullptr, Points);
}

TDoubleDynArray InterpolateValuesAlong(const TModelPointDynArray& Points, double StartValue,
                                       double EndValue)
{
    return Interpolate(Points.size(), StartValue, EndValue, [&](std::size_t i) {
        return std::hypot(Points[i].X - Points[i - 1].X, Points[i].Y - Points[i - 1].Y);
    });
}

TDoubleDynArray InterpolateValuesAlong3D(const TModelPointDynArray& Points,
                                         const TDoubleDynArray& Zs, double StartValue,
                                         double EndValue)
{
    // Checked first because the segment lengths index Zs by point number.
    if (Zs.size() != Points.size())
        throw EShapeError(SShapePointsZsMismatch);
    return Interpolate(Points.size(), StartValue, EndValue, [&](std::size_t i) {
        // Height differences count as length: points at one place with heights 0, 3 and 4 and
        // values from 0 to 8 give 6 in the middle, where InterpolateValuesAlong would find no
        // length and repeat StartValue.
        return std::hypot(Points[i].X - Points[i - 1].X, Points[i].Y - Points[i - 1].Y,
                          Zs[i] - Zs[i - 1]);
    });
}

} // namespace ovl
