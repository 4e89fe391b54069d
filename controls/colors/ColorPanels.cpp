/*
 * Implements the colour picker widgets: a hue and saturation wheel or bar, a brightness strip, a
 * saturation and brightness field for one hue, and a hexagonal RGB cube. They share a base that
 * keeps the slow part of the picture in a cached buffer. To paint, it rebuilds that buffer if it
 * is stale, copies it, and draws the marker and focus frame on the copy. Mouse, wheel and key
 * input ends in a position or value setter, which ignores an unchanged value and otherwise
 * repaints and calls OnChange. Geometry has to be computed before a marker is placed or a pixel's
 * colour is asked for, because both use the stored centre, radius and scale factors. The wheel
 * also reads its brightness from an optional linked strip and pushes the brightness of a newly set
 * colour back to it.
 */
#include "controls/colors/ColorPanels.h"

#include "base/gui/Cursors.h"
#include "platform/rtl/Rounding.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr double Deg = std::numbers::pi / 180;

int Nearest(double x)
{
    return int(Round(x));
}

// Nearest for the values a picker paints from: always finite and small, so
// without Round's checks (halves still go to the even neighbour).
int NearestFinite(double x)
{
    return int(RoundUnchecked(x));
}

// Saturates instead of wrapping, so a sum such as 250 + 10 gives 255 and not 4. The key handlers
// and the colour arithmetic below rely on this.
uint8_t ToByte(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

// Packs red into the low byte, then green, then blue. RedOf, GreenOf and BlueOf undo exactly this
// layout.
TColor RGBColor(int red, int green, int blue)
{
    return TColor(ToByte(red) | (ToByte(green) << 8) | (ToByte(blue) << 16));
}

int RedOf(TColor c)
{
    return c & 0xFF;
}
int GreenOf(TColor c)
{
    return (c >> 8) & 0xFF;
}
int BlueOf(TColor c)
{
    return (c >> 16) & 0xFF;
}

// TColor keeps red in the low byte, so red and blue are swapped first to hand RGBToHSB a value
// with red in bits 16 to 23.
THSB HSBOf(TColor color)
{
    THSB hsb;
    RGBToHSB(hsb, SwapRedBlue(uint32_t(ColorToRGB(color)) & 0xFFFFFF));
    return hsb;
}

// Saturation and brightness computed from pixel positions can overshoot by a rounding step. The
// clamp lets that one step through and stops anything larger before the narrowing to 16 bits.
void HSBPixel(int hue, int saturation, int brightness, uint8_t& blue, uint8_t& green, uint8_t& red)
{
    HSBToRGB(THSB{int16_t(hue), int16_t(std::clamp(saturation, -1, 256)),
                  int16_t(std::clamp(brightness, -1, 256))},
             red, green, blue);
}

// The bounds test matters: the bar painters deliberately run one row or column past the picking
// area, which can lie outside the image. The image must be RGB888, three bytes per pixel with red
// first.
void SetPixel(QImage& image, int x, int y, uint8_t red, uint8_t green, uint8_t blue)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    uint8_t* p = image.scanLine(y) + 3 * x;
    p[0] = red;
    p[1] = green;
    p[2] = blue;
}

// Inverting twice restores the pixel, so callers drawing a shape must touch each of its pixels
// exactly once.
void InvertPixel(QImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    uint8_t* p = image.scanLine(y) + 3 * x;
    p[0] ^= 0xFF;
    p[1] ^= 0xFF;
    p[2] ^= 0xFF;
}

// The outline of the rectangle (x1, y1) - (x2, y2), right and bottom excluded,
// inverted once per pixel: a black pen in not-xor mode.
void InvertFrame(QImage& image, int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    for (int x = x1; x < x2; ++x) {
        InvertPixel(image, x, y1);
        // In a frame one pixel high the top and bottom rows coincide, and a second inversion would
        // erase the first.
        if (y2 - 1 != y1)
            InvertPixel(image, x, y2 - 1);
    }
    // The corners were inverted with the horizontal edges, so the vertical edges start one row in
    // and stop one row short.
    for (int y = y1 + 1; y < y2 - 1; ++y) {
        InvertPixel(image, x1, y);
        if (x2 - 1 != x1)
            InvertPixel(image, x2 - 1, y);
    }
}

// The dotted focus rectangle over the whole image.
void InvertFocusFrame(QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    for (int x = 0; x < w; x += 2) {
        InvertPixel(image, x, 0);
        InvertPixel(image, x, h - 1);
    }
    // Starts at 2 because the corner pixels of row 0 were handled by the loop above, and leaves
    // out the bottom row for the same reason.
    for (int y = 2; y < h - 1; y += 2) {
        InvertPixel(image, 0, y);
        InvertPixel(image, w - 1, y);
    }
}

/// The hues of the pixels of one row of the wheel, left to right, without an
/// arc tangent per pixel: a hue changes only where the row crosses the ray of
/// a half degree, and along a row the angle moves one way (down above the
/// centre, up below it), so that each pixel tests at most the next ray or two.
/// The hues are those of Nearest(atan2(dy, dx) in degrees), 0..359.
class TWheelRowHues {
public:
    /// The row `dy` pixels above the centre (below it when negative).
    explicit TWheelRowHues(int dy) : FDy(dy) {}

    /// The hue at `dx` pixels right of the centre; each call's dx is larger
    /// than the previous one's.
    int At(int dx)
    {
        // On the centre row the angle jumps from 180 to 0 instead of sweeping, so it is answered
        // directly. The centre itself gets hue 0, as in TColorCircle::GetPixelColor.
        if (FDy == 0)
            return dx < 0 ? 180 : 0;
        // The first pixel of the row pays for one arc tangent, and later ones walk on from its
        // hue. Below the centre atan2 gives negative angles, so 360 is added to make the hue rise
        // from about 180 towards 360.
        if (FHue < 0) {
            FHue = Nearest(std::atan2(double(FDy), double(dx)) / Deg);
            if (FDy < 0)
                FHue += 360;
        }
        if (FDy > 0) {
            while (FHue > 0 && Below(FHue, dx))
                --FHue;
        } else {
            // This stops at 360 at the latest: for a pixel below the centre and to the right, the
            // test against the ray at 360.5 degrees, index 361, succeeds. The table therefore
            // needs 362 entries.
            while (!Below(FHue + 1, dx))
                ++FHue;
        }
        // FHue itself may stay at 360 so that the walk remains monotonic; the value handed out is
        // folded to 0.
        return FHue % 360;
    }

private:
    /// Whether the pixel at dx lies clockwise of the ray at hue - 0.5 degrees.
    bool Below(int hue, int dx) const
    {
        const auto& ray = Rays()[std::size_t(hue)];
        // The sign of the cross product of the ray and the pixel's vector, with y counted upwards.
        // Negative means that the pixel lies clockwise of the ray.
        return ray[0] * FDy - ray[1] * dx < 0;
    }

