/*
 * Converts between latitude and longitude and Mercator coordinates on the ellipsoid, scaled by the
 * radius r0 of the standard parallel. Project takes the logarithm of a tangent and subtracts the
 * ellipsoid's correction; Unproject gets the tangent of the conformal latitude from a hyperbolic
 * sine, then goes on to the geodetic latitude by a series or by iteration. Longitudes count from
 * zero, as no central meridian enters either way.
 */
#include "projections/cylinder/ConformalCylinderProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/AuthalicLatitude.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SCylinderConformalName = "Равноугольная";

constexpr const char* SCylinderConformalDescription =
    "Равноугольная цилиндрическая проекция. Проекция известна также как проекция Меркатора. "
    "Широко применяется для составления морских и аэронавигационных карт.";

} // namespace

TConformalCylinderProjection::TConformalCylinderProjection()
{
    FStandardParallelUse = true;
}

OVL_WORLD_PROJECTION_INFO(TConformalCylinderProjection, SCylinderConformalName,
                          SCylinderConformalDescription, 1492)

void TConformalCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double r0 = ParallelRadius(A(), B(), FStandardParallel);
    const double e = FirstEccentricity(A(), B());
    // The poles lie at infinity, so y is cut off 10 radii from the equator, on a sphere at about
    // 89.995 degrees.
    const double ylo = FOriginY - 10 * r0;
    const double yhi = FOriginY + 10 * r0;
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        // ln(tan(pi/4 + phi/2) / tan(pi/4 + psi/2)^e) with sin psi = e sin phi,
        // whose second logarithm is e atanh(e sin phi). Only the south pole,
        // where the tangent is 0, has no value: it takes the lower limit.
        const double t = std::fabs(std::tan(std::numbers::pi / 4 + phi / 2));
        double y = ylo;
        // At the north pole rounding leaves a huge but finite tangent, about 1.6e16 with a
        // logarithm near 37, which the clamp below brings down to the upper limit.
        if (t > 0 && std::isfinite(t))
            y = r0 * (std::log(t) - e * std::atanh(e * std::sin(phi))) + FOriginY;
        flat[i] = {r0 * model[i].X * DegToRad + FOriginX, std::clamp(y, ylo, yhi)};
    }
}

void TConformalCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEllipsoid();
    const double r0 = ParallelRadius(A(), B(), FStandardParallel);
    const double e = FirstEccentricity(A(), B());
    // The conformal latitude's series where it holds, else Newton's steps.
    const TConformalLatitude conformal(e < 1 ? e : 0);
    // On a sphere, e = 0, the conformal latitude already is the geodetic one, so the series is not
    // needed.
    const bool series = e > 0 && e < 1 && conformal.Holds();
    for (int i = 0; i < n; ++i) {
        // Tested before the divisions by r0 below.
        if (r0 == 0) {
            model[i] = {0, -90};
            continue;
        }
        const double lon = (flat[i].X - FOriginX) / r0 * RadToDeg;
        // Tangent of the conformal latitude. One radius above the equator gives sinh(1) = 1.175,
        // on a sphere 49.6 degrees.
        const double taup = std::sinh((flat[i].Y - FOriginY) / r0);
        double lat;
        // The hyperbolic sine overflows beyond about 710 radii, which means a pole. NaN fails the
        // comparison and gives -90.
        if (!std::isfinite(taup)) {
            lat = taup > 0 ? 90 : -90;
        } else if (series) {
            // Sine and cosine follow from the tangent without trigonometric calls; ToGeodetic
            // returns the difference to add to the conformal latitude.
            const double h = std::sqrt(1 + taup * taup);
            const double sinChi = taup / h, cosChi = 1 / h;
            lat = (std::atan(taup) + conformal.ToGeodetic(sinChi, cosChi)) * RadToDeg;
        } else {
            lat = std::atan(e == 0 ? taup : TanLatitudeOfConformal(taup, e)) * RadToDeg;
        }
        // Points beyond the map's side edges stick to the 180 degree meridian instead of wrapping
        // round.
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

} // namespace ovl
