#include "documents/composition/LayerCompositor.h"

#include "documents/composition/LayerPicture.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiError.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstring>

// The scalar rows serve where SSE2 is missing, and in the build that forces
// them so that the tests check both.
#if defined(__SSE2__) && !defined(OVL_COMPOSITOR_SCALAR)
#define OVL_COMPOSITOR_SSE2 1
#include <emmintrin.h>
#else
#define OVL_COMPOSITOR_SSE2 0
#endif

namespace ovl {

#if defined(OVL_COMPOSITOR_SCALAR)
inline namespace compositor_scalar {
#endif

namespace {

// A canvas blended into in place whose pixels are not 32-bit ones.
constexpr const char* SNotReadable = "Слой смешивается только с 32-битным растровым изображением";

/// Whether the four pixels from in on are all fully transparent.
bool FourBlank(const std::uint8_t* in)
{
    std::uint64_t pairs[2];
    std::memcpy(pairs, in, 16);
    return ((pairs[0] | pairs[1]) & 0xFF000000FF000000ULL) == 0;
}

/// Calls blend(in, out) for each of width pixels of the rows in and out
/// whose alpha in in is not 0.
template <class TIn, class TBlend>
void ForEachDrawnPixelOfRow(TIn* in, std::uint8_t* out, int width, TBlend& blend)
{
    int x = 0;
    for (; x < width; ++x, in += 4, out += 4) {
        // Most of a layer's picture is not drawn: such pixels go four at a
        // time.
        if (x + 3 < width && FourBlank(in)) {
            x += 3;
            in += 12;
            out += 12;
            continue;
        }
        if (in[3] != 0)
            blend(in, out);
    }
}

/// The 32-bit rows of a target blended in place.
struct TTargetRows {
    std::uint8_t* Bits = nullptr;
    std::ptrdiff_t Stride = 0;
    int Width = 0;
    int Height = 0;

    std::uint8_t* ScanLine(int y) const { return Bits + Stride * y; }
};

/// The rows of Canvas's pixels, which must be readable. Written through
/// constScanLine: scanLine would detach an image shared with a copy, which
/// the canvas's painter, drawing into the same bytes, does not either.
TTargetRows RowsOf(TCanvas& Canvas)
{
    const QImage* image = TLayerCompositor::ReadablePixels(Canvas);
    if (image == nullptr)
        throw EGdiError(SNotReadable);
    return {const_cast<std::uint8_t*>(image->constBits()), std::ptrdiff_t(image->bytesPerLine()),
            image->width(), image->height()};
}

/// Calls row(in, out, width) for each row of Rect (cut to both), in its
/// pixels in Picture, out in Target.
template <class TPicture, class TTarget, class TRow>
void ForEachRow(TPicture& Picture, TTarget& Target, const TRect& Rect, TRow row)
{
    const TRect r = PictureRectIntersection(
        PictureRectIntersection(Rect, {0, 0, Picture.Width(), Picture.Height()}),
        {0, 0, Target.Width, Target.Height});
    if (IsEmptyPictureRect(r))
        return;
    for (int y = r.Top; y < r.Bottom; ++y)
        row(Picture.ScanLine(y) + size_t(r.Left) * 4, Target.ScanLine(y) + size_t(r.Left) * 4,
            r.Width());
}

/// Calls blend(in, out) for each pixel of Rect (cut to both) whose alpha in
/// Picture is not 0, out its pixel in Target.
template <class TPicture, class TTarget, class TBlend>
void ForEachDrawnPixel(TPicture& Picture, TTarget& Target, const TRect& Rect, TBlend blend)
{
    ForEachRow(Picture, Target, Rect, [&blend](auto* in, std::uint8_t* out, int width) {
        ForEachDrawnPixelOfRow(in, out, width, blend);
    });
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

/// Blends one straight pixel in at opacity ca over the opaque pixel out.
void BlendPixel(const std::uint8_t* in, std::uint8_t* out, unsigned ca)
{
    if (in[3] == 255 && ca == 255)
        std::memcpy(out, in, 3);
    else
        LayOver(in, out, ca);
}

/// Blends the pixels of a group of four (in over out, at full opacity) one
/// by one: some of them are partly covered.
void BlendFourAlone(const std::uint8_t* in, std::uint8_t* out)
{
    for (int k = 0; k < 16; k += 4)
        if (in[k + 3] != 0)
            BlendPixel(in + k, out + k, 255);
}

#if OVL_COMPOSITOR_SSE2
/// Blends width pixels of a straight picture's row in at full opacity over
/// the opaque row out. Most pixels a layer drew it covered wholly and the
/// rest it left blank: four such go at once through a mask of their alpha
/// bytes, the target's alpha kept.
void BlendOpaqueRow(const std::uint8_t* in, std::uint8_t* out, int width)
{
    const __m128i alphaBytes = _mm_set1_epi32(std::int32_t(0xFF000000U));
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 3 < width; x += 4, in += 16, out += 16) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i alpha = _mm_and_si128(source, alphaBytes);
        const __m128i blank = _mm_cmpeq_epi32(alpha, zero);
        const int blankMask = _mm_movemask_epi8(blank);
        if (blankMask == 0xFFFF)
            continue;
        const __m128i covered = _mm_cmpeq_epi32(alpha, alphaBytes);
        if ((blankMask | _mm_movemask_epi8(covered)) != 0xFFFF) {
            BlendFourAlone(in, out);
            continue;
        }
        // A covered pixel's colour replaces the target's; its alpha stays.
        const __m128i colour = _mm_andnot_si128(alphaBytes, covered);
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out),
            _mm_or_si128(_mm_andnot_si128(colour, under), _mm_and_si128(source, colour)));
    }
    for (; x < width; ++x, in += 4, out += 4)
        if (in[3] != 0)
            BlendPixel(in, out, 255);
}