    /// The rays at -0.5, 0.5, ..., 360.5 degrees, as unit vectors.
    static const std::array<std::array<double, 2>, 362>& Rays()
    {
        // Built on first use and then shared by all rows. Entry k is the lower border of hue k, so
        // hue k covers the angles between entries k and k + 1.
        static const auto rays = [] {
            std::array<std::array<double, 2>, 362> r{};
            for (std::size_t k = 0; k < r.size(); ++k)
                r[k] = {std::cos((double(k) - 0.5) * Deg), std::sin((double(k) - 0.5) * Deg)};
            return r;
        }();
        return rays;
    }

    int FDy;
    int FHue = -1; // not yet found
};

void SmoothLine(QImage& image, QPointF a, QPointF b, QColor color)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(color, 1));
    p.drawLine(a, b);
}

} // namespace

// --- host panels ---

TCustomBufferedPanel::TCustomBufferedPanel(QWidget* parent) : QWidget(parent)
{
    // Qt will not erase the background before painting, which avoids flicker but obliges
    // paintEvent to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCustomBufferedPanel::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
}

TNoEraseBKPaintBox::TNoEraseBKPaintBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The widget draws nothing itself and its background is not erased, so the OnPaint handler is
// responsible for every pixel.
void TNoEraseBKPaintBox::paintEvent(QPaintEvent*)
{
    if (OnPaint)
        OnPaint(this);
}

// --- TColorPanel ---

TColorPanel::TColorPanel(QWidget* parent) : TCustomBufferedPanel(parent)
{
    setMinimumSize(12, 12);
    resize(16, 256);
    setFocusPolicy(Qt::StrongFocus);
}

// Only marks the buffer stale; the pixels are computed in Buffer() at the next paint, so several
// changes in a row cost one rebuild. When just the marker moves, a plain update() is enough and
// much cheaper.
void TColorPanel::NeedRepaint()
{
    FNeedRepaintBuffer = true;
    update();
}

// The coordinates are those GetPixelColor of the concrete panel expects. An invalid point comes
// back as black, which is also a real colour, so callers must test valid before using the result.
TColor TColorPanel::ColorAt(int x, int y, bool& valid) const
{
    uint8_t blue = 0, green = 0, red = 0;
    valid = false;
    GetPixelColor(x, y, blue, green, red, valid);
    return RGBColor(red, green, blue);
}

// Rebuilds lazily. The size is compared as well as the flag, so that PaintBuffer works on an image
// matching the widget.
const QImage& TColorPanel::Buffer()
{
    if (FNeedRepaintBuffer || FBuffer.size() != size()) {
        if (FBuffer.size() != size())
            ResizeBuffer();
        PaintBuffer();
        FNeedRepaintBuffer = false;
    }
    return FBuffer;
}

bool TColorPanel::KeyDown(int, Qt::KeyboardModifiers)
{
    return false;
}

// The new image has undefined contents, so PaintBuffer implementations begin with PaintBackground.
// At least one pixel each way keeps the image from being null.
void TColorPanel::ResizeBuffer()
{
    FBuffer = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB888);
}

void TColorPanel::PaintBuffer()
{
    PaintBackground();
}

void TColorPanel::GetPixelColor(int, int, uint8_t& blue, uint8_t& green, uint8_t& red,
                                bool& valid) const
{
    blue = green = red = 0;
    valid = false;
}

void TColorPanel::PaintMarker(QImage&) {}

void TColorPanel::PaintBackground()
{
    FBuffer.fill(palette().color(QPalette::Window));
}

void TColorPanel::FireChange()
{
    if (OnChange)
        OnChange(this);
}

void TColorPanel::SetColorSelectCursor(bool on)
{
    if (on)
        setCursor(ScreenCursors().Cursor(crColorSelect));
    else
        setCursor(Qt::ArrowCursor);
}

void TColorPanel::StopPanning()
{
    FPanning = false;
    setCursor(Qt::ArrowCursor);
}

void TColorPanel::paintEvent(QPaintEvent*)
{
    // Marker and focus frame go onto a copy. Drawing them into the buffer would leave the old
    // marker behind when it moves, or force a full recomputation.
    QImage frame = Buffer().copy();
    PaintMarker(frame);
    if (hasFocus())
        InvertFocusFrame(frame);
    QPainter(this).drawImage(0, 0, frame);
}

void TColorPanel::resizeEvent(QResizeEvent*)
{
    ResizeBuffer();
    // ResizeBuffer has already made the sizes equal, so Buffer() could not notice the change by
    // itself; this flag tells it that the fresh image is still unpainted.
    FNeedRepaintBuffer = true;
}

void TColorPanel::wheelEvent(QWheelEvent* e)
{
    const QPoint angle = e->angleDelta();
    // With Alt held, Qt can report the wheel as horizontal movement, so the x delta stands in when
    // y is zero.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool forward = delta > 0;
    int key = forward ? Qt::Key_Up : Qt::Key_Down;
    if (mods & Qt::ControlModifier)
        key = forward ? Qt::Key_Left : Qt::Key_Right;
    else if (mods & Qt::AltModifier)
        key = forward ? Qt::Key_Right : Qt::Key_Left;
    // One notch is 120 units, so a delta of 240 makes two key steps. Control is added to select
    // the one-unit step in panels whose arrow keys otherwise move by 10.
    for (int n = std::abs(delta) / 120; n > 0; --n)
        KeyDown(key, mods | Qt::ControlModifier);
    e->accept();
}

