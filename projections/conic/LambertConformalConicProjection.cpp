/*
 * Derives the setup of a tangent conformal cone from one standard parallel: its sine is the cone
 * constant, and the largest radius drawn is taken at 85 degrees in the opposite hemisphere.
 */
#include "projections/conic/LambertConformalConicProjection.h"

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

constexpr const char* SConicLambertName = "Ламберта";

constexpr const char* SConicLambertDescription = "Равноугольная коническая проекция Ламберта.";

} // namespace

OVL_CONIC_COMMON(TLambertConformalConicProjection, SConicLambertName, SConicLambertDescription)

TLambertConformalConicProjection::TLambertConformalConicProjection()
{
    FCentralMeridianUse = FStandardParallelUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TLambertConformalConicProjection::MakeSetup() const
{
    // A parallel within 0.001 degrees of the equator would make alpha practically 0 and the cone a
    // cylinder, so 45 replaces it. Hence lat0 is never 0 below, and its sign alone decides the
    // hemisphere.
    const double lat0 = std::fabs(FStandardParallel) <= 0.001 ? 45 : FStandardParallel;
    const double alpha = std::sin(lat0 * DegToRad);
    const bool northern = lat0 > 0;
    // The radius of the tangent cone, as in the cone class: the standard
    // parallel keeps its length.
    const double c = PowerLawConstant(A(), B(), lat0, alpha, alpha, 0);
    // The radius grows without bound towards the far pole, so it is taken 5 degrees short of it; a
    // result that is not finite falls back to c.
    const double rhoMax =
        checked::Finite(
            c * checked::Pow(IsometricLatitudeFactor(A(), B(), northern ? -85 : 85), -alpha))
            .Or(c);
    TConeSetup setup = SetupOf(*this, clLambert, alpha, c, c);
    setup.Northern = northern;
    setup.Limit = setup.FarPole = rhoMax;
    return setup;
}

} // namespace ovl
