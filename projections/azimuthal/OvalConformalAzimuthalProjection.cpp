/*
 * Maps the ellipsoid in two steps: each latitude becomes an auxiliary spherical latitude phiS
 * through a scaled isometric factor, then phiS and the longitude difference give a stereographic
 * image. The constants kk and m come from the standard parallel once per call, before the loop.
 * Project works without GetRho or the pole.
 */
#include "projections/azimuthal/OvalConformalAzimuthalProjection.h"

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
    // Auxiliary latitude of the standard parallel: for lat0 = 30 the sine is 0.5, phiS0 is 53.13
    // degrees and its cosine 0.6.
    const double phiS0 = 2 * std::atan(std::sin(lat0 * DegToRad));
    // A parallel whose factor overflows takes the neutral factor one.
    const double tangent = std::tan(phiS0 / 2 + std::numbers::pi / 4);
    const double factor0 = IsometricLatitudeFactor(A(), B(), lat0);
    const double ratio = tangent / factor0;
    // This ratio makes a point on the standard parallel get exactly phiS0 in the loop.
    const double kk =
        std::isfinite(tangent) && std::isfinite(factor0) && std::isfinite(ratio) ? ratio : 1;
    // At the pole the secant has no value: the scale stays one.
    const double inverseCosine = 1 / std::cos(phiS0);
    const double secant = std::isfinite(inverseCosine) ? 1 + inverseCosine : 1;
    // Sets the unit scale at the crossing: for lat0 = 30 the secant is 2.6667, d there is 1.6, and
    // rho cos phiS = 2.6667 / 1.6 * 0.6 = 1 parallel radius.
    const double m = ParallelRadius(A(), B(), lat0) * secant;
    for (int i = 0; i < n; ++i) {
        // A latitude whose factor overflows maps to the south pole.
        const double factor = kk * IsometricLatitudeFactor(A(), B(), model[i].Y);
        const double phiS = std::isfinite(factor) ? 2 * (std::atan(factor) - std::numbers::pi / 4)
                                                  : -std::numbers::pi / 2;
        const double l = LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        const double d = 1 + std::cos(phiS) * std::cos(l);
        // The divisor vanishes at phiS = 0 opposite the central meridian; m then keeps the result
        // finite.
        const double rho = std::fabs(d) <= 1e-12 ? m : m / d;
        flat[i] = {rho * std::cos(phiS) * std::sin(l) + FOriginX, rho * std::sin(phiS) + FOriginY};
    }
}

} // namespace ovl
