/*
 * Draws the picture of a drag by combining an image with the window's content through
 * exclusive-or. Each frame starts from fresh content in a working bitmap, receives the image
 * shifted or mapped to three corners, and is then copied to the window in one step, so half-drawn
 * states never show. Shifts take a direct pixel loop where the formats and sizes allow it; other
 * cases go through a painter.
 */
#include "documents/editing/DragFeedback.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ovl {

namespace {

/// The pixels of a 32-bit bitmap as an image that draws on them in place.
QImage PixelsOf(TBitmap& bitmap)
{
    // The image shares the bitmap's memory and copies nothing, so the bitmap must outlive it and
    // have 32 bits per pixel.
    return QImage(bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(), bitmap.BytesPerScanLine(),
                  QImage::Format_RGB32);
}

bool HasPixels(const TBitmap& bitmap)
{
    return bitmap.Width() > 0 && bitmap.Height() > 0;
}

} // namespace

TDragFeedback::TDragFeedback(TBitmap& Image)
    : FImage(Image), FWorking(Image.Width(), Image.Height(), pf32bit)
{
    FImage.SetPixelFormat(pf32bit);
}

void TDragFeedback::ShowShifted(TBitmap& Content, TCanvas& Window, const TPoint& Offset)
{
    // False means that nothing has been drawn yet, so the slower path builds the whole frame.
    if (!StartShiftedFrame(Content, Offset)) {
        StartFrame(Content);
        XorImage(QTransform::fromTranslate(Offset.X, Offset.Y));
    }
    EndFrame(Window);
}

void TDragFeedback::ShowMapped(TBitmap& Content, TCanvas& Window,
                               const std::array<TPoint, 3>& Corners)
{
    StartFrame(Content);
    // An empty image would make the divisions below divide by zero; the frame then shows the
    // content alone.
    if (HasPixels(FImage)) {
        const double w = FImage.Width();
        const double h = FImage.Height();
        const TPoint& o = Corners[0];
        // Corners are the images of the top left, top right and bottom left. An image of 100 by 50
        // with corners (10, 20), (210, 20) and (10, 70) gets the factors 200 / 100 = 2 across and
        // 50 / 50 = 1 down, moved by (10, 20).
        XorImage(QTransform((Corners[1].X - o.X) / w, (Corners[1].Y - o.Y) / w,
                            (Corners[2].X - o.X) / h, (Corners[2].Y - o.Y) / h, o.X, o.Y));
    }
    EndFrame(Window);
}

void TDragFeedback::XorImage(const QTransform& Map)
{
    if (!HasPixels(FImage) || !HasPixels(FWorking))
        return;
    // The raster engine combines whole rows at once; the canvas's raster
    // codes go pixel by pixel.
    QImage target = PixelsOf(FWorking);
    const QImage source = PixelsOf(FImage);
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setTransform(Map);
    painter.drawImage(QPointF(0, 0), source);
}

void TDragFeedback::StartFrame(TBitmap& Content)
{
    const TRect all{0, 0, FWorking.Width(), FWorking.Height()};
    TCanvas& canvas = FWorking.Canvas();
    canvas.SetCopyMode(SRCCOPY);
    canvas.CopyRect(all, Content.Canvas(), all);
}

bool TDragFeedback::StartShiftedFrame(const TBitmap& Content, const TPoint& Offset)
{
    const int w = FWorking.Width();
    const int h = FWorking.Height();
    // The loop below reads whole 32-bit rows of w pixels from Content, so a smaller bitmap or
    // another format would be read out of bounds or misread.
    if (Content.PixelFormat() != pf32bit || FWorking.PixelFormat() != pf32bit ||
        Content.Width() < w || Content.Height() < h)
        return false;
    // The working pixels the moved image covers.
    const int x0 = std::clamp(Offset.X, 0, w);
    // Clamping cuts the image at the edges: with w = 100, Offset.X = -10 and an image 30 wide, x0
    // is 0 and x1 is 20. An image wholly outside gives x0 equal to x1.
    const int x1 = std::clamp(Offset.X + FImage.Width(), 0, w);
    const int y0 = std::clamp(Offset.Y, 0, h);
    const int y1 = std::clamp(Offset.Y + FImage.Height(), 0, h);
    const auto rowBytes = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(FWorking.ScanLine(y));
        const auto* in = reinterpret_cast<const std::uint32_t*>(Content.ScanLine(y));
        // Rows the image does not touch are copied unchanged. This also keeps y - Offset.Y within
        // the image's rows below.
        if (y < y0 || y >= y1 || x0 >= x1) {
            std::memcpy(out, in, rowBytes);
            continue;
        }
        // Column x of this row takes the image's column x - Offset.X.
        const auto* moved =
            reinterpret_cast<const std::uint32_t*>(FImage.ScanLine(y - Offset.Y)) - Offset.X;
        // The row is written in three parts: content left of the image, the combined pixels, and
        // content right of it. Either outer part may be empty.
        std::memcpy(out, in, std::size_t(x0) * 4);
        // As the raster engine's exclusive-or: the result opaque.
        for (int x = x0; x < x1; ++x)
            out[x] = (in[x] ^ moved[x]) | 0xFF000000u;
        std::memcpy(out + x1, in + x1, std::size_t(w - x1) * 4);
    }
    return true;
}

void TDragFeedback::EndFrame(TCanvas& Window)
{
    const TRect all{0, 0, FWorking.Width(), FWorking.Height()};
    // The window's own copy mode is kept and put back, so later drawing on that canvas is not
    // affected.
    const std::uint32_t mode = Window.CopyMode();
    Window.SetCopyMode(SRCCOPY);
    Window.CopyRect(all, FWorking.Canvas(), all);
    Window.SetCopyMode(mode);
}

} // namespace ovl