// Keys the panel does not use go on to QWidget, which lets the parent have them.
void TColorPanel::keyPressEvent(QKeyEvent* e)
{
    if (KeyDown(e->key(), e->modifiers()))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void TColorPanel::mouseReleaseEvent(QMouseEvent*)
{
    StopPanning();
}

void TColorPanel::focusInEvent(QFocusEvent*)
{
    update();
}

void TColorPanel::focusOutEvent(QFocusEvent*)
{
    update();
}

// --- TColorCircle ---

TColorCircle::TColorCircle(QWidget* parent) : TColorPanel(parent)
{
    // Virtual calls made while the base is being constructed do not reach this class, so the
    // geometry is computed here once.
    UpdateGeometry();
}

void TColorCircle::SetColorCircleType(TColorCircleType value)
{
    FColorCircleType = value;
    NeedRepaint();
}

void TColorCircle::SetInsideRadius(int value)
{
    FInsideRadius = value;
    NeedRepaint();
}

void TColorCircle::SetWithControl(bool value)
{
    FWithControl = value;
    UpdateGeometry();
}

void TColorCircle::SetDecLightness(bool value)
{
    FDecLightness = value;
    NeedRepaint();
}

// Sets the colour from outside and moves the marker to it. An equal value returns before OnChange,
// which stops panels that update each other from looping.
void TColorCircle::SetValue(TColor value)
{
    if (value == FValue)
        return;
    FValue = value;
    MarkerFromValue();
    update();
    FireChange();
}

// The variant for a colour picked by position. Computing the marker back from the rounded colour
// could shift it away from the pointer, so it stays where SetPosition put it.
void TColorCircle::SetValueKeepPosition(TColor value)
{
    if (value == FValue)
        return;
    FValue = value;
    update();
    FireChange();
}

void TColorCircle::MoveMarkerToValue()
{
    MarkerFromValue();
    update();
}

// Reads the colour under the unmoved marker again, for example after the linked brightness has
// changed. It neither repaints nor calls OnChange, and keeps the old value when the marker is not
// on a valid point.
bool TColorCircle::UpdateColor()
{
    bool valid = false;
    const TColor color = ColorAt(FCurentPosition.x() + FPickRect.left(),
                                 FCurentPosition.y() + FPickRect.top(), valid);
    if (valid)
        FValue = color;
    return valid;
}

// With the marker shown, a 5-pixel margin leaves room for it at the edges: a widget of 266 by 266
// gets a picking area of 256 by 256 and a radius of 128. The factors turn pixels into hue (0 to
// 360) and saturation (0 to 255).
void TColorCircle::UpdateGeometry()
{
    FPickRect = FWithControl ? rect().adjusted(5, 5, -5, -5) : rect();
    FPickHeight = FPickRect.height();
    FPickWidth = FPickRect.width();
    if (FPickHeight <= 0 || FPickWidth <= 0)
        return;
    FKoefX = 360.0 / FPickWidth;
    FKoefY = 255.0 / FPickHeight;
    FCentre = QPoint(FPickWidth / 2, FPickHeight / 2);
    FRadius = std::min(FPickWidth, FPickHeight) / 2;
    FSatFactor = FRadius == 0 ? 255 : 255.0 / FRadius;
    // Must follow the assignments above, since the marker is placed with the new width and height.
    MarkerFromValue();
    if (FColorMultiplier)
        FColorMultiplier->SetMultiColor(FValue);
    NeedRepaint();
}

// The inverse of GetPixelColor, giving a position relative to FPickRect. On the wheel hue 0 points
// right and 90 up, with saturation as the distance: in a 200 by 200 area, hue 90 at saturation 255
// lands on (100, 0).
void TColorCircle::MarkerFromValue()
{
    const THSB hsb = HSBOf(FValue);
    switch (FColorCircleType) {
    case ccVerticalBar:
        FCurentPosition = QPoint(width() / 2, Nearest(hsb.Hue / 360.0 * FPickHeight));
        break;
    case ccHorizontalBar:
        FCurentPosition = QPoint(Nearest(hsb.Hue / 360.0 * FPickWidth),
                                 FPickHeight - Nearest(hsb.Saturation / 255.0 * FPickHeight));
        break;
    case ccCircle: {
        const int hw = FPickWidth / 2;
        const int hh = FPickHeight / 2;
        const double g = hsb.Saturation / 255.0 * std::min(hw, hh);
        FCurentPosition = QPoint(Nearest(std::cos(hsb.Hue * Deg) * g + hw),
                                 Nearest(hh - g * std::sin(hsb.Hue * Deg)));
        break;
    }
    }
    if (FColorMultiplier && hsb.Brightness / 255.0 != FColorMultiplier->Value()) {
        FColorMultiplier->StoreValue(hsb.Brightness / 255.0);
        FColorMultiplier->update();
        // The brightness is part of every colour on the wheel and the horizontal bar, so a new one
        // makes the whole buffer stale.
        NeedRepaint();
    }
}

void TColorCircle::GetPixelColor(int X, int Y, uint8_t& blue, uint8_t& green, uint8_t& red,
                                 bool& valid) const
{
    blue = green = red = 0;
    const int x = X - FPickRect.left();
    const int y = Y - FPickRect.top();
    // The far edges count as inside because SetPosition clamps to 0..FPickWidth and 0..FPickHeight
    // inclusive; a marker at the very end must still yield a colour.
    valid = x >= 0 && y >= 0 && x <= FPickWidth && y <= FPickHeight;
    if (!valid || FPickWidth <= 0 || FPickHeight <= 0)
        return;
    const int b = FColorMultiplier ? Nearest(FColorMultiplier->Value() * 255) : 255;
    switch (FColorCircleType) {
    case ccVerticalBar:
        // The vertical bar shows hues at full saturation and brightness and ignores the linked
        // strip. In a height of 256, y = 128 gives hue 180.
        HSBPixel(Nearest(double(y) / FPickHeight * 360), 255, 255, blue, green, red);
        return;
    case ccHorizontalBar: {
        // Saturation falls from 255 at the top to 0 at the bottom.
        const int s = FKoefY == 1 ? 255 - y : 255 - Nearest(y * FKoefY);
        HSBPixel(Nearest(x * FKoefX), s, b, blue, green, red);
        return;
    }
    case ccCircle: {
        const int dx = x - FCentre.x();
        const int dy = FCentre.y() - y;
        const double d = std::hypot(double(dx), double(dy));
        // Points inside the inner radius or beyond the outer one have no colour, which leaves a
        // hole when FInsideRadius is above zero.
        valid = FInsideRadius <= d && d <= FRadius;
        if (!valid)
            return;
        int hue = 0;
        if (dx == 0)
            hue = dy > 0 ? 90 : dy < 0 ? 270 : 0;
        else
            hue = Nearest(std::atan2(double(dy), double(dx)) / Deg);
        // atan2 answers from -180 to 180 degrees; this folds it to 0..359, so -45 becomes 315.
        hue = ((hue % 360) + 360) % 360;
        HSBPixel(hue, Nearest(d * FSatFactor), b, blue, green, red);
        return;
    }
    }
}

void TColorCircle::PaintBuffer()
{
    PaintBackground();
    if (FPickWidth <= 0 || FPickHeight <= 0)
        return;
    uint8_t blue = 0, green = 0, red = 0;
    bool valid = false;
    const int left = FPickRect.left();
    const int top = FPickRect.top();
    switch (FColorCircleType) {
    case ccVerticalBar:
        for (int y = top; y <= top + FPickHeight; ++y) {
            // The hue depends on y alone, so one colour serves the whole row.
            GetPixelColor(left, y, blue, green, red, valid);
            for (int x = left; x < left + FPickWidth; ++x)
                SetPixel(FBuffer, x, y, red, green, blue);
        }
        return;
    case ccHorizontalBar:
        for (int x = left; x <= left + FPickWidth; ++x) {
            // Without FDecLightness the column keeps the fully saturated colour of its top pixel;
            // with it, the colour is computed for each pixel and fades downwards.
            if (!FDecLightness)
                GetPixelColor(x, top, blue, green, red, valid);
            for (int y = top; y < top + FPickHeight; ++y) {
                if (FDecLightness)
                    GetPixelColor(x, y, blue, green, red, valid);
                SetPixel(FBuffer, x, y, red, green, blue);
            }
        }
        return;
    case ccCircle:
        PaintWheel();
        return;
    }
}

// The colours of GetPixelColor, computed a row at a time: the hue follows the
// row (TWheelRowHues), the distance is the square root of a whole number.
void TColorCircle::PaintWheel()
{
    const int b = FColorMultiplier ? Nearest(FColorMultiplier->Value() * 255) : 255;
    const int left = FPickRect.left();
    const int top = FPickRect.top();
    const double v = FRadius;
    // Rows are written through raw pointers without SetPixel's bounds test, so the loops are
    // clipped to the image here.
    const int lastY = std::min(top + FPickHeight, FBuffer.height() - 1);
    const int lastX = std::min(left + FPickWidth, FBuffer.width() - 1);
    uint8_t blue = 0, green = 0, red = 0;
    for (int y = std::max(top, 0); y <= lastY; ++y) {
        const int dy = FCentre.y() - (y - top);
        TWheelRowHues hues(dy);
        uint8_t* line = FBuffer.scanLine(y);
        for (int x = std::max(left, 0); x <= lastX; ++x) {
            const int dx = x - left - FCentre.x();
            const double d = std::sqrt(double(dx * dx + dy * dy));
            if (d < FInsideRadius || d > v)
                continue;
            // x grows along the row, as TWheelRowHues requires. Skipped pixels do no harm, since
            // the next call catches up over several degrees.
            HSBPixel(hues.At(dx), NearestFinite(d * FSatFactor), b, blue, green, red);
            uint8_t* p = line + 3 * x;
            if (d >= v - 1) {
                // Smooth the rim against the background already there.
                const double t = std::abs(v - d - 1);
                red = ToByte(NearestFinite((1 - t) * red + t * p[0]));
                green = ToByte(NearestFinite((1 - t) * green + t * p[1]));
                blue = ToByte(NearestFinite((1 - t) * blue + t * p[2]));
            }
            p[0] = red;
            p[1] = green;
            p[2] = blue;
        }
    }
}

void TColorCircle::PaintMarker(QImage& frame)
{
    if (!FWithControl)
        return;
    const int x = FCurentPosition.x() + FPickRect.left();
    const int y = FCurentPosition.y() + FPickRect.top();
    // The vertical bar is marked by a frame across nearly its full width, since x means nothing
    // there; the other shapes get a small box around the point.
    if (FColorCircleType == ccVerticalBar)
        InvertFrame(frame, 1, y - 4, width() - 1, y + 4);
    else
        InvertFrame(frame, x - 3, y - 4, x + 4, y + 4);
}

// Takes coordinates relative to FPickRect. The marker moves even to a point without a valid
// colour, but then FValue stays as it was.
void TColorCircle::SetPosition(int x, int y)
{
    // These two values mean "not known", so the next arrow key derives radius and angle from the
    // pixel position again.
    FCurentRadius = -1;
    FCurentAngle = -1000;
    if (FColorCircleType == ccCircle) {
        const int hw = FPickWidth / 2;
        const int hh = FPickHeight / 2;
        const int e = std::min(hw, hh);
        // A point outside the wheel is pulled back along its own direction to one pixel inside the
        // rim, so that rounding does not put it outside the valid disc. With a centre of (100,
        // 100) and radius 100, (300, 100) becomes (199, 100).
        if (std::hypot(double(x - hw), double(y - hh)) > e) {
            if (std::abs(x - hw) < 0.1) {
                x = hw;
                y = y < FPickHeight / 2.0 ? hh - (e - 1) : hh + (e - 1);
            } else {
                // The angle runs clockwise from straight up, hence sine for x and cosine for y.
                // KeyDown uses the same convention, unlike the hue angle.
                const double theta = std::atan2(double(x - hw), double(hh - y));
                x = Nearest(std::sin(theta) * (e - 1) + hw);
                y = Nearest(hh - std::cos(theta) * (e - 1));
            }
        }
    } else {
        x = std::clamp(x, 0, std::max(FPickWidth, 0));
        y = std::clamp(y, 0, std::max(FPickHeight, 0));
    }
    if (QPoint(x, y) == FCurentPosition)
        return;
    FCurentPosition = QPoint(x, y);
    bool valid = false;
    const TColor color = ColorAt(x + FPickRect.left(), y + FPickRect.top(), valid);
    if (valid)
        SetValueKeepPosition(color);
    update();
}

bool TColorCircle::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down)
        return false;
    const int b = (shift & Qt::ControlModifier) ? 1 : 10;
    if (FColorCircleType != ccCircle) {
        int x = FCurentPosition.x();
        int y = FCurentPosition.y();
        if (key == Qt::Key_Left)
            x -= b;
        else if (key == Qt::Key_Up)
            y -= b;
        else if (key == Qt::Key_Right)
            x += b;
        else
            y += b;
        SetPosition(x, y);
        return true;
    }
    const int hw = FPickWidth / 2;
    const int hh = FPickHeight / 2;
    const double dx = FCurentPosition.x() - hw;
    const double dy = hh - FCurentPosition.y();
    // Continues from the unrounded radius and angle of the previous key press when they are known.
    // Starting from whole pixels each time would make small steps drift or get stuck.
    double r = FCurentRadius < 0 ? std::hypot(dx, dy) : FCurentRadius;
    double theta = FCurentAngle == -1000 ? std::atan2(dx, dy) : FCurentAngle;
    // At the centre the direction is undefined; zero makes the Up key leave it straight upwards.
    if (r < 0.0001)
        theta = 0;
    // Left and Right move by a fixed arc length, not a fixed angle. At half the radius a step
    // turns by b degrees, at the rim by half of that.
    const double arc = b * Deg * std::min(hw, hh) / 2;
    if (key == Qt::Key_Up)
        r += b;
    else if (key == Qt::Key_Down)
        r -= b;
    else if (r > 0.0001)
        theta += key == Qt::Key_Left ? -arc / r : arc / r;
    r = std::min(r, double(std::min(hw, hh)));
    const double reach = std::max(r, 0.0);
    SetPosition(Nearest(std::sin(theta) * reach + hw), Nearest(hh - reach * std::cos(theta)));
    // Stored after SetPosition, which has just reset both fields.
    FCurentRadius = r;
    FCurentAngle = theta;
    return true;
}

