#pragma once
// Normal cylindrical projections of the Earth: meridians are equally spaced
// vertical lines, parallels horizontal lines; x depends on the longitude
// only, y on the latitude only. Classes without an Unproject of their own
// use the iterative inverse of TWorldProjection.

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"
#include "projections/WorldProjection.h"
#include "projections/series/AuthalicLatitude.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

/// Message of a standard parallel that leaves no parallel to scale by.
inline constexpr const char* SBadStandardParallel = "Неверное значение стандартной параллели";

// The family's own helpers, for its sources only: each takes them in by a
// using-directive.
namespace normal_cylinder {

inline double LongitudeFrom(double x, double scale)
{
    return std::clamp(x / scale * RadToDeg, -180.0, 180.0);
}

} // namespace normal_cylinder

} // namespace ovl
