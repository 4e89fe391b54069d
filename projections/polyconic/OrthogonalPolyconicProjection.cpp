#include "projections/polyconic/OrthogonalPolyconicProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/polyconic/PolyconicCommon.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace polyconic;

namespace {

constexpr const char* SPolyconicOrthogonalName = "Ортогональная";

constexpr const char* SPolyconicOrthogonalDescription = "Ортогональная поликоническая проекция.";

/// A latitude limited to +-89.999 and kept at least guard away from 0
/// (0 goes north).
double GuardLatitude(double lat, double guard)
{
    lat = std::clamp(lat, -89.999, 89.999);
    if (std::fabs(lat) < guard)
        return lat >= 0 ? guard : -guard;
    return lat;
}

/// 1 - cos(x), without cancelling to 0 for small x (where the polyconic
/// radii are largest).
double Versine(double x)
{
    const double s = std::sin(x / 2);
    return 2 * s * s;
}

/// The polyconic image N cot(phi) (sin delta, 1 - cos delta) above the
/// meridian arc; (0, 0) when it cannot be computed.
TFlatPoint PolyconicPoint(double n, double cot, double delta, double arc, double originX,
                          double originY)
{
    const double rho = n * cot;
    const TFlatPoint p{rho * std::sin(delta) + originX, rho * Versine(delta) + arc + originY};
    if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        return {0, 0};
    return p;
}

} // namespace

OVL_WORLD_PROJECTION_INFO(TOrthogonalPolyconicProjection, SPolyconicOrthogonalName,
                          SPolyconicOrthogonalDescription, ImageIndex)

TOrthogonalPolyconicProjection::TOrthogonalPolyconicProjection()
{
    FCentralMeridianUse = true;
    FFlatExtentMode = fem256Matrix;
}

void TOrthogonalPolyconicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double a = A(), b = B();
    const double e2 = FirstEccentricitySqr(a, b);
    const TMeridianArc arc(a, b);
    for (int i = 0; i < n; ++i) {
        const double l =
            std::clamp(LongitudeDifference(model[i].X, FCentralMeridian), -179.999, 179.999) *
            DegToRad;
        const double phi = GuardLatitude(model[i].Y, 1e-20) * DegToRad;
        const double s = std::sin(phi), c = std::cos(phi);
        const double delta = 2 * std::atan(l / 2 * s);
        flat[i] = PolyconicPoint(PrimeVertical(a, e2, s), c / s, delta, arc.Length(phi, s, c),
                                 FOriginX, FOriginY);
    }
}

} // namespace ovl
