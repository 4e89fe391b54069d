/*
 * Shows a dragged image over the content of a window by XOR. Each frame is composed in an
 * off-screen bitmap, starting from a fresh copy of the content, and then copied to the window at
 * once. The previous position therefore needs no erasing, and the window gets no half-drawn frame.
 */
#include "documents/view/DragFeedback.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

namespace ovl {

namespace {

/// The pixels of a 32-bit bitmap as an image that draws on them in place.
QImage PixelsOf(TBitmap& bitmap)
{
    // The QImage neither copies nor owns the pixels, so the bitmap must outlive it and be 32-bit.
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
    // PixelsOf reads the rows as 32-bit pixels, so the format is set before any frame.
    FImage.SetPixelFormat(pf32bit);
}

void TDragFeedback::ShowShifted(TBitmap& Content, TCanvas& Window, const TPoint& Offset)
{
    StartFrame(Content);
    XorImage(QTransform::fromTranslate(Offset.X, Offset.Y));
    EndFrame(Window);
}

void TDragFeedback::ShowMapped(TBitmap& Content, TCanvas& Window,
                               const std::array<TPoint, 3>& Corners)
{
    StartFrame(Content);
    // An empty image would divide by zero below; the frame then shows the content alone.
    if (HasPixels(FImage)) {
        const double w = FImage.Width();
        const double h = FImage.Height();
        const TPoint& o = Corners[0];
        // Maps image point (0, 0) to Corners[0], (w, 0) to Corners[1] and (0, h) to Corners[2].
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

void TDragFeedback::EndFrame(TCanvas& Window)
{
    const TRect all{0, 0, FWorking.Width(), FWorking.Height()};
    // The window's copy mode belongs to the caller and is put back after the copy.
    const std::uint32_t mode = Window.CopyMode();
    Window.SetCopyMode(SRCCOPY);
    Window.CopyRect(all, FWorking.Canvas(), all);
    Window.SetCopyMode(mode);
}

} // namespace ovl
