#pragma once
// The GDI+-style graphics object of the drawing surface: drawing with explicit
// pens, brushes and fonts (GDI+ value semantics: floats, ARGB colours, dash
// styles, hatch brushes with a back colour) on a device context.

#include "platform/gdi/Canvas.h"
#include "records/PointRecords.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TDeviceContext;

/// Line caps of a graphics pen (the GDI+ codes).
enum TLineCap : std::uint8_t {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
};

enum TDashStyle : std::uint8_t {
    DashStyleSolid,
    DashStyleDash,
    DashStyleDot,
    DashStyleDashDot,
    DashStyleDashDotDot,
    /// The pen's own DashPattern.
    DashStyleCustom,
};

/// Where a pen's width lies relative to the outline.
enum TPenAlignment : std::uint8_t { PenAlignmentCenter, PenAlignmentInset };

enum THatchStyle : std::uint8_t {
    HatchStyleHorizontal,
    HatchStyleVertical,
    HatchStyleForwardDiagonal,
    HatchStyleBackwardDiagonal,
    HatchStyleCross,
    HatchStyleDiagonalCross,
};

/// Smoothing of edges (the GDI+ codes that are used here).
enum TSmoothingMode : std::uint8_t {
    SmoothingModeDefault = 0,
    SmoothingModeHighQuality = 2,
    SmoothingModeAntiAlias = 4,
};

/// A graphics pen. Argb is 0xAARRGGBB; Width in device pixels. A custom
/// DashPattern gives dash and gap lengths in pen widths; the device draws it
/// with its styled pen of the same lengths (3, 3 dots; 18, 6 dashes; 9, 6,
/// 3, 6 and 9, 3, 3, 3, 3, 3 the dash-dot styles), any other as dashes.
struct TGraphicsPen {
    std::uint32_t Argb = 0xFF000000;
    float Width = 1;
    TLineCap StartCap = LineCapFlat;
    TLineCap EndCap = LineCapFlat;
    TDashStyle Dash = DashStyleSolid;
    TPenAlignment Alignment = PenAlignmentCenter;
    std::vector<float> DashPattern;
    friend bool operator==(const TGraphicsPen&, const TGraphicsPen&) = default;
};

/// A solid brush, or a hatch brush with fore and back colours (0xAARRGGBB); a
/// back colour of alpha 0 leaves the gaps between the hatch lines unpainted.
struct TGraphicsBrush {
    bool Hatched = false;
    THatchStyle Hatch = HatchStyleHorizontal;
    std::uint32_t ForeArgb = 0xFF000000;
    std::uint32_t BackArgb = 0xFF000000;
    friend bool operator==(const TGraphicsBrush&, const TGraphicsBrush&) = default;
};

/// A font: family, size in points, style bits (bold 1, italic 2, underline 4,
/// strike-out 8).
struct TGraphicsFont {
    std::string Family;
    float Size = 10;
    TFontStyles Style = 0;
    friend bool operator==(const TGraphicsFont&, const TGraphicsFont&) = default;
};

/// Draws on a device context that it borrows (it must outlive the graphics).
/// Points are device pixels as floats. Every operation leaves the device
/// context's own selections as they were.
class TSurfaceGraphics {
public:
    explicit TSurfaceGraphics(TDeviceContext& dc);

    TSmoothingMode SmoothingMode() const { return FSmoothing; }
    void SetSmoothingMode(TSmoothingMode v) { FSmoothing = v; }
    TDeviceContext& DC() const { return FDC; }

    void DrawLines(const TGraphicsPen& pen, std::span<const TSinglePoint> points);
    void DrawPolygon(const TGraphicsPen& pen, std::span<const TSinglePoint> points);
    void FillPolygon(const TGraphicsBrush& brush, std::span<const TSinglePoint> points);
    /// A path of closed figures (one per count) with alternate filling.
    void DrawPath(const TGraphicsPen& pen, std::span<const TSinglePoint> points,
                  std::span<const int> counts);
    void FillPath(const TGraphicsBrush& brush, std::span<const TSinglePoint> points,
                  std::span<const int> counts);
    /// Cubic Beziers of 1 + 3k points; other counts draw nothing.
    void DrawBeziers(const TGraphicsPen& pen, std::span<const TSinglePoint> points);
    /// The ellipse in the box at (x, y) of size w x h.
    void DrawEllipse(const TGraphicsPen& pen, float x, float y, float w, float h);
    void FillEllipse(const TGraphicsBrush& brush, float x, float y, float w, float h);
    /// The arc of that ellipse from startAngle sweeping clockwise on the screen
    /// (degrees, 0 along +X, Y down); a sweep of 360 or more is the whole ellipse.
    void DrawArc(const TGraphicsPen& pen, float x, float y, float w, float h, float startAngle,
                 float sweepAngle);
    /// Text with the top-left corner of its box at the point.
    void DrawString(std::string_view text, const TGraphicsFont& font, const TSinglePoint& at,
                    const TGraphicsBrush& brush);
    /// Width and height of the text's box.
    void MeasureString(std::string_view text, const TGraphicsFont& font, double& width,
                       double& height) const;

private:
    void SelectPen(const TGraphicsPen& pen);
    void SelectBrush(const TGraphicsBrush& brush);
    void SelectFont(const TGraphicsFont& font) const;

    TDeviceContext& FDC;
    TSmoothingMode FSmoothing = SmoothingModeDefault;
};

} // namespace ovl
