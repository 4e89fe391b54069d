#include "projections/conic/Equidistant2ConicProjection.h"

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

constexpr const char* SConicEquidistant2Name = "С равными искажениями на крайних параллелях";

constexpr const char* SConicEquidistant2Description =
    "Равнопромежуточная вдоль меридианов коническая проекция с равенством искажений на крайних "
    "параллелях и с наименьшим масштабом, равным единице, сохраняющимся на стандартной "
    "параллели.";

} // namespace

OVL_CONIC_COMMON(TEquidistant2ConicProjection, SConicEquidistant2Name,
                 SConicEquidistant2Description)

TEquidistant2ConicProjection::TEquidistant2ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistant2ConicProjection::MakeSetup() const
{
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, false);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    const double c = checked::Div(mn * rs - ms * rn, rs - rn).Or(0);
    // C alone makes the extreme parallels' distortions equal, whatever the
    // cone constant; the constant then gives the standard parallel scale 1.
    // sin(phi0) does so only where phi0 is the parallel of least scale of C
    // (N cot phi0 = C - M(phi0)); elsewhere it scaled the whole map, by 0.86
    // on the default parallel 45 between 40 and 70.
    const double sine = std::sin(FStandardParallel * DegToRad);
    double alpha = checked::Div(ParallelRadius(A(), B(), FStandardParallel),
                                c - MeridianArcLength(A(), B(), FStandardParallel))
                       .Or(sine);
    if (!(alpha * sine > 0) || !std::isfinite(alpha))
        alpha = sine;
    return EquidistantOf(*this, alpha, c);
}

} // namespace ovl
