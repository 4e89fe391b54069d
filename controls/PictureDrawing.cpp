/*
 * Draws bitmaps, metafiles, other graphics, image-list images, small buttons and colour cells onto
 * device contexts, with control over stretch quality, opacity and rotation. A quality index is
 * turned into a stretch mode by ChooseStretchMode, while -1 leaves the context's own mode in
 * force. Rotated and upright pictures both end in DrawGraphicInParallelogram, which either replays
 * a metafile as drawing calls or renders the picture into a transparent image and blends that.
 * Faded drawing goes through AlphaBlend with a constant alpha. Changes to the stretch mode, pen,
 * brush or font are made between SaveDC and RestoreDC, so the caller's context keeps its settings.
 */
#include "controls/PictureDrawing.h"

#include "base/gui/ImageList.h"
#include "controls/trees/SelectorGlyphs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"
#include "platform/gdi/metafiles/Metafile.h"
#include "platform/gdi/metafiles/MetafileReader.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

// About half opacity: 128 of 255.
constexpr uint8_t DisabledAlpha = 128;

// Reversed edges count as empty too, which Intersect relies on: the spans 0 to 10 and 20 to 30
// intersect as left 20, right 10.
bool IsEmpty(const TRect& r)
{
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

TRect Intersect(const TRect& a, const TRect& b)
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

/// Source range of the drawn part [from, to) of a destination that starts at
/// origin, scale source pixels per destination pixel; widens the drawn part to
/// whole source pixels when magnified.
void SourceRange(int origin, double scale, int& from, int& to, int& srcFrom, int& srcTo)
{
    const double a = (from - origin) * scale;
    const double b = (to - origin) * scale;
    // Magnified, the drawn part grows outwards to whole source pixels, otherwise a clipped redraw
    // would scale a fraction of a pixel differently from a full one. With origin 0 and scale 0.25,
    // the part 5 to 9 covers source 1.25 to 2.25, becomes source 1 to 3 and is drawn at 4 to 12,
    // somewhat past the clip. The 1e-9 keeps rounding noise next to a whole number from adding a
    // pixel.
    if (scale < 1) {
        srcFrom = int(std::floor(a + 1e-9));
        srcTo = int(std::ceil(b - 1e-9));
        from = origin + int(std::lround(srcFrom / scale));
        to = origin + int(std::lround(srcTo / scale));
    } else {
        // At its own size or shrunk, a destination pixel spans at least one source pixel, so
        // rounding is enough: at scale 4, the part 3 to 5 takes source 12 to 20.
        srcFrom = int(std::lround(a));
        srcTo = int(std::lround(b));
    }
}

/// The picture's pixels at its own size (32 bits with alpha).
QImage GraphicImage(const TGraphic& graphic)
{
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic)) {
        QImage image = bitmap->ToImage().convertToFormat(QImage::Format_ARGB32);
        // Pixels of the transparent colour become fully transparent. Their alpha is forced to
        // opaque for the comparison, so the match depends on the colour alone.
        if (graphic.Transparent()) {
            const QRgb key = ColorRefToArgb(bitmap->TransparentColor());
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] | 0xFF000000u) == key)
                        line[x] = 0;
            }
        }
        return image;
    }
    QImage image(graphic.Width(), graphic.Height(), QImage::Format_ARGB32);
    // Starts transparent, so whatever the picture does not paint lets the background through.
    image.fill(Qt::transparent);
    if (const auto* metafile = dynamic_cast<const TMetafile*>(&graphic)) {
        TPainterDC dc(image);
        metafile->Play(dc);
    } else {
        TPainterDC dc(image);
        TCanvas canvas(&dc);
        graphic.Draw(canvas, {0, 0, graphic.Width(), graphic.Height()});
    }
    return image;
}

/// The recording played into an image of about width x height pixels.
QImage MetafileImage(const TMetafile& metafile, double width, double height)
{
    // A side under one pixel still gets one, and a side over 8192 is capped. The caller maps the
    // image by its actual size, so a capped one is enlarged to cover the same area.
    const int w = std::clamp(int(std::lround(width)), 1, 8192);
    const int h = std::clamp(int(std::lround(height)), 1, 8192);
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    TPainterDC dc(image);
    metafile.PlayInto(dc, {0, 0, w, h});
    return image;
}

} // namespace

