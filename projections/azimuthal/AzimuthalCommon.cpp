/*
 * Computes the exponential of the isometric latitude in plain floating point, checking for failure
 * once at the end.
 */
#include "projections/azimuthal/AzimuthalCommon.h"

#include "projections/ProjectionParameters.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/series/GeodesicFromPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace ovl {

using namespace azimuthal;

double PoleIsometricFactor(double X, double E)
{
    // One where a step has no value.
    const double psi = std::asin(E * std::sin(X));
    const double tangent = std::tan(X / 2 + std::numbers::pi / 4);
    const double psiTangent = std::tan(psi / 2 + std::numbers::pi / 4);
    // For E = 0 psi is 0 and the power 1, leaving the sphere's plain tangent.
    const double power = std::pow(psiTangent, E);
    const double factor = tangent / power;
    // The steps are tested too, because an infinite power would yield a finite factor of 0.
    return std::isfinite(psi) && std::isfinite(tangent) && std::isfinite(psiTangent) &&
                   std::isfinite(power) && std::isfinite(factor)
               ? factor
               : 1;
}

} // namespace ovl
