/*
 * Lets automation clients call a coordinate transformator. A call unpacks its interface arguments
 * into plain records, runs the matching transformator method inside FTransformator.Call, and packs
 * the answer for the client; no geometry is computed here. The space of a coordinate shows only in
 * the record type picked inside the method, so clients must pass values of the right space. Com
 * leads from a transformator to its twin, and TransformatorOfIntf leads back. The value wrappers
 * returned carry no change event, so a client's edits to them do not reach the transformator.
 */
#include "geometry/automation/TransformatorTwin.h"

#include "geometry/automation/ValueWrappers.h"
#include "geometry/transforms/CoordinateTransformator.h"

namespace ovl {

namespace {

// Model, flat and surface values all travel as IModelPoint and IModelRect.

template <class P> P PointFrom(const ComPtr<IModelPoint>& Intf)
{
    // The numbers pass unchanged: (3, 4) becomes P{3, 4}. P names the space the caller takes them
    // to be in, and nothing here can check that choice against what the client meant.
    const TModelPoint p = IntfToModelPoint(Intf);
    return P{p.X, p.Y};
}

template <class P> ComPtr<IModelPoint> PointIntf(const P& p)
{
    return MakeModelPointIntf(TModelPoint{p.X, p.Y});
}

template <class R> R RectFrom(const ComPtr<IModelRect>& Intf)
{
    const TModelRect r = IntfToModelRect(Intf);
    // The braces fill the fields by position with four plain numbers, so a swapped pair would
    // still compile. The order is left, top, right, bottom: Xmin 0, Ymax 10, Xmax 20 and Ymin 5 go
    // in as 0, 10, 20, 5. RectIntf relies on the same order.
    return R{r.Xmin, r.Ymax, r.Xmax, r.Ymin};
}

template <class R> ComPtr<IModelRect> RectIntf(const R& r)
{
    return MakeModelRectIntf(TModelRect{r.Xmin, r.Ymax, r.Xmax, r.Ymin});
}

using PointResult = ComPtr<IModelPoint>;
using RectResult = ComPtr<IModelRect>;

} // namespace

TCTransformator::TCTransformator(TCoordinateTransformator* ATransformator)
{
    // FTransformator already exists at this point, bound to this twin by its initializer in the
    // class, so the body just has to attach the target.
    FTransformator.Attach(ATransformator, false);
}

ComPtr<ICoordinateTransformator> Com(TCoordinateTransformator& transformator)
{
    return TwinOf<TCTransformator, ICoordinateTransformator>(transformator);
}

TCoordinateTransformator* TransformatorOfIntf(const ComPtr<ICoordinateTransformator>& Intf)
{
    // A dynamic_cast of a null pointer gives null, so an empty interface and a foreign
    // implementation leave by the same branch. A twin that has outlived its transformator passes
    // the cast and yields nullptr from Transformator().
    auto* twin = dynamic_cast<TCTransformator*>(Intf.get());
    return twin ? twin->Transformator() : nullptr;
}

// Each member forwards to the transformator; the first argument of Call is
// the answer without one. A null argument gives a null result.

ComResult<ComPtr<IRect>> TCTransformator::DeviceRect()
{
    return FTransformator.Call(ComPtr<IRect>(),
                               [](auto& t) { return MakeRectIntf(t.DeviceRect()); });
}

ComResult<ComPtr<IPoint>> TCTransformator::DeviceOrigin()
{
    return FTransformator.Call(ComPtr<IPoint>(),
                               [](auto& t) { return MakePointIntf(t.DeviceOrigin()); });
}

ComResult<ComPtr<IModelPoint>> TCTransformator::ViewOrigin()
{
    return FTransformator.Call(PointResult(), [](auto& t) { return PointIntf(t.ViewOrigin()); });
}

ComResult<double> TCTransformator::ViewScale()
{
    return FTransformator.Call(1.0, [](auto& t) { return t.ViewScale(); });
}

ComResult<std::int32_t> TCTransformator::FlatUnit()
{
    // The unit crosses the interface as a bare 32-bit number. Without a transformator the answer
    // is 0, unlike the scale and size factors, which fall back to 1.
    return FTransformator.Call(0, [](auto& t) { return static_cast<std::int32_t>(t.FlatUnit()); });
}

ComResult<double> TCTransformator::SizeFactor()
{
    return FTransformator.Call(1.0, [](auto& t) { return t.SizeFactor(); });
}

ComResult<ComPtr<IModelRect>> TCTransformator::ViewModelRect()
{
    return FTransformator.Call(RectResult(), [](auto& t) { return RectIntf(t.ViewModelRect()); });
}

ComResult<bool> TCTransformator::IsAffine()
{
    // True here, false from IsMirror and 1 from ViewScale are the answers an identity mapping
    // would give.
    return FTransformator.Call(true, [](auto& t) { return t.IsAffine(); });
}

ComResult<bool> TCTransformator::IsMirror()
{
    return FTransformator.Call(false, [](auto& t) { return t.IsMirror(); });
}

ComResult<double> TCTransformator::RotationModelToDevice(double Rotation,
                                                         const ComPtr<IModelPoint>& ModelPoint)
{
    return FTransformator.Call(Rotation, [&](auto& t) {
        // A double has no null, so a missing point gives the angle back as it came: 30 stays 30.
        // Note the argument order, which is angle first in the interface but point first in the
        // transformator.
        return ModelPoint ? t.RotationModelToDevice(IntfToModelPoint(ModelPoint), Rotation)
                          : Rotation;
    });
}

ComResult<ComPtr<IModelPoint>> TCTransformator::PointModelToFlat(const ComPtr<IModelPoint>& P)
{
    return FTransformator.Call(PointResult(), [&](auto& t) {
        // P must be tested before it is unpacked, because IntfToModelPoint raises EOleException
        // for a null interface. The same test guards the point and rectangle conversions below.
        return P ? PointIntf(t.PointModelToFlat(PointFrom<TModelPoint>(P))) : nullptr;
    });
}

ComResult<ComPtr<IModelPoint>> TCTransformator::PointFlatToModel(const ComPtr<IModelPoint>& P)
{
    return FTransformator.Call(PointResult(), [&](auto& t) {
        return P ? PointIntf(t.PointFlatToModel(PointFrom<TFlatPoint>(P))) : nullptr;
    });
}

ComResult<ComPtr<IModelPoint>> TCTransformator::PointModelToSurface(const ComPtr<IModelPoint>& P)
{
    return FTransformator.Call(PointResult(), [&](auto& t) {
        return P ? PointIntf(t.PointModelToSurface(PointFrom<TModelPoint>(P))) : nullptr;
    });
}

ComResult<ComPtr<IModelPoint>> TCTransformator::PointSurfaceToModel(const ComPtr<IModelPoint>& P)
{
    return FTransformator.Call(PointResult(), [&](auto& t) {
        // The argument is labelled with its source space, but PointIntf drops the label of the
        // result, so the client has to remember that it now holds a model point.
        return P ? PointIntf(t.PointSurfaceToModel(PointFrom<TSurfacePoint>(P))) : nullptr;
    });
}

ComResult<ComPtr<IPoint>> TCTransformator::PointModelToDevice(const ComPtr<IModelPoint>& P)
{
    return FTransformator.Call(ComPtr<IPoint>(), [&](auto& t) {
        // Device points have integer coordinates and an interface of their own. A client that goes
        // to the device and back through PointDeviceToModel starts the return from whole units and
        // may not get its exact point again.
        return P ? MakePointIntf(t.PointModelToDevice(PointFrom<TModelPoint>(P))) : nullptr;
    });
}

ComResult<ComPtr<IModelPoint>> TCTransformator::PointDeviceToModel(const ComPtr<IPoint>& P)
{
    return FTransformator.Call(PointResult(), [&](auto& t) {
        return P ? PointIntf(t.PointDeviceToModel(IntfToPoint(P))) : nullptr;
    });
}

ComResult<ComPtr<IModelPoint>> TCTransformator::PointFlatToSurface(const ComPtr<IModelPoint>& P)
{
    return FTransformator.Call(PointResult(), [&](auto& t) {
        return P ? PointIntf(t.PointFlatToSurface(PointFrom<TFlatPoint>(P))) : nullptr;
    });
}

ComResult<ComPtr<IModelPoint>> TCTransformator::PointSurfaceToFlat(const ComPtr<IModelPoint>& P)
{
    return FTransformator.Call(PointResult(), [&](auto& t) {
        return P ? PointIntf(t.PointSurfaceToFlat(PointFrom<TSurfacePoint>(P))) : nullptr;
    });
}

ComResult<ComPtr<IPoint>> TCTransformator::PointFlatToDevice(const ComPtr<IModelPoint>& P)
{
    return FTransformator.Call(ComPtr<IPoint>(), [&](auto& t) {
        return P ? MakePointIntf(t.PointFlatToDevice(PointFrom<TFlatPoint>(P))) : nullptr;
    });
}

ComResult<ComPtr<IModelPoint>> TCTransformator::PointDeviceToFlat(const ComPtr<IPoint>& P)
{
    return FTransformator.Call(PointResult(), [&](auto& t) {
        return P ? PointIntf(t.PointDeviceToFlat(IntfToPoint(P))) : nullptr;
    });
}

ComResult<ComPtr<IModelRect>> TCTransformator::RectFlatToSurface(const ComPtr<IModelRect>& R)
{
    return FTransformator.Call(RectResult(), [&](auto& t) {
        return R ? RectIntf(t.RectFlatToSurface(RectFrom<TFlatRect>(R))) : nullptr;
    });
}

ComResult<ComPtr<IModelRect>> TCTransformator::RectSurfaceToFlat(const ComPtr<IModelRect>& R)
{
    return FTransformator.Call(RectResult(), [&](auto& t) {
        return R ? RectIntf(t.RectSurfaceToFlat(RectFrom<TSurfaceRect>(R))) : nullptr;
    });
}

ComResult<ComPtr<IRect>> TCTransformator::RectFlatToDevice(const ComPtr<IModelRect>& R)
{
    return FTransformator.Call(ComPtr<IRect>(), [&](auto& t) {
        return R ? MakeRectIntf(t.RectFlatToDevice(RectFrom<TFlatRect>(R))) : nullptr;
    });
}

ComResult<ComPtr<IModelRect>> TCTransformator::RectDeviceToFlat(const ComPtr<IRect>& R)
{
    return FTransformator.Call(RectResult(), [&](auto& t) {
        // A device rectangle arrives as IRect with integer edges, so IntfToRect reads it instead
        // of RectFrom.
        return R ? RectIntf(t.RectDeviceToFlat(IntfToRect(R))) : nullptr;
    });
}

ComResult<ComPtr<IModelRect>> TCTransformator::SimpleRectModelToFlat(const ComPtr<IModelRect>& R)
{
    return FTransformator.Call(RectResult(), [&](auto& t) {
        return R ? RectIntf(t.SimpleRectModelToFlat(RectFrom<TModelRect>(R))) : nullptr;
    });
}

ComResult<ComPtr<IModelRect>> TCTransformator::SimpleRectFlatToModel(const ComPtr<IModelRect>& R)
{
    return FTransformator.Call(RectResult(), [&](auto& t) {
        return R ? RectIntf(t.SimpleRectFlatToModel(RectFrom<TFlatRect>(R))) : nullptr;
    });
}

ComResult<ComPtr<IModelParallelogram>>
TCTransformator::FlatRectToModelParallelogram(const ComPtr<IModelRect>& R)
{
    return FTransformator.Call(ComPtr<IModelParallelogram>(), [&](auto& t) {
        // Four bounds can describe just a rectangle with sides along the axes, so the result
        // travels as a parallelogram kept by its corners. A client may edit it, for example with
        // SetRotation, and changes its own copy alone.
        return R ? MakeParallelogramIntf(t.FlatRectToModelParallelogram(RectFrom<TFlatRect>(R)))
                 : nullptr;
    });
}

ComResult<bool> TCTransformator::Printing()
{
    return FTransformator.Call(false, [](auto& t) { return t.Printing(); });
}

ComResult<double> TCTransformator::DistanceDeviceToModel(double Distance)
{
    // Without a transformator the distance comes back as given, 12.5 for 12.5, so the result alone
    // does not tell a missing transformator from a scale of 1.
    return FTransformator.Call(Distance,
                               [&](auto& t) { return t.DistanceDeviceToModel(Distance); });
}

ComResult<double> TCTransformator::DistanceModelToDevice(double Distance)
{
    return FTransformator.Call(Distance,
                               [&](auto& t) { return t.DistanceModelToDevice(Distance); });
}

ComResult<double> TCTransformator::DeltaDevicePixels()
{
    // The fallback of 1.0, shared with the two methods below, keeps a client that divides by the
    // value from dividing by zero once the transformator is gone.
    return FTransformator.Call(1.0, [](auto& t) { return t.DeltaDevicePixels(); });
}

ComResult<double> TCTransformator::DeltaFlatPixels()
{
    return FTransformator.Call(1.0, [](auto& t) { return t.DeltaFlatPixels(); });
}

ComResult<double> TCTransformator::DeltaModelPixels()
{
    return FTransformator.Call(1.0, [](auto& t) { return t.DeltaModelPixels(); });
}

} // namespace ovl
