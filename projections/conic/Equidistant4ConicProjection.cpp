/*
 * Balances a meridian-equidistant cone over a belt: the two extreme parallels are stretched by as
 * much as the middle one is shrunk. MakeSetup takes radii and meridian arcs at the three latitudes
 * and solves for the cone constant and the radius constant C.
 */
#include "projections/conic/Equidistant4ConicProjection.h"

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

constexpr const char* SConicEquidistant4Name = "С равенством искажений на трех параллелях";

constexpr const char* SConicEquidistant4Description =
    "Равнопромежуточная вдоль меридианов коническая проекция с равенством абсолютных величин "
    "искажений на крайних и средних параллелях.";

} // namespace

OVL_CONIC_COMMON(TEquidistant4ConicProjection, SConicEquidistant4Name,
                 SConicEquidistant4Description)

TEquidistant4ConicProjection::TEquidistant4ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistant4ConicProjection::MakeSetup() const
{
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, true);
    const double rm = ParallelRadius(A(), B(), lat.Middle);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double mm = MeridianArcLength(A(), B(), lat.Middle);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    // Solves scale(extreme) + scale(middle) = 2, with scale = alpha (C - M) / r and C already
    // eliminated. On a unit sphere with 30, 45 and 60 degrees alpha is 0.711, the extreme scales
    // 1.017 and the middle one 0.983.
    const double alpha =
        checked::Div(2 * rm * (rs - rn), (mm - ms) * rn + (mn - ms) * rm + (mn - mm) * rs).Or(0);
    // Makes (C - ms) / rs equal (C - mn) / rn, so the extreme scales agree for whatever alpha;
    // alpha above relies on this C.
    const double c = (checked::Div((mn - ms) * rs, rs - rn) + ms).Or(0);
    return EquidistantOf(*this, alpha, c);
}

} // namespace ovl
