/*
 * Binds each drawing surface of a map view to the device context of its target and turns flat
 * points into pixels for the model surfaces. AttachTarget of a surface ends in AttachTo with its
 * kind, while the view keeps one GDI+ flag per kind. ContainerGone may have cleared the view, so a
 * surface without one raises Exception.
 */
#include "mapview/view/ContainerSurfaces.h"

#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <vector>

namespace ovl {

void TContainerSurface::AttachTo(TContainerSurfaceKind kind, bool gdiPlusMode)
{
    // TargetOf has to come first: it raises without a view, and the lines below use FContainer
    // unchecked.
    TDeviceContext& target = TargetOf(kind);
    if (RawDC() == &target && Mode() != smNone && FContainer->SurfaceGdiPlus(kind) == gdiPlusMode)
        return;
    FContainer->SetSurfaceGdiPlus(kind, gdiPlusMode);
    AttachDC(&target, gdiPlusMode);
}

bool TContainerSurface::GdiPlusOf(TContainerSurfaceKind kind)
{
    if (!FContainer)
        throw Exception(SContainerNotAvailable);
    return FContainer->SurfaceGdiPlus(kind);
}

TDeviceContext& TContainerSurface::TargetOf(TContainerSurfaceKind kind)
{
    if (!FContainer)
        throw Exception(SContainerNotAvailable);
    switch (kind) {
    case cskScreenDevice:
    case cskScreenModel:
        return FContainer->Canvas().Handle();
    case cskContentDevice:
    case cskContentModel:
        return FContainer->Content().Canvas().Handle();
    case cskMemoryDevice:
    case cskMemoryModel:
        break;
    }
    return FContainer->Memory().Canvas().Handle();
}

TPoint TContainerScreenModelSurface::PointToDevice(const TDoublePoint& p)
{
    if (!Container())
        throw Exception(SContainerNotAvailable);
    return Container()->CurrentTransformator(nullptr)->PointFlatToDevice({p.X, p.Y});
}

void TContainerScreenModelSurface::PointsToDevice(const TModelPoint* points, TPoint* devicePoints,
                                                  int n)
{
    // An empty call returns before the view is checked, so it does not raise.
    if (n <= 0)
        return;
    if (!Container())
        throw Exception(SContainerNotAvailable);
    std::vector<TFlatPoint> flat(size_t(n), TFlatPoint{});
    for (int i = 0; i < n; ++i)
        flat[size_t(i)] = {points[i].X, points[i].Y};
    // devicePoints is written only after the whole conversion, so an exception leaves it
    // untouched.
    std::vector<TPoint> converted(static_cast<size_t>(n));
    Container()->CurrentTransformator(nullptr)->FlatToDevice(n, flat.data(), converted.data());
    std::copy(converted.begin(), converted.end(), devicePoints);
}

} // namespace ovl