int ChooseStretchMode(int qualityIndex, int width, int height, double scale)
{
    static constexpr int Modes[] = {COLORONCOLOR, BLACKONWHITE, WHITEONBLACK, HALFTONE};
    // Zero means "leave the mode alone"; callers test for it before setting a mode.
    if (qualityIndex < 0 || qualityIndex > 3)
        return 0;
    // Above 16,777,216 source pixels (4096 x 4096) or a scale of 256, the index no longer matters:
    // a 5000 x 4000 bitmap gets COLORONCOLOR even at index 3. The product is taken in double
    // because it could overflow an int.
    if (double(width) * double(height) > 16777216.0 || scale > 256)
        return COLORONCOLOR;
    return Modes[qualityIndex];
}

// Draws just the part of dest inside clipRect, taking the matching part of the bitmap. Returns
// false when nothing is left to draw or when the transfer itself reports failure. An empty
// clipRect means no clipping, the same as noClip.
bool StretchDrawBitmapClipped(TDeviceContext& dc, const TRect& dest, const TBitmap& bitmap,
                              int qualityIndex, bool noClip, uint32_t rop, const TRect& clipRect)
{
    const int bw = bitmap.Width(), bh = bitmap.Height();
    if (IsEmpty(dest) || bw <= 0 || bh <= 0)
        return false;
    // Source pixels per destination pixel: a 100-pixel bitmap drawn 400 wide gives 0.25.
    const double sx = double(bw) / dest.Width();
    const double sy = double(bh) / dest.Height();
    TRect drawn = dest;
    if (!noClip && !IsEmpty(clipRect)) {
        drawn = Intersect(dest, clipRect);
        if (IsEmpty(drawn))
            return false;
    }
    int srcLeft = 0, srcRight = 0, srcTop = 0, srcBottom = 0;
    // Adjusts the drawn edges as well as computing the source edges, so both rectangles have to be
    // checked again afterwards.
    SourceRange(dest.Left, sx, drawn.Left, drawn.Right, srcLeft, srcRight);
    SourceRange(dest.Top, sy, drawn.Top, drawn.Bottom, srcTop, srcBottom);
    if (srcRight <= srcLeft || srcBottom <= srcTop || IsEmpty(drawn))
        return false;
    const int saved = dc.SaveDC();
    if (qualityIndex != -1) {
        const int mode = ChooseStretchMode(qualityIndex, bw, bh, std::max(sx, sy));
        if (mode != 0)
            dc.SetStretchBltMode(mode);
    }
    QImage pixels = bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
    TPainterDC source(pixels);
    bool done;
    // The colour key takes the place of the raster operation, so rop has an effect in the opaque
    // branch alone.
    if (bitmap.Transparent())
        done = dc.TransparentBlt(drawn.Left, drawn.Top, drawn.Width(), drawn.Height(), source,
                                 srcLeft, srcTop, srcRight - srcLeft, srcBottom - srcTop,
                                 bitmap.TransparentColor());
    else
        done = dc.StretchBlt(drawn.Left, drawn.Top, drawn.Width(), drawn.Height(), source, srcLeft,
                             srcTop, srcRight - srcLeft, srcBottom - srcTop, rop);
    dc.RestoreDC(saved);
    return done;
}

bool StretchDrawBitmapOnCanvas(TCanvas& canvas, const TRect& dest, const TBitmap& bitmap,
                               int qualityIndex)
{
    TDeviceContext& dc = canvas.Handle();
    // A recording gets the whole bitmap, since it may be replayed at another place or size where
    // the present clip means nothing; the clip rectangle is not even asked for.
    const bool metafile = dc.Kind() == TDeviceKind::dkMetafile;
    return StretchDrawBitmapClipped(dc, dest, bitmap, qualityIndex, metafile, canvas.CopyMode(),
                                    metafile ? TRect{} : canvas.ClipRect());
}

