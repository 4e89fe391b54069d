#pragma once
// The canvas: pen, brush and font as changeable objects in front of a device
// context, and the drawing calls that use them. Colours are 0x00BBGGRR.

#include "platform/gdi/DeviceContext.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace ovl {

class TGraphic;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor,
};

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross,
};

/// Font style bits; a set of them is a TFontStyles.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

/// The binary raster operation (R2_*) of a pen mode.
int PenModeToRop2(TPenMode mode);

/// The canvas pen.
class TCanvasPen {
public:
    COLORREF Color() const { return FColor; }
    void SetColor(COLORREF v) { FColor = v; }
    /// Pixels; values below 1 count as 1.
    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v < 1 ? 1 : v; }
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle v) { FStyle = v; }
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode v) { FMode = v; }
    /// The logical pen it stands for.
    TLogPen LogPen() const { return {int(FStyle), FWidth, FColor}; }

private:
    COLORREF FColor = RGB(0, 0, 0);
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

/// The canvas brush. A pattern (8 rows, bit 7 leftmost; 0 = the font colour,
/// 1 = the brush colour) replaces the style while it is set.
class TCanvasBrush {
public:
    COLORREF Color() const { return FColor; }
    void SetColor(COLORREF v)
    {
        FColor = v;
        if (FStyle == bsClear)
            FStyle = bsSolid;
    }
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle v) { FStyle = v; }
    bool HasPattern() const { return FHasPattern; }
    void SetPattern(const std::array<uint8_t, 8>& rows)
    {
        FPattern = rows;
        FHasPattern = true;
    }
    void ClearPattern() { FHasPattern = false; }
    /// The logical brush it stands for.
    TLogBrush LogBrush() const;
    const std::array<uint8_t, 8>& Pattern() const { return FPattern; }

private:
    COLORREF FColor = RGB(255, 255, 255);
    TBrushStyle FStyle = bsSolid;
    bool FHasPattern = false;
    std::array<uint8_t, 8> FPattern{};
};

/// The canvas font. Size (points) and Height (pixels, negative = character
/// height) are two views of one value at PixelsPerInch.
class TCanvasFont {
public:
    const std::string& Name() const { return FName; }
    void SetName(std::string v) { FName = std::move(v); }
    int Height() const { return FHeight; }
    void SetHeight(int v) { FHeight = v; }
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v) { FStyle = v; }
    COLORREF Color() const { return FColor; }
    void SetColor(COLORREF v) { FColor = v; }
    uint8_t Charset() const { return FCharset; }
    void SetCharset(uint8_t v) { FCharset = v; }
    /// Angle of the base line in tenths of a degree, counter-clockwise.
    int Orientation() const { return FOrientation; }
    void SetOrientation(int v) { FOrientation = v; }
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int v) { FPixelsPerInch = v > 0 ? v : 96; }
    /// The logical font it stands for.
    TLogFont LogFont() const;

private:
    std::string FName = "Tahoma";
    int FHeight = -11;
    TFontStyles FStyle = 0;
    COLORREF FColor = RGB(0, 0, 0);
    uint8_t FCharset = DEFAULT_CHARSET;
    int FOrientation = 0;
    int FPixelsPerInch = 96;
};

/// A canvas. Draws through a device context that it either borrows (SetHandle)
/// or that a derived canvas makes on demand (CreateHandle). Before each call the
/// pen, brush and font go into the device context.
class TCanvas {
public:
    TCanvas();
    /// A canvas over a borrowed device context (not owned; may be nullptr).
    explicit TCanvas(TDeviceContext* dc);
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    /// The device context; made on demand. Raises EGdiError when the canvas has
    /// none and cannot make one.
    TDeviceContext& Handle();
    /// The device context with the canvas's pen, brush and font selected, for
    /// drawing on it directly as the canvas would.
    TDeviceContext& SelectedHandle() { return RequiredState(true, true, true); }
    bool HandleAllocated() const { return FHandle != nullptr; }
    /// Borrows dc (nullptr detaches); an owned device context is dropped first.
    void SetHandle(TDeviceContext* dc);

    TCanvasPen& Pen() { return FPen; }
    TCanvasBrush& Brush() { return FBrush; }
    TCanvasFont& Font() { return FFont; }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }
    /// Raster code of CopyRect and Draw (SRCCOPY by default).
    uint32_t CopyMode() const { return FCopyMode; }
    void SetCopyMode(uint32_t v) { FCopyMode = v; }
    /// The visible area in logical units.
    TRect ClipRect();

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Polyline(std::span<const TPoint> points);
    void Polygon(std::span<const TPoint> points);
    /// Open line chains of counts[i] points each, in one call; nothing when
    /// a count is below 2 or the counts need more points than there are.
    void PolyPolyline(std::span<const TPoint> points, std::span<const int> counts);
    /// Polygons of counts[i] points each, filled together by the fill mode;
    /// nothing for counts that do not fit, as PolyPolyline.
    void PolyPolygon(std::span<const TPoint> points, std::span<const int> counts);
    /// Bezier chain of 1 + 3k points; other counts draw nothing.
    void PolyBezier(std::span<const TPoint> points);
    /// Fills r with the brush (no outline).
    void FillRect(const TRect& r);
    /// One-pixel frame of r in the brush colour.
    void FrameRect(const TRect& r);
    void DrawFocusRect(const TRect& r);
    void TextOut(int x, int y, std::string_view text);
    /// Text at (x, y) clipped to r, whose background is filled unless the brush
    /// is clear.
    void TextRect(const TRect& r, int x, int y, std::string_view text);
    /// DrawText with DT_* flags; returns the text height.
    int TextRectFormatted(TRect& r, std::string_view text, unsigned format);
    TSize TextExtent(std::string_view text);
    int TextWidth(std::string_view text) { return TextExtent(text).cx; }
    int TextHeight(std::string_view text) { return TextExtent(text).cy; }
    COLORREF Pixel(int x, int y);
    void SetPixel(int x, int y, COLORREF color);
    /// Draws a picture at its own size with its top-left corner at (x, y).
    void Draw(int x, int y, const TGraphic& graphic);
    /// Draws a picture stretched into r.
    void StretchDraw(const TRect& r, const TGraphic& graphic);
    /// Copies src's source rectangle into dest with CopyMode.
    void CopyRect(const TRect& dest, TCanvas& src, const TRect& source);

protected:
    /// Makes the device context on demand; the default makes none.
    virtual void CreateHandle() {}
    /// Gives the canvas a device context of its own.
    void SetOwnedHandle(std::unique_ptr<TDeviceContext> dc);
    /// Drops the device context (the owned one is destroyed).
    void ReleaseHandle();

private:
    TDeviceContext& RequiredState(bool pen, bool brush, bool font);

    TDeviceContext* FHandle = nullptr;
    std::unique_ptr<TDeviceContext> FOwnedHandle;
    TCanvasPen FPen;
    TCanvasBrush FBrush;
    TCanvasFont FFont;
    TPoint FPenPos;
    uint32_t FCopyMode = SRCCOPY;
};

} // namespace ovl
