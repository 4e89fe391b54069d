#pragma once
// The device context that draws: QPainter on an image, a widget, a printer or a
// picture. Raster operations other than copy need pixels, so they work on image
// targets only; elsewhere they draw as copy.

#include "platform/gdi/DeviceContext.h"

#include <memory>

class QImage;
class QPaintDevice;
class QRect;
class QRegion;

namespace ovl {

class TPainterDC : public TDeviceContext {
public:
    /// Draws on image, which must outlive the DC and keep its size meanwhile.
    /// Any QPainter-capable format (ARGB32 and RGB32 are the fast ones); a null
    /// image or a palette format raises EGdiError.
    explicit TPainterDC(QImage& image, TDeviceKind kind = TDeviceKind::dkMemory);
    /// Draws on any paint device (widget during its paint event, printer, picture);
    /// raises EGdiError when the device cannot be painted on.
    TPainterDC(QPaintDevice& device, TDeviceKind kind);
    ~TPainterDC() override;

    COLORREF GetPixel(int x, int y) const override;
    const QImage* SourceImage() const override;

protected:
    void Render(const TDrawCall& call) override;
    bool RenderBlit(const TBlitCall& call, const QImage* source) override;
    void StateChanged() override;

private:
    /// Fills, frames and inversions of areas; false for a call of another kind.
    bool RenderArea(const TDrawCall& call);
    void RenderText(const TDrawCall& call);
    /// Lines, curves and shapes, combined with the pixels by the pen's raster
    /// operation.
    void RenderShape(const TDrawCall& call);
    bool CombineThinOutline(const TDrawCall& call, const TDCState& state, int rop);
    /// A blit onto a device without pixels of its own; Src is the source cut
    /// to the destination's size, null for none.
    void BlitThroughPainter(const TBlitCall& call, const QImage& src, const QRect& dest);
    /// A blit combined with the image's pixels one by one within Visible.
    void BlitPixels(const TBlitCall& call, const QImage& src, const QRect& dest,
                    const QRegion& visible);
    /// VisibleRegion, computed again only after a state change.
    const QRegion& CachedVisibleRegion();

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

/// Result of a binary raster operation (R2_*) on 0x..RRGGBB pixels; the top byte
/// of the result is zero.
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dest);

/// Result of a ternary raster operation (the code's high word: SRCCOPY etc.) on
/// brush, source and destination pixels; the top byte of the result is zero.
uint32_t ApplyRop3(uint32_t rop, uint32_t brush, uint32_t source, uint32_t dest);

} // namespace ovl
