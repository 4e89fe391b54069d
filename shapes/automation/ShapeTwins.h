#pragma once
// The automation twins of shape figures: TCShapeFigure answers IShapeFigure
// for every shape, TCShapePoint and its forms IShapePoint, TCShapeMultipoint
// and its forms IShapeMultipoint, TCShapeMultipart IShapeMultipart,
// TCShapePolyline and TCShapePolygon with their forms IShapePolyline and
// IShapePolygon. Each
// concrete twin only names the figure class it creates when a client makes
// one. ShapeFromInterface makes a figure of what such interfaces tell.

#include "figures/automation/FigureTwin.h"
#include "typelibs/figures/ShapesIntf.h"

#include <memory>

namespace ovl {

class TShapeFigure;
class TStartupList;

/// The members of IShapeFigure over a shape, for a twin whose interface
/// TIntf is IShapeFigure or derives from it.
template <class TIntf> class TCShapeFigureImpl : public TCFigureImpl<TIntf> {
public:
    using TCFigureImpl<TIntf>::TCFigureImpl;

    /// The shape; nullptr once it is gone.
    TShapeFigure* GetShape() const;

    ComResult<std::int32_t> GetShapeType() override;
    ComResult<ComPtr<IModelPoint>> GetCentroid() override;
    ComResult<ComPtr<IModelPoint>> GetCentroidPoint() override;
    ComResult<bool> GetHasZ() override;
    ComResult<bool> GetHasM() override;
    ComResult<ComPtr<IShapeFigure>> CloneShape() override;
    ComResult<bool> IsInside(const ComPtr<IDispatch>& Figure, double Precision) override;
    ComResult<bool> IsIntersectedWith(const ComPtr<IDispatch>& Figure, double Precision) override;
    ComResult<double> DistanceToShape(const ComPtr<IDispatch>& Figure) override;
};

extern template class TCShapeFigureImpl<IShapeFigure>;
extern template class TCShapeFigureImpl<IShapePoint>;
extern template class TCShapeFigureImpl<IShapeMultipoint>;
extern template class TCShapeFigureImpl<IShapeMultipart>;
extern template class TCShapeFigureImpl<IShapePolyline>;
extern template class TCShapeFigureImpl<IShapePolygon>;

/// The twin of shapes whose family has no interface of its own.
using TCShapeFigure = TCShapeFigureImpl<IShapeFigure>;

/// The twin of the point shapes.
class TCShapePoint : public TCShapeFigureImpl<IShapePoint> {
public:
    using TCShapeFigureImpl<IShapePoint>::TCShapeFigureImpl;
    TFigureClass TwinObjectClass() const override;

    ComResult<ComPtr<IModelPoint>> GetPosition() override;
    ComResult<void> SetPosition(const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetPositionRef(const ComPtr<IModelPoint>& Value) override;
    ComResult<double> GetX() override;
    ComResult<void> SetX(double Value) override;
    ComResult<double> GetY() override;
    ComResult<void> SetY(double Value) override;
    ComResult<double> GetZ() override;
    ComResult<void> SetZ(double Value) override;
    ComResult<double> GetM() override;
    ComResult<void> SetM(double Value) override;
};

class TCShapePoint_Z // NOLINT(readability-identifier-naming)
    : public TCShapePoint {
public:
    using TCShapePoint::TCShapePoint;
    TFigureClass TwinObjectClass() const override;
};

class TCShapePointM : public TCShapePoint {
public:
    using TCShapePoint::TCShapePoint;
    TFigureClass TwinObjectClass() const override;
};

class TCShapePointMZ : public TCShapePoint {
public:
    using TCShapePoint::TCShapePoint;
    TFigureClass TwinObjectClass() const override;
};

/// Message: a point index outside a multipoint's points (with the index).
inline constexpr const char* SShapeListIndexOutOfBounds = "Индекс списка слишком велик (%d)";

/// The twin of the multipoints and linestrings.
class TCShapeMultipoint : public TCShapeFigureImpl<IShapeMultipoint> {
public:
    using TCShapeFigureImpl<IShapeMultipoint>::TCShapeFigureImpl;
    TFigureClass TwinObjectClass() const override;

