#pragma once
// The drawing surfaces of a map view: for each of its three targets (the
// window canvas, the content bitmap with the drawn map, the memory bitmap
// with the overlays) a device surface in pixels and a model surface in the
// view's flat coordinates. A surface re-attaches at every read through the
// view, so it follows a target that was made anew.

#include "geometry/gui/ModelSurface.h"

namespace ovl {

class TCustomContainer;
class TDeviceContext;

/// Message of a surface whose view is gone.
inline constexpr const char* SContainerNotAvailable = "Контейнер не доступен";

/// The six surfaces, in the order of the view's GDI+ flags.
enum TContainerSurfaceKind {
    cskScreenDevice,
    cskScreenModel,
    cskContentDevice,
    cskContentModel,
    cskMemoryDevice,
    cskMemoryModel,
};

/// A surface that draws on one target of its view.
class TContainerSurface : public TModelSurface {
public:
    /// Not attached yet; the view is not owned.
    explicit TContainerSurface(TCustomContainer* container) : FContainer(container) {}

    TCustomContainer* Container() const { return FContainer; }
    /// Attaches to the target's device context unless attached to it already in
    /// that mode; stores the mode in the view. Raises Exception
    /// (SContainerNotAvailable) without a view.
    virtual void AttachTarget(bool gdiPlusMode) = 0;
    /// The GDI+ flag the view keeps for this surface.
    virtual bool TargetGdiPlus() = 0;
    /// The view is going: the surface forgets it.
    void ContainerGone() { FContainer = nullptr; }

protected:
    void AttachTo(TContainerSurfaceKind kind, bool gdiPlusMode);
    bool GdiPlusOf(TContainerSurfaceKind kind);

private:
    TDeviceContext& TargetOf(TContainerSurfaceKind kind);
    TCustomContainer* FContainer;
};

/// Device pixels on the window canvas.
class TContainerScreenDeviceSurface : public TContainerSurface {
public:
    using TContainerSurface::TContainerSurface;
    void AttachTarget(bool gdiPlusMode) override { AttachTo(cskScreenDevice, gdiPlusMode); }
    bool TargetGdiPlus() override { return GdiPlusOf(cskScreenDevice); }
};

/// Flat coordinates on the window canvas.
class TContainerScreenModelSurface : public TContainerScreenDeviceSurface {
public:
    using TContainerScreenDeviceSurface::TContainerScreenDeviceSurface;
    void AttachTarget(bool gdiPlusMode) override { AttachTo(cskScreenModel, gdiPlusMode); }
    bool TargetGdiPlus() override { return GdiPlusOf(cskScreenModel); }
    /// A flat point to a device pixel through the view's transformator.
    TPoint PointToDevice(const TDoublePoint& p) override;
    void PointsToDevice(const TModelPoint* points, TPoint* devicePoints, int n) override;
};

/// Flat coordinates on the content bitmap.
class TContainerContentModelSurface : public TContainerScreenModelSurface {
public:
    using TContainerScreenModelSurface::TContainerScreenModelSurface;
    void AttachTarget(bool gdiPlusMode) override { AttachTo(cskContentModel, gdiPlusMode); }
    bool TargetGdiPlus() override { return GdiPlusOf(cskContentModel); }
};

/// Flat coordinates on the memory bitmap.
class TContainerMemoryModelSurface : public TContainerScreenModelSurface {
public:
    using TContainerScreenModelSurface::TContainerScreenModelSurface;
    void AttachTarget(bool gdiPlusMode) override { AttachTo(cskMemoryModel, gdiPlusMode); }
    bool TargetGdiPlus() override { return GdiPlusOf(cskMemoryModel); }
};

/// Device pixels on the content bitmap.
class TContainerContentDeviceSurface : public TContainerSurface {
public:
    using TContainerSurface::TContainerSurface;
    void AttachTarget(bool gdiPlusMode) override { AttachTo(cskContentDevice, gdiPlusMode); }
    bool TargetGdiPlus() override { return GdiPlusOf(cskContentDevice); }
};

/// Device pixels on the memory bitmap.
class TContainerMemoryDeviceSurface : public TContainerSurface {
public:
    using TContainerSurface::TContainerSurface;
    void AttachTarget(bool gdiPlusMode) override { AttachTo(cskMemoryDevice, gdiPlusMode); }
    bool TargetGdiPlus() override { return GdiPlusOf(cskMemoryDevice); }
};

} // namespace ovl
