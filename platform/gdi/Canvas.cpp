/*
 * Keeps pen, brush and font as plain values and copies them into a device context just before a
 * drawing call uses them. Shapes and text go through RequiredState(), which takes the context from
 * Handle() and selects the tools asked for; moves, clip queries and pixel access need Handle()
 * alone. FHandle points at the context whether it is borrowed or owned, and while it is null
 * Handle() gives CreateHandle() a chance to supply one. The pen position is also held here, so a
 * line continues correctly on a newly made context.
 */
#include "platform/gdi/Canvas.h"

#include "platform/gdi/FontMapping.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/Graphic.h"

namespace ovl {

namespace {

const char* const kNoDrawing = "Холст не позволяет рисовать";

} // namespace

int PenModeToRop2(TPenMode mode)
{
    // Indexed by the TPenMode value, so the entries must keep the order of that enum: pmCopy is 4
    // and gives R2_COPYPEN, pmXor is 14 and gives R2_XORPEN. The index is not range-checked.
    static constexpr int kRop2[] = {
        R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,        R2_COPYPEN,  R2_NOTCOPYPEN,
        R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
        R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN,
    };
    return kRop2[size_t(mode)];
}

TLogBrush TCanvasBrush::LogBrush() const
{
    // A pattern wins over the style, even over bsClear.
    if (FHasPattern)
        return PatternBrush(FPattern);
    switch (FStyle) {
    case bsSolid:
        return SolidBrush(FColor);
    case bsClear:
        return NullBrush();
    default:
        // Hatch numbers count from bsHorizontal: bsHorizontal (2) becomes 0 and bsDiagCross (7)
        // becomes 5.
        return HatchBrush(int(FStyle) - int(bsHorizontal), FColor);
    }
}

int TCanvasFont::Size() const
{
    return FontPointsFromHeight(FHeight, FPixelsPerInch);
}

void TCanvasFont::SetSize(int points)
{
    FHeight = FontHeightFromPoints(points, FPixelsPerInch);
}

// The text colour is not part of the logical font; RequiredState() sets it separately.
TLogFont TCanvasFont::LogFont() const
{
    TLogFont f;
    f.Height = FHeight;
    f.Escapement = FOrientation;
    f.Weight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    f.Italic = FStyle & fsItalic;
    f.Underline = FStyle & fsUnderline;
    f.StrikeOut = FStyle & fsStrikeOut;
    f.CharSet = FCharset;
    f.FaceName = FName;
    return f;
}

TCanvas::TCanvas() = default;
TCanvas::TCanvas(TDeviceContext* dc) : FHandle(dc) {}
TCanvas::~TCanvas() = default;

TDeviceContext& TCanvas::Handle()
{
    // A derived canvas answers CreateHandle() by setting FHandle, so the pointer is tested again
    // afterwards.
    if (!FHandle)
        CreateHandle();
    if (!FHandle)
        throw EGdiError(kNoDrawing);
    return *FHandle;
}

// The caller keeps ownership of dc and must keep it alive while the canvas draws on it.
void TCanvas::SetHandle(TDeviceContext* dc)
{
    FOwnedHandle.reset();
    FHandle = dc;
}

void TCanvas::SetOwnedHandle(std::unique_ptr<TDeviceContext> dc)
{
    // A null dc leaves the canvas without a context, and the next Handle() asks CreateHandle()
    // again.
    FOwnedHandle = std::move(dc);
    FHandle = FOwnedHandle.get();
}

void TCanvas::ReleaseHandle()
{
    FHandle = nullptr;
    FOwnedHandle.reset();
}

// Tools are selected again on each call because their setters change only the canvas's own values,
// not the context.
TDeviceContext& TCanvas::RequiredState(bool pen, bool brush, bool font)
{
    TDeviceContext& dc = Handle();
    if (pen) {
        dc.SelectPen(FPen.LogPen());
        dc.SetROP2(PenModeToRop2(FPen.Mode()));
    }
    if (brush) {
        dc.SelectBrush(FBrush.LogBrush());
        // Hatches are drawn over what lies below, as the canvas has always drawn them.
        const bool opaque = FBrush.Style() == bsSolid || FBrush.HasPattern();
        // The background colour serves opaque text and the 1 bits of a pattern.
        dc.SetBkColor(FBrush.Color());
        dc.SetBkMode(opaque ? OPAQUE : TRANSPARENT);
    }
    // The 0 bits of a pattern take the font colour, so a patterned brush needs the text colour
    // even when no text is drawn.
    if (font || (brush && FBrush.HasPattern())) {
        dc.SelectFont(FFont.LogFont());
        dc.SetTextColor(FFont.Color());
    }
    return dc;
}

TRect TCanvas::ClipRect()
{
    TRect r;
    Handle().GetClipBox(r);
    return r;
}

void TCanvas::MoveTo(int x, int y)
{
    Handle().MoveToEx(x, y);
    FPenPos = {x, y};
}

void TCanvas::LineTo(int x, int y)
{
    TDeviceContext& dc = RequiredState(true, true, false);
    // The context may be new or may have been moved by direct drawing, so the line's start is set
    // again from FPenPos.
    dc.MoveToEx(FPenPos.X, FPenPos.Y);
    dc.LineTo(x, y);
    FPenPos = {x, y};
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    RequiredState(true, true, false).Rectangle(left, top, right, bottom);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    RequiredState(true, true, false).Ellipse(left, top, right, bottom);
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    RequiredState(true, true, false).Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    RequiredState(true, true, false).Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    RequiredState(true, true, false).Chord(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Polyline(std::span<const TPoint> points)
{
    RequiredState(true, true, false).Polyline(points);
    // An empty list leaves the pen position alone, as there is no last point to take.
    if (!points.empty())
        FPenPos = points.back();
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    RequiredState(true, true, false).Polygon(points);
}

void TCanvas::PolyPolyline(std::span<const TPoint> points, std::span<const int> counts)
{
    RequiredState(true, true, false).PolyPolyline(points, counts);
}

void TCanvas::PolyPolygon(std::span<const TPoint> points, std::span<const int> counts)
{
    RequiredState(true, true, false).PolyPolygon(points, counts);
}

void TCanvas::PolyBezier(std::span<const TPoint> points)
{
    RequiredState(true, true, false).PolyBezier(points);
}

void TCanvas::FillRect(const TRect& r)
{
    TDeviceContext& dc = RequiredState(false, true, false);
    dc.FillRect(r, dc.Brush());
}

void TCanvas::FrameRect(const TRect& r)
{
    TDeviceContext& dc = RequiredState(false, true, false);
    // A solid brush is built from the colour alone, so a hatch, pattern or clear style does not
    // affect the frame.
    dc.FrameRect(r, SolidBrush(FBrush.Color()));
}

void TCanvas::DrawFocusRect(const TRect& r)
{
    RequiredState(false, true, false).DrawFocusRect(r);
}

void TCanvas::TextOut(int x, int y, std::string_view text)
{
    TDeviceContext& dc = RequiredState(false, true, true);
    dc.TextOut(x, y, text);
    // The pen moves right by the text width and keeps y: 40 pixels of text at x = 10 leave it at
    // 50.
    FPenPos = {x + dc.GetTextExtentPoint32(text).cx, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text)
{
    TDeviceContext& dc = RequiredState(false, true, true);
    unsigned options = ETO_CLIPPED;
    if (FBrush.Style() != bsClear)
        options |= ETO_OPAQUE;
    dc.ExtTextOut(x, y, options, &r, text);
}

int TCanvas::TextRectFormatted(TRect& r, std::string_view text, unsigned format)
{
    // With DT_CALCRECT nothing is drawn and r is resized to the measured text.
    return RequiredState(false, true, true).DrawText(text, r, format);
}

TSize TCanvas::TextExtent(std::string_view text)
{
    return RequiredState(false, false, true).GetTextExtentPoint32(text);
}

COLORREF TCanvas::Pixel(int x, int y)
{
    return Handle().GetPixel(x, y);
}

void TCanvas::SetPixel(int x, int y, COLORREF color)
{
    Handle().SetPixel(x, y, color);
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic)
{
    if (graphic.Empty())
        return;
    // A 32 x 16 picture at (5, 7) gets the rectangle (5, 7, 37, 23), so it is not stretched.
    graphic.Draw(*this, TRect{x, y, x + graphic.Width(), y + graphic.Height()});
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic)
{
    if (!graphic.Empty())
        graphic.Draw(*this, r);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& src, const TRect& source)
{
    // The brush is selected because some raster codes mix it into the result.
    TDeviceContext& dc = RequiredState(false, true, false);
    dc.StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), src.Handle(), source.Left,
                  source.Top, source.Width(), source.Height(), FCopyMode);
}

} // namespace ovl
