/*
 * Gives the base class one radius formula in two forms, R sin z / (cos z + 1 + sin 45 degrees) and
 * the same without the sine, so a change to one denominator must be made in the other.
 */
#include "projections/azimuthal/LairAzimuthalProjection.h"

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

constexpr const char* SLairName = "Лаира";

constexpr const char* SLairDescription =
    "Проекция Лаира (перспективная азимутальная проекция с негативным изображением). В этой "
    "проекции не сохраняются площади, она не равноугольна, но в ней очертания искажаются "
    "меньше, величины искажения углов и площадей уравновешены. Используется для изображения "
    "северого и южного полушарий.";

} // namespace

OVL_AZIMUTHAL_COMMON(TLairAzimuthalProjection, SLairName, SLairDescription)

TLairAzimuthalProjection::TLairAzimuthalProjection()
{
    FSphereUse = true;
}

double TLairAzimuthalProjection::GetRho(double Z)
{
    // Up to a quarter circle the denominator stays at or above 1.7071. The radius is 0.2929 R at
    // 45 degrees and twice that, 0.5858 R, at 90.
    const double rho = R() * std::sin(Z) / (std::cos(Z) + 1 + std::sin(std::numbers::pi / 4));
    return std::isfinite(rho) ? rho : R();
}

bool TLairAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // With the sine divided out the factor stays finite at the pole itself: R / 2.7071.
    k = R() / (cosZ + 1 + SqrtHalf);
    return true;
}

} // namespace ovl
