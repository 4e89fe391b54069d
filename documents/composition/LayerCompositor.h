#pragma once
// The one place where a layer's picture meets what lies below it. Every way
// a page is drawn (a view's refresh, Paint and export, printing, the flash of
// a layer's figures) draws a partly transparent layer into a picture of its
// own and hands it here: a 32-bit target is blended pixel by pixel, by the
// coverage the layer left in each pixel's alpha byte and the layer's
// opacity; a target whose pixels cannot be read (a printer, a metafile)
// gets the same picture premultiplied through the device's AlphaBlend.
//
// A picture of one layer is straight: each pixel's alpha byte is the
// coverage the layer drew there, 0 where it drew nothing, so no colour is
// mistaken for "not drawn". So is a picture of opaque layers drawn into it
// one over the other, as one layer draws its figures. A sum of layers drawn
// apart and added (some partly transparent) is premultiplied.
//
// A target is blended in place: its pixels are the very bytes its painter
// draws into, so no copy of the view goes there and back.

#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <memory>
#include <span>

class QImage;

namespace ovl {

class TCanvas;

// The build that forces the scalar rows (the documents_compositor_scalar_tests
// target) keeps its compositor in a namespace of its own beside the
// library's.
#if defined(OVL_COMPOSITOR_SCALAR)
inline namespace compositor_scalar {
#endif

class TLayerCompositor {
public:
    /// The target's pixels when they can be read back as 32-bit rows (a
    /// bitmap's canvas); null for a printer, a metafile or a window.
    static const QImage* ReadablePixels(TCanvas& Canvas);
    /// Makes Picture a 32-bit one of Width x Height (at least 1 x 1), every
    /// pixel fully transparent, ready for a layer to be drawn into.
    static void PreparePicture(std::unique_ptr<TBitmap>& Picture, int Width, int Height);
    /// Makes Rect of Picture (32 bits) fully transparent; Rect is cut to it.
    static void Clear(TBitmap& Picture, const TRect& Rect);

    /// Blends Rect of Picture (straight) over the same rectangle of Target,
    /// a canvas whose pixels ReadablePixels gives (opaque), in place, at
    /// Opacity 0 .. 255. Rect is cut to both.
    static void Blend(const TBitmap& Picture, TCanvas& Target, const TRect& Rect,
                      std::uint8_t Opacity);
    /// Blends Rect of each of Pictures (straight, none null), first to last,
    /// at full opacity over the same rectangle of Target, a canvas whose
    /// pixels ReadablePixels gives (opaque), in place: what Blend of each in
    /// turn at 255 gives, with the target read and written once instead of
    /// once a picture. Rect is cut to Target and to every picture.
    static void BlendStack(std::span<const TBitmap* const> Pictures, TCanvas& Target,
                           const TRect& Rect);
    /// Adds Rect of Picture (straight) at Opacity over the same rectangle of
    /// Sum, a premultiplied picture of the layers below that starts fully
    /// transparent, and leaves that rectangle of Picture fully transparent,
    /// ready for the next layer. Sum blended by BlendSum over an opaque
    /// target gives what Blend of each layer in turn gives wherever at most
    /// one of them is partly transparent over a pixel none covers wholly;
    /// elsewhere each such overlap may differ by one level of a channel
    /// (8-bit source-over is not exactly associative).
    static void Add(TBitmap& Picture, TBitmap& Sum, const TRect& Rect, std::uint8_t Opacity);
    /// Blends Rect of Sum (premultiplied) over the same rectangle of Target,
    /// a canvas whose pixels ReadablePixels gives (opaque), in place.
    static void BlendSum(const TBitmap& Sum, TCanvas& Target, const TRect& Rect);

    /// Blends the whole of Picture (straight) onto Canvas with its (0, 0) at
    /// TopLeft, at Opacity: through Blend where the canvas's pixels can be
    /// read, else premultiplied through the device's AlphaBlend (Picture is
    /// changed then).
    static void BlendOnto(TBitmap& Picture, TCanvas& Canvas, const TPoint& TopLeft,
                          std::uint8_t Opacity);
};

#if defined(OVL_COMPOSITOR_SCALAR)
} // namespace compositor_scalar
#endif

} // namespace ovl
