/*
 * Keeps a drawn picture of some layers reusable between refreshes by tracking one bounding
 * rectangle of pixels that no longer hold. Fit settles the view first, since Follow and Invalidate
 * cut to the size it stores; Follow then compares the layers with the members recorded last time
 * and widens the stale part. The caller clears and redraws that part, then reports it through
 * Drawn. Moving or renewing the picture clears no pixels, so stale ones hold old content until
 * Clear.
 */
#include "documents/composition/LayerPicture.h"

#include "documents/composition/LayerCompositor.h"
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

// Rectangles that don't meet would give negative sizes here; they come back as the zero rectangle
// instead.
TRect PictureRectIntersection(const TRect& a, const TRect& b)
{
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    return IsEmptyPictureRect(r) ? TRect{} : r;
}

namespace {

// The bounds of both, so pixels between them count too: {10, 10, 20, 20} and {50, 50, 60, 60} give
// {10, 10, 60, 60}. An empty rectangle is skipped, as its corner at (0, 0) would otherwise stretch
// the bounds to the origin.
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
    // The limit of 1e6 keeps the conversion to int in range; whole is left untouched on failure.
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
    // A whole-pixel move is worth testing only when nothing but the origin differs; FFitted is
    // false before the first fit and after Release, when there are no pixels to move.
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
    // A shift by the full width or height leaves no old pixel in sight, so it falls through to the
    // renewal below.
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
            // With width 100 and dx 30, columns 0 to 69 land on 30 to 99; with dx -30, columns 30
            // to 99 land on 0 to 69. When dy is 0 source and target share a row and overlap, which
            // memmove allows.
            std::memmove(FBitmap.ScanLine(y) + size_t(left) * 4,
                         FBitmap.ScanLine(from) + size_t(left - dx) * 4, size_t(right - left) * 4);
        }
        // The stale part moves along; what comes into sight is stale too.
        if (!IsEmptyPictureRect(FStale))
            FStale = PictureRectIntersection(
                {FStale.Left + dx, FStale.Top + dy, FStale.Right + dx, FStale.Bottom + dy}, all);
        // Where the old picture lies in the new view; each side it doesn't reach adds a strip to
        // the stale bounds. A move along both axes adds two crossing strips, whose bounds are the
        // whole view.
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
    // Without members, the next Follow records the layers afresh instead of comparing them with
    // what the old picture showed.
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
                           const TLayerAreaToPicture& ToPicture)
{
    // Order counts as well as content, and lists of different length are unequal. The ID is
    // compared beside the address because a new layer may occupy the address of a destroyed one.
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
        FollowMember(FMembers[i], *Layers[i], ToPicture);
}

void TLayerPicture::FollowMember(TMember& Member, const TCompositionLayer& Layer,
                                 const TLayerAreaToPicture& ToPicture)
{
    const TMember now = MemberOf(Layer);
    if (now.Generation == Member.Generation && now.OwnCount == Member.OwnCount)
        return;
    std::vector<TLayerPaintArea> areas;
    // Only the layer's own changes, each with its area, leave the rest of
    // the picture as it is.
    const bool onlyOwn = now.Generation - Member.Generation == now.OwnCount - Member.OwnCount;
    // Generation going from 10 to 12 while the own count goes from 4 to 6 means both changes were
    // the layer's own; 10 to 13 would mean another came from elsewhere, and everything goes stale.
    if (onlyOwn && Layer.PaintAreasSince(Member.OwnCount, areas)) {
        for (const TLayerPaintArea& area : areas) {
            const TRect r = ToPicture(Layer, area.Area);
            // The mapped rectangle may have its sides swapped, so they are sorted before growing:
            // {40, 10, 20, 30} grown by 3 becomes {17, 7, 43, 33}.
            const int grow = TLayerPaintArea::Margin + area.Slack;
            Invalidate({std::min(r.Left, r.Right) - grow, std::min(r.Top, r.Bottom) - grow,
                        std::max(r.Left, r.Right) + grow, std::max(r.Top, r.Bottom) + grow});
        }
    } else {
        FStale = {0, 0, FView.Width, FView.Height};
    }
    // Recorded only once the staleness is noted, so the next Follow reports just later changes.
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
    TLayerCompositor::Clear(FBitmap, Rect);
}

// A redraw covering only part of the stale bounds leaves them whole, so pieces drawn one by one
// don't add up.
void TLayerPicture::Drawn(const TRect& Rect)
{
    if (RectInRect(FStale, Rect))
        FStale = {};
}

} // namespace ovl
