#pragma once
// The device context: GDI drawing semantics (selected objects, raster operations,
// origins, clipping, paths) in front of a drawing back end. Logical coordinates
// map to device pixels by device = logical - window origin + viewport origin.

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/rtl/Types.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QImage;

namespace ovl {

// Binary raster operations (pen with destination).
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Ternary raster operations of blits (source, destination, brush).
inline constexpr uint32_t SRCCOPY = 0x00CC0020;
inline constexpr uint32_t SRCPAINT = 0x00EE0086;
inline constexpr uint32_t SRCAND = 0x008800C6;
inline constexpr uint32_t SRCINVERT = 0x00660046;
inline constexpr uint32_t SRCERASE = 0x00440328;
inline constexpr uint32_t NOTSRCCOPY = 0x00330008;
inline constexpr uint32_t NOTSRCERASE = 0x001100A6;
inline constexpr uint32_t MERGEPAINT = 0x00BB0226;
inline constexpr uint32_t PATCOPY = 0x00F00021;
inline constexpr uint32_t PATINVERT = 0x005A0049;
inline constexpr uint32_t DSTINVERT = 0x00550009;
inline constexpr uint32_t BLACKNESS = 0x00000042;
inline constexpr uint32_t WHITENESS = 0x00FF0062;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Text alignment flags.
inline constexpr unsigned TA_NOUPDATECP = 0;
inline constexpr unsigned TA_UPDATECP = 1;
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;

// ExtTextOut options.
inline constexpr unsigned ETO_OPAQUE = 2;
inline constexpr unsigned ETO_CLIPPED = 4;

// DrawText formats.
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_EXPANDTABS = 0x40;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;
inline constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Arc directions (as seen on the screen, Y down).
inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;

// Stretch modes.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// Path point types.
inline constexpr uint8_t PT_CLOSEFIGURE = 1;
inline constexpr uint8_t PT_LINETO = 2;
inline constexpr uint8_t PT_BEZIERTO = 4;
inline constexpr uint8_t PT_MOVETO = 6;

// Device capability indexes and answers.
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int DT_PLOTTER = 0;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int DT_METAFILE = 5;

// Object types of device contexts.
inline constexpr int OBJ_DC = 3;
inline constexpr int OBJ_METADC = 4;
inline constexpr int OBJ_MEMDC = 10;
inline constexpr int OBJ_ENHMETADC = 12;

/// What a device context draws on; answers the capability queries.
enum class TDeviceKind {
    dkDisplay,  ///< a window on the screen
    dkMemory,   ///< an off-screen bitmap (raster display technology)
    dkPrinter,  ///< a printer page
    dkMetafile, ///< a recording of drawing calls
};

/// Text metrics of the selected font, in pixels.
struct TTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    bool tmItalic = false;
    bool tmUnderlined = false;
    bool tmStruckOut = false;
    uint8_t tmCharSet = 0;
};

/// Constant-alpha and per-pixel blending of AlphaBlend.
inline constexpr uint8_t AC_SRC_OVER = 0;
inline constexpr uint8_t AC_SRC_ALPHA = 1;
struct TBlendFunction {
    uint8_t BlendOp = AC_SRC_OVER;
    uint8_t BlendFlags = 0;
    uint8_t SourceConstantAlpha = 255;
    uint8_t AlphaFormat = 0; ///< AC_SRC_ALPHA: the source has premultiplied alpha
};

