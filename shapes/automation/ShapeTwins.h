#pragma once
// The automation twins of shape figures: TCShapeFigure answers IShapeFigure
// for every shape, TCShapePoint and its forms IShapePoint. Each concrete
// twin only names the figure class it creates when a client makes one.

#include "model/automation/FigureTwin.h"
#include "typelibs/ShapesIntf.h"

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

class TCShapePoint_Z : public TCShapePoint {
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

/// Registers the shape twins for their figure classes at start-up.
void AddShapeTwinsUnit(TStartupList& List);

} // namespace ovl
