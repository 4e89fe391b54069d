#include "shapes/automation/ShapeTwins.h"

#include "geometry/automation/ValueWrappers.h"
#include "model/automation/FigureTwinImpl.h"
#include "platform/rtl/Startup.h"
#include "shapes/ShapeFigure.h"
#include "shapes/ShapeMultipoint.h"
#include "shapes/ShapePoint.h"

namespace ovl {

template class TCFigureImpl<IShapeFigure>;
template class TCFigureImpl<IShapePoint>;

namespace {

// The shape behind an argument that is a shape twin of this system with
// its figure; nullptr for anything else.
TShapeFigure* ShapeOfArgument(const ComPtr<IDispatch>& Figure)
{
    auto* Twin = dynamic_cast<TFigureTwinBase*>(Figure.get());
    return Twin ? AsShape(Twin->Figure()) : nullptr;
}

template <class TTwin> ComPtr<IFigure> MakeTwin(TFigure* AFigure, bool Owns)
{
    return ComPtr<IFigure>(CreateComObject<TTwin>(AFigure, Owns));
}

} // namespace

template <class TIntf> TShapeFigure* TCShapeFigureImpl<TIntf>::GetShape() const
{
    return AsShape(this->Figure());
}

template <class TIntf> ComResult<std::int32_t> TCShapeFigureImpl<TIntf>::GetShapeType()
{
    return SafeCall([&]() -> std::int32_t {
        TShapeFigure* Shape = GetShape();
        return Shape ? Shape->GetShapeType() & 0x7F : 0;
    });
}

template <class TIntf> ComResult<ComPtr<IModelPoint>> TCShapeFigureImpl<TIntf>::GetCentroid()
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        return Shape ? MakeModelPointIntf(Shape->Centroid()) : ComPtr<IModelPoint>();
    });
}

template <class TIntf> ComResult<ComPtr<IModelPoint>> TCShapeFigureImpl<TIntf>::GetCentroidPoint()
{
    return GetCentroid();
}

template <class TIntf> ComResult<bool> TCShapeFigureImpl<TIntf>::GetHasZ()
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        return Shape && Shape->HasZ();
    });
}

template <class TIntf> ComResult<bool> TCShapeFigureImpl<TIntf>::GetHasM()
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        return Shape && Shape->HasM();
    });
}

template <class TIntf> ComResult<ComPtr<IShapeFigure>> TCShapeFigureImpl<TIntf>::CloneShape()
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        if (!Shape)
            return ComPtr<IShapeFigure>();
        return OwningTwin(std::unique_ptr<TFigure>(Shape->Clone(false)))
            .template As<IShapeFigure>();
    });
}

template <class TIntf>
ComResult<bool> TCShapeFigureImpl<TIntf>::IsInside(const ComPtr<IDispatch>& Figure,
                                                   double Precision)
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        TShapeFigure* Other = ShapeOfArgument(Figure);
        return Shape && Other && Shape->IsInside(Other, Precision);
    });
}

template <class TIntf>
ComResult<bool> TCShapeFigureImpl<TIntf>::IsIntersectedWith(const ComPtr<IDispatch>& Figure,
                                                            double Precision)
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        TShapeFigure* Other = ShapeOfArgument(Figure);
        return Shape && Other && Shape->IsIntersectedWith(Other, Precision);
    });
}

template <class TIntf>
ComResult<double> TCShapeFigureImpl<TIntf>::DistanceToShape(const ComPtr<IDispatch>& Figure)
{
    return SafeCall([&] {
        TShapeFigure* Shape = GetShape();
        TShapeFigure* Other = ShapeOfArgument(Figure);
        return Shape && Other ? Shape->DistanceTo(Other) : UndefinedValue;
    });
}

template class TCShapeFigureImpl<IShapeFigure>;
template class TCShapeFigureImpl<IShapePoint>;

// -- Points ----------------------------------------------------------------------------------

