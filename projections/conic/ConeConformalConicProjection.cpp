/*
 * Builds a conformal cone touching the Earth model at one standard parallel, in either hemisphere,
 * where the sign of that latitude carries through alpha to rho.
 */
#include "projections/conic/ConeConformalConicProjection.h"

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

constexpr const char* SConicConeName = "На касательном конусе";

constexpr const char* SConicConeDescription =
    "Равноугольная коническая проекция на касательном конусе. Имеет наименьший частный масштаб "
    "длин, равный единице на стандартной параллели.";

} // namespace

OVL_CONIC_COMMON(TConeConformalConicProjection, SConicConeName, SConicConeDescription)

TConeConformalConicProjection::TConeConformalConicProjection()
{
    FPolarRadiusUse = FStandardParallelUse = FCentralMeridianUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TConeConformalConicProjection::MakeSetup() const
{
    // At the equator alpha would be 0 and the cone would have no apex, so latitudes within 0.001
    // degrees of it become 45: 0.0005 gives 45, while -30 stays and gives alpha = -0.5.
    const double lat0 = std::fabs(FStandardParallel) <= 0.001 ? 45 : FStandardParallel;
    const double alpha = std::sin(lat0 * DegToRad);
    const double c = PowerLawConstant(A(), B(), lat0, alpha, alpha, ParallelRadius(A(), B(), lat0));
    const bool northern = lat0 > 0;
    TConeSetup setup = PowerLawOf(*this, alpha, c, northern, FPolarRadius);
    // A southern cone has a negative alpha and hence a negative rho, so PowerRho must hold it
    // above Limit with max, where a northern one is held below with min.
    setup.CapBelow = northern;
    return setup;
}

} // namespace ovl