/// One drawing call as it reaches the back end: coordinates are device pixels.
struct TDrawCall {
    enum TKind {
        dcPixel,
        dcPolyline,    ///< Points, Counts (one entry per part)
        dcPolygon,     ///< Points, Counts (one entry per polygon), FillMode
        dcRectangle,   ///< Rect
        dcEllipse,     ///< Rect
        dcArc,         ///< Rect, Points = {start radial, end radial}, ArcDirection
        dcPie,         ///< as dcArc
        dcChord,       ///< as dcArc
        dcBezier,      ///< Points (1 + 3k)
        dcFillRect,    ///< Rect, Brush
        dcFrameRect,   ///< Rect, Brush
        dcInvertRect,  ///< Rect
        dcFocusRect,   ///< Rect
        dcFillRegion,  ///< Region, Brush
        dcFrameRegion, ///< Region, Brush, Rect = {0, 0, frame width, frame height}
        dcStrokePath,  ///< Points, Types
        dcFillPath,    ///< Points, Types, FillMode
        dcStrokeFillPath,
        dcText, ///< Points = {reference point}, Text, Options, Rect (opaque/clip), Dx
    };
    TKind Kind = dcPixel;
    std::vector<TPoint> Points;
    std::vector<int> Counts;
    std::vector<uint8_t> Types;
    TRect Rect;
    TLogBrush Brush;
    std::optional<TRegion> Region;
    COLORREF Color = 0;
    int FillMode = ALTERNATE;
    int ArcDirection = AD_COUNTERCLOCKWISE;
    std::string Text;
    std::vector<int> Dx;
    unsigned Options = 0;
};

/// A blit as it reaches the back end: device rectangles, the source in its own
/// device pixels.
struct TBlitCall {
    enum TKind { bkRop, bkTransparent, bkAlpha };
    TKind Kind = bkRop;
    TRect Dest;
    TRect Source;
    uint32_t Rop = SRCCOPY;
    COLORREF Transparent = 0;
    TBlendFunction Blend;
    int StretchMode = BLACKONWHITE;
};

class TDeviceContext;
class TFontCache;

/// The drawing state that SaveDC keeps and RestoreDC brings back.
struct TDCState {
    TLogPen Pen = BlackPen();
    TLogBrush Brush = WhiteBrush();
    TLogFont Font;
    COLORREF TextColor = RGB(0, 0, 0);
    COLORREF BkColor = RGB(255, 255, 255);
    int BkMode = OPAQUE;
    unsigned TextAlign = TA_TOP | TA_LEFT;
    int Rop2 = R2_COPYPEN;
    int PolyFillMode = ALTERNATE;
    int StretchMode = BLACKONWHITE;
    int ArcDirection = AD_COUNTERCLOCKWISE;
    TPoint ViewportOrg;
    TPoint WindowOrg;
    TPoint BrushOrg;
    TPoint CurrentPos;           ///< logical
    std::optional<TRegion> Clip; ///< device pixels; none = the whole device
    bool Antialias = false;      ///< smoothed edges of shapes and text (the GDI+ look)
};

/// A device context. The base keeps the state, paths and coordinate mapping and
/// hands finished calls in device pixels to the back end (Render, RenderBlit).
/// Not copyable; one thread at a time.
class TDeviceContext {
public:
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;
    virtual ~TDeviceContext();

    // ---- selected objects (each returns the previous selection)
    TLogPen SelectPen(const TLogPen& pen);
    TLogBrush SelectBrush(const TLogBrush& brush);
    TLogFont SelectFont(const TLogFont& font);
    const TLogPen& Pen() const { return FState.Pen; }
    const TLogBrush& Brush() const { return FState.Brush; }
    const TLogFont& Font() const { return FState.Font; }

    /// Pushes the whole state; returns the new depth (1 for the first save).
    int SaveDC();
    /// Pops back to level (a depth from SaveDC, or -n for n levels back).
    /// False, with nothing changed, for a level that was never saved.
    bool RestoreDC(int level);
    /// The whole current state (read-only).
    const TDCState& State() const { return FState; }

