#pragma once
// The automation twins of the drawing surface.

#include "base/automation/AutomationBase.h"
#include "typelibs/figures/SurfaceIntf.h"

class QWidget;

namespace ovl {

class TDeviceContext;
class TModelSurface;

/// Messages of the surface twins.
inline constexpr const char* SSurfaceNoAddress =
    "Адрес объекта в памяти нельзя передать через автоматизацию";
inline constexpr const char* SSurfacePointArray = "Ожидается массив координат X и Y";
inline constexpr const char* SSurfacePointNumber = "Число точек больше, чем в массиве";
inline constexpr const char* SSurfaceStyle = "Недопустимый стиль пера или кисти";

/// The device context and the window of a handle of the process's handle
/// table; a failure (E_INVALIDARG) names an unknown or dead handle.
TDeviceContext& DeviceContextOfHandle(std::int32_t handle);
QWidget& WindowOfHandle(std::int32_t handle);

/// The members of ICustomSurface over a TModelSurface. Made by a surface's
/// Com it does not own the surface; made without one it creates and owns a
/// detached surface in Initialize. Without a surface every member does
/// nothing (Mode answers 0).
template <class I> class TCSurfaceImpl : public TAutoImpl<TComAutoObject, I> {
public:
    explicit TCSurfaceImpl(TModelSurface* ASurface = nullptr);
    /// Without a surface: creates and owns one.
    void Initialize() override;
    /// The surface, or nullptr once it is gone.
    TModelSurface* Surface() const { return FSurface.get(); }
    /// Links another surface (not owned).
    void SetSurface(TModelSurface* ASurface) { FSurface.Attach(ASurface, false); }

    ComResult<std::int32_t> NeedDevicePoints(std::int32_t PointNumber) override;
    ComResult<void> PointToDevice(double X, double Y, std::int32_t& DeviceX,
                                  std::int32_t& DeviceY) override;
    ComResult<void> PointsToDevice(const Variant& Points, Variant& DevicePoints,
                                   std::int32_t PointNumber) override;
    ComResult<std::int32_t> DC() override;
    ComResult<std::int32_t> Canvas() override;
    ComResult<std::int32_t> Graphics() override;
    ComResult<void> PenSelect(std::int32_t AColor, double Width, std::int32_t Style) override;
    ComResult<void> BrushSelect(std::int32_t AColor, std::int32_t Style) override;
    ComResult<void> FontSelect(const std::string& FontName, double Size,
                               std::int32_t Style) override;
    ComResult<void> DrawLine(double X1, double Y1, double X2, double Y2) override;
    ComResult<void> DrawPolylineArray(const Variant& Points) override;
    ComResult<void> DrawPolyline(const Variant& Points, std::int32_t PointNumber) override;
    ComResult<void> DrawBeziersArray(const Variant& Points) override;
    ComResult<void> DrawBeziers(const Variant& Points, std::int32_t PointNumber) override;
    ComResult<void> DrawArc(double X1, double Y1, double X2, double Y2, double StartX,
                            double StartY, double EndX, double EndY) override;
    ComResult<void> DrawPolygonArray(const Variant& Points) override;
    ComResult<void> DrawPolygon(const Variant& Points, std::int32_t PointNumber) override;
    ComResult<void> DrawRectangle(double X1, double Y1, double X2, double Y2) override;
    ComResult<void> DrawEllipse(double X1, double Y1, double X2, double Y2) override;
    ComResult<void> FillPolygonArray(const Variant& Points) override;
    ComResult<void> FillPolygon(const Variant& Points, std::int32_t PointNumber) override;
    ComResult<void> FillRectangle(double X1, double Y1, double X2, double Y2) override;
    ComResult<void> FillEllipse(double X1, double Y1, double X2, double Y2) override;
    ComResult<void> DrawText(double X, double Y, const std::string& Text) override;

protected:
    TTwinRef<TModelSurface> FSurface{*this};
};

extern template class TCSurfaceImpl<ICustomSurface>;
extern template class TCSurfaceImpl<IModelSurface>;
extern template class TCSurfaceImpl<IContainerSurface>;

/// The twin that the map view makes for its own surfaces.
class TCCustomSurface final : public TCSurfaceImpl<ICustomSurface> {
public:
    using TCSurfaceImpl::TCSurfaceImpl;
};

/// The twin a surface makes for itself: ICustomSurface and IModelSurface.
class TCModelSurface final : public TCSurfaceImpl<IModelSurface> {
public:
    using TCSurfaceImpl::TCSurfaceImpl;

    ComResult<std::int32_t> Mode() override;
    ComResult<void> AttachDC(std::int32_t DC, bool GdiPlus) override;
    ComResult<void> AttachWindow(std::int32_t Wnd, bool GdiPlus) override;
};

/// The surface's twin (a TCModelSurface), made on the first request; the
/// surface does not own it.
ComPtr<ICustomSurface> Com(TModelSurface& surface);

} // namespace ovl
