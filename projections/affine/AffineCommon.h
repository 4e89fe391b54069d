#pragma once
// Plane transforms for layers in local coordinate systems. The homogeneous
// matrix M = [P11 P12 OriginX; P21 P22 OriginY; P31 P32 P33] maps flat
// points to model points; Project applies its inverse. Units are not
// converted.

#include "base/streams/PropertyStream.h"
#include "projections/Projection.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>

namespace ovl {

// The family's own helpers, for its sources only: each takes them in by a
// using-directive.
namespace affine {

inline constexpr int AffineImageIndex = 1491;

} // namespace affine

} // namespace ovl
