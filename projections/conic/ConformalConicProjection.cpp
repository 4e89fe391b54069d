/*
 * Builds a northern conformal cone from a standard parallel and a scale factor, with the image cut
 * off at a fixed multiple of the equator's radius.
 */
#include "projections/conic/ConformalConicProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace conic;

namespace {

constexpr const char* SConicConformalName = "Равноугольная";

constexpr const char* SConicConformalDescription = "Равноугольная коническая проекция.";

} // namespace

OVL_CONIC_COMMON(TConformalConicProjection, SConicConformalName, SConicConformalDescription)

TConformalConicProjection::TConformalConicProjection()
{
    FPolarRadiusUse = FStandardParallelUse = FCentralMeridianUse = FScaleFactorUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TConformalConicProjection::MakeSetup() const
{
    double lat0 = FStandardParallel;
    // Only a northern apex is set up here, so zero and southern latitudes are replaced by 45.
    if (lat0 <= 0)
        lat0 = 45;
    // Keeps alpha below 1 and the parallel's radius above zero, as at the pole itself the parallel
    // shrinks to a point.
    lat0 = std::min(lat0, 89.999);
    const double alpha = std::sin(lat0 * DegToRad);
    // The scale factor on the standard parallel: rho0 = k r0 / alpha there,
    // and c the radius of the equator.
    const double c = FScaleFactor *
                     PowerLawConstant(A(), B(), lat0, alpha, alpha, ParallelRadius(A(), B(), lat0));
    // The polar radius takes the same factor as c, so the pole's offset scales along with the
    // radii.
    TConeSetup setup = PowerLawOf(*this, alpha, c, true, FPolarRadius * FScaleFactor);
    // Must follow PowerLawOf, whose setup it overrides. Since c is the equator's rho, far southern
    // latitudes stop at four times that radius; on a sphere with lat0 = 45 this happens near -74
    // degrees.
    setup.Limit = 4 * c;
    return setup;
}

} // namespace ovl
