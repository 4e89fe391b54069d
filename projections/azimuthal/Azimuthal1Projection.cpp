/*
 * Scales Postel's equidistant radius by one constant, Fk, so that on the sphere the standard
 * parallel about a geographic pole keeps its true length. Project and Unproject refresh Fk before
 * the base class reads it through GetRho or GeodesicRho.
 */
#include "projections/azimuthal/Azimuthal1Projection.h"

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

constexpr const char* SAzimuthal1Name = "Без искажений на параллели";

constexpr const char* SAzimuthal1Description =
    "Равнопромежуточная вдоль вертикалов (меридианов) азимутальная проекция Постеля. Искажения "
    "отсутствуют вдоль стандартной параллели.";

} // namespace

OVL_AZIMUTHAL_COMMON(TAzimuthal1Projection, SAzimuthal1Name, SAzimuthal1Description)

TAzimuthal1Projection::TAzimuthal1Projection()
{
    FStandardParallelUse = true;
}

void TAzimuthal1Projection::UpdateScale()
{
    // Polar distance of the parallel: 60 degrees gives z0 = 0.5236 and Fk = 0.5 / 0.5236 = 0.955.
    const double z0 = (90 - FStandardParallel) * DegToRad;
    // At the pole's parallel the scale is the limit of sin z / z, one.
    const double k = std::sin(z0) / z0;
    // A parallel of 90 makes 0 / 0, a NaN caught here.
    Fk = std::isfinite(k) ? k : 1;
}

void TAzimuthal1Projection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    UpdateScale();
    TAzimuthalProjection::Project(n, model, flat);
}

void TAzimuthal1Projection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    // The inverse divides by the radius at 1, so a stale Fk would misplace points.
    UpdateScale();
    TAzimuthalProjection::Unproject(n, flat, model);
}

double TAzimuthal1Projection::GetRho(double Z)
{
    // Must stay linear in Z: GetSinCosZ recovers z as rho / GetRho(1).
    return EarthRadius() * Z * Fk;
}

} // namespace ovl
