/*
 * Supplies the base class with the radius R tan z and its inverse. GetRhoPerSine answers only up
 * to the 45 degree limit; past it the refusal leaves the point to GetRho, which holds the radius
 * at R. GetSinCosZ turns a radius back into the sine and cosine of z without finding the angle.
 */
#include "projections/azimuthal/GnomonicAzimuthalProjection.h"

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

constexpr const char* SGnomonicName = "Гномическая";

constexpr const char* SGnomonicDescription =
    "Гномическая проекция (перспективная азимутальная проекция с негативным изображением). Дуги "
    "больших кругов (ортодромии) изображаются прямыми линиями, в связи с чем она применяется при "
    "решении навигационнызх задач.";

} // namespace

OVL_AZIMUTHAL_COMMON(TGnomonicAzimuthalProjection, SGnomonicName, SGnomonicDescription)

TGnomonicAzimuthalProjection::TGnomonicAzimuthalProjection()
{
    FSphereUse = true;
}

double TGnomonicAzimuthalProjection::GetRho(double Z)
{
    return R() * std::tan(std::min(Z, std::numbers::pi / 4));
}

bool TGnomonicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // R tan z = R sin z / cos z, before the limit at 45 degrees.
    if (cosZ < SqrtHalf)
        return false;
    k = R() / cosZ;
    return true;
}

bool TGnomonicAzimuthalProjection::GetSinCosZ(double rho, double& sinZ, double& cosZ)
{
    // t = tan z: cos z = 1 / sqrt(1 + t^2).
    const double t = rho / R();
    // A radius of R gives t = 1 and both values 0.7071, so a point held at the limit comes back at
    // 45 degrees, not at its own distance.
    cosZ = 1 / std::sqrt(1 + t * t);
    sinZ = t * cosZ;
    return std::isfinite(t);
}

} // namespace ovl
