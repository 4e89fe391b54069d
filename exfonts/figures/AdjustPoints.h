#pragma once
// Editing single figures through their adjust points, and cleaning up
// polylines.

#include "exfonts/figures/ExFontFigure.h"

#include <cstdint>

namespace ovl {

/// The role of an adjust point.
enum TAPKind : std::uint8_t {
    akVertex, ///< a point on the figure
    akRib     ///< a control point off the figure
};

/// The number of adjust points of `Figure`: 1 for dots, characters,
/// pictures and contacts, 2 for segments, 4 for rectangles, one per point for
/// polylines, 5 for circles, 3 for arcs, pies and chords, 0 for unknown kinds.
int AdjustPointNumber(const TExFontFigure& Figure);

/// Adjust point `PointIndex` of `Figure` in design units, with its role in
/// `APKind`. For an index outside 0 to AdjustPointNumber - 1 gives (0, 0)
/// and leaves `APKind` as it was.
TSinglePoint GetAdjustPoint(const TExFontFigure& Figure, int PointIndex, TAPKind& APKind);

/// Changes `Figure` so that adjust point `PointIndex` lies at `APos`: moves
/// the point or corner, sets a circle's radius, or moves an arc's angle point
/// and scales the other angle point to the new radius. Ignores an index out
/// of range.
void MoveAdjustPointTo(TExFontFigure& Figure, int PointIndex, TSinglePoint APos);

/// Deletes point `PointIndex` of a polyline or polygon, or the vertex with
/// its two control points of a Bézier chain (the first or last three points
/// at its ends). Other kinds and indexes outside the points are left alone.
void DeletePoint(TExFontFigure& Figure, int PointIndex);

/// Orders the corners of a text rectangle (result false); deletes repeated
/// points, the closing point of a polygon and collinear middle points of a
/// polyline or polygon while it keeps more than two points (result true
/// when any point went). Other kinds: nothing, false.
bool DeleteBadPoints(TExFontFigure& Figure);

} // namespace ovl