void TColorCircle::resizeEvent(QResizeEvent* e)
{
    TColorPanel::resizeEvent(e);
    UpdateGeometry();
}

void TColorCircle::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pt = e->position().toPoint();
    SetPosition(pt.x() - FPickRect.left(), pt.y() - FPickRect.top());
    FPanning = true;
    SetColorSelectCursor(true);
}

void TColorCircle::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint() - FPickRect.topLeft();
    if (FPanning) {
        SetPosition(pt.x(), pt.y());
    } else {
        // While no drag is running, the cursor shows whether the marker is within 4 pixels. The
        // bars test just the axis along which the hue runs.
        const bool nearX = std::abs(pt.x() - FCurentPosition.x()) <= 4;
        const bool nearY = std::abs(pt.y() - FCurentPosition.y()) <= 4;
        const bool over = FColorCircleType == ccVerticalBar     ? nearY
                          : FColorCircleType == ccHorizontalBar ? nearX
                                                                : nearX && nearY;
        SetColorSelectCursor(over);
    }
    update();
}

// --- TColorMultiplier ---

TColorMultiplier::TColorMultiplier(QWidget* parent) : TColorPanel(parent)
{
    resize(26, 266);
}

// The strip's pixels depend on FMultiColor and not on this value, so moving the marker needs no
// buffer rebuild.
void TColorMultiplier::SetValue(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    if (value == FValue)
        return;
    FValue = value;
    update();
    FireChange();
}

