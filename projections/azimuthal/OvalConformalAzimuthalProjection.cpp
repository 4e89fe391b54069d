#include "projections/azimuthal/OvalConformalAzimuthalProjection.h"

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

constexpr const char* SOvalName = "Для округлых областей";

constexpr const char* SOvalDescription =
    "Равноугольная азимутальная проекция для изображения территорий с округлыми очертаниями "
    "(кроме полярных областей). В точке пересечений средних меридианов и параллелей частный "
    "масштаб длин равен единице.";

} // namespace

OVL_AZIMUTHAL_COMMON(TOvalConformalAzimuthalProjection, SOvalName, SOvalDescription)

TOvalConformalAzimuthalProjection::TOvalConformalAzimuthalProjection()
{
    FStandardParallelUse = FCentralMeridianUse = true;
}

void TOvalConformalAzimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double lat0 = std::clamp(FStandardParallel, -89.999, 89.999);
    const double phiS0 = 2 * std::atan(std::sin(lat0 * DegToRad));
    double kk = 1;
    try {
        kk = checked::Div(checked::Tan(phiS0 / 2 + std::numbers::pi / 4),
                          checked::Finite(IsometricLatitudeFactor(A(), B(), lat0)));
    } catch (const EMathError&) {
        // A parallel whose factor overflows takes the neutral factor one.
        kk = 1;
    }
    double secant = 1;
    try {
        secant = 1 + checked::Div(1, std::cos(phiS0));
    } catch (const EMathError&) {
        // At the pole the secant has no value: the scale stays one.
        secant = 1;
    }
    const double m = ParallelRadius(A(), B(), lat0) * secant;
    for (int i = 0; i < n; ++i) {
        double phiS = -std::numbers::pi / 2;
        try {
            phiS = 2 *
                   (std::atan(checked::Finite(kk * IsometricLatitudeFactor(A(), B(), model[i].Y))) -
                    std::numbers::pi / 4);
        } catch (const EMathError&) {
            // A latitude whose factor overflows maps to the south pole.
            phiS = -std::numbers::pi / 2;
        }
        const double l = LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        const double d = 1 + std::cos(phiS) * std::cos(l);
        const double rho = std::fabs(d) <= 1e-12 ? m : m / d;
        flat[i] = {rho * std::cos(phiS) * std::sin(l) + FOriginX, rho * std::sin(phiS) + FOriginY};
    }
}

} // namespace ovl
