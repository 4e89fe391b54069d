#pragma once
// The drawing surface: one interface over two engines. Callers draw with
// double coordinates (device positions, mapped to pixels by rounding) in GDI
// mode (through a canvas) or GDI+ mode (through a graphics object that keeps
// its own pen, brush and font, with smoothing asked for).

#include "base/values/Colors.h"
#include "geometry/gui/SurfaceGraphics.h"
#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Exception.h"
#include "records/GeometryArrays.h"
#include "records/RectRecords.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace ovl {

class TCanvas;
class TDeviceContext;

/// Messages of ESurfaceException.
inline constexpr const char* SSurfaceNoDC = "Параметр ADC не задан";
inline constexpr const char* SSurfaceNotAttached = "Метод Attach не вызван";
inline constexpr const char* SSurfaceNotGdi = "Surface находится не в режиме GDI";
inline constexpr const char* SSurfaceNotGdiPlus = "Surface находится не в режиме GDI+";

/// The surface's only error.
class ESurfaceException : public Exception {
public:
    using Exception::Exception;
};

enum TSurfaceMode { smNone, smGdi, smGdiPlus };

/// Attached to a device context or a window in one mode, or detached (smNone).
/// Between attach and detach it keeps the selected pen, brush and font of the
/// mode. The device context or window is borrowed; a device context made for
/// a window is owned and released on Detach. Drawing on a window works while
/// the window paints (inside its paint event).
class TModelSurface {
public:
    TModelSurface();
    virtual ~TModelSurface();
    TModelSurface(const TModelSurface&) = delete;
    TModelSurface& operator=(const TModelSurface&) = delete;

    /// A device position to a pixel: each coordinate rounded, halves to even.
    virtual TPoint PointToDevice(const TDoublePoint& p);
    /// PointToDevice of n points; an override of one must keep the other in step.
    virtual void PointsToDevice(const TModelPoint* points, TPoint* devicePoints, int n);

    /// Detaches, then attaches to dc (borrowed) in GDI+ or GDI mode. A null dc
    /// raises SSurfaceNoDC and leaves the surface detached.
    void AttachDC(TDeviceContext* dc, bool gdiPlusMode);
    /// The same for a window; its device context is made with the canvas or
    /// graphics object.
    void AttachWindow(QWidget* wnd, bool gdiPlusMode);
    /// Frees the mode objects and the window's device context; mode smNone.
    void Detach();

    TSurfaceMode Mode() const { return FMode; }
    /// The automation twins (not owned; told when the surface goes).
    TTwinSlot& ComSlot() { return FCom; }
    /// A different mode keeps the attachment and drops the mode objects.
    void SetMode(TSurfaceMode mode);
    /// The device context (GDI mode only).
    TDeviceContext* DC();
    /// The stored device context in any mode (null for a window not yet drawn on).
    TDeviceContext* RawDC() const { return FDC; }
    /// The canvas (GDI mode only), made on first use.
    TCanvas& Canvas();
    /// The graphics object (GDI+ mode only), made on first use with smoothing
    /// set to high quality and the default pen, brush and font.
    TSurfaceGraphics& Graphics();

    /// The pen, brush and font of GDI+ mode; none for a clear pen or brush.
    const std::optional<TGraphicsPen>& GraphicsPen() const { return FGPPen; }
    const std::optional<TGraphicsBrush>& GraphicsBrush() const { return FGPBrush; }
    const TGraphicsFont& GraphicsFont() const { return FGPFont; }

    /// The point buffers, grown to at least n points.
    TPoint* NeedDevicePoints(int n);
    TSinglePoint* NeedDevicePointsF(int n);

    /// Width in pixels; GDI rounds it and ignores cap.
    void PenSelect(TColor color, TPenStyle style, double width, TLineCap cap);
    void BrushSelect(TColor color, TBrushStyle style);
    /// Size in points.
    void FontSelect(const std::string& fontName, double size, TFontStyles style);

    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawPolyline(std::span<const TModelPoint> points);
    /// Outline only.
    void DrawPolygon(std::span<const TModelPoint> points);
    /// Filled and outlined.
    void FillPolygon(std::span<const TModelPoint> points);
    /// Several rings as one figure (alternate filling); empty parts are skipped.
    void DrawPolypolygon(const TModelPointDynMatrix& parts);
    void FillPolypolygon(const TModelPointDynMatrix& parts);
    /// Start, two control points, end, then three points per further segment.
    void DrawBeziers(std::span<const TModelPoint> points);
    void DrawRectangle(const TDoubleRect& r);
    void FillRectangle(const TDoubleRect& r);
    /// The ellipse inscribed in the rectangle.
    void DrawEllipse(const TDoubleRect& r);
    void FillEllipse(const TDoubleRect& r);
    /// The arc of that ellipse from the ray towards start to the ray towards
    /// end, counter-clockwise as seen on the screen.
    void DrawArc(const TDoubleRect& r, const TDoublePoint& start, const TDoublePoint& end);
    /// Text with its top-left corner at the point, in the brush colour.
    void DrawText(const TDoublePoint& at, std::string_view text);
    /// The size the text would take, in pixels.
    void TextExtent(std::string_view text, double& width, double& height);

private:
    void RequireAttached() const;
    TDeviceContext& WindowOrAttachedDC();
    std::span<const TPoint> ToDevice(std::span<const TModelPoint> points);
    std::span<const TSinglePoint> ToDeviceF(std::span<const TModelPoint> points);
    void Polygon(std::span<const TModelPoint> points, bool fill);
    void Polypolygon(const TModelPointDynMatrix& parts, bool fill);
    void Ellipse(const TDoubleRect& r, bool fill);
    void ResetGraphicsObjects();

    TDeviceContext* FDC = nullptr;
    QPointer<QWidget> FWnd;
    bool FHasWnd = false;
    std::unique_ptr<TDeviceContext> FWindowDC;
    TSurfaceMode FMode = smNone;
    std::unique_ptr<TCanvas> FCanvas;
    std::unique_ptr<TSurfaceGraphics> FGPGraphics;
    std::optional<TGraphicsPen> FGPPen;
    std::optional<TGraphicsBrush> FGPBrush;
    TGraphicsFont FGPFont;
    std::vector<TPoint> FPoints;
    std::vector<TSinglePoint> FPointsF;
    TTwinSlot FCom;
};

} // namespace ovl