// Splits a colour into its brightness, which becomes the position, and the same hue and saturation
// at full brightness, which becomes the top of the strip. OnChange is not called.
void TColorMultiplier::SetMultiColor(TColor value)
{
    THSB hsb = HSBOf(value);
    FValue = hsb.Brightness / 255.0;
    hsb.Brightness = 255;
    uint8_t red = 0, green = 0, blue = 0;
    HSBToRGB(hsb, red, green, blue);
    FMultiColor = RGBColor(red, green, blue);
    NeedRepaint();
}

void TColorMultiplier::PaintBuffer()
{
    PaintBackground();
    const int span = height() - 10;
    if (span <= 0)
        return;
    const int red = RedOf(FMultiColor), green = GreenOf(FMultiColor), blue = BlueOf(FMultiColor);
    for (int y = 5; y <= height() - 6; ++y) {
        // Fades from the full colour towards black: at height 266 the first row has factor 1 and
        // the last one 1/256.
        const double f = 1 - double(y - 5) / span;
        const uint8_t r = ToByte(Nearest(red * f)), g = ToByte(Nearest(green * f)),
                      b = ToByte(Nearest(blue * f));
        for (int x = 5; x <= width() - 6; ++x)
            SetPixel(FBuffer, x, y, r, g, b);
    }
}

void TColorMultiplier::PaintMarker(QImage& frame)
{
    // y0 is counted from the top of the painted strip. The 5-pixel margin is contained in the
    // offsets 1 and 9, which put the frame around y0 + 5.
    const int y0 = Nearest((height() - 10) * (1 - FValue));
    InvertFrame(frame, 1, y0 + 1, width() - 1, y0 + 9);
}

// The inverse of the marker placement: y = 5 gives 1 and y = height() - 5 gives 0. Dragging
// further is caught by the clamp in SetValue.
void TColorMultiplier::ValueFromY(int y)
{
    if (height() > 10)
        SetValue(1 - double(y - 5) / (height() - 10));
}

void TColorMultiplier::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    FPanning = true;
    SetColorSelectCursor(true);
    ValueFromY(int(e->position().y()));
}

void TColorMultiplier::mouseMoveEvent(QMouseEvent* e)
{
    const int y = int(e->position().y());
    if (FPanning)
        ValueFromY(y);
    else
        SetColorSelectCursor(std::abs(y - (height() - 10) * (1 - FValue) - 5) < 5);
}

