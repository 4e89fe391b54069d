/*
 * Converts between geographic and plane coordinates on a sphere: y is proportional to latitude,
 * and x is the longitude shrunk by the cosine of latitude, so parallels keep their true length.
 * Unproject has to recover latitude from y first, because the longitude is x divided by that
 * latitude's cosine.
 */
#include "projections/pseudocylinder/PointSinusoidalIsometricPseudocylinderProjection.h"

#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SIsometricPointSinusoidalName = "С полюсами в виде точек";

constexpr const char* SIsometricPointSinusoidalDescription =
    "Равновеликая синусоидальная псевдоцилиндрическая проекция Сансона с полюсами в виде точек. "
    "Проекция Сансона применялась в атласах для мелкомасштабных карт мира. Долгое время "
    "считалась одной из наилучших проекций, предназначенных для этих карт.";

} // namespace

TPointSinusoidalIsometricPseudocylinderProjection::
    TPointSinusoidalIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

OVL_WORLD_PROJECTION_INFO(TPointSinusoidalIsometricPseudocylinderProjection,
                          SIsometricPointSinusoidalName, SIsometricPointSinusoidalDescription, 1498)

void TPointSinusoidalIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                                TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        // At longitude 90, latitude 60 the cosine halves x: the point lands at 0.785 r, 1.047 r
        // from the origin.
        flat[i] = {r * model[i].X * DegToRad * std::cos(phi) + FOriginX, r * phi + FOriginY};
    }
}

void TPointSinusoidalIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                                  TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        // Limited before the cosine is taken: past 90 degrees it would turn negative and flip the
        // sign of the longitude.
        const double lat = std::clamp((flat[i].Y - FOriginY) / r * RadToDeg, -90.0, 90.0);
        // cos of 90 degrees is 6e-17, never 0: the pole spreads to +-180.
        const double lon = (flat[i].X - FOriginX) / (r * std::cos(lat * DegToRad)) * RadToDeg;
        // A point outside the map's outline moves to the edge meridian: x = 2 r at latitude 60
        // gives 229 degrees, returned as 180.
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

} // namespace ovl