/// Blends width pixels of the rows in[0 .. N) of straight pictures, first
/// to last, at full opacity over the opaque row out, four pixels at a time
/// through the masks of their alpha bytes with out read and written once
/// for all of them. Four with a pixel partly covered in any picture go one
/// picture after the other, as Blend of each in turn blends them.
template <int N>
void BlendOpaqueStackRow(const std::uint8_t* const* in, std::uint8_t* out, int width)
{
    const __m128i alphaBytes = _mm_set1_epi32(std::int32_t(0xFF000000U));
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 3 < width; x += 4, out += 16) {
        const size_t at = size_t(x) * 4;
        __m128i source[N];
        __m128i colour[N];
        __m128i settled = _mm_set1_epi32(-1);
        __m128i anyCovered = zero;
        for (int p = 0; p < N; ++p) {
            source[p] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[p] + at));
            const __m128i alpha = _mm_and_si128(source[p], alphaBytes);
            const __m128i covered = _mm_cmpeq_epi32(alpha, alphaBytes);
            settled = _mm_and_si128(settled, _mm_or_si128(covered, _mm_cmpeq_epi32(alpha, zero)));
            anyCovered = _mm_or_si128(anyCovered, covered);
            colour[p] = _mm_andnot_si128(alphaBytes, covered);
        }
        if (_mm_movemask_epi8(settled) != 0xFFFF) {
            for (int p = 0; p < N; ++p)
                BlendFourAlone(in[p] + at, out);
            continue;
        }
        if (_mm_movemask_epi8(anyCovered) == 0)
            continue;
        // Each covered pixel's colour replaces what lies below; the alpha
        // stays the target's.
        __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        for (int p = 0; p < N; ++p)
            target = _mm_or_si128(_mm_andnot_si128(colour[p], target),
                                  _mm_and_si128(source[p], colour[p]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), target);
    }
    for (; x < width; ++x, out += 4)
        for (int p = 0; p < N; ++p)
            if (const std::uint8_t* pixel = in[p] + size_t(x) * 4; pixel[3] != 0)
                BlendPixel(pixel, out, 255);
}

/// Blends width pixels of the rows in[0 .. count) (count 1 .. MaxStack) of
/// straight pictures, first to last, at full opacity over the opaque row out.
void BlendStackRow(const std::uint8_t* const* in, size_t count, std::uint8_t* out, int width)
{
    switch (count) {
    case 1:
        BlendOpaqueStackRow<1>(in, out, width);
        break;
    case 2:
        BlendOpaqueStackRow<2>(in, out, width);
        break;
    case 3:
        BlendOpaqueStackRow<3>(in, out, width);
        break;
    default:
        BlendOpaqueStackRow<4>(in, out, width);
        break;
    }
}
#else
/// Two pixels of a straight picture (in) laid at full opacity over two
/// opaque ones (out) when each is either blank or fully covered: a covered
/// one's colour replaces out's, the target's alpha kept. False, with out
/// unchanged, when one is partly covered.
bool CopyCoveredPair(std::uint64_t in, std::uint64_t& out)
{
    constexpr std::uint64_t LowBytes = 0x000000FF000000FFULL;
    constexpr std::uint64_t LowBits = 0x0000000100000001ULL;
    const std::uint64_t alpha = (in >> 24) & LowBytes;
    // 1 in each pixel whose alpha is 255, the only one that carries out of
    // its byte.
    const std::uint64_t covered = ((alpha + LowBits) >> 8) & LowBits;
    if ((alpha ^ (covered * 0xFF)) != 0)
        return false;
    const std::uint64_t colour = covered * 0x00FFFFFF;
    out = (out & ~colour) | (in & colour);
    return true;
}