bool TColorMultiplier::KeyDown(int key, Qt::KeyboardModifiers)
{
    double step = 0;
    switch (key) {
    case Qt::Key_PageUp:
        step = 20;
        break;
    case Qt::Key_PageDown:
        step = -20;
        break;
    case Qt::Key_Up:
        step = 1;
        break;
    case Qt::Key_Down:
        step = -1;
        break;
    default:
        return false;
    }
    // A step of 1 is one of 255 brightness levels, and Page Up and Page Down move by 20 levels.
    SetValue(FValue + step / 255);
    return true;
}

// --- TColorBar ---

namespace {

// Field units per pixel, with 5 pixels of margin on each side: a side of 265 gives exactly 1.
// Sides of 10 or less would divide by zero or turn negative, so they get a fixed factor.
double SideFactor(int side)
{
    return side <= 10 ? 255 : 255.0 / (side - 10);
}

} // namespace

TColorBar::TColorBar(QWidget* parent) : TColorPanel(parent)
{
    FKoeffX = SideFactor(width());
    FKoeffY = SideFactor(height());
}

// Takes just the hue and leaves the marker alone; SetSV places the marker. Neither calls OnChange,
// so both suit an update from another control.
void TColorBar::SetValue(TColor value)
{
    const int hue = HSBOf(value).Hue;
    if (hue != FHue) {
        FHue = hue;
        FNeedRepaintBuffer = true;
    }
    update();
}

// Saturation grows to the right and brightness upwards, so full brightness is y = 0. Positions are
// relative to the field inside the margin.
void TColorBar::SetSV(TColor value)
{
    SyncFactors();
    const THSB hsb = HSBOf(value);
    FCurentPosition = QPoint(Nearest((width() - 10) * hsb.Saturation / 255.0),
                             Nearest((height() - 10) * (255 - hsb.Brightness) / 255.0));
    update();
}

int TColorBar::Saturation() const
{
    const int side = width() - 10;
    return side <= 0 ? 0 : Nearest(double(FCurentPosition.x()) / side * 255);
}

int TColorBar::Brightness() const
{
    const int side = height() - 10;
    return side <= 0 ? 255 : 255 - Nearest(double(FCurentPosition.y()) / side * 255);
}

void TColorBar::SyncFactors()
{
    FKoeffX = SideFactor(width());
    FKoeffY = SideFactor(height());
}

// Clamps to the field, so a drag beyond the edge stays on the border. OnChange is called when the
// position really changes, whether by mouse, key or resize.
void TColorBar::SetPosition(int x, int y)
{
    SyncFactors();
    const QPoint pt(std::clamp(x, 0, std::max(0, width() - 10)),
                    std::clamp(y, 0, std::max(0, height() - 10)));
    if (pt == FCurentPosition)
        return;
    FCurentPosition = pt;
    update();
    FireChange();
}

// Coordinates are relative to the field, not the widget: callers must subtract the 5-pixel margin,
// as PaintBuffer does. Each point is valid, and overshoot is limited in HSBPixel.
void TColorBar::GetPixelColor(int x, int y, uint8_t& blue, uint8_t& green, uint8_t& red,
                              bool& valid) const
{
    valid = true;
    const int s = FKoeffX == 1 ? x : Nearest(FKoeffX * x);
    const int b = FKoeffY == 1 ? 255 - y : 255 - Nearest(FKoeffY * y);
    HSBPixel(FHue, s, b, blue, green, red);
}

void TColorBar::PaintBuffer()
{
    PaintBackground();
    uint8_t blue = 0, green = 0, red = 0;
    bool valid = false;
    for (int y = 5; y <= height() - 6; ++y)
        for (int x = 5; x <= width() - 6; ++x) {
            GetPixelColor(x - 5, y - 5, blue, green, red, valid);
            SetPixel(FBuffer, x, y, red, green, blue);
        }
}

void TColorBar::PaintMarker(QImage& frame)
{
    const int x = FCurentPosition.x();
    const int y = FCurentPosition.y();
    InvertFrame(frame, x + 2, y + 2, x + 9, y + 9);
}

void TColorBar::resizeEvent(QResizeEvent* e)
{
    TColorPanel::resizeEvent(e);
    // The old factors must be saved before SyncFactors overwrites them. Going from width 110 to
    // 210 halves the factor, so a marker at x = 50 moves to 100 and keeps its saturation.
    const double oldX = FKoeffX;
    const double oldY = FKoeffY;
    SyncFactors();
    SetPosition(Nearest(FCurentPosition.x() * oldX / FKoeffX),
                Nearest(FCurentPosition.y() * oldY / FKoeffY));
}

void TColorBar::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    FPanning = true;
    SetColorSelectCursor(true);
    const QPoint pt = e->position().toPoint();
    SetPosition(pt.x() - 5, pt.y() - 5);
}

void TColorBar::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (FPanning)
        SetPosition(pt.x() - 5, pt.y() - 5);
    else
        SetColorSelectCursor(std::abs(pt.x() - FCurentPosition.x() - 5) <= 4 &&
                             std::abs(pt.y() - FCurentPosition.y() - 5) <= 4);
}

bool TColorBar::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    const int step = (shift & Qt::ControlModifier) ? 1 : 10;
    int x = FCurentPosition.x();
    int y = FCurentPosition.y();
    switch (key) {
    case Qt::Key_Left:
        x -= step;
        break;
    case Qt::Key_Up:
        y -= step;
        break;
    case Qt::Key_Right:
        x += step;
        break;
    case Qt::Key_Down:
        y += step;
        break;
    default:
        return false;
    }
    SetPosition(x, y);
    return true;
}

// --- TColorCube ---

namespace {

const double Cos30 = std::cos(30 * Deg);
const double Sin30 = std::sin(30 * Deg);
const double Tan30 = std::tan(30 * Deg);
const double Sin60 = std::sin(60 * Deg);

} // namespace

TColorCube::TColorCube(QWidget* parent) : TColorPanel(parent)
{
    UpdateGeometry();
}

