/*
 * Supplies the radius formulas of the equal-area azimuthal projection: angle to radius, a variant
 * working from the cosine, and the inverse. All three share Fk and R() and must change together.
 */
#include "projections/azimuthal/AuthalicAzimuthalProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/azimuthal/AzimuthalCommon.h"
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

namespace {

constexpr const char* SAuthalicName = "Равновеликая";

constexpr const char* SAuthalicDescription =
    "Равновеликая азимутальная проекция шара Ламберта. Искажения отсутствуют на полюсе.";

} // namespace

OVL_AZIMUTHAL_COMMON(TAuthalicAzimuthalProjection, SAuthalicName, SAuthalicDescription)

TAuthalicAzimuthalProjection::TAuthalicAzimuthalProjection()
{
    FSphereUse = true;
}

double TAuthalicAzimuthalProjection::GetRho(double Z)
{
    // With Fk * R() = 1 an angle of 90 degrees gives 1.414, and the opposite point lies at radius
    // 2.
    return 2 * Fk * R() * std::sin(Z / 2);
}

bool TAuthalicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // 2 Fk R sin(z/2) = Fk R sin z / cos(z/2).
    k = Fk * R() * std::sqrt(2 / (1 + cosZ));
    return true;
}

bool TAuthalicAzimuthalProjection::GetSinCosZ(double rho, double& sinZ, double& cosZ)
{
    // s = sin(z/2): cos z = 1 - 2 s^2, sin z = 2 s cos(z/2).
    const double s = rho / (2 * Fk * R());
    cosZ = 1 - 2 * s * s;
    // The bound at zero keeps the root real when rho exceeds 2 * Fk * R(). For rho = 1.414 at unit
    // scale, s is 0.707, cosZ 0 and sinZ 1.
    sinZ = 2 * s * std::sqrt(std::max(0.0, (1 - s) * (1 + s)));
    return std::isfinite(s);
}

} // namespace ovl
