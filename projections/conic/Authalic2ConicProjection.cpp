/*
 * Builds an equal-area cone from two parallels that both keep their true length, solving that pair
 * of conditions for the cone constant and the law's constant.
 */
#include "projections/conic/Authalic2ConicProjection.h"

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

constexpr const char* SConicAuthalic2Name = "Эквидистантная на двух параллелях";

constexpr const char* SConicAuthalic2Description =
    "Равновеликая коническая проекция, сохраняющая длины вдоль двух главных параллелей.";

} // namespace

OVL_CONIC_COMMON(TAuthalic2ConicProjection, SConicAuthalic2Name, SConicAuthalic2Description)

TAuthalic2ConicProjection::TAuthalic2ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TAuthalic2ConicProjection::MakeSetup() const
{
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, false);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ss = AuthalicAreaFunction(A(), B(), lat.South);
    const double sn = AuthalicAreaFunction(A(), B(), lat.North);
    // True length means r^2 = 2 alpha (c - S) on each parallel; subtracting the two equations
    // removes c. On a unit sphere with parallels 0 and 30, 1 - 0.75 over 2 * 0.5 gives alpha =
    // 0.25, and then c = 2. A failed quotient yields alpha 0, for which TConeShape has no closed
    // inverse.
    const double alpha = checked::Div(rs * rs - rn * rn, 2 * (sn - ss)).Or(0);
    // rs^2 / (2 alpha) puts the southern parallel at its true length, as in
    // the other equal-area cones.
    const double c = (checked::Div(rs * rs, 2 * alpha) + ss).Or(ss);
    // The side of the equator on which the middle latitude lies decides whether the cone is
    // treated as southern.
    return AuthalicOf(*this, alpha, c, lat.Middle < 0);
}

} // namespace ovl
