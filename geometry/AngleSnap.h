#pragma once
// Snapping of an edited polyline point to angle steps (while Shift is held).

#include "records/GeometryArrays.h"

namespace ovl {

/// Turns p about c, keeping |p - c|, to the nearest direction that is a
/// multiple of step degrees (0, step, 2*step, ... below 360). Nothing
/// changes for step <= 0 or when the directions cannot be computed.
void SnapDirectionAround(const TModelPoint& c, TModelPoint& p, double step);
/// As SnapDirectionAround, with the directions measured from the direction
/// of a->c. Without allowReverse the half turn (back along c->a) is skipped.
void SnapTurnAround(const TModelPoint& a, const TModelPoint& c, TModelPoint& p, double step,
                    bool allowReverse);
/// Snaps points[index] of a polyline of n points when shiftDown: against the
/// two points before it (or after it, for the first point), or by direction
/// alone when there is only one neighbour.
void SnapPolylinePoint(TModelPoint* points, int n, int index, double step, bool allowReverse,
                       bool shiftDown);
/// Moves p round origin, keeping |p - origin|, onto the nearest direction
/// that is a multiple of stepDegrees from the +X axis; the first of equally
/// near directions wins. Nothing for stepDegrees <= 0 or when the directions
/// cannot be computed.
void SnapToAngleStep(const TFlatPoint& origin, TFlatPoint& p, int stepDegrees);
/// As SnapToAngleStep round b, with the directions counted from the direction
/// a->b; the half turn (back towards a) only with allowBack.
void SnapToRelativeAngleStep(const TFlatPoint& a, const TFlatPoint& b, TFlatPoint& p,
                             bool allowBack, int stepDegrees);
/// SnapPolylinePoint on a dynamic array.
void SnapPolylinePointArray(TModelPointDynArray& points, int index, double step, bool allowReverse,
                            bool shiftDown);

} // namespace ovl
