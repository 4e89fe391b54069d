/*
 * Builds an equal-area cone from two extreme parallels and the middle one, balancing the stretch
 * along the extremes against that along the middle.
 */
#include "projections/conic/Authalic3ConicProjection.h"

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

constexpr const char* SConicAuthalic3Name = "Эквидистантная на двух параллелях";

constexpr const char* SConicAuthalic3Description =
    "Равновеликая коническая проекция с равенством искажений на крайних и средней параллелях.";

} // namespace

OVL_CONIC_COMMON(TAuthalic3ConicProjection, SConicAuthalic3Name, SConicAuthalic3Description)

TAuthalic3ConicProjection::TAuthalic3ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TAuthalic3ConicProjection::MakeSetup() const
{
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, false);
    const double rm = ParallelRadius(A(), B(), lat.Middle);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double sm = AuthalicAreaFunction(A(), B(), lat.Middle);
    const double ss = AuthalicAreaFunction(A(), B(), lat.South);
    const double sn = AuthalicAreaFunction(A(), B(), lat.North);
    const double rm2 = rm * rm, rs2 = rs * rs, rn2 = rn * rn;
    // The squared scale along a parallel is 2 alpha (c - S) / r^2. This alpha makes its values on
    // the middle and an extreme parallel add up to 2. On a unit sphere with parallels 0, 15 and
    // 30, alpha is about 0.2586 and the squares are about 1.035 and 0.965.
    const double alpha =
        checked::Div(rm2 * (rs2 - rn2), rn2 * (sm - ss) + rm2 * (sn - ss) + rs2 * (sn - sm)).Or(1);
    // Follows from equal scale on the southern and northern parallels. When rs2 equals rn2 the
    // quotient fails and c falls back to ss.
    const double c = (checked::Div(rs2 * (sn - ss), rs2 - rn2) + ss).Or(ss);
    return AuthalicOf(*this, alpha, c, lat.Middle < 0);
}

} // namespace ovl
