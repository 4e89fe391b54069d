#pragma once
// A picture a view keeps of some of a page's layers: what they drew over
// the whole target (32 bits), the view it was drawn for (origin, scale,
// ratio, size factor, size, the paint options), which layers it shows with
// the paint generation of each, and the part that is stale. A view moved by
// whole pixels keeps the picture moved; any other change of the view makes
// it anew. The picture of one layer is straight (the alpha byte its
// coverage, nothing drawn fully transparent); one of several layers is
// premultiplied (see TLayerCompositor, which blends them).

#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ovl {

class TCompositionLayer;

/// Maps an area of a layer's model onto a picture's pixels.
using TLayerAreaToPicture =
    std::function<TRect(const TCompositionLayer& Layer, const TModelRect& Area)>;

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
    TLayerPicture() = default;
    ~TLayerPicture() override = default;
    TLayerPicture(const TLayerPicture&) = delete;
    TLayerPicture& operator=(const TLayerPicture&) = delete;

    /// Makes the picture one of View: kept when it is one already; moved
    /// when View only moves the old one by whole pixels (what comes into
    /// sight stale); else made anew, wholly stale. True when it was made
    /// anew.
    bool Fit(const TLayerPictureView& View);
    /// Makes the picture one of Layers (bottom to top) and marks stale what
    /// they changed since it was drawn: the areas of their changes (through
    /// ToPicture, grown by their slack and the margin), or everything: when a
    /// layer changed without an area, or Layers are other layers than those
    /// it showed, or one of them shows at another transparency.
    void Follow(const std::vector<TCompositionLayer*>& Layers,
                const TLayerAreaToPicture& ToPicture);
    /// Frees the pixels; the next Fit makes the picture anew.
    void Release();
    /// The bytes its pixels take.
    std::size_t Bytes() const;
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
    /// A layer the picture shows and the changes of it the picture shows.
    struct TMember {
        const TCompositionLayer* Layer = nullptr;
        TGUID ID{};
        std::uint8_t Transparency = 0;
        std::uint64_t Generation = 0;
        std::uint64_t OwnCount = 0;
    };
    static TMember MemberOf(const TCompositionLayer& Layer);
    void FollowMember(TMember& Member, const TCompositionLayer& Layer,
                      const TLayerAreaToPicture& ToPicture);

    TBitmap FBitmap;
    TLayerPictureView FView;
    bool FFitted = false;
    std::vector<TMember> FMembers;
    TRect FStale{};
    int FRenewals = 0;
};

/// Whether r holds no pixel.
bool IsEmptyPictureRect(const TRect& r);
/// The pixels a and b share; the empty rectangle when none.
TRect PictureRectIntersection(const TRect& a, const TRect& b);

} // namespace ovl