void AlphaDrawBitmapRect(TDeviceContext& dc, const TRect& r, const TBitmap& bitmap, uint8_t alpha)
{
    if (IsEmpty(r) || bitmap.Width() <= 0 || bitmap.Height() <= 0)
        return;
    // The 32-bit format without alpha drops the bitmap's own alpha, so the constant alpha alone
    // decides the opacity.
    QImage pixels = bitmap.ToImage().convertToFormat(QImage::Format_RGB32);
    TPainterDC source(pixels);
    // Fully opaque needs no blending, so a plain stretched copy does.
    if (alpha == 255) {
        dc.StretchBlt(r.Left, r.Top, r.Width(), r.Height(), source, 0, 0, bitmap.Width(),
                      bitmap.Height(), SRCCOPY);
        return;
    }
    TBlendFunction blend;
    blend.SourceConstantAlpha = alpha;
    dc.AlphaBlend(r.Left, r.Top, r.Width(), r.Height(), source, 0, 0, bitmap.Width(),
                  bitmap.Height(), blend);
}

void AlphaDrawBitmap(TDeviceContext& dc, int x, int y, const TBitmap& bitmap, uint8_t alpha)
{
    AlphaDrawBitmapRect(dc, {x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap, alpha);
}

// Paints into a transparent surface first and blends the result once, so shapes that overlap
// within paint do not show through each other. The surface has its origin at the top left of r, so
// paint must draw from (0, 0) and not from r's position.
void PaintBlended(TCanvas& canvas, const TRect& r, uint8_t alpha,
                  const std::function<void(TCanvas& surface)>& paint)
{
    if (IsEmpty(r))
        return;
    QImage image(r.Width(), r.Height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the drawing on the image before BlendImage reads it.
        TPainterDC surfaceDC(image);
        TCanvas surface(&surfaceDC);
        paint(surface);
    }
    BlendImage(canvas, r.Left, r.Top, image, alpha);
}

void BlendImage(TCanvas& canvas, int x, int y, const QImage& image, uint8_t alpha)
{
    if (image.isNull())
        return;
    // AC_SRC_ALPHA expects colours already multiplied by their alpha. The constant alpha then
    // scales both: a pixel of alpha 128 at constant alpha 128 ends at about 64.
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TPainterDC source(pixels);
    TBlendFunction blend;
    blend.SourceConstantAlpha = alpha;
    blend.AlphaFormat = AC_SRC_ALPHA;
    canvas.Handle().AlphaBlend(x, y, pixels.width(), pixels.height(), source, 0, 0, pixels.width(),
                               pixels.height(), blend);
}

void AlphaDrawImage(TDeviceContext& dc, int x, int y, const TImageList& list, int index,
                    uint8_t alpha)
{
    QImage image = list.Image(index);
    // A null image stops here, before either way of drawing is tried.
    if (image.isNull())
        return;
    if (alpha == 255) {
        list.Draw(dc, x, y, index, true);
        return;
    }
    // The image's own alpha times the constant one, premultiplied.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TPainterDC source(image);
    TBlendFunction blend;
    blend.SourceConstantAlpha = alpha;
    blend.AlphaFormat = AC_SRC_ALPHA;
    dc.AlphaBlend(x, y, image.width(), image.height(), source, 0, 0, image.width(), image.height(),
                  blend);
}

// The value 255 takes the direct, unblended route in AlphaDrawBitmapRect and AlphaDrawImage.
uint8_t FadeAlpha(bool enabled)
{
    return enabled ? 255 : DisabledAlpha;
}

void DrawBitmapEnabled(TDeviceContext& dc, int x, int y, const TBitmap& bitmap, bool enabled)
{
    AlphaDrawBitmap(dc, x, y, bitmap, FadeAlpha(enabled));
}

void DrawImageEnabled(TDeviceContext& dc, int x, int y, const TImageList& list, int index,
                      bool enabled)
{
    AlphaDrawImage(dc, x, y, list, index, FadeAlpha(enabled));
}

// Maps a width x height box onto the parallelogram with corners top left, bottom left, bottom
// right: (0, 0) goes to the first, (0, height) to the second, (width, height) to the third. For a
// 100 x 50 box and corners (10, 20), (10, 120), (210, 120), both scales are 2 and the offset is
// (10, 20). On false, world is left unchanged.
bool SetParallelogramTransform(TXForm& world, double width, double height,
                               const std::array<TSurfacePoint, 3>& corners)
{
    const TSurfacePoint& c0 = corners[0];
    const TSurfacePoint& c1 = corners[1];
    const TSurfacePoint& c2 = corners[2];
    // Written as a negated test so that NaN is refused as well.
    if (!(width > 0) || !(height > 0))
        return false;
    const TXForm map{(c2.X - c1.X) / width,
                     (c2.Y - c1.Y) / width,
                     (c1.X - c0.X) / height,
                     (c1.Y - c0.Y) / height,
                     c0.X,
                     c0.Y};
    // The determinant times the box area is the area of the parallelogram; close to zero, the
    // corners lie on one line.
    if (std::fabs(map.Determinant()) * width * height < 1e-9)
        return false;
    world = map;
    return true;
}

void PlayMetafileWithStretchMode(TDeviceContext& dc, const TMetafileReader& metafile,
                                 const TXForm& world, int qualityIndex)
{
    TMetafilePlayOptions options;
    // The mode is chosen during the replay from the size and scale passed to the callback. With -1
    // no callback is set.
    if (qualityIndex != -1)
        options.StretchModeFor = [qualityIndex](int width, int height, double scale) {
            return ChooseStretchMode(qualityIndex, width, height, scale);
        };
    metafile.Play(dc, world, options);
}

void PlayMetafileTextAsPaths(TDeviceContext& dc, const TMetafileReader& metafile,
                             const TXForm& world)
{
    TMetafilePlayOptions options;
    options.TextAsPaths = true;
    metafile.Play(dc, world, options);
}

// Takes one of three routes. A metafile with a reader is replayed through a world transform at any
// angle. A metafile without one is replayed into a rectangle if it stands upright. Everything else
// is rendered into a transparent image the size of the bounding box, which is then blended onto
// the context.
void DrawGraphicInParallelogram(TDeviceContext& dc, const std::array<TSurfacePoint, 3>& corners,
                                const TGraphic& graphic, int qualityIndex, bool textAsPaths)
{
    if (graphic.Empty())
        return;
    if (const auto* read = dynamic_cast<const TMetafile*>(&graphic); read && read->Source()) {
        const TMetafileReader& source = *read->Source();
        const TMetafileFrame& frame = source.Frame();
        TXForm box;
        if (!SetParallelogramTransform(box, frame.Width, frame.Height, corners))
            return;
        // Moves the frame's corner to the origin before the box mapping, since a recording's frame
        // need not start at (0, 0).
        const TXForm world = TXForm{1, 0, 0, 1, -frame.Left, -frame.Top}.Then(box);
        const int saved = dc.SaveDC();
        // The replay with text as paths takes no quality index, so this setting on the context is
        // the one way the index reaches it.
        if (qualityIndex != -1) {
            const double scale =
                std::max(std::hypot(box.M11, box.M12) * frame.Width / graphic.Width(),
                         std::hypot(box.M21, box.M22) * frame.Height / graphic.Height());
            if (const int mode =
                    ChooseStretchMode(qualityIndex, graphic.Width(), graphic.Height(), scale))
                dc.SetStretchBltMode(mode);
        }
        try {
            if (textAsPaths)
                PlayMetafileTextAsPaths(dc, source, world);
            else
                PlayMetafileWithStretchMode(dc, source, world, qualityIndex);
        } catch (...) {
            // Keeps SaveDC and RestoreDC paired when the replay throws; the caller still gets the
            // exception.
            dc.RestoreDC(saved);
            throw;
        }
        dc.RestoreDC(saved);
        return;
    }
    const TSurfacePoint& c0 = corners[0];
    const TSurfacePoint& c1 = corners[1];
    const TSurfacePoint& c2 = corners[2];
    const double ux = c2.X - c1.X, uy = c2.Y - c1.Y; // width side
    const double vx = c0.X - c1.X, vy = c0.Y - c1.Y; // height side (upwards)
    // The cross product of the two sides is the area; a parallelogram without area draws nothing.
    if (std::fabs(ux * vy - uy * vx) < 1e-9)
        return;
    const auto* metafile = dynamic_cast<const TMetafile*>(&graphic);
    // With Y pointing down, vy below zero means the top corner is above the bottom one. Mirrored,
    // flipped or turned pictures fail the test and go through the image below.
    if (metafile && std::fabs(uy) < 1e-9 && std::fabs(vx) < 1e-9 && ux > 0 && vy < 0) {
        // An upright rectangle: the recording replays as drawing calls.
        const int saved = dc.SaveDC();
        if (qualityIndex != -1)
            if (const int mode =
                    ChooseStretchMode(qualityIndex, graphic.Width(), graphic.Height(),
                                      std::max(graphic.Width() / ux, graphic.Height() / -vy)))
                dc.SetStretchBltMode(mode);
        metafile->PlayInto(dc, {int(std::lround(c0.X)), int(std::lround(c0.Y)),
                                int(std::lround(c2.X)), int(std::lround(c2.Y))});
        dc.RestoreDC(saved);
        return;
    }
    // The fourth corner is the top left plus the width side. Rounding the bounds outwards keeps
    // partly covered edge pixels inside the image.
    const double xs[] = {c0.X, c1.X, c2.X, c0.X + ux};
    const double ys[] = {c0.Y, c1.Y, c2.Y, c0.Y + uy};
    const int left = int(std::floor(*std::min_element(xs, xs + 4)));
    const int top = int(std::floor(*std::min_element(ys, ys + 4)));
    const int right = int(std::ceil(*std::max_element(xs, xs + 4)));
    const int bottom = int(std::ceil(*std::max_element(ys, ys + 4)));
    // More than 67,108,864 pixels (8192 x 8192) draws nothing instead of allocating so large an
    // image.
    if (right <= left || bottom <= top || double(right - left) * (bottom - top) > 1 << 26)
        return;
    QImage target(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
        // The block ends the painter before the image is read as the source of the blend.
        QPainter p(&target);
        // Whether to smooth a source of w x h pixels drawn into the corners.
        auto smoothFor = [&](double w, double h) {
            // Here scale is destination pixels per source pixel, so its inverse is passed on. With
            // -1 the context's present mode decides.
            const double scale = std::max(std::hypot(ux, uy) / w, std::hypot(vx, vy) / h);
            const int mode = qualityIndex == -1
                                 ? dc.GetStretchBltMode()
                                 : ChooseStretchMode(qualityIndex, int(w), int(h), 1 / scale);
            return mode == HALFTONE;
        };
        // Pictures too large for one image (rasters) draw themselves piece by piece.
        p.translate(-left, -top);
        // A metafile skips DrawParallelogram. For other graphics a false result leads to the image
        // route. The corners passed are top left, top right and bottom left, a different order
        // from the corners parameter.
        if (metafile ||
            !graphic.DrawParallelogram(
                p, {QPointF(c0.X, c0.Y), QPointF(c0.X + ux, c0.Y + uy), QPointF(c1.X, c1.Y)},
                smoothFor(graphic.Width(), graphic.Height()))) {
            // Metafiles are rendered at the size they will cover, so that they stay sharp.
            const QImage picture =
                metafile ? MetafileImage(*metafile, std::hypot(ux, uy), std::hypot(vx, vy))
                         : GraphicImage(graphic);
            if (picture.isNull())
                return;
            const double w = picture.width(), h = picture.height();
            // Picture (0,0) top left -> c0, (w,0) -> c0 + u, (0,h) -> c1.
            const QTransform map(ux / w, uy / w, -vx / h, -vy / h, c0.X, c0.Y);
            p.setRenderHint(QPainter::SmoothPixmapTransform, smoothFor(w, h));
            // Replaces the painter's transform, including the translation set above, so the shift
            // to image coordinates is applied again after the map.
            p.setTransform(map * QTransform::fromTranslate(-left, -top));
            p.drawImage(QPointF(0, 0), picture);
        }
    }
    TPainterDC source(target);
    TBlendFunction blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    dc.AlphaBlend(left, top, target.width(), target.height(), source, 0, 0, target.width(),
                  target.height(), blend);
}

// Turns r about its centre by angle, in radians, and draws the picture into the turned corners.
void DrawRotatedGraphic(TDeviceContext& dc, const TRect& r, double angle, const TGraphic& graphic,
                        int qualityIndex)
{
    const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
    const double c = std::cos(angle), s = std::sin(angle);
    auto turn = [&](double x, double y) {
        // Counter-clockwise on the screen (Y down).
        const double dx = x - cx, dy = y - cy;
        // For a rectangle from (0, 0) to (20, 10) and a quarter turn, the centre is (10, 5) and
        // the top left corner goes to (5, 15).
        return TSurfacePoint{cx + dx * c + dy * s, cy - dx * s + dy * c};
    };
    DrawGraphicInParallelogram(
        dc, {turn(r.Left, r.Top), turn(r.Left, r.Bottom), turn(r.Right, r.Bottom)}, graphic,
        qualityIndex);
}

void DrawBitmapInRect(TDeviceContext& dc, const TRect& r, const TGraphic& graphic, int qualityIndex)
{
    // At angle 0 the corners stay those of r, so a metafile without a reader can take the upright
    // route.
    DrawRotatedGraphic(dc, r, 0, graphic, qualityIndex);
}

// Without text the width is fixed: 21 with an image, else 17, or 11 when narrow. Text adds 20 with
// an image and 9 without, so a 40-pixel text gives 60 or 49; narrow then has no effect.
int GetButtonWidth(TCanvas& canvas, std::string_view text, int imageIndex, bool narrow)
{
    if (text.empty())
        return imageIndex < 0 ? (narrow ? 11 : 17) : 21;
    return canvas.TextWidth(text) + (imageIndex < 0 ? 9 : 20);
}

int GetButtonWidthInRect(TCanvas& canvas, const TRect& r, std::string_view text, int imageIndex,
                         bool narrow)
{
    return std::min(GetButtonWidth(canvas, text, imageIndex, narrow), r.Width());
}

// Draws the button at the left or right end of r, no wider than r, and returns the width it took
// so that the caller can place what comes next to it.
int DrawButton(TCanvas& canvas, const TRect& r, bool pressed, bool narrow, int imageIndex,
               const TImageList* images, bool hot, bool alignRight, std::string_view text,
               bool disabled)
{
    const int width = GetButtonWidthInRect(canvas, r, text, imageIndex, narrow);
    TRect b = r;
    if (alignRight)
        b.Left = b.Right - width;
    else
        b.Right = b.Left + width;
    TDeviceContext& dc = canvas.Handle();
    // A disabled button does not light up under the mouse.
    const COLORREF face = COLORREF(ColorToRGB(hot && !disabled ? clBtnHighlight : clBtnFace));
    dc.FillRect(b, SolidBrush(face));
    // The frame: raised, or pushed and flat when pressed.
    const COLORREF light = COLORREF(ColorToRGB(clBtnHighlight));
    const COLORREF dark = COLORREF(ColorToRGB(clBtnShadow));
    const COLORREF black = RGB(0, 0, 0);
    const int saved = dc.SaveDC();
    auto line = [&](COLORREF color, int x1, int y1, int x2, int y2) {
        dc.SelectPen({PS_SOLID, 1, color});
        dc.MoveToEx(x1, y1);
        dc.LineTo(x2, y2);
    };
    if (pressed) {
        dc.FrameRect(b, SolidBrush(dark));
    } else {
        line(light, b.Left, b.Bottom - 1, b.Left, b.Top);
        line(light, b.Left, b.Top, b.Right - 1, b.Top);
        line(black, b.Right - 1, b.Top, b.Right - 1, b.Bottom - 1);
        // LineTo leaves out its end point, so the line runs to Left - 1 to include the corner
        // pixel. The black and dark lines come after the light ones and overwrite their ends.
        line(black, b.Right - 1, b.Bottom - 1, b.Left - 1, b.Bottom - 1);
        line(dark, b.Right - 2, b.Top + 1, b.Right - 2, b.Bottom - 2);
        line(dark, b.Right - 2, b.Bottom - 2, b.Left, b.Bottom - 2);
    }
    // With neither text nor image the button shows a down arrow. On a 17 x 20 button at (0, 0) its
    // points are (4, 8), (12, 8) and (8, 12); when pressed it moves one pixel right and down.
    if (text.empty() && imageIndex < 0) {
        const int size = b.Height() > 9 ? 4 : 3;
        const int cx = (b.Left + b.Right) / 2 + (pressed ? 1 : 0);
        const int cy = (b.Top + b.Bottom) / 2 - size / 2 + (pressed ? 1 : 0);
        const COLORREF arrow = disabled ? dark : black;
        dc.SelectPen({PS_SOLID, 1, arrow});
        dc.SelectBrush(SolidBrush(arrow));
        const TPoint tri[] = {{cx - size, cy}, {cx + size, cy}, {cx, cy + size}};
        dc.Polygon(tri);
    }
    dc.RestoreDC(saved);
    TRect inner{b.Left + 4, b.Top + 2, b.Right - 4, b.Bottom - 2};
    // Shifts all four edges, so the content moves with the press but keeps its size.
    if (pressed)
        inner = {inner.Left + 1, inner.Top + 1, inner.Right + 1, inner.Bottom + 1};
    if (images && imageIndex >= 0) {
        const int y = inner.Top + (inner.Height() - images->Height()) / 2;
        images->Draw(dc, inner.Left - 1, y, imageIndex, !disabled);
        inner.Left += text.empty() ? 11 : images->Width() + 2;
    }
    if (!text.empty()) {
        const int savedText = dc.SaveDC();
        dc.SelectFont(canvas.Font().LogFont());
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(COLORREF(ColorToRGB(disabled ? clGrayText : clBtnText)));
        // DT_VCENTER works for single-line text, hence DT_SINGLELINE. DT_NOPREFIX shows "&" as it
        // is, and the ellipsis covers text cut short by the limit to r.
        dc.DrawText(text, inner, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        dc.RestoreDC(savedText);
    }
    return width;
}

void DrawColorCell(TCanvas& canvas, TColor color, const TRect& r, bool selected)
{
    TRect cell = r;
    // An unselected cell gets its outer ring in the canvas's brush colour, which hides the ring on
    // a background of that colour.
    const COLORREF frame =
        COLORREF(ColorToRGB(selected ? clHighlight : TColor(canvas.Brush().Color())));
    // Two one-pixel rings and the silver one below take 3 pixels from each side: a 20 x 16 cell
    // leaves 14 x 10 for the colour, and a side of 6 or less leaves nothing.
    for (int i = 0; i < 2; ++i) {
        canvas.Handle().FrameRect(cell, SolidBrush(frame));
        cell = {cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1};
    }
    canvas.Handle().FrameRect(cell, SolidBrush(COLORREF(clSilver)));
    cell = {cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1};
    if (IsEmpty(cell))
        return;
    // Both special values, clNone and -1, are handled before ColorToRGB is reached. No colour
    // shows as a white field with a diagonal cross.
    if (color == clNone) {
        TDeviceContext& dc = canvas.Handle();
        dc.FillRect(cell, SolidBrush(RGB(255, 255, 255)));
        const int saved = dc.SaveDC();
        dc.SelectPen(BlackPen());
        dc.MoveToEx(cell.Left, cell.Top);
        dc.LineTo(cell.Right, cell.Bottom);
        dc.MoveToEx(cell.Left, cell.Bottom - 1);
        // Ends one step beyond the corner, since LineTo does not draw its end point.
        dc.LineTo(cell.Right, cell.Top - 1);
        dc.RestoreDC(saved);
    } else if (color == -1) {
        DrawUndefinedValue(canvas, cell);
    } else {
        canvas.Handle().FillRect(cell, SolidBrush(COLORREF(ColorToRGB(color))));
    }
}

} // namespace ovl
