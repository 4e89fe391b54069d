#pragma once
// The automation interfaces of shape figures. Booleans are WordBool (-1
// for true) to late-bound callers. Once the figure is gone every member
// answers a neutral value and changes nothing.

#include "typelibs/figures/FigureIntf.h"

#include <cstdint>

namespace ovl {

/// A shape figure: its code, centroid, heights and measures, and the
/// shape-to-shape tests.
class IShapeFigure : public IFigure {
public:
    static constexpr TGUID IID{
        0x60100003, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IFigure;
    static const TDispatchTable& DispatchTable();

    /// The shape type code (0 once the figure is gone).
    virtual ComResult<std::int32_t> GetShapeType() = 0;
    /// The centroid as a new, unlinked value (null once the figure is gone).
    virtual ComResult<ComPtr<IModelPoint>> GetCentroid() = 0;
    virtual ComResult<ComPtr<IModelPoint>> GetCentroidPoint() = 0;
    virtual ComResult<bool> GetHasZ() = 0;
    virtual ComResult<bool> GetHasM() = 0;
    /// A free copy of the figure owned by its twin.
    virtual ComResult<ComPtr<IShapeFigure>> CloneShape() = 0;
    /// The tests against another shape twin of this system; any other
    /// argument gets false (1.7e308 for the distance) without an error.
    virtual ComResult<bool> IsInside(const ComPtr<IDispatch>& Figure, double Precision) = 0;
    virtual ComResult<bool> IsIntersectedWith(const ComPtr<IDispatch>& Figure,
                                              double Precision) = 0;
    virtual ComResult<double> DistanceToShape(const ComPtr<IDispatch>& Figure) = 0;
};

/// A point shape (and the linestrings' point access).
class IShapePoint : public IShapeFigure {
public:
    static constexpr TGUID IID{
        0x60100005, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IShapeFigure;
    static const TDispatchTable& DispatchTable();

    /// A new value holding the position; a change made through it moves
    /// the point.
    virtual ComResult<ComPtr<IModelPoint>> GetPosition() = 0;
    virtual ComResult<void> SetPosition(const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetPositionRef(const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<double> GetX() = 0;
    virtual ComResult<void> SetX(double Value) = 0;
    virtual ComResult<double> GetY() = 0;
    virtual ComResult<void> SetY(double Value) = 0;
    /// Height and measure: 0 and ignored where the point carries none.
    virtual ComResult<double> GetZ() = 0;
    virtual ComResult<void> SetZ(double Value) = 0;
    virtual ComResult<double> GetM() = 0;
    virtual ComResult<void> SetM(double Value) = 0;
};

/// A multipoint shape (and the linestrings): points by index, each with
/// its height and measure where the figure carries them. Arrays are
/// one-dimensional variant arrays of alternating X and Y numbers.
class IShapeMultipoint : public IShapeFigure {
public:
    static constexpr TGUID IID{
        0x60100009, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IShapeFigure;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetPointNumber() = 0;
    /// Values below 1 count as 1.
    virtual ComResult<void> SetPointNumber(std::int32_t Value) = 0;
    /// Replaces every point; an array that does not convert or holds no
    /// point changes nothing.
    virtual ComResult<void> SetPoints(const Variant& Points) = 0;
    /// A new value holding point Index (EShapeError "Индекс списка слишком
    /// велик (%d)" outside the points); a change made through it moves the
    /// point.
    virtual ComResult<ComPtr<IModelPoint>> GetPoint(std::int32_t Index) = 0;
    virtual ComResult<void> SetPoint(std::int32_t Index, const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetPointRef(std::int32_t Index, const ComPtr<IModelPoint>& Value) = 0;
    /// Height and measure of point Index: 0 and ignored where the figure
    /// carries none.
    virtual ComResult<double> GetZ(std::int32_t Index) = 0;
    virtual ComResult<void> SetZ(std::int32_t Index, double Value) = 0;
    virtual ComResult<double> GetM(std::int32_t Index) = 0;
    virtual ComResult<void> SetM(std::int32_t Index, double Value) = 0;
    /// Appenders and inserters; a value the figure does not carry is
    /// dropped.
    virtual ComResult<void> AddPoint(double X, double Y) = 0;
    virtual ComResult<void> AddPointM(double X, double Y, double M) = 0;
    virtual ComResult<void> AddPointZM(double X, double Y, double Z, double M) = 0;
    virtual ComResult<void> InsertPoint(std::int32_t Index, double X, double Y) = 0;
    virtual ComResult<void> InsertPointM(std::int32_t Index, double X, double Y, double M) = 0;
    virtual ComResult<void> InsertPointZM(std::int32_t Index, double X, double Y, double Z,
                                          double M) = 0;
};

/// A polyline or polygon: parts of points, each point with its height and
/// measure where the figure carries them. Count arrays are variant arrays
/// of integers, point arrays of alternating X and Y numbers.
class IShapeMultipart : public IShapeFigure {
public:
    static constexpr TGUID IID{
        0x6010000D, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IShapeFigure;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetPointNumber() = 0;
    virtual ComResult<std::int32_t> GetPartNumber() = 0;
    virtual ComResult<void> SetPartNumber(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetPartPointNumber(std::int32_t PartIndex) = 0;
    virtual ComResult<void> SetPartPointNumber(std::int32_t PartIndex, std::int32_t Value) = 0;
    /// Whole-geometry writes; an array that does not convert (or holds no
    /// point) changes nothing.
    virtual ComResult<void> SetPartCounts(const Variant& Counts) = 0;
    virtual ComResult<void> SetPartPoints(std::int32_t PartIndex, const Variant& Points) = 0;
    /// One part of the points.
    virtual ComResult<void> SetPoints(const Variant& Points) = 0;
    /// A new value holding the point; a change made through it moves the
    /// point.
    virtual ComResult<ComPtr<IModelPoint>> GetPoint(std::int32_t PartIndex,
                                                    std::int32_t PointIndex) = 0;
    virtual ComResult<void> SetPoint(std::int32_t PartIndex, std::int32_t PointIndex,
                                     const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetPointRef(std::int32_t PartIndex, std::int32_t PointIndex,
                                        const ComPtr<IModelPoint>& Value) = 0;
    /// Height and measure of a point: 0 and ignored where the figure
    /// carries none.
    virtual ComResult<double> GetZ(std::int32_t PartIndex, std::int32_t PointIndex) = 0;
    virtual ComResult<void> SetZ(std::int32_t PartIndex, std::int32_t PointIndex, double Value) = 0;
    virtual ComResult<double> GetM(std::int32_t PartIndex, std::int32_t PointIndex) = 0;
    virtual ComResult<void> SetM(std::int32_t PartIndex, std::int32_t PointIndex, double Value) = 0;
    /// Appenders (to the last part) and inserters; a value the figure does
    /// not carry is dropped.
    virtual ComResult<void> AddPoint(double X, double Y) = 0;
    virtual ComResult<void> AddPointM(double X, double Y, double M) = 0;
    virtual ComResult<void> AddPointZM(double X, double Y, double Z, double M) = 0;
    virtual ComResult<void> InsertPoint(std::int32_t PartIndex, std::int32_t PointIndex, double X,
                                        double Y) = 0;
    virtual ComResult<void> InsertPointM(std::int32_t PartIndex, std::int32_t PointIndex, double X,
                                         double Y, double M) = 0;
    virtual ComResult<void> InsertPointZM(std::int32_t PartIndex, std::int32_t PointIndex, double X,
                                          double Y, double Z, double M) = 0;
};

/// A polyline: a multipart with its lengths.
class IShapePolyline : public IShapeMultipart {
public:
    static constexpr TGUID IID{
        0x6010000F, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IShapeMultipart;
    static const TDispatchTable& DispatchTable();

    /// The length of the parts in model units.
    virtual ComResult<double> GetLength() = 0;
    /// The length in space where the figure carries heights, else the
    /// plane length.
    virtual ComResult<double> GetLength3D() = 0;
};

/// A polygon: a multipart with its perimeter and area.
class IShapePolygon : public IShapeMultipart {
public:
    static constexpr TGUID IID{
        0x60100013, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IShapeMultipart;
    static const TDispatchTable& DispatchTable();

    /// The perimeter of the rings in model units.
    virtual ComResult<double> GetPerimeter() = 0;
    /// The perimeter in space where the figure carries heights, else the
    /// plane perimeter.
    virtual ComResult<double> GetPerimeter3D() = 0;
    /// The area in square model units.
    virtual ComResult<double> GetSquare() = 0;
    /// Orders the rings and drops excess points; true when the figure
    /// changed.
    virtual ComResult<bool> Simplify() = 0;
};

} // namespace ovl
