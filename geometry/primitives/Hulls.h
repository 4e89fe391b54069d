#pragma once
// Convex hull and star-shaped outline of a point set.

#include "records/GeometryArrays.h"

namespace ovl {

/// Convex hull of points[0..n-1]: clockwise (Y up), starting at the leftmost
/// (then lowest) point, without repeated or collinear points. One or two
/// points give three: P0, P0, P0 or P0, P1, P1; collinear points give the two
/// ends and the leftmost again. Turns are decided exactly, at any magnitude.
/// Raises Exception when n < 1 or a coordinate is not finite.
TModelPointDynArray BuildConvexHull(const TModelPoint* points, int n);

/// Star-shaped ring of points[0..n-1]: the points sorted by their direction
/// as seen from centre (counter-clockwise from +X). Without a centre, the
/// mean of the points. One or two points give three as BuildConvexHull.
/// Raises Exception when n < 1 or a coordinate is not finite.
TModelPointDynArray BuildStarHull(const TModelPoint* centre, const TModelPoint* points, int n);

} // namespace ovl
