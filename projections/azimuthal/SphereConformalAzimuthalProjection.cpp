/*
 * Maps the sphere by the stereographic law rho = 2R tan(z/2), stated as radius from angle, radius
 * per sine and the inverse, three forms that share the factor 2R and must change together.
 */
#include "projections/azimuthal/SphereConformalAzimuthalProjection.h"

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

constexpr const char* SSphereConformalName = "Проекция шара";

constexpr const char* SSphereConformalDescription =
    "Равноугольная азимутальная проекция шара. Является единственной проекцией, в которой "
    "окружности любого конечного радиуса на шаре изображаются на плоскости также окружностями, "
    "но подобными, т.е. в этой проекции нет искажений форм.";

} // namespace

OVL_AZIMUTHAL_COMMON(TSphereConformalAzimuthalProjection, SSphereConformalName,
                     SSphereConformalDescription)

TSphereConformalAzimuthalProjection::TSphereConformalAzimuthalProjection()
{
    FSphereUse = true;
}

// Z is in radians. The radius grows without bound as Z nears pi, so the point opposite the centre
// has no usable image.
double TSphereConformalAzimuthalProjection::GetRho(double Z)
{
    return 2 * R() * std::tan(Z / 2);
}

// Dividing by sin z in closed form keeps k finite at the centre, where cosZ = 1 gives k = R. At 90
// degrees cosZ = 0 gives k = 2R, the same as GetRho there.
bool TSphereConformalAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // 2R tan(z/2) = 2R sin z / (1 + cos z).
    k = 2 * R() / (1 + cosZ);
    return true;
}

bool TSphereConformalAzimuthalProjection::GetSinCosZ(double rho, double& sinZ, double& cosZ)
{
    return StereographicSinCosZ(rho, 2 * R(), sinZ, cosZ);
}

} // namespace ovl