void TColorCube::UpdateGeometry()
{
    FCenter = QPoint(width() / 2, height() / 2);
    // Six pixels of height are reserved so that a marker, which reaches 3 pixels each way, fits at
    // the top corner. The width needs no reserve because the hexagon is narrower than it is high.
    FMinRadius = std::min(width(), height() - 6) / 2;
    const int r = FMinRadius;
    // The corners run from the bottom one through the right side to the top and back down the left
    // side. PaintBuffer picks edges by these indices.
    for (int i = 0; i < 6; ++i) {
        const double a = 60 * i * Deg;
        FCorners[i] =
            QPoint(Nearest(std::sin(a) * r) + FCenter.x(), Nearest(std::cos(a) * r) + FCenter.y());
    }
    FCorners[2].ry() += 1;
    FCorners[4].rx() += 1;
    FCorners[5].rx() += 1;
    // Built from the adjusted corners and used for both painting and hit testing, so what is drawn
    // is exactly what can be picked.
    FRegion = QRegion(QPolygon(QList<QPoint>(FCorners.begin(), FCorners.end())), Qt::WindingFill);
    NeedRepaint();
}

void TColorCube::SetValue(TColor value)
{
    if (value == FValue)
        return;
    FValue = value;
    const int red = RedOf(value), green = GreenOf(value), blue = BlueOf(value);
    // Remembers the proportions to the largest channel for ReSetValue: (200, 100, 50) gives 1, 0.5
    // and 0.25. Black has no proportions and gets zeros.
    const int top = std::max({red, green, blue});
    FRatioRed = top == 0 ? 0 : double(red) / top;
    FRatioGreen = top == 0 ? 0 : double(green) / top;
    FRatioBlue = top == 0 ? 0 : double(blue) / top;
    FireChange();
    update();
}

// Scales the remembered proportions by the linked strip's brightness; with ratios 1, 0.5 and 0.25,
// a value of 0.5 gives (128, 64, 32). The ratios stay untouched, so dimming to black and back
// restores the colour. OnChange is not called.
void TColorCube::ReSetValue()
{
    if (!FColorMultiplier)
        return;
    const double v = FColorMultiplier->Value() * 255;
    FValue = TColor((Nearest(FRatioRed * v) & 0xFF) | ((Nearest(FRatioGreen * v) & 0xFF) << 8) |
                    ((Nearest(FRatioBlue * v) & 0xFF) << 16));
    update();
}

void TColorCube::SetDecremental(bool value)
{
    if (value == FDecremental)
        return;
    FDecremental = value;
    NeedRepaint();
}

void TColorCube::GetPixelColor(int x, int y, uint8_t& blue, uint8_t& green, uint8_t& red,
                               bool& valid) const
{
    blue = green = red = 0;
    valid = FRegion.contains(QPoint(x, y));
    if (valid)
        FaceColor(x, y, blue, green, red);
}

// Treats the point as a sum of two axis vectors, red pointing up, green down left and blue down
// right at 30 degrees, and solves for their lengths. The third channel is 0 on each face. With
// radius 51, a point 20 pixels straight up has red 100 and nothing else. FDecremental replaces
// every channel v by 255 - v, so the centre turns white.
void TColorCube::FaceColor(int x, int y, uint8_t& blue, uint8_t& green, uint8_t& red) const
{
    const uint8_t invert = FDecremental ? 0xFF : 0;
    const int dx = x - FCenter.x();
    const int dy = y - FCenter.y();
    if ((dx == 0 && dy == 0) || FMinRadius <= 0) {
        red = green = blue = invert;
        return;
    }
    const double e = 255.0 / FMinRadius;
    // The face from the direction: from 330 to 90 degrees (counted
    // anticlockwise from the right, screen y down) the red-blue face, to 210
    // the red-green one, beyond it the green-blue one. Straight up, both of
    // the first two faces give the same colour.
    const double up = -dy;
    const bool redBlue = dx > 0 ? up >= -Tan30 * dx : dx == 0 && up > 0;
    const bool redGreen = !redBlue && dx < 0 && up >= Tan30 * dx;
    // The rim can come out as 256 (or -1): kept within a byte's range.
    int r = 0, g = 0, b = 0;
    if (redBlue) {
        r = NearestFinite(e * up + e * dx * Tan30);
        b = NearestFinite(e * dx / Cos30);
    } else if (redGreen) {
        g = NearestFinite(e * -dx / Sin60);
        r = NearestFinite(e * up + e * -dx * Tan30);
    } else {
        const double f = e * -dx;
        g = NearestFinite(f / Cos30 + e * dy - f * Tan30);
        b = NearestFinite(-f / Cos30 + e * dy + f * Tan30);
    }
    // Clamped before inverting, because the exclusive-or equals 255 - v just for values within a
    // byte.
    red = ToByte(r) ^ invert;
    green = ToByte(g) ^ invert;
    blue = ToByte(b) ^ invert;
}

// The channel's point on its axis, from the centre at 0 to the corner at 255. With FDecremental
// the scale is reversed, so a channel of 255 sits at the centre.
QPoint TColorCube::Marker(int channel) const
{
    const int invert = FDecremental ? 0xFF : 0;
    const double r = FMinRadius;
    switch (channel) {
    case 0: {
        const int v = RedOf(FValue) ^ invert;
        return {FCenter.x(), FCenter.y() - int(v / 255.0 * r)};
    }
    case 1: {
        const int v = GreenOf(FValue) ^ invert;
        return {FCenter.x() - int(Cos30 * v / 255.0 * r), FCenter.y() + int(Sin30 * v / 255.0 * r)};
    }
    default: {
        const int v = BlueOf(FValue) ^ invert;
        return {FCenter.x() + int(Cos30 * v / 255.0 * r), FCenter.y() + int(Sin30 * v / 255.0 * r)};
    }
    }
}

// Returns the channel of the nearest marker less than 5 pixels away on both axes, or -1.
int TColorCube::HitMarker(QPoint pt) const
{
    double dist[3];
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const QPoint m = Marker(i);
        const bool near = std::abs(pt.x() - m.x()) < 5 && std::abs(pt.y() - m.y()) < 5;
        dist[i] = near ? std::hypot(double(pt.x() - m.x()), double(pt.y() - m.y())) : 1e9;
        best = std::min(best, dist[i]);
    }
    if (best >= 1e9)
        return -1;
    // Markers can coincide, as all three do at the centre for black, so the pointer's side of the
    // centre breaks the tie: below and to the right takes blue, elsewhere below takes green, level
    // or above takes red. Comparing doubles for equality is sound here because best is a copy of
    // one of them.
    const bool below = pt.y() > FCenter.y();
    if (dist[2] == best && (below && pt.x() > FCenter.x()))
        return 2;
    if (dist[0] == best && dist[1] == best)
        return below ? 1 : 0;
    if (dist[0] == best)
        return 0;
    if (dist[1] == best)
        return 1;
    return 2;
}

