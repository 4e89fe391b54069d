#pragma once
// Straightening of a ring whose corners are near right angles.

#include "records/GeometryArrays.h"

namespace ovl {

/// Replaces the ring by one whose sides run alternately along alignDirection
/// (radians) and at right angles to it, each side fitted to the vertices of
/// one straight run of the original. m and z (either may be empty) are the
/// measures and heights of the points; each new corner takes those of the
/// nearest original vertex. Raises Exception when the corners are too far
/// from right angles; the arguments are then unchanged.
void RectifyPolygon(TModelPointDynArray& points, TDoubleDynArray& m, TDoubleDynArray& z,
                    double alignDirection);

} // namespace ovl