namespace {

// Runs Fn on the twin's point, or answers Neutral once it is gone.
template <class R, class F> ComResult<R> OnPoint(const TCShapePoint& Twin, R Neutral, F&& Fn)
{
    return SafeCall([&]() -> R {
        auto* Point = dynamic_cast<TShapePoint*>(Twin.Figure());
        return Point ? R(Fn(*Point)) : Neutral;
    });
}

template <class F> ComResult<void> WithPoint(const TCShapePoint& Twin, F&& Fn)
{
    return SafeCall([&] {
        if (auto* Point = dynamic_cast<TShapePoint*>(Twin.Figure()))
            Fn(*Point);
    });
}

} // namespace

TFigureClass TCShapePoint::TwinObjectClass() const
{
    return &TShapePoint::StaticClass();
}

ComResult<ComPtr<IModelPoint>> TCShapePoint::GetPosition()
{
    // The value holds the twin, which knows whether the point still lives.
    ComPtr<TCShapePoint> Self(this);
    return OnPoint(*this, ComPtr<IModelPoint>(), [&](TShapePoint& p) {
        return MakeModelPointIntf(p.Position(), nullptr, [Self](const TModelPoint& Value, void*) {
            WithPoint(*Self, [&](TShapePoint& Point) { Point.SetPosition(Value); }).Check();
        });
    });
}

ComResult<void> TCShapePoint::SetPosition(const ComPtr<IModelPoint>& Value)
{
    return WithPoint(*this, [&](TShapePoint& p) { p.SetPosition(IntfToModelPoint(Value)); });
}

ComResult<void> TCShapePoint::SetPositionRef(const ComPtr<IModelPoint>& Value)
{
    return SetPosition(Value);
}

ComResult<double> TCShapePoint::GetX()
{
    return OnPoint(*this, 0.0, [](TShapePoint& p) { return p.PositionX(); });
}

ComResult<void> TCShapePoint::SetX(double Value)
{
    return WithPoint(*this, [&](TShapePoint& p) { p.SetPositionX(Value); });
}

ComResult<double> TCShapePoint::GetY()
{
    return OnPoint(*this, 0.0, [](TShapePoint& p) { return p.PositionY(); });
}

ComResult<void> TCShapePoint::SetY(double Value)
{
    return WithPoint(*this, [&](TShapePoint& p) { p.SetPositionY(Value); });
}

ComResult<double> TCShapePoint::GetZ()
{
    return OnPoint(*this, 0.0, [](TShapePoint& p) { return p.GetZ(); });
}

ComResult<void> TCShapePoint::SetZ(double Value)
{
    return WithPoint(*this, [&](TShapePoint& p) { p.SetZ(Value); });
}

ComResult<double> TCShapePoint::GetM()
{
    return OnPoint(*this, 0.0, [](TShapePoint& p) { return p.GetM(); });
}

ComResult<void> TCShapePoint::SetM(double Value)
{
    return WithPoint(*this, [&](TShapePoint& p) { p.SetM(Value); });
}

TFigureClass TCShapePoint_Z::TwinObjectClass() const
{
    return &TShapePoint_Z::StaticClass();
}

TFigureClass TCShapePointM::TwinObjectClass() const
{
    return &TShapePointM::StaticClass();
}

TFigureClass TCShapePointMZ::TwinObjectClass() const
{
    return &TShapePointMZ::StaticClass();
}

void AddShapeTwinsUnit(TStartupList& List)
{
    List.AddUnit("ShapeTwins", [] {
        RegisterFigureTwinClass(&TShapeFigure::StaticClass(), &MakeTwin<TCShapeFigure>);
        RegisterFigureTwinClass(&TShapePoint::StaticClass(), &MakeTwin<TCShapePoint>);
        RegisterFigureTwinClass(&TShapePoint_Z::StaticClass(), &MakeTwin<TCShapePoint_Z>);
        RegisterFigureTwinClass(&TShapePointM::StaticClass(), &MakeTwin<TCShapePointM>);
        RegisterFigureTwinClass(&TShapePointMZ::StaticClass(), &MakeTwin<TCShapePointMZ>);
    });
}

} // namespace ovl
