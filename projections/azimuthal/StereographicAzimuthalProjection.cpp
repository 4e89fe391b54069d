#include "projections/azimuthal/StereographicAzimuthalProjection.h"

#include "projections/CheckedMath.h"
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

constexpr const char* SStereographicName = "Стереографическая";

constexpr const char* SStereographicDescription =
    "Стереографическая проекция (перспективная азимутальная проекция с негативным "
    "изображением). Проекция равноугольная, в ней отсутствуют искажения форм - любая окружность "
    "конечных размеров на сфере изображается в проекции также окружностью. Проекция "
    "используется для графического решения задач сферической астрономии.";

} // namespace

OVL_AZIMUTHAL_COMMON(TStereographicAzimuthalProjection, SStereographicName,
                     SStereographicDescription)

TStereographicAzimuthalProjection::TStereographicAzimuthalProjection()
{
    FSphereUse = true;
}

double TStereographicAzimuthalProjection::GetRho(double Z)
{
    return 2 * R() * checked::Tan(Z / 2);
}

bool TStereographicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    k = 2 * R() / (1 + cosZ);
    return true;
}

bool TStereographicAzimuthalProjection::GetSinCosZ(double rho, double& sinZ, double& cosZ)
{
    return StereographicSinCosZ(rho, 2 * R(), sinZ, cosZ);
}

} // namespace ovl
