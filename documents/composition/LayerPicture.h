#pragma once
// The picture of one layer that a view keeps in the layer's paint cache:
// what the layer drew over the whole target (32 bits, the alpha byte its
// coverage, nothing drawn fully transparent), the view it was drawn for
// (origin, scale, ratio, size factor, size, the paint options), the
// layer's paint generation it shows, and the part that is stale. A view
// moved by whole pixels keeps the picture moved; any other change of the
// view makes it anew.

#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Types.h"

#include <cstdint>

namespace ovl {

class TCompositionLayer;

/// The view a picture is drawn for.
struct TLayerPictureView {
    /// The flat point at the target's device (0, 0).
    TFlatPoint Origin;
    double Scale = 1;
    double ScaleXY = 1;
    double SizeFactor = 1;
    /// The target's size in pixels.
    int Width = 0;
    int Height = 0;
    bool SelectedOnly = false;
    bool PaintDeselected = false;
};

class TLayerPicture : public TObject {
public:
    /// The name of the item in a layer's cache.
    static constexpr const char* CacheName = "Picture";

    TLayerPicture() = default;
    ~TLayerPicture() override = default;
    TLayerPicture(const TLayerPicture&) = delete;
    TLayerPicture& operator=(const TLayerPicture&) = delete;

    /// Makes the picture one of View: kept when it is one already; moved
    /// when View only moves the old one by whole pixels (what comes into
    /// sight stale); else made anew, wholly stale. True when it was made
    /// anew.
    bool Fit(const TLayerPictureView& View);
    /// Marks stale what Layer changed since the picture was drawn: the areas
    /// of its changes (through Transformator, the layer's paint transformator
    /// of this view, grown by their slack and the margin), or everything.
    void Follow(const TCompositionLayer& Layer, TCoordinateTransformator& Transformator);
    /// The bounds of the stale part; empty (Width() <= 0) when none.
    const TRect& Stale() const { return FStale; }
    /// Marks Rect stale.
    void Invalidate(const TRect& Rect);
    /// Makes Rect fully transparent, ready to be drawn again.
    void Clear(const TRect& Rect);
    /// Rect was drawn again: the stale part goes when Rect holds it.
    void Drawn(const TRect& Rect);
    /// The pixels (pf32bit).
    TBitmap& Bitmap() { return FBitmap; }
    /// Number of times the picture was made anew.
    int Renewals() const { return FRenewals; }

private:
    TBitmap FBitmap;
    TLayerPictureView FView;
    bool FFitted = false;
    std::uint64_t FGeneration = 0;
    std::uint64_t FOwnCount = 0;
    TRect FStale{};
    int FRenewals = 0;
};

/// Whether r holds no pixel.
bool IsEmptyPictureRect(const TRect& r);
/// The pixels a and b share; the empty rectangle when none.
TRect PictureRectIntersection(const TRect& a, const TRect& b);

/// Blends Rect of picture (non-premultiplied, alpha the coverage) over the
/// same rectangle of target (32 bits, opaque), at Opacity 0 .. 255. Both
/// have the same size; Rect is cut to them.
void BlendKeptPicture(const TBitmap& Picture, TBitmap& Target, const TRect& Rect,
                      std::uint8_t Opacity);

} // namespace ovl
