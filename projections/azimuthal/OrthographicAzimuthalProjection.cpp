#include "projections/azimuthal/OrthographicAzimuthalProjection.h"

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

constexpr const char* SOrthographicName = "Ортографическая";

constexpr const char* SOrthographicDescription =
    "Ортографическая проекция (перспективная азимутальная проекция с негативным изображением). "
    "Расстояния между альмункантаратами (параллелями) при удалении от центральной точки быстро "
    "уменьшаются. Косая и поперечная ортографическая проекция хорошо передает эффект "
    "сферичности. Также используется при создании карт небесных тел.";

} // namespace

OVL_AZIMUTHAL_COMMON(TOrthographicAzimuthalProjection, SOrthographicName, SOrthographicDescription)

TOrthographicAzimuthalProjection::TOrthographicAzimuthalProjection()
{
    FSphereUse = true;
}

double TOrthographicAzimuthalProjection::GetRho(double Z)
{
    return R() * std::sin(Z);
}

bool TOrthographicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    k = R();
    return true;
}

void TOrthographicAzimuthalProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    // The image is R times the point's east and north components seen from
    // the pole; the third, R cos z, follows from the radius. On the rim the
    // radius changes with the square of the distance to it: cos z comes
    // from (R - rho)(R + rho), whose difference is exact, and the latitude
    // and longitude from atan2 of the components, never from asin or acos.
    CheckSphere();
    const double r = R();
    const double rim = r * (1 + 4 * std::numeric_limits<double>::epsilon());
    const TPoleFrame frame(FRotation, FPoleLatitude, FPoleLongitude);
    for (int i = 0; i < n; ++i) {
        const double x = flat[i].X - FOriginX, y = flat[i].Y - FOriginY;
        // An undefined point overflows to infinity, which is off the disc.
        const double rho = std::sqrt(x * x + y * y);
        if (!(rho <= rim)) {
            // Off the disc (or undefined): the iterative inverse tells one
            // within its tolerance from one farther off.
            model[i] = std::isnan(rho) ? UndefinedModelPoint : InvertByIteration(flat[i]);
            continue;
        }
        const double up = std::sqrt(std::max(0.0, (r - rho) * (r + rho))) / r;
        model[i] = frame.ModelPoint(x, y, 1 / r, up);
    }
}

} // namespace ovl
