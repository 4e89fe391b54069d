#pragma once
// The automation twin of a coordinate transformator.

#include "base/automation/AutomationBase.h"
#include "typelibs/core/TransformatorIntf.h"

namespace ovl {

class TCoordinateTransformator;

/// ICoordinateTransformator over a transformator it never owns. Without
/// one it answers: null values, scales and factors 1, IsAffine true, other
/// flags false, a rotation or distance unchanged.
class TCTransformator final : public TAutoImpl<TComAutoObject, ICoordinateTransformator> {
public:
    explicit TCTransformator(TCoordinateTransformator* ATransformator);
    /// The transformator, or nullptr once it is gone.
    TCoordinateTransformator* Transformator() const { return FTransformator.get(); }

    ComResult<ComPtr<IRect>> DeviceRect() override;
    ComResult<ComPtr<IPoint>> DeviceOrigin() override;
    ComResult<ComPtr<IModelPoint>> ViewOrigin() override;
    ComResult<double> ViewScale() override;
    ComResult<std::int32_t> FlatUnit() override;
    ComResult<double> SizeFactor() override;
    ComResult<ComPtr<IModelRect>> ViewModelRect() override;
    ComResult<bool> IsAffine() override;
    ComResult<bool> IsMirror() override;
    ComResult<double> RotationModelToDevice(double Rotation,
                                            const ComPtr<IModelPoint>& ModelPoint) override;
    ComResult<ComPtr<IModelPoint>> PointModelToFlat(const ComPtr<IModelPoint>& ModelPoint) override;
    ComResult<ComPtr<IModelPoint>> PointFlatToModel(const ComPtr<IModelPoint>& FlatPoint) override;
    ComResult<ComPtr<IModelPoint>>
    PointModelToSurface(const ComPtr<IModelPoint>& ModelPoint) override;
    ComResult<ComPtr<IModelPoint>>
    PointSurfaceToModel(const ComPtr<IModelPoint>& SurfacePoint) override;
    ComResult<ComPtr<IPoint>> PointModelToDevice(const ComPtr<IModelPoint>& ModelPoint) override;
    ComResult<ComPtr<IModelPoint>> PointDeviceToModel(const ComPtr<IPoint>& DevicePoint) override;
    ComResult<ComPtr<IModelPoint>>
    PointFlatToSurface(const ComPtr<IModelPoint>& FlatPoint) override;
    ComResult<ComPtr<IModelPoint>>
    PointSurfaceToFlat(const ComPtr<IModelPoint>& SurfacePoint) override;
    ComResult<ComPtr<IPoint>> PointFlatToDevice(const ComPtr<IModelPoint>& FlatPoint) override;
    ComResult<ComPtr<IModelPoint>> PointDeviceToFlat(const ComPtr<IPoint>& DevicePoint) override;
    ComResult<ComPtr<IModelRect>> RectFlatToSurface(const ComPtr<IModelRect>& FlatRect) override;
    ComResult<ComPtr<IModelRect>> RectSurfaceToFlat(const ComPtr<IModelRect>& SurfaceRect) override;
    ComResult<ComPtr<IRect>> RectFlatToDevice(const ComPtr<IModelRect>& FlatRect) override;
    ComResult<ComPtr<IModelRect>> RectDeviceToFlat(const ComPtr<IRect>& DeviceRect) override;
    ComResult<ComPtr<IModelRect>>
    SimpleRectModelToFlat(const ComPtr<IModelRect>& ModelRect) override;
    ComResult<ComPtr<IModelRect>>
    SimpleRectFlatToModel(const ComPtr<IModelRect>& FlatRect) override;
    ComResult<ComPtr<IModelParallelogram>>
    FlatRectToModelParallelogram(const ComPtr<IModelRect>& FlatRect) override;
    ComResult<bool> Printing() override;
    ComResult<double> DistanceDeviceToModel(double Distance) override;
    ComResult<double> DistanceModelToDevice(double Distance) override;
    ComResult<double> DeltaDevicePixels() override;
    ComResult<double> DeltaFlatPixels() override;
    ComResult<double> DeltaModelPixels() override;

private:
    TTwinRef<TCoordinateTransformator> FTransformator{*this};
};

/// The transformator's twin, made on the first request; it does not own it.
ComPtr<ICoordinateTransformator> Com(TCoordinateTransformator& transformator);
/// The transformator behind an interface of a TCTransformator; nullptr for
/// another implementation, a null interface or a transformator that is gone.
TCoordinateTransformator* TransformatorOfIntf(const ComPtr<ICoordinateTransformator>& Intf);

} // namespace ovl