    // ---- modes and colours (each setter returns the previous value, or 0 and
    // changes nothing for a value outside its codes)
    /// Raster operation (R2_*) of pens and brushes on shapes; text, fills by
    /// FillRect and blits do not use it.
    int SetROP2(int rop2);
    int GetROP2() const { return FState.Rop2; }
    /// Text colour; also the 0 bits of pattern brushes.
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return FState.TextColor; }
    /// Background of opaque text, hatch gaps, dash gaps and 1 bits of patterns.
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return FState.BkColor; }
    /// OPAQUE or TRANSPARENT.
    int SetBkMode(int mode);
    int GetBkMode() const { return FState.BkMode; }
    /// TA_* flags: horizontal and vertical reference, TA_UPDATECP.
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const { return FState.TextAlign; }
    /// ALTERNATE or WINDING for polygons and paths.
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return FState.PolyFillMode; }
    /// AD_COUNTERCLOCKWISE (default) or AD_CLOCKWISE, as seen on the screen.
    int SetArcDirection(int direction);
    int GetArcDirection() const { return FState.ArcDirection; }
    /// HALFTONE smooths stretched blits; the other modes pick pixels.
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return FState.StretchMode; }
    /// Smoothed edges for shapes and text drawn with R2_COPYPEN; off by default,
    /// as GDI draws. Returns the previous setting.
    bool SetAntialias(bool on) { return std::exchange(FState.Antialias, on); }
    bool GetAntialias() const { return FState.Antialias; }

    // ---- coordinates (each setter returns the previous origin)
    /// Device pixel where the window origin lands.
    TPoint SetViewportOrgEx(int x, int y);
    TPoint GetViewportOrgEx() const { return FState.ViewportOrg; }
    TPoint OffsetViewportOrgEx(int dx, int dy);
    /// Logical point that maps to the viewport origin.
    TPoint SetWindowOrgEx(int x, int y);
    TPoint GetWindowOrgEx() const { return FState.WindowOrg; }
    /// Brush origin in device pixels: where pattern and hatch brushes start.
    TPoint SetBrushOrgEx(int x, int y);
    TPoint GetBrushOrgEx() const { return FState.BrushOrg; }
    /// Logical to device pixels and back.
    TPoint LPtoDP(TPoint p) const;
    TPoint DPtoLP(TPoint p) const;
    TRect LPtoDP(const TRect& r) const;

    // ---- clipping (regions in device pixels, rectangles in logical units)
    /// Replaces the clip by rgn (a copy); nullptr removes it. Returns the kind.
    int SelectClipRgn(const TRegion* rgn);
    /// Combines the clip with rgn by mode (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF,
    /// RGN_COPY). With no clip yet, the clip counts as the whole device.
    int ExtSelectClipRgn(const TRegion* rgn, int mode);
    /// Narrows the clip to, or cuts out of it, a logical rectangle; answers the kind.
    int IntersectClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    /// The bounding box of the visible area in logical units; answers its kind.
    int GetClipBox(TRect& box) const;
    /// 1 and the clip region when one is selected, 0 when there is none.
    int GetClipRgn(TRegion& rgn) const;
    /// True when the logical point is inside the clip and the device.
    bool PtVisible(int x, int y) const;

    // ---- paths: between BeginPath and EndPath shapes, lines and text add
    // figures to the path instead of drawing; the closed path is then drawn,
    // read or made a clip, which uses it up.
    bool BeginPath();
    bool EndPath();
    bool AbortPath();
    bool CloseFigure();
    bool StrokePath();
    bool FillPath();
    bool StrokeAndFillPath();
    /// Turns Bezier pieces of the closed path into line pieces.
    bool FlattenPath();
    /// The closed path in logical units with PT_* types; -1 when there is none.
    int GetPath(std::vector<TPoint>& points, std::vector<uint8_t>& types) const;
    /// Adds or draws figures given by point types (PT_MOVETO, PT_LINETO,
    /// PT_BEZIERTO, each may carry PT_CLOSEFIGURE). False for a malformed list.
    bool PolyDraw(std::span<const TPoint> points, std::span<const uint8_t> types);
    /// Makes the closed path the clip (combined by mode); the path is used up.
    bool SelectClipPath(int mode);
    /// The area of the closed path as a region in device pixels; the path is used up.
    std::optional<TRegion> PathToRegion();

    // ---- primitives (logical coordinates)
    /// Sets one pixel (the raster operation does not apply); answers the colour
    /// set, or CLR_INVALID outside the clip and the device.
    COLORREF SetPixel(int x, int y, COLORREF color);
    /// The colour of a pixel; CLR_INVALID outside the device, the clip, or
    /// on a device without pixels.
    virtual COLORREF GetPixel(int x, int y) const;
    /// Sets the current position; returns the previous one.
    TPoint MoveToEx(int x, int y);
    /// Draws to (x, y) without its last pixel; moves the current position.
    bool LineTo(int x, int y);
    /// Open line chains; the last point of each chain is left out. PolylineTo
    /// starts at the current position and moves it to the last point. False
    /// (nothing drawn) for fewer than two points or counts beyond the points.
    bool Polyline(std::span<const TPoint> points);
    bool PolylineTo(std::span<const TPoint> points);
    bool PolyPolyline(std::span<const TPoint> points, std::span<const int> counts);
    /// A closed outline in the pen, filled with the brush.
    bool Polygon(std::span<const TPoint> points);
    /// Several polygons, filled together by the polygon fill mode.
    bool PolyPolygon(std::span<const TPoint> points, std::span<const int> counts);
    /// Right and bottom are exclusive: the outline covers left..right-1.
    bool Rectangle(int left, int top, int right, int bottom);
    /// The ellipse that touches the inner sides of the box (right, bottom exclusive).
    bool Ellipse(int left, int top, int right, int bottom);
    /// Arcs of the ellipse in the box, from the ray through (xs, ys) to the ray
    /// through (xe, ye), in the arc direction.
    bool Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    bool Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    bool Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    /// Cubic Bezier chain; false (and nothing drawn) unless the count is 1 + 3k.
    bool PolyBezier(std::span<const TPoint> points);
    /// Continues from the current position; false unless the count is 3k.
    bool PolyBezierTo(std::span<const TPoint> points);
    /// Fills r (exclusive edges) with brush; the selected pen is not used.
    void FillRect(const TRect& r, const TLogBrush& brush);
    /// One-pixel frame of r in brush's colour.
    void FrameRect(const TRect& r, const TLogBrush& brush);
    void InvertRect(const TRect& r);
    /// The dotted focus frame, drawn by XOR (a second call removes it).
    void DrawFocusRect(const TRect& r);
    /// Fills a region (device pixels) with brush.
    void FillRgn(const TRegion& rgn, const TLogBrush& brush);
    /// Paints the border of a region (device pixels) with brush: the pixels
    /// of rgn within width pixels of its left or right edge, or height pixels
    /// of its top or bottom edge (both at least 1).
    void FrameRgn(const TRegion& rgn, const TLogBrush& brush, int width, int height);

    // ---- text (UTF-8)
    /// Text at the reference point (x, y), placed by the text alignment, in the
    /// text colour, on the background colour when the mode is opaque.
    bool TextOut(int x, int y, std::string_view text);
    /// Text with options (ETO_OPAQUE fills rect with the background colour,
    /// ETO_CLIPPED clips to rect); dx, when given, holds the advance of each
    /// character (one per code point).
    bool ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view text,
                    std::span<const int> dx = {});
    /// Formatted text in rect; returns the text height. DT_CALCRECT only measures
    /// and sets rect's right and bottom.
    int DrawText(std::string_view text, TRect& rect, unsigned format);
    /// Advance width and cell height of text in the selected font.
    TSize GetTextExtentPoint32(std::string_view text) const;
    /// Metrics of the selected font.
    TTextMetric GetTextMetrics() const;

    // ---- blits (destination in logical units; source in its device pixels)
    /// Copies from src with a ternary raster code. False when src has no pixels.
    bool BitBlt(int x, int y, int w, int h, const TDeviceContext& src, int sx, int sy,
                uint32_t rop);
    /// The same, scaled from the source rectangle to the destination one (a
    /// negative size on one side mirrors); smooth in HALFTONE mode.
    bool StretchBlt(int x, int y, int w, int h, const TDeviceContext& src, int sx, int sy, int sw,
                    int sh, uint32_t rop);
    /// Raster code with the selected brush only (PATCOPY, DSTINVERT, ...).
    bool PatBlt(int x, int y, int w, int h, uint32_t rop);
    /// Stretch copy that leaves the destination where the source is `transparent`.
    bool TransparentBlt(int x, int y, int w, int h, const TDeviceContext& src, int sx, int sy,
                        int sw, int sh, COLORREF transparent);
    /// Blends the source over the destination: by the constant alpha, and with
    /// AC_SRC_ALPHA also by the source's own (premultiplied) alpha.
    bool AlphaBlend(int x, int y, int w, int h, const TDeviceContext& src, int sx, int sy, int sw,
                    int sh, TBlendFunction blend);

    // ---- device
    int GetDeviceCaps(int index) const;
    /// OBJ_DC, OBJ_MEMDC or OBJ_ENHMETADC by the kind of device.
    int GetObjectType() const;
    /// The colour the device shows for color (exact on true-colour devices).
    COLORREF GetNearestColor(COLORREF color) const;
    TDeviceKind Kind() const { return FKind; }
    /// Device size in pixels.
    TSize DeviceSize() const { return FDeviceSize; }
    /// The pixels of the device when it has any (image targets); the source of blits.
    virtual const QImage* SourceImage() const { return nullptr; }
    /// Makes pending drawing visible; nothing to do for most back ends.
    virtual void GdiFlush() {}

    // ---- replay of calls recorded on another device (metafiles)
    /// Draws a call recorded with `state` on another device. Its device points
    /// are scaled by (scaleX, scaleY) and moved by `offset` (device pixels of
    /// this context); the recorded clip is moved likewise and meets this
    /// context's clip. This context's own state is left as it was.
    void PlayRecorded(const TDrawCall& call, const TDCState& state, TPoint offset,
                      double scaleX = 1, double scaleY = 1);
    /// The same for a recorded blit with its source pixels (nullptr for none).
    bool PlayRecordedBlit(const TBlitCall& call, const TDCState& state, const QImage* source,
                          TPoint offset, double scaleX = 1, double scaleY = 1);

