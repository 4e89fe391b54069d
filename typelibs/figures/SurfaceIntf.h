#pragma once
// The drawing surface's automation interfaces. Coordinates are the
// surface's double device positions; four coordinates X1, Y1, X2, Y2 are the
// rectangle Xmin = X1, Ymin = Y1, Xmax = X2, Ymax = Y2 as given. Point lists
// are safe arrays of alternating X and Y; the members that took raw buffer
// addresses take such arrays, and those that answered addresses of objects
// (DC, Canvas, Graphics, NeedDevicePoints) fail with E_NOTIMPL.

#include "platform/automation/DispatchTable.h"

#include <cstdint>
#include <string>

namespace ovl {

class ICustomSurface : public IDispatch {
public:
    static constexpr TGUID IID{
        0x60120005, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> NeedDevicePoints(std::int32_t PointNumber) = 0;
    /// The pixel of a position.
    virtual ComResult<void> PointToDevice(double X, double Y, std::int32_t& DeviceX,
                                          std::int32_t& DeviceY) = 0;
    /// The pixels of the first PointNumber points of Points, as an integer
    /// array of alternating X and Y.
    virtual ComResult<void> PointsToDevice(const Variant& Points, Variant& DevicePoints,
                                           std::int32_t PointNumber) = 0;
    virtual ComResult<std::int32_t> DC() = 0;
    virtual ComResult<std::int32_t> Canvas() = 0;
    virtual ComResult<std::int32_t> Graphics() = 0;
    /// Colour 0x00BBGGRR, width in pixels, TPenStyle; round caps.
    virtual ComResult<void> PenSelect(std::int32_t AColor, double Width, std::int32_t Style) = 0;
    /// Colour and TBrushStyle.
    virtual ComResult<void> BrushSelect(std::int32_t AColor, std::int32_t Style) = 0;
    /// Size in points; Style the font style bits.
    virtual ComResult<void> FontSelect(const std::string& FontName, double Size,
                                       std::int32_t Style) = 0;
    virtual ComResult<void> DrawLine(double X1, double Y1, double X2, double Y2) = 0;
    /// Nothing when Points is no one-dimensional array.
    virtual ComResult<void> DrawPolylineArray(const Variant& Points) = 0;
    /// The first PointNumber points of Points.
    virtual ComResult<void> DrawPolyline(const Variant& Points, std::int32_t PointNumber) = 0;
    virtual ComResult<void> DrawBeziersArray(const Variant& Points) = 0;
    virtual ComResult<void> DrawBeziers(const Variant& Points, std::int32_t PointNumber) = 0;
    /// The arc of the ellipse in the rectangle from the ray towards the
    /// start point to the ray towards the end point.
    virtual ComResult<void> DrawArc(double X1, double Y1, double X2, double Y2, double StartX,
                                    double StartY, double EndX, double EndY) = 0;
    virtual ComResult<void> DrawPolygonArray(const Variant& Points) = 0;
    virtual ComResult<void> DrawPolygon(const Variant& Points, std::int32_t PointNumber) = 0;
    virtual ComResult<void> DrawRectangle(double X1, double Y1, double X2, double Y2) = 0;
    virtual ComResult<void> DrawEllipse(double X1, double Y1, double X2, double Y2) = 0;
    virtual ComResult<void> FillPolygonArray(const Variant& Points) = 0;
    virtual ComResult<void> FillPolygon(const Variant& Points, std::int32_t PointNumber) = 0;
    virtual ComResult<void> FillRectangle(double X1, double Y1, double X2, double Y2) = 0;
    virtual ComResult<void> FillEllipse(double X1, double Y1, double X2, double Y2) = 0;
    virtual ComResult<void> DrawText(double X, double Y, const std::string& Text) = 0;
};

class IModelSurface : public ICustomSurface {
public:
    static constexpr TGUID IID{
        0x60120007, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ICustomSurface;
    static const TDispatchTable& DispatchTable();

    /// 0 detached, 1 GDI, 2 GDI+.
    virtual ComResult<std::int32_t> Mode() = 0;
    /// Device contexts and windows have no handles here: 0 fails with the
    /// surface's message, any other handle with E_NOTIMPL.
    virtual ComResult<void> AttachDC(std::int32_t DC, bool GdiPlus) = 0;
    virtual ComResult<void> AttachWindow(std::int32_t Wnd, bool GdiPlus) = 0;
};

/// A drawing surface of a map view (window, content or memory bitmap, in
/// device or flat coordinates).
class IContainerSurface : public ICustomSurface {
public:
    static constexpr TGUID IID{
        0x60040017, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ICustomSurface;
    static const TDispatchTable& DispatchTable();

    /// The surface's smoothed (GDI+) mode; a write attaches the surface
    /// anew only when the mode changes.
    virtual ComResult<bool> GdiPlus() = 0;
    virtual ComResult<void> SetGdiPlus(bool Value) = 0;
};

} // namespace ovl
