/*
 * Lets automation clients query a view's coordinate mapping and convert points, rectangles and
 * distances between device, flat, surface and model coordinates. DispatchTable ties each name to a
 * member of ICoordinateTransformator in a table that is created once and then shared. The view
 * itself is read-only here: its properties have getters but no setters, and conversions hand back
 * new geometry objects or plain numbers.
 */
#include "typelibs/core/TransformatorIntf.h"

namespace ovl {

const TDispatchTable& ICoordinateTransformator::DispatchTable()
{
    using I = ICoordinateTransformator;
    // The entries follow the declaration order of the interface, which is why Printing stands
    // among the methods. Point conversions exist in both directions for each pair of coordinate
    // systems except surface and device; going from surface to device takes two calls,
    // PointSurfaceToFlat and then PointFlatToDevice. RectFlatToDevice and RectDeviceToFlat
    // likewise link device rectangles to flat ones only.
    static const TDispatchTable table{
        DispProp("DeviceRect", &I::DeviceRect),
        DispProp("DeviceOrigin", &I::DeviceOrigin),
        DispProp("ViewOrigin", &I::ViewOrigin),
        DispProp("ViewScale", &I::ViewScale),
        DispProp("FlatUnit", &I::FlatUnit),
        DispProp("SizeFactor", &I::SizeFactor),
        DispProp("ViewModelRect", &I::ViewModelRect),
        DispProp("IsAffine", &I::IsAffine),
        DispProp("IsMirror", &I::IsMirror),
        DispMethod("RotationModelToDevice", &I::RotationModelToDevice),
        DispMethod("PointModelToFlat", &I::PointModelToFlat),
        DispMethod("PointFlatToModel", &I::PointFlatToModel),
        DispMethod("PointModelToSurface", &I::PointModelToSurface),
        DispMethod("PointSurfaceToModel", &I::PointSurfaceToModel),
        DispMethod("PointModelToDevice", &I::PointModelToDevice),
        DispMethod("PointDeviceToModel", &I::PointDeviceToModel),
        DispMethod("PointFlatToSurface", &I::PointFlatToSurface),
        DispMethod("PointSurfaceToFlat", &I::PointSurfaceToFlat),
        DispMethod("PointFlatToDevice", &I::PointFlatToDevice),
        DispMethod("PointDeviceToFlat", &I::PointDeviceToFlat),
        DispMethod("RectFlatToSurface", &I::RectFlatToSurface),
        DispMethod("RectSurfaceToFlat", &I::RectSurfaceToFlat),
        DispMethod("RectFlatToDevice", &I::RectFlatToDevice),
        DispMethod("RectDeviceToFlat", &I::RectDeviceToFlat),
        DispMethod("SimpleRectModelToFlat", &I::SimpleRectModelToFlat),
        DispMethod("SimpleRectFlatToModel", &I::SimpleRectFlatToModel),
        DispMethod("FlatRectToModelParallelogram", &I::FlatRectToModelParallelogram),
        DispProp("Printing", &I::Printing),
        DispMethod("DistanceDeviceToModel", &I::DistanceDeviceToModel),
        DispMethod("DistanceModelToDevice", &I::DistanceModelToDevice),
        DispProp("DeltaDevicePixels", &I::DeltaDevicePixels),
        DispProp("DeltaFlatPixels", &I::DeltaFlatPixels),
        DispProp("DeltaModelPixels", &I::DeltaModelPixels),
    };
    return table;
}

} // namespace ovl