/// Blends width pixels of a straight picture's row in at full opacity over
/// the opaque row out. Most pixels a layer drew it covered wholly and the
/// rest it left blank: four such go at once, without a branch on each,
/// the target's alpha kept.
void BlendOpaqueRow(const std::uint8_t* in, std::uint8_t* out, int width)
{
    constexpr std::uint64_t Alpha = 0xFF000000FF000000ULL;
    int x = 0;
    for (; x + 3 < width; x += 4, in += 16, out += 16) {
        std::uint64_t source[2];
        std::uint64_t target[2];
        std::memcpy(source, in, 16);
        if (((source[0] | source[1]) & Alpha) == 0)
            continue;
        std::memcpy(target, out, 16);
        if (CopyCoveredPair(source[0], target[0]) && CopyCoveredPair(source[1], target[1])) {
            std::memcpy(out, target, 16);
            continue;
        }
        BlendFourAlone(in, out);
    }
    for (; x < width; ++x, in += 4, out += 4)
        if (in[3] != 0)
            BlendPixel(in, out, 255);
}

/// Blends width pixels of the rows in[0 .. count) of straight pictures,
/// first to last, at full opacity over the opaque row out, which stays in
/// the cache from one picture to the next.
void BlendStackRow(const std::uint8_t* const* in, size_t count, std::uint8_t* out, int width)
{
    for (size_t p = 0; p < count; ++p)
        BlendOpaqueRow(in[p], out, width);
}
#endif

/// The most pictures whose rows BlendStackRow takes at once.
constexpr size_t MaxStack = 4;

/// Blends Picture onto a canvas whose pixels are not readable: premultiplied
/// in place, then through the device's AlphaBlend at the constant opacity.
void BlendThroughDevice(TBitmap& Picture, TCanvas& Canvas, const TPoint& TopLeft,
                        std::uint8_t Opacity)
{
    const int width = Picture.Width();
    for (int y = 0; y < Picture.Height(); ++y) {
        std::uint8_t* row = Picture.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = row + size_t(x) * 4;
            const unsigned coverage = pixel[3];
            if (coverage == 255)
                continue;
            for (int c = 0; c < 3; ++c)
                pixel[c] = std::uint8_t((pixel[c] * coverage + 127) / 255);
        }
    }
    TBlendFunction blend;
    blend.SourceConstantAlpha = Opacity;
    blend.AlphaFormat = AC_SRC_ALPHA;
    Canvas.Handle().AlphaBlend(TopLeft.X, TopLeft.Y, width, Picture.Height(),
                               Picture.Canvas().Handle(), 0, 0, width, Picture.Height(), blend);
}

} // namespace

const QImage* TLayerCompositor::ReadablePixels(TCanvas& Canvas)
{
    const QImage* image = Canvas.Handle().SourceImage();
    if (image == nullptr || image->isNull())
        return nullptr;
    switch (image->format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
        return image;
    default:
        return nullptr;
    }
}

void TLayerCompositor::PreparePicture(std::unique_ptr<TBitmap>& Picture, int Width, int Height)
{
    const int width = std::max(Width, 1);
    const int height = std::max(Height, 1);
    if (!Picture || Picture->Width() != width || Picture->Height() != height ||
        Picture->PixelFormat() != pf32bit)
        Picture = std::make_unique<TBitmap>(width, height, pf32bit);
    for (int y = 0; y < height; ++y)
        std::memset(Picture->ScanLine(y), 0, size_t(Picture->BytesPerScanLine()));
}

void TLayerCompositor::Clear(TBitmap& Picture, const TRect& Rect)
{
    const TRect r = PictureRectIntersection(Rect, {0, 0, Picture.Width(), Picture.Height()});
    if (IsEmptyPictureRect(r))
        return;
    for (int y = r.Top; y < r.Bottom; ++y)
        std::memset(Picture.ScanLine(y) + size_t(r.Left) * 4, 0, size_t(r.Width()) * 4);
}

