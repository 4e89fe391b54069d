/*
 * Builds an equal-area cone from one standard parallel, whose sine is the cone constant, and hands
 * the setup to TConeProjection, which converts the points.
 */
#include "projections/conic/Authalic1ConicProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/CheckedMath.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace conic;

namespace {

constexpr const char* SConicAuthalic1Name = "С единичным масштабом на главной параллели";

constexpr const char* SConicAuthalic1Description =
    "Равновеликая коническая проекция с наименьшим масштабом на главной (стандартной) параллели.";

} // namespace

OVL_CONIC_COMMON(TAuthalic1ConicProjection, SConicAuthalic1Name, SConicAuthalic1Description)

TAuthalic1ConicProjection::TAuthalic1ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TAuthalic1ConicProjection::MakeSetup() const
{
    // Alpha is a divisor below, so a latitude of 0 would leave c without a value.
    const double lat0 = Guard001(FStandardParallel);
    const double alpha = std::sin(lat0 * DegToRad);
    const double r0 = ParallelRadius(A(), B(), lat0);
    const double s0 = AuthalicAreaFunction(A(), B(), lat0);
    // Makes rho0 = r0 / alpha, so the parallel's arc alpha rho0 has its true length r0. On a unit
    // sphere at 30 degrees, alpha = 0.5, r0^2 = 0.75 and s0 = 0.5 give c = 1.25.
    const double c = (checked::Div(r0 * r0, 2 * alpha) + s0).Or(s0);
    return AuthalicOf(*this, alpha, c, lat0 < 0);
}

} // namespace ovl
