#include "projections/polyconic/AuthalicPolyconicProjection.h"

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

constexpr const char* SPolyconicAuthalicName = "Равновеликая";

constexpr const char* SPolyconicAuthalicDescription = "Равновеликая поликоническая проекция.";

/// sin t / t, 1 at 0.
double Sinc(double t)
{
    return t != 0 ? std::sin(t) / t : 1;
}

} // namespace

OVL_WORLD_PROJECTION_INFO(TAuthalicPolyconicProjection, SPolyconicAuthalicName,
                          SPolyconicAuthalicDescription, ImageIndex)

TAuthalicPolyconicProjection::TAuthalicPolyconicProjection()
{
    FCentralMeridianUse = true;
    FFlatExtentMode = fem256Matrix;
}

void TAuthalicPolyconicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double a = A(), b = B();
    const double e2 = FirstEccentricitySqr(a, b);
    const TMeridianArc arc(a, b);
    for (int i = 0; i < n; ++i) {
        const double l = LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        const double phi = std::clamp(model[i].Y, -90.0, 90.0) * DegToRad;
        const double s = std::sin(phi), c = std::cos(phi), c2 = c * c;
        const double d = 1 + e2 * c2 * c2;
        // delta - q sin delta = s^3 l / d with 1 - q = s^2 / d, solved for
        // u = delta / s: u^3 (t - sin t) / t^3 + u sinc(t) / d = l / d with
        // t = s u, which holds on the equator too (no shifted latitude). The
        // left side rises steadily in u: Newton's steps from u = l.
        double u = l;
        for (int step = 0; step < 60; ++step) {
            const double t = s * u;
            const double value = u * u * u * SineDeficit(t) + (u * Sinc(t) - l) / d;
            const double h = Sinc(t / 2);
            const double slope = u * u * h * h / 2 + std::cos(t) / d;
            if (!(slope > 0))
                break;
            const double du = value / slope;
            u -= du;
            if (!(std::fabs(du) > 1e-15 * std::max(1.0, std::fabs(u))))
                break;
        }
        // N cot(phi) (sin delta, 1 - cos delta) with delta = s u.
        const double delta = s * u;
        const double h = Sinc(delta / 2);
        const double nc = PrimeVertical(a, e2, s) * c * u;
        const TFlatPoint p{nc * Sinc(delta) + FOriginX,
                           nc * s * u / 2 * h * h + arc.Length(phi, s, c) + FOriginY};
        flat[i] = std::isfinite(p.X) && std::isfinite(p.Y) ? p : TFlatPoint{0, 0};
    }
}

} // namespace ovl