    ComResult<std::int32_t> GetPointNumber() override;
    ComResult<void> SetPointNumber(std::int32_t Value) override;
    ComResult<void> SetPoints(const Variant& Points) override;
    ComResult<ComPtr<IModelPoint>> GetPoint(std::int32_t Index) override;
    ComResult<void> SetPoint(std::int32_t Index, const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetPointRef(std::int32_t Index, const ComPtr<IModelPoint>& Value) override;
    ComResult<double> GetZ(std::int32_t Index) override;
    ComResult<void> SetZ(std::int32_t Index, double Value) override;
    ComResult<double> GetM(std::int32_t Index) override;
    ComResult<void> SetM(std::int32_t Index, double Value) override;
    ComResult<void> AddPoint(double X, double Y) override;
    ComResult<void> AddPointM(double X, double Y, double M) override;
    ComResult<void> AddPointZM(double X, double Y, double Z, double M) override;
    ComResult<void> InsertPoint(std::int32_t Index, double X, double Y) override;
    ComResult<void> InsertPointM(std::int32_t Index, double X, double Y, double M) override;
    ComResult<void> InsertPointZM(std::int32_t Index, double X, double Y, double Z,
                                  double M) override;
};

class TCShapeMultipoint_Z // NOLINT(readability-identifier-naming)
    : public TCShapeMultipoint {
public:
    using TCShapeMultipoint::TCShapeMultipoint;
    TFigureClass TwinObjectClass() const override;
};

class TCShapeMultipointM : public TCShapeMultipoint {
public:
    using TCShapeMultipoint::TCShapeMultipoint;
    TFigureClass TwinObjectClass() const override;
};

class TCShapeMultipointMZ : public TCShapeMultipoint {
public:
    using TCShapeMultipoint::TCShapeMultipoint;
    TFigureClass TwinObjectClass() const override;
};

/// The twins of the linestrings: the multipoint twin naming its class.
class TCShapeLinestring : public TCShapeMultipoint {
public:
    using TCShapeMultipoint::TCShapeMultipoint;
    TFigureClass TwinObjectClass() const override;
};

class TCShapeLinestring_Z // NOLINT(readability-identifier-naming)
    : public TCShapeLinestring {
public:
    using TCShapeLinestring::TCShapeLinestring;
    TFigureClass TwinObjectClass() const override;
};

class TCShapeLinestringM : public TCShapeLinestring {
public:
    using TCShapeLinestring::TCShapeLinestring;
    TFigureClass TwinObjectClass() const override;
};

class TCShapeLinestringMZ : public TCShapeLinestring {
public:
    using TCShapeLinestring::TCShapeLinestring;
    TFigureClass TwinObjectClass() const override;
};

/// The members of IShapeMultipart over a multipart, for a twin whose
/// interface TIntf is IShapeMultipart or derives from it.
template <class TIntf> class TCShapeMultipartImpl : public TCShapeFigureImpl<TIntf> {
public:
    using TCShapeFigureImpl<TIntf>::TCShapeFigureImpl;
    TFigureClass TwinObjectClass() const override;

    ComResult<std::int32_t> GetPointNumber() override;
    ComResult<std::int32_t> GetPartNumber() override;
    ComResult<void> SetPartNumber(std::int32_t Value) override;
    ComResult<std::int32_t> GetPartPointNumber(std::int32_t PartIndex) override;
    ComResult<void> SetPartPointNumber(std::int32_t PartIndex, std::int32_t Value) override;
    ComResult<void> SetPartCounts(const Variant& Counts) override;
    ComResult<void> SetPartPoints(std::int32_t PartIndex, const Variant& Points) override;
    ComResult<void> SetPoints(const Variant& Points) override;
    ComResult<ComPtr<IModelPoint>> GetPoint(std::int32_t PartIndex,
                                            std::int32_t PointIndex) override;
    ComResult<void> SetPoint(std::int32_t PartIndex, std::int32_t PointIndex,
                             const ComPtr<IModelPoint>& Value) override;
    ComResult<void> SetPointRef(std::int32_t PartIndex, std::int32_t PointIndex,
                                const ComPtr<IModelPoint>& Value) override;
    ComResult<double> GetZ(std::int32_t PartIndex, std::int32_t PointIndex) override;
    ComResult<void> SetZ(std::int32_t PartIndex, std::int32_t PointIndex, double Value) override;
    ComResult<double> GetM(std::int32_t PartIndex, std::int32_t PointIndex) override;
    ComResult<void> SetM(std::int32_t PartIndex, std::int32_t PointIndex, double Value) override;
    ComResult<void> AddPoint(double X, double Y) override;
    ComResult<void> AddPointM(double X, double Y, double M) override;
    ComResult<void> AddPointZM(double X, double Y, double Z, double M) override;
    ComResult<void> InsertPoint(std::int32_t PartIndex, std::int32_t PointIndex, double X,
                                double Y) override;
    ComResult<void> InsertPointM(std::int32_t PartIndex, std::int32_t PointIndex, double X,
                                 double Y, double M) override;
    ComResult<void> InsertPointZM(std::int32_t PartIndex, std::int32_t PointIndex, double X,
                                  double Y, double Z, double M) override;
};

extern template class TCShapeMultipartImpl<IShapeMultipart>;
extern template class TCShapeMultipartImpl<IShapePolyline>;
extern template class TCShapeMultipartImpl<IShapePolygon>;

/// The twin of multiparts that are neither polylines nor polygons.
using TCShapeMultipart = TCShapeMultipartImpl<IShapeMultipart>;

/// The twin of the polylines of every dimension.
class TCShapePolyline : public TCShapeMultipartImpl<IShapePolyline> {
public:
    using TCShapeMultipartImpl<IShapePolyline>::TCShapeMultipartImpl;
    TFigureClass TwinObjectClass() const override;

