/*
 * Turns two standard parallels into the setup of a conformal cone. The cone constant alpha comes
 * first, then the parallel of least scale, then the radius constant c, since each step needs the
 * one before it.
 */
#include "projections/conic/EquidistortionConformalConicProjection.h"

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

constexpr const char* SConicEquidistortionName = "С одинаковыми искажениями";

constexpr const char* SConicEquidistortionDescription =
    "Равноугольная коническая проекция c одинаковыми искажениями на крайних параллелях. Имеет "
    "наименьший частный масштаб длин, равный единице.";

} // namespace

OVL_CONIC_COMMON(TEquidistortionConformalConicProjection, SConicEquidistortionName,
                 SConicEquidistortionDescription)

TEquidistortionConformalConicProjection::TEquidistortionConformalConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistortionConformalConicProjection::MakeSetup() const
{
    const double lat1 = FStandardParallel1, lat2 = FStandardParallel2;
    const double alpha = EquidistortionAlpha(A(), B(), lat1, lat2, 0);
    // Rounding could push alpha just past 1, where asin gives NaN, hence the clamp. An alpha of
    // 0.5 puts the least scale at 30 degrees, -0.5 at -30.
    const double latN = std::asin(std::clamp(alpha, -1.0, 1.0)) * RadToDeg;
    // The least scale, on the parallel where sin(lat) = alpha, is 1.
    const double c =
        PowerLawConstant(A(), B(), latN, alpha, std::fabs(alpha), ParallelRadius(A(), B(), latN));
    // The mean latitude goes along too: 50 for parallels 40 and 60.
    return EquidistortionOf(*this, alpha, c, (lat1 + lat2) / 2);
}

} // namespace ovl
