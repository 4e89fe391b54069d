#pragma once
// Per-pixel drawing with soft edges, for the round popups (dial and clock).

#include "base/values/Colors.h"

class QImage;

namespace ovl {

/// Mixes color into pixel (x, y) of image with weight w (clipped to 0..1;
/// nothing at or below 0).
void BlendPixel(QImage& image, int x, int y, TColor color, double w);
/// Distance of the point p from the segment a..b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by);
/// A Qt colour of a system or RGB colour.
unsigned QRgbOf(TColor color);

} // namespace ovl
