#include "documents/composition/LayerPicture.h"

#include "documents/composition/CompositionPaintTransformator.h"
#include "documents/layers/CompositionLayer.h"
#include "geometry/primitives/RectMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ovl {

bool IsEmptyPictureRect(const TRect& r)
{
    return r.Width() <= 0 || r.Height() <= 0;
}

TRect PictureRectIntersection(const TRect& a, const TRect& b)
{
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    return IsEmptyPictureRect(r) ? TRect{} : r;
}

namespace {

TRect PictureUnion(const TRect& a, const TRect& b)
{
    if (IsEmptyPictureRect(a))
        return b;
    if (IsEmptyPictureRect(b))
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

/// The whole number near value, when value is one within rounding.
bool WholePixelShift(double value, int& whole)
{
    const double rounded = std::round(value);
    if (std::abs(value - rounded) > 1e-6 || std::abs(rounded) > 1e6)
        return false;
    whole = int(rounded);
    return true;
}

} // namespace

bool TLayerPicture::Fit(const TLayerPictureView& View)
{
    const TRect all{0, 0, View.Width, View.Height};
    const bool sameFrame = FFitted && View.Scale == FView.Scale && View.ScaleXY == FView.ScaleXY &&
                           View.SizeFactor == FView.SizeFactor && View.Width == FView.Width &&
                           View.Height == FView.Height && View.SelectedOnly == FView.SelectedOnly &&
                           View.PaintDeselected == FView.PaintDeselected;
    int dx = 0;
    int dy = 0;
    // Where the old picture's pixels land in the new view.
    const bool moved =
        sameFrame && WholePixelShift((FView.Origin.X - View.Origin.X) * View.Scale, dx) &&
        WholePixelShift((View.Origin.Y - FView.Origin.Y) * View.Scale * View.ScaleXY, dy);
    if (moved && dx == 0 && dy == 0) {
        FView = View;
        return false;
    }
    if (moved && std::abs(dx) < View.Width && std::abs(dy) < View.Height) {
        const int width = View.Width;
        const int left = std::max(0, dx);
        const int right = std::min(width, width + dx);
        // Rows go the way the pixels go, so none is read after it was
        // written; what comes into sight is left as it was: it is stale, and
        // cleared before it is drawn.
        const int first = dy > 0 ? View.Height - 1 : 0;
        const int step = dy > 0 ? -1 : 1;
        for (int y = first; y >= 0 && y < View.Height; y += step) {
            const int from = y - dy;
            if (from < 0 || from >= View.Height)
                continue;
            std::memmove(FBitmap.ScanLine(y) + size_t(left) * 4,
                         FBitmap.ScanLine(from) + size_t(left - dx) * 4, size_t(right - left) * 4);
        }
        // The stale part moves along; what comes into sight is stale too.
        if (!IsEmptyPictureRect(FStale))
            FStale = PictureRectIntersection(
                {FStale.Left + dx, FStale.Top + dy, FStale.Right + dx, FStale.Bottom + dy}, all);
        const TRect kept = PictureRectIntersection({dx, dy, width + dx, View.Height + dy}, all);
        if (kept.Left > 0)
            FStale = PictureUnion(FStale, {0, 0, kept.Left, View.Height});
        if (kept.Right < width)
            FStale = PictureUnion(FStale, {kept.Right, 0, width, View.Height});
        if (kept.Top > 0)
            FStale = PictureUnion(FStale, {0, 0, width, kept.Top});
        if (kept.Bottom < View.Height)
            FStale = PictureUnion(FStale, {0, kept.Bottom, width, View.Height});
        FView = View;
        return false;
    }
    // Stale as a whole: every part is cleared before it is drawn.
    if (FBitmap.PixelFormat() != pf32bit)
        FBitmap.SetPixelFormat(pf32bit);
    if (FBitmap.Width() != View.Width || FBitmap.Height() != View.Height)
        FBitmap.SetSize(View.Width, View.Height);
    FView = View;
    FFitted = true;
    FStale = all;
    FMembers.clear();
    ++FRenewals;
    return true;
}

TLayerPicture::TMember TLayerPicture::MemberOf(const TCompositionLayer& Layer)
{
    return {&Layer, Layer.LayerID(), Layer.UsedTransparency(), Layer.PaintGeneration(),
            Layer.PaintChangeCount()};
}

void TLayerPicture::Follow(const std::vector<TCompositionLayer*>& Layers,
                           TCompositionPaintTransformator& Transformator)
{
    const bool same = std::equal(Layers.begin(), Layers.end(), FMembers.begin(), FMembers.end(),
                                 [](const TCompositionLayer* layer, const TMember& member) {
                                     return member.Layer == layer &&
                                            member.ID == layer->LayerID() &&
                                            member.Transparency == layer->UsedTransparency();
                                 });
    if (!same) {
        FStale = {0, 0, FView.Width, FView.Height};
        FMembers.clear();
        for (const TCompositionLayer* layer : Layers)
            FMembers.push_back(MemberOf(*layer));
        return;
    }
    for (size_t i = 0; i < Layers.size(); ++i)
        FollowMember(FMembers[i], *Layers[i], Transformator);
}

void TLayerPicture::FollowMember(TMember& Member, const TCompositionLayer& Layer,
                                 TCompositionPaintTransformator& Transformator)
{
    const TMember now = MemberOf(Layer);
    if (now.Generation == Member.Generation && now.OwnCount == Member.OwnCount)
        return;
    std::vector<TLayerPaintArea> areas;
    // Only the layer's own changes, each with its area, leave the rest of
    // the picture as it is.
    const bool onlyOwn = now.Generation - Member.Generation == now.OwnCount - Member.OwnCount;
    if (onlyOwn && Layer.PaintAreasSince(Member.OwnCount, areas)) {
        Transformator.SetCompositionLayer(const_cast<TCompositionLayer*>(&Layer));
        for (const TLayerPaintArea& area : areas) {
            const TRect r = Transformator.SimpleRectModelToDevice(area.Area);
            const int grow = TLayerPaintArea::Margin + area.Slack;
            Invalidate({std::min(r.Left, r.Right) - grow, std::min(r.Top, r.Bottom) - grow,
                        std::max(r.Left, r.Right) + grow, std::max(r.Top, r.Bottom) + grow});
        }
    } else {
        FStale = {0, 0, FView.Width, FView.Height};
    }
    Member = now;
}

void TLayerPicture::Release()
{
    FBitmap = TBitmap();
    FFitted = false;
    FMembers.clear();
    FStale = {};
}

std::size_t TLayerPicture::Bytes() const
{
    return std::size_t(FBitmap.Height()) * std::size_t(FBitmap.BytesPerScanLine());
}

void TLayerPicture::Invalidate(const TRect& Rect)
{
    FStale = PictureUnion(FStale, PictureRectIntersection(Rect, {0, 0, FView.Width, FView.Height}));
}

void TLayerPicture::Clear(const TRect& Rect)
{
    ClearPictureRect(FBitmap, Rect);
}

void ClearPictureRect(TBitmap& Picture, const TRect& Rect)
{
    const TRect r = PictureRectIntersection(Rect, {0, 0, Picture.Width(), Picture.Height()});
    if (IsEmptyPictureRect(r))
        return;
    for (int y = r.Top; y < r.Bottom; ++y)
        std::memset(Picture.ScanLine(y) + size_t(r.Left) * 4, 0, size_t(r.Width()) * 4);
}

void TLayerPicture::Drawn(const TRect& Rect)
{
    if (RectInRect(FStale, Rect))
        FStale = {};
}

namespace {

/// Whether the pixels at in and in + 4 are both fully transparent.
bool TwoBlank(const std::uint8_t* in)
{
    std::uint64_t pair = 0;
    std::memcpy(&pair, in, 8);
    return (pair & 0xFF000000FF000000ULL) == 0;
}

/// Calls blend(in, out) for each pixel of Rect (cut to both) whose alpha in
/// Picture is not 0, out its pixel in Target.
template <class TPicture, class TBlend>
void ForEachDrawnPixel(TPicture& Picture, TBitmap& Target, const TRect& Rect, TBlend blend)
{
    const TRect r = PictureRectIntersection(
        PictureRectIntersection(Rect, {0, 0, Picture.Width(), Picture.Height()}),
        {0, 0, Target.Width(), Target.Height()});
    if (IsEmptyPictureRect(r))
        return;
    const int width = r.Width();
    for (int y = r.Top; y < r.Bottom; ++y) {
        auto* in = Picture.ScanLine(y) + size_t(r.Left) * 4;
        std::uint8_t* out = Target.ScanLine(y) + size_t(r.Left) * 4;
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            // Most of a layer's picture is not drawn: such pixels go two at
            // a time.
            if (x + 1 < width && TwoBlank(in)) {
                ++x;
                in += 4;
                out += 4;
                continue;
            }
            if (in[3] != 0)
                blend(in, out);
        }
    }
}

/// The colour of in (coverage in[3]) at opacity ca laid over out's: as a
/// premultiplied pixel blended with a constant alpha. The coverage left.
unsigned LayOver(const std::uint8_t* in, std::uint8_t* out, unsigned ca)
{
    const unsigned coverage = in[3];
    const unsigned sa = coverage * ca / 255;
    for (int c = 0; c < 3; ++c) {
        const unsigned premultiplied = (in[c] * coverage + 127) / 255;
        const unsigned v = premultiplied * ca / 255 + out[c] * (255 - sa) / 255;
        out[c] = std::uint8_t(std::min(v, 255U));
    }
    return sa;
}

} // namespace