void TLayerCompositor::Blend(const TBitmap& Picture, TCanvas& Target, const TRect& Rect,
                             std::uint8_t Opacity)
{
    if (Opacity == 0)
        return;
    TTargetRows rows = RowsOf(Target);
    if (Opacity == 255) {
        ForEachRow(Picture, rows, Rect, BlendOpaqueRow);
        return;
    }
    const unsigned ca = Opacity;
    ForEachDrawnPixel(Picture, rows, Rect,
                      [ca](const std::uint8_t* in, std::uint8_t* out) { BlendPixel(in, out, ca); });
}

void TLayerCompositor::BlendStack(std::span<const TBitmap* const> Pictures, TCanvas& Target,
                                  const TRect& Rect)
{
    if (Pictures.empty())
        return;
    const TTargetRows rows = RowsOf(Target);
    TRect r = PictureRectIntersection(Rect, {0, 0, rows.Width, rows.Height});
    for (const TBitmap* picture : Pictures)
        r = PictureRectIntersection(r, {0, 0, picture->Width(), picture->Height()});
    if (IsEmptyPictureRect(r))
        return;
    std::array<const std::uint8_t*, MaxStack> in{};
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::uint8_t* out = rows.ScanLine(y) + size_t(r.Left) * 4;
        for (size_t first = 0; first < Pictures.size(); first += MaxStack) {
            const size_t count = std::min(MaxStack, Pictures.size() - first);
            for (size_t p = 0; p < count; ++p)
                in[p] = Pictures[first + p]->ScanLine(y) + size_t(r.Left) * 4;
            BlendStackRow(in.data(), count, out, r.Width());
        }
    }
}

void TLayerCompositor::Add(TBitmap& Picture, TBitmap& Sum, const TRect& Rect, std::uint8_t Opacity)
{
    const unsigned ca = Opacity;
    TTargetRows rows{Sum.ScanLine(0), std::ptrdiff_t(Sum.BytesPerScanLine()), Sum.Width(),
                     Sum.Height()};
    // The terms of Blend, so that a sum of one layer blended over an opaque
    // pixel gives what blending that layer gives.
    ForEachDrawnPixel(Picture, rows, Rect, [ca](std::uint8_t* in, std::uint8_t* out) {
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

void TLayerCompositor::BlendSum(const TBitmap& Sum, TCanvas& Target, const TRect& Rect)
{
    TTargetRows rows = RowsOf(Target);
    ForEachDrawnPixel(Sum, rows, Rect, [](const std::uint8_t* in, std::uint8_t* out) {
        const unsigned alpha = in[3];
        if (alpha == 255) {
            std::memcpy(out, in, 3);
            return;
        }
        for (int c = 0; c < 3; ++c)
            out[c] = std::uint8_t(std::min(in[c] + out[c] * (255 - alpha) / 255, 255U));
    });
}

void TLayerCompositor::BlendOnto(TBitmap& Picture, TCanvas& Canvas, const TPoint& TopLeft,
                                 std::uint8_t Opacity)
{
    if (Opacity == 0)
        return;
    const QImage* pixels = ReadablePixels(Canvas);
    if (pixels == nullptr) {
        BlendThroughDevice(Picture, Canvas, TopLeft, Opacity);
        return;
    }
    const TTargetRows rows = RowsOf(Canvas);
    const TRect r = PictureRectIntersection(
        {TopLeft.X, TopLeft.Y, TopLeft.X + Picture.Width(), TopLeft.Y + Picture.Height()},
        {0, 0, rows.Width, rows.Height});
    if (IsEmptyPictureRect(r))
        return;
    const unsigned ca = Opacity;
    auto blend = [ca](const std::uint8_t* in, std::uint8_t* out) { BlendPixel(in, out, ca); };
    for (int y = r.Top; y < r.Bottom; ++y) {
        const std::uint8_t* in = Picture.ScanLine(y - TopLeft.Y) + size_t(r.Left - TopLeft.X) * 4;
        ForEachDrawnPixelOfRow(in, rows.ScanLine(y) + size_t(r.Left) * 4, r.Width(), blend);
    }
}

#if defined(OVL_COMPOSITOR_SCALAR)
} // namespace compositor_scalar
#endif

} // namespace ovl
