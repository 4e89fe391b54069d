#pragma once
// The coordinate transformator's automation interface. Points and
// rectangles travel as the geometry value interfaces: device values as IPoint
// and IRect, model, flat and surface values as IModelPoint and IModelRect.
// Results are detached copies; a null argument gives a null result.

#include "typelibs/core/GeometryIntf.h"

namespace ovl {

class ICoordinateTransformator : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6003000C, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<ComPtr<IRect>> DeviceRect() = 0;
    virtual ComResult<ComPtr<IPoint>> DeviceOrigin() = 0;
    /// The flat point shown at the device origin.
    virtual ComResult<ComPtr<IModelPoint>> ViewOrigin() = 0;
    /// Device pixels per flat unit.
    virtual ComResult<double> ViewScale() = 0;
    /// The flat unit's ordinal.
    virtual ComResult<std::int32_t> FlatUnit() = 0;
    virtual ComResult<double> SizeFactor() = 0;
    virtual ComResult<ComPtr<IModelRect>> ViewModelRect() = 0;
    virtual ComResult<bool> IsAffine() = 0;
    virtual ComResult<bool> IsMirror() = 0;
    /// A model direction (radians) at a model point as a flat direction.
    virtual ComResult<double> RotationModelToDevice(double Rotation,
                                                    const ComPtr<IModelPoint>& ModelPoint) = 0;
    virtual ComResult<ComPtr<IModelPoint>>
    PointModelToFlat(const ComPtr<IModelPoint>& ModelPoint) = 0;
    virtual ComResult<ComPtr<IModelPoint>>
    PointFlatToModel(const ComPtr<IModelPoint>& FlatPoint) = 0;
    virtual ComResult<ComPtr<IModelPoint>>
    PointModelToSurface(const ComPtr<IModelPoint>& ModelPoint) = 0;
    virtual ComResult<ComPtr<IModelPoint>>
    PointSurfaceToModel(const ComPtr<IModelPoint>& SurfacePoint) = 0;
    virtual ComResult<ComPtr<IPoint>> PointModelToDevice(const ComPtr<IModelPoint>& ModelPoint) = 0;
    virtual ComResult<ComPtr<IModelPoint>>
    PointDeviceToModel(const ComPtr<IPoint>& DevicePoint) = 0;
    virtual ComResult<ComPtr<IModelPoint>>
    PointFlatToSurface(const ComPtr<IModelPoint>& FlatPoint) = 0;
    virtual ComResult<ComPtr<IModelPoint>>
    PointSurfaceToFlat(const ComPtr<IModelPoint>& SurfacePoint) = 0;
    virtual ComResult<ComPtr<IPoint>> PointFlatToDevice(const ComPtr<IModelPoint>& FlatPoint) = 0;
    virtual ComResult<ComPtr<IModelPoint>> PointDeviceToFlat(const ComPtr<IPoint>& DevicePoint) = 0;
    virtual ComResult<ComPtr<IModelRect>> RectFlatToSurface(const ComPtr<IModelRect>& FlatRect) = 0;
    virtual ComResult<ComPtr<IModelRect>>
    RectSurfaceToFlat(const ComPtr<IModelRect>& SurfaceRect) = 0;
    virtual ComResult<ComPtr<IRect>> RectFlatToDevice(const ComPtr<IModelRect>& FlatRect) = 0;
    virtual ComResult<ComPtr<IModelRect>> RectDeviceToFlat(const ComPtr<IRect>& DeviceRect) = 0;
    virtual ComResult<ComPtr<IModelRect>>
    SimpleRectModelToFlat(const ComPtr<IModelRect>& ModelRect) = 0;
    virtual ComResult<ComPtr<IModelRect>>
    SimpleRectFlatToModel(const ComPtr<IModelRect>& FlatRect) = 0;
    virtual ComResult<ComPtr<IModelParallelogram>>
    FlatRectToModelParallelogram(const ComPtr<IModelRect>& FlatRect) = 0;
    virtual ComResult<bool> Printing() = 0;
    virtual ComResult<double> DistanceDeviceToModel(double Distance) = 0;
    virtual ComResult<double> DistanceModelToDevice(double Distance) = 0;
    /// The pick tolerance in device pixels (5), flat units and model units.
    virtual ComResult<double> DeltaDevicePixels() = 0;
    virtual ComResult<double> DeltaFlatPixels() = 0;
    virtual ComResult<double> DeltaModelPixels() = 0;
};

} // namespace ovl