protected:
    TDeviceContext(TDeviceKind kind, TSize deviceSize, int dpi = 96);

    /// Draws one finished call with the current state.
    virtual void Render(const TDrawCall& call) = 0;
    /// Copies pixels; false when the back end cannot.
    virtual bool RenderBlit(const TBlitCall& call, const QImage* source) = 0;
    /// Adds the outline of text at a device point to path points (for text in a
    /// path bracket), aligned and turned as the text would be drawn.
    virtual void AppendTextPath(TPoint devicePoint, std::string_view text,
                                std::vector<TPoint>& points, std::vector<uint8_t>& types) const;
    /// Called after the clip changed (the origins do not move it).
    virtual void StateChanged() {}

    void SetDeviceSize(TSize size) { FDeviceSize = size; }
    /// The Qt fonts of the logical fonts this context drew or measured with
    /// (owned by the context; usable from const members).
    TFontCache& Fonts() const { return *FFonts; }
    /// The visible area in device pixels: the clip within the device.
    TRegion VisibleRegion() const;

private:
    bool InPath() const { return FPathOpen; }
    void AddPathFigure(std::span<const TPoint> devicePoints, uint8_t firstType, uint8_t restType,
                       bool close);
    bool DrawShape(TDrawCall&& call);
    bool ArcShape(TDrawCall::TKind kind, int l, int t, int r, int b, int xs, int ys, int xe,
                  int ye);
    std::vector<TPoint> ToDevice(std::span<const TPoint> points) const;
    bool Blit(TBlitCall call, const TDeviceContext* src);
    /// Takes the drawing attributes of a recorded state for one replayed call.
    void AdoptRecordedState(const TDCState& state, TPoint offset, double scaleX, double scaleY);

    TDeviceKind FKind;
    TSize FDeviceSize;
    int FDpi;
    TDCState FState;
    std::vector<TDCState> FSaved;
    bool FPathOpen = false;
    bool FPathClosed = false;
    std::vector<TPoint> FPathPoints; ///< device pixels
    std::vector<uint8_t> FPathTypes;
    std::unique_ptr<TFontCache> FFonts;
};

} // namespace ovl