    ComResult<double> GetLength() override;
    ComResult<double> GetLength3D() override;
};

class TCShapePolyline_Z // NOLINT(readability-identifier-naming)
    : public TCShapePolyline {
public:
    using TCShapePolyline::TCShapePolyline;
    TFigureClass TwinObjectClass() const override;
};

class TCShapePolylineM : public TCShapePolyline {
public:
    using TCShapePolyline::TCShapePolyline;
    TFigureClass TwinObjectClass() const override;
};

class TCShapePolylineMZ : public TCShapePolyline {
public:
    using TCShapePolyline::TCShapePolyline;
    TFigureClass TwinObjectClass() const override;
};

/// The twin of the polygons of every dimension.
class TCShapePolygon : public TCShapeMultipartImpl<IShapePolygon> {
public:
    using TCShapeMultipartImpl<IShapePolygon>::TCShapeMultipartImpl;
    TFigureClass TwinObjectClass() const override;

    ComResult<double> GetPerimeter() override;
    ComResult<double> GetPerimeter3D() override;
    ComResult<double> GetSquare() override;
    ComResult<bool> Simplify() override;
};

class TCShapePolygon_Z // NOLINT(readability-identifier-naming)
    : public TCShapePolygon {
public:
    using TCShapePolygon::TCShapePolygon;
    TFigureClass TwinObjectClass() const override;
};

class TCShapePolygonM : public TCShapePolygon {
public:
    using TCShapePolygon::TCShapePolygon;
    TFigureClass TwinObjectClass() const override;
};

class TCShapePolygonMZ : public TCShapePolygon {
public:
    using TCShapePolygon::TCShapePolygon;
    TFigureClass TwinObjectClass() const override;
};

/// The twin of the collections and multipolygons of every code: the
/// members of IShapeFigure only.
class TCShapeCollection : public TCShapeFigureImpl<IShapeFigure> {
public:
    using TCShapeFigureImpl<IShapeFigure>::TCShapeFigureImpl;
    TFigureClass TwinObjectClass() const override;
};

/// A new free figure of Shape's code (CreateShapeByType) with the points,
/// measures and heights that Shape's interfaces give (IShapePoint,
/// IShapeMultipoint, IShapeMultipart by the base kind); nullptr for
/// nullptr. A code without a class, a collection's code (its members do
/// not reach automation), a missing interface or a failing member raises,
/// and nothing is made.
std::unique_ptr<TShapeFigure> ShapeFromInterface(const ComPtr<IShapeFigure>& Shape);

/// Registers the shape twins for their figure classes at start-up.
void AddShapeTwinsUnit(TStartupList& List);

} // namespace ovl