void TColorCube::PaintBuffer()
{
    PaintBackground();
    // The region's own bands: no membership test per pixel.
    for (const QRect& band : FRegion) {
        // The rows are written directly, so the band is clipped to the image first.
        const QRect r = band.intersected(FBuffer.rect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uint8_t* line = FBuffer.scanLine(y);
            for (int x = r.left(); x <= r.right(); ++x) {
                uint8_t* rgb = line + 3 * x;
                FaceColor(x, y, rgb[2], rgb[1], rgb[0]);
            }
        }
    }
    if (!FBuffer.valid(FCenter))
        return;
    const QColor edge = FBuffer.pixelColor(FCenter);
    // Smooths the four slanted sides in the colour of the centre; the two vertical sides have no
    // steps to hide.
    SmoothLine(FBuffer, FCorners[0], FCorners[1], edge);
    SmoothLine(FBuffer, FCorners[2], FCorners[3], edge);
    SmoothLine(FBuffer, FCorners[3], FCorners[4], edge);
    SmoothLine(FBuffer, FCorners[5], FCorners[0], edge);
}

void TColorCube::PaintMarker(QImage& frame)
{
    const double r = FMinRadius;
    const QPointF centre = FCenter;
    const QColor axis = FDecremental ? QColor(50, 50, 50) : QColor(230, 230, 230);
    SmoothLine(frame, centre, QPointF(centre.x(), centre.y() - r + 1), axis);
    SmoothLine(frame, centre, centre + QPointF(Cos30 * (r - 2), Sin30 * (r - 2)), axis);
    SmoothLine(frame, centre, centre + QPointF(-Cos30 * (r - 2), Sin30 * (r - 2)), axis);
    const QPoint markers[3] = {Marker(0), Marker(1), Marker(2)};
    for (int i = 0; i < 3; ++i) {
        // A marker that coincides with an earlier one is skipped, since inverting the same square
        // twice would make it vanish.
        if ((i > 0 && markers[i] == markers[0]) || (i > 1 && markers[i] == markers[1]))
            continue;
        for (int y = -3; y <= 3; ++y)
            for (int x = -3; x <= 3; ++x)
                InvertPixel(frame, markers[i].x() + x, markers[i].y() + y);
    }
    const QPoint vr = markers[0] - FCenter, vg = markers[1] - FCenter, vb = markers[2] - FCenter;
    const QColor box = FDecremental ? Qt::black : Qt::white;
    // From the tip of each channel's vector, a line runs parallel to each of the other two. The
    // six lines complete the three visible faces of the box spanned by the current colour.
    for (const auto& [a, b] : {std::pair{vr, vg}, std::pair{vr, vb}, std::pair{vg, vr},
                               std::pair{vg, vb}, std::pair{vb, vr}, std::pair{vb, vg}})
        SmoothLine(frame, centre + a, centre + a + b, box);
}

void TColorCube::resizeEvent(QResizeEvent* e)
{
    TColorPanel::resizeEvent(e);
    UpdateGeometry();
}

// Changes the dragged channel alone, taking it from the colour under the pointer. FPaningNumber
// must be 0 to 2, which mouseMoveEvent checks.
void TColorCube::DragTo(QPoint pt)
{
    int channels[3] = {RedOf(FValue), GreenOf(FValue), BlueOf(FValue)};
    bool valid = false;
    const TColor under = ColorAt(pt.x(), pt.y(), valid);
    int v = 0;
    if (valid) {
        const int under3[3] = {RedOf(under), GreenOf(under), BlueOf(under)};
        v = under3[FPaningNumber];
    } else {
        // Outside the hexagon the channel goes to an end of its range, depending on the side of
        // the centre. The corner end means 255 normally but 0 with FDecremental, so dragging red
        // above the figure then gives 0.
        const bool full = FPaningNumber == 0   ? pt.y() < FCenter.y()
                          : FPaningNumber == 1 ? pt.x() < FCenter.x()
                                               : pt.x() > FCenter.x();
        v = (full != FDecremental) ? 255 : 0;
    }
    channels[FPaningNumber] = v;
    SetValue(RGBColor(channels[0], channels[1], channels[2]));
}

void TColorCube::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pt = e->position().toPoint();
    // A hit on a marker starts dragging one channel. A click elsewhere on the hexagon takes over
    // the whole colour of that point, in which one channel is 0, or 255 with FDecremental.
    FPaningNumber = HitMarker(pt);
    if (FPaningNumber >= 0) {
        FPanning = true;
        SetColorSelectCursor(true);
        return;
    }
    bool valid = false;
    const TColor color = ColorAt(pt.x(), pt.y(), valid);
    if (valid)
        SetValue(color);
}

void TColorCube::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (FPanning && FPaningNumber >= 0)
        DragTo(pt);
    else
        SetColorSelectCursor(HitMarker(pt) >= 0);
}

bool TColorCube::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    int step = (shift & Qt::ControlModifier) ? 1 : 10;
    // Reversing the step keeps the keys tied to the direction on the screen: Up moves the red
    // marker away from the centre in both modes.
    if (FDecremental)
        step = -step;
    // Left and Right change blue, or green with Alt, whose axis points the other way and therefore
    // takes the opposite sign. Through wheelEvent, the plain wheel thus changes red, Ctrl blue and
    // Alt green.
    const bool alt = shift & Qt::AltModifier;
    int red = RedOf(FValue), green = GreenOf(FValue), blue = BlueOf(FValue);
    switch (key) {
    case Qt::Key_Up:
        red += step;
        break;
    case Qt::Key_Down:
        red -= step;
        break;
    case Qt::Key_Left:
        (alt ? green : blue) += alt ? step : -step;
        break;
    case Qt::Key_Right:
        (alt ? green : blue) += alt ? -step : step;
        break;
    default:
        return false;
    }
    // RGBColor limits each channel to 0..255, so a step past the end stops there. SetValue then
    // ignores the key if nothing has changed.
    SetValue(RGBColor(red, green, blue));
    return true;
}

} // namespace ovl
