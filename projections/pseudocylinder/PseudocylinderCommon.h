#pragma once
// Arbitrary (neither conformal nor equal-area) pseudocylindrical projections:
// straight parallels, curved meridians. Five work on the sphere and invert in
// closed form through the real roots of a polynomial; the trapezoidal one
// works on the ellipsoid and inverts by iteration.

#include "base/streams/PropertyStream.h"
#include "geometry/curves/Polynomials.h"
#include "projections/ProjectionParameters.h"
#include "projections/WorldProjection.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

// The family's own helpers, for its sources only: each takes them in by a
// using-directive.
namespace pseudocylinder {

/// The first root, or 0 when there is none.
inline double FirstRoot(int count, const TDoubleDynArray& roots)
{
    return count > 0 ? roots[0] : 0;
}

inline double ClampLongitude(double lon)
{
    return std::clamp(lon, -180.0, 180.0);
}

/// The latitude whose sine is s, radians. Near the poles y changes with the
/// square of the distance to the pole, so the last bits of a pole's image
/// stand for centimetres: a sine within rounding of 1 is the pole itself.
inline double LatitudeOfSine(double s)
{
    constexpr double PoleSine = 1 - 4 * std::numeric_limits<double>::epsilon();
    if (std::fabs(s) >= PoleSine)
        return std::copysign(std::numbers::pi / 2, s);
    return std::asin(s);
}

} // namespace pseudocylinder

} // namespace ovl
