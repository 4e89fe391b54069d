#include "projections/polyconic/BonnPseudoconicProjection.h"

#include "projections/CheckedMath.h"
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

constexpr const char* SPolyconicBonnName = "Бонна";

constexpr const char* SPolyconicBonnDescription = "Равновеликая псевдоконическая проекция Бонна.";

} // namespace

OVL_WORLD_PROJECTION_INFO(TBonnPseudoconicProjection, SPolyconicBonnName, SPolyconicBonnDescription,
                          ImageIndex)

TBonnPseudoconicProjection::TBonnPseudoconicProjection()
{
    FStandardParallelUse = true;
    FCentralMeridianUse = true;
    FPolarRadiusUse = true;
    FFlatExtentMode = fem256Matrix;
}

void TBonnPseudoconicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double a = A(), b = B();
    const double e2 = FirstEccentricitySqr(a, b);
    const double lat0 = FStandardParallel;
    const TMeridianArc arc(a, b);
    if (std::fabs(lat0) <= Zero) {
        // The cone of the equator is a cylinder: Bonne's projection becomes
        // the sinusoidal one of the ellipsoid, x = r(phi) l, y = M(phi), the
        // equator through the origin.
        for (int i = 0; i < n; ++i) {
            const double phi = model[i].Y * DegToRad;
            const double s = std::sin(phi), co = std::cos(phi);
            const double l = LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
            flat[i] = {PrimeVertical(a, e2, s) * co * l + FOriginX,
                       arc.Length(phi, s, co) + FOriginY};
        }
        return;
    }
    const double c = ApexArc();
    const double y0 = FPolarRadius + FOriginY;
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double s = std::sin(phi), co = std::cos(phi);
        const double rho = c - arc.Length(phi, s, co);
        const double delta = std::fabs(rho) <= Zero
                                 ? 0
                                 : PrimeVertical(a, e2, s) * co / rho *
                                       LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        flat[i] = {rho * std::sin(delta) + FOriginX, y0 - rho * std::cos(delta)};
    }
}

double TBonnPseudoconicProjection::ApexArc() const
{
    const double a = A(), b = B(), lat0 = FStandardParallel;
    return checked::Finite(MeridianArcLength(a, b, lat0) +
                           PrimeVerticalRadius(a, b, lat0) *
                               checked::Div(1, checked::Tan(lat0 * DegToRad)))
        .Or(0);
}

void TBonnPseudoconicProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEllipsoid();
    const double a = A(), b = B();
    const double e2 = FirstEccentricitySqr(a, b);
    const TMeridianArc arc(a, b);
    const double quarter = arc.Length(std::numbers::pi / 2, 1, 0);
    const double lat0 = FStandardParallel;
    const bool cylinder = std::fabs(lat0) <= Zero;
    const double c = cylinder ? 0 : ApexArc();
    // The radius is positive about a northern apex, negative about a
    // southern one.
    const double sign = lat0 < 0 ? -1 : 1;
    const double y0 = FPolarRadius + FOriginY;
    for (int i = 0; i < n; ++i) {
        const double x = flat[i].X - FOriginX;
        double m = 0, along = 0;
        if (cylinder) {
            // The sinusoidal projection of the ellipsoid: y = M(phi), x the
            // arc of the parallel.
            m = flat[i].Y - FOriginY;
            along = x;
        } else {
            const double east = x * sign, south = (y0 - flat[i].Y) * sign;
            const double rho = sign * std::sqrt(east * east + south * south);
            m = c - rho;
            // rho delta: the arc of the parallel's circle from the central
            // meridian (none at the apex itself).
            along = rho == 0 ? 0 : rho * std::atan2(east, south);
        }
        // Beyond the poles there is no map; within 0.1 mm a point is on it.
        if (!(std::fabs(m) <= quarter + 1e-4)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        double s = 0, co = 1;
        const double phi = arc.Latitude(std::clamp(m, -quarter, quarter), s, co);
        // The parallel's radius N cos phi; at a pole (within a micrometre,
        // where the arc along the parallel is rounding) any longitude.
        const double r = PrimeVertical(a, e2, s) * co;
        const double dlon = std::fabs(r) <= 1e-6 ? 0 : along / r * RadToDeg;
        // By a pole the parallel's radius keeps few digits: past the cut by
        // no more than 0.1 mm along the parallel a point lies on the cut.
        const double pastCut = (std::fabs(dlon) - 180) * DegToRad * std::fabs(r);
        if (!(std::fabs(dlon) <= 180 + 1e-9 || pastCut <= 1e-4)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        model[i] = {LongitudeFromCentral(FCentralMeridian, dlon), phi * RadToDeg};
    }
}

} // namespace ovl