void BlendKeptPicture(const TBitmap& Picture, TBitmap& Target, const TRect& Rect,
                      std::uint8_t Opacity)
{
    if (Opacity == 0)
        return;
    const unsigned ca = Opacity;
    ForEachDrawnPixel(Picture, Target, Rect, [ca](const std::uint8_t* in, std::uint8_t* out) {
        if (in[3] == 255 && ca == 255)
            std::memcpy(out, in, 3);
        else
            LayOver(in, out, ca);
    });
}

void AddKeptPicture(TBitmap& Picture, TBitmap& Sum, const TRect& Rect, std::uint8_t Opacity)
{
    const unsigned ca = Opacity;
    // The terms of BlendKeptPicture, so that a sum of one layer blended over
    // an opaque pixel gives what blending that layer gives.
    ForEachDrawnPixel(Picture, Sum, Rect, [ca](std::uint8_t* in, std::uint8_t* out) {
        if (ca == 0) {
        } else if (in[3] == 255 && ca == 255) {
            std::memcpy(out, in, 4);
        } else {
            const unsigned sa = LayOver(in, out, ca);
            out[3] = std::uint8_t(std::min(sa + out[3] * (255 - sa) / 255, 255U));
        }
        std::memset(in, 0, 4);
    });
}

void BlendSummedPicture(const TBitmap& Sum, TBitmap& Target, const TRect& Rect)
{
    ForEachDrawnPixel(Sum, Target, Rect, [](const std::uint8_t* in, std::uint8_t* out) {
        const unsigned alpha = in[3];
        if (alpha == 255) {
            std::memcpy(out, in, 3);
            return;
        }
        for (int c = 0; c < 3; ++c)
            out[c] = std::uint8_t(std::min(in[c] + out[c] * (255 - alpha) / 255, 255U));
    });
}

} // namespace ovl
