/*
 * Blends weighted colours into image pixels, measures the distance from a point to a segment, and
 * converts between TColor, with red in the low byte, and Qt's QRgb, with blue there.
 */
#include "controls/SoftPixels.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

TColor PixelColor(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return TColor(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

} // namespace

void BlendPixel(QImage& image, int x, int y, TColor color, double w)
{
    if (w <= 0)
        return;
    w = std::min(w, 1.0);
    const TColor c = MixColorsFloat(color, PixelColor(image, x, y), w, 1 - w);
    image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // Clamping keeps the nearest point on the segment: a (0,0), b (3,0), p (5,3) give 15/9, cut to
    // 1, so hypot(2,3). Zero length measures to a.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

unsigned QRgbOf(TColor color)
{
    const TColor c = ColorToRGB(color);
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace ovl
