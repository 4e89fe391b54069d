#pragma once
// The measuring walk over a figure list from which the radii and bounds of a
// symbol state are computed.

#include "exfonts/fonts/ExDrawParams.h"

namespace ovl {

class TExFontFigure;
class TFigures;

/// The half width and height in design units of the box a character
/// (Size div 2 + 1 both) or a picture (its pixel size times BitmapScale,
/// halved and rounded) takes about its position; false for other figures.
bool FigureBoxHalfSizes(const TExFontFigure& Figure, double& hx, double& hy);

/// A measure of the design point (x, y): a distance, a coordinate, or a
/// device offset under `DrawRecord` (which may be null).
using TFigureMeasure = double (*)(const TExDrawParams* DrawRecord, double x, double y);

/// The distance of (x, y) from the origin; the radius of point symbols.
double MeasureDistance(const TExDrawParams* DrawRecord, double x, double y);
/// |y|; the half width of line types.
double MeasureAbsY(const TExDrawParams* DrawRecord, double x, double y);

/// The x of (x, y), or of its device offset from the insertion point under
/// `DrawRecord`'s Mirror, Size and Rotation when DrawRecord is not null.
double MeasureX(const TExDrawParams* DrawRecord, double x, double y);
/// The y of (x, y), or of its device offset (y downwards) as MeasureX.
double MeasureY(const TExDrawParams* DrawRecord, double x, double y);

/// The largest (`Largest` true) or smallest value of `Measure` over the
/// figures of `Figures`, pushed outward by half the pen width of the figures
/// that draw lines, then taken to the next whole number outward: the integer
/// part plus 1 for the largest, minus 1 for the smallest. Arcs are sampled
/// every 10 degrees, characters and pictures measured at the corners of
/// their box, other figures at their adjust points. An empty list gives 0.
int FigureExtent(const TFigures& Figures, TFigureMeasure Measure, const TExDrawParams* DrawRecord,
                 bool Largest);

} // namespace ovl
