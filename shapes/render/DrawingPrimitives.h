#pragma once
// Drawing that plain pens and paths do not give: polylines with dash
// patterns of any length at any pen width, lines with arrow heads, and
// closed paths of cubic Bezier chains. Coordinates are the device
// context's logical units, lengths device pixels.

#include "platform/gdi/Canvas.h"
#include "platform/rtl/Types.h"

#include <span>
#include <vector>

namespace ovl {

class TDeviceContext;

/// Modes of the Bezier path routines.
inline constexpr int PathStrokeAndFill = 0;
inline constexpr int PathStroke = 1;
inline constexpr int PathFill = 2;
/// The finished path stays selected in the device context for the caller
/// (to make a clip region of it, for example).
inline constexpr int PathKeep = 3;

/// Segments per PolyPolyline call of the dashed drawing.
inline constexpr int DashBatchSize = 64;

/// Draws the polyline (closed back to point 0 with Closed) as dashes of
/// Pattern: lengths in pixels, times Scale (0 or less counts as 1), taken
/// cyclically as dash, gap, dash, gap from a dash at point 0. A dash bends
/// around a vertex; with KeepCorners a vertex met in a gap gets a
/// zero-length dash. The pen selected in DC is used with a solid style and
/// comes back on every exit; a pattern entry of at most 1.99 pixels (after
/// Scale) or an empty pattern draws the line plain (a closed one without
/// fill). Nothing for fewer than two points.
void DrawDashedPolyline(TDeviceContext& DC, std::span<const TPoint> Points,
                        std::span<const double> Pattern, bool KeepCorners, double Scale,
                        bool Closed);

/// DrawDashedPolyline for each part of Counts points in turn; nothing when
/// a count is negative or the counts need more points than there are.
void DrawDashedPolyPolyline(TDeviceContext& DC, std::span<const TPoint> Points,
                            std::span<const int> Counts, std::span<const double> Pattern,
                            bool KeepCorners, double Scale, bool Closed);

/// The dash pattern in pixels that stands for a dashed pen style at a pen
/// width: psDash (3u), psDot (u), psDashDot (3u, u, u, u), psDashDotDot
/// (3u, u, u, u, u, u) with u = 2 x Width; empty for the other styles.
std::vector<double> PenStyleDashPattern(TPenStyle Style, int Width);

/// Draws the parts with the canvas pen, its dashed styles emulated at any
/// width by PenStyleDashPattern; other styles draw closed parts as outlines
/// (the brush is left as it was) and open ones as lines.
void DrawStyledPolyPolyline(TCanvas& Canvas, std::span<const TPoint> Points,
                            std::span<const int> Counts, bool Closed);
/// One part.
void DrawStyledPolyline(TCanvas& Canvas, std::span<const TPoint> Points, bool Closed);
/// One part of the points 0 .. High (as far as Points reaches).
void DrawStyledPolylineHigh(TCanvas& Canvas, std::span<const TPoint> Points, int High, bool Closed);

/// Draws the styled line P1-P2 with an arrow head at P2 (and at P1 with
/// BothEnds) when it is longer than 8 pixels: wings 6 x Size back along the
/// line and 2 x Size aside. Filled heads are polygons in the pen's colour
/// (the canvas brush keeps that solid colour afterwards); otherwise each
/// wing is a styled line to the tip.
void DrawLineWithArrows(TCanvas& Canvas, TPoint P1, TPoint P2, bool BothEnds, double Size,
                        bool Filled);

/// One closed Bezier chain of 1 + 3k points as a path, then by Mode stroked
/// and filled, stroked, filled or (any other mode) kept selected. False when
/// a drawing call fails; the path is ended first.
bool PolyBezierPath(TDeviceContext& DC, std::span<const TPoint> Points, int Mode);

/// One path of every part of Counts points, each closed back to its first
/// point: its points in whole Bezier triples, the one or two left over as
/// straight edges. Empty parts are skipped. By Mode as PolyBezierPath, with
/// PathKeep leaving the path selected. False when the counts need more
/// points than there are or a drawing call fails.
bool PolyBezierContours(TDeviceContext& DC, std::span<const TPoint> Points,
                        std::span<const int> Counts, int Mode);

} // namespace ovl
