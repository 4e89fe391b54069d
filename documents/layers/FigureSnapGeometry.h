#pragma once
// The point-to-segment and point-to-circle snaps that figure snapping uses,
// behind a header of their own: the geometry names its snap kinds as the
// inspector controls name their scroll styles, so the two cannot meet in one
// unit.

#include "records/GeometryRecords.h"

namespace ovl {

/// Snaps p to the segment within tol, its end points tried first; point and
/// distance receive the snapped point and its distance. False when nothing
/// is within tol.
bool SnapFigurePointToSegment(const TModelPoint& p, const TModelSegment& segment, double tol,
                              TModelPoint& point, double& distance);
/// Snaps p to the circle within tol (distance: from p to the circle line).
bool SnapFigurePointToCircle(const TModelPoint& p, const TModelCircle& circle, double tol,
                             TModelPoint& point, double& distance);

} // namespace ovl
