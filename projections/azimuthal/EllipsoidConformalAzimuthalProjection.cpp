#include "projections/azimuthal/EllipsoidConformalAzimuthalProjection.h"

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

constexpr const char* SEllipsoidConformalName = "Без искажений на параллели";

constexpr const char* SEllipsoidConformalDescription =
    "Равноугольная азимутальная проекция, получаемая с использованием косой полярной "
    "сфероидической системы координат. Кроме того, на стандартной параллели отсутствуют "
    "искажения. Используется для картографирования в средних и крупных масштабах любых "
    "территорий с границами округленных начертаний.";

} // namespace

OVL_AZIMUTHAL_COMMON(TEllipsoidConformalAzimuthalProjection, SEllipsoidConformalName,
                     SEllipsoidConformalDescription)

TEllipsoidConformalAzimuthalProjection::TEllipsoidConformalAzimuthalProjection()
{
    FStandardParallelUse = true;
}

void TEllipsoidConformalAzimuthalProjection::Project(int n, const TModelPoint* model,
                                                     TFlatPoint* flat)
{
    CheckEllipsoid();
    // The stereographic projection of the conformal sphere about the pole's
    // conformal image (PROJ's stere on the ellipsoid, its polar
    // stereographic about a pole at +-90): rho = FConst tan(z/2), z the
    // distance on the conformal sphere. The corrected spherical distance
    // used before was no conformal map (3.8" of angular distortion, 38 m
    // from PROJ's polar stereographic). FConst is 2 k0 Rc, Rc = a m1 /
    // cos chi1 the radius of the conformal sphere at the pole, and k0 makes
    // the scale 1 where the standard parallel's polar distance
    // z0 = 90 - |lat0| reaches from the pole towards the equator; about a
    // pole at +-90 that is the whole standard parallel.
    const double e = FirstEccentricity(A(), B());
    FConst = ConformalSphereConstant(e);
    ProjectConformalSphere(n, model, flat, e, FConst);
}

void TEllipsoidConformalAzimuthalProjection::Unproject(int n, const TFlatPoint* flat,
                                                       TModelPoint* model)
{
    CheckEllipsoid();
    const double e = FirstEccentricity(A(), B());
    FConst = ConformalSphereConstant(e);
    UnprojectConformalSphere(n, flat, model, e, FConst);
}

double TEllipsoidConformalAzimuthalProjection::ConformalSphereConstant(double e) const
{
    const double a = A();
    const auto conformal = [e](double lat) {
        return std::atan(std::sinh(IsometricLatitude(e, lat * DegToRad)));
    };
    // m = cos lat / sqrt(1 - e^2 sin^2 lat), the parallel's radius over a.
    const auto parallel = [e](double lat) {
        const double s = std::sin(lat * DegToRad);
        return std::cos(lat * DegToRad) / std::sqrt(1 - e * e * s * s);
    };
    const double pole = std::clamp(FPoleLatitude, -90.0, 90.0);
    const double chi1 = conformal(pole);
    // At a pole m1 / cos chi1 is 0 / 0; its limit there.
    const double radius = std::fabs(pole) > 90 - 1e-7
                              ? a / std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e))
                              : a * parallel(pole) / std::cos(chi1);
    const double z0 = 90 - std::min(std::fabs(FStandardParallel), 90.0);
    const double lat = pole >= 0 ? pole - z0 : pole + z0;
    const double chi = conformal(lat);
    // Scale with k0 = 1 at (lat, central longitude): 2 Rc cos chi /
    // (a m (1 + cos(chi1 - chi))).
    // Scale 1 at the pole itself, where that is 0 / 0.
    const double scale =
        std::fabs(lat) > 90 - 1e-7
            ? 1
            : 2 * radius * std::cos(chi) / (a * parallel(lat) * (1 + std::cos(chi1 - chi)));
    return checked::Finite(2 * radius / scale).Or(2 * radius);
}

double TEllipsoidConformalAzimuthalProjection::GetRho(double Z)
{
    return FConst * std::tan(Z / 2);
}

} // namespace ovl
