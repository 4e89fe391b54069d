#include "projections/polyconic/LagrangePolyconicProjection.h"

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

constexpr const char* SPolyconicLagrangeName = "Лагранжа";

constexpr const char* SPolyconicLagrangeDescription =
    "Равноугольная поликоническая проекция Лагранжа, в которой параллели и меридианы являются "
    "окружностями. Проекция имеет два свободных параметры. Параметр K[1] определяет частный "
    "масштаб длин в центральной точке (обычно =1). Второй параметр K[2] влияет на форму изоколы: "
    "<1 - овалы, вытянутые вболь параллелей, >1 - овалы вытянутые вдоль меридианов, =1 - "
    "окружностями (получается стереографическая проекция), =0 - параллельные линии (получается "
    "цилиндрическая проекция).";

TLagrangeShape LagrangeShape(double a, double b, double standardParallel, double k1, double k2)
{
    const double lat0 = std::clamp(standardParallel, -89.999, 89.999);
    const double k = std::max(k1, 1e-10);
    const double alpha = std::max(k2, 0.0001);
    const double phiS0 = 2 * std::atan(std::sin(lat0 * DegToRad) / alpha);
    const double c = (checked::Pow(IsometricLatitudeFactor(a, b, lat0), -alpha) *
                      checked::Tan(phiS0 / 2 + std::numbers::pi / 4))
                         .Or(1);
    const double m = ParallelRadius(a, b, lat0) * k *
                     checked::Div(1 + checked::Div(1, std::cos(phiS0)), alpha).Or(1);
    return {alpha, c, m};
}

} // namespace

OVL_WORLD_PROJECTION_INFO(TLagrangePolyconicProjection, SPolyconicLagrangeName,
                          SPolyconicLagrangeDescription, ImageIndex)

TLagrangePolyconicProjection::TLagrangePolyconicProjection()
{
    FStandardParallelUse = true;
    FCentralMeridianUse = true;
    FKsUse = true;
    FFlatExtentMode = fem256Matrix;
}

void TLagrangePolyconicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double a = A(), b = B();
    const TLagrangeShape shape = LagrangeShape(a, b, FStandardParallel, FK1, FK2);
    const double alpha = shape.Alpha, c = shape.C, m = shape.M;
    const double e = FirstEccentricity(a, b);
    for (int i = 0; i < n; ++i) {
        // t = tan(pi/4 + phiS/2) (0, phiS = -pi/2, where it fails); the
        // sine and cosine of phiS by the half-angle forms of t or 1/t, so
        // that the distance of a point to a pole's image keeps its digits
        // (phiS itself next to +-pi/2 would not) and a pole maps exactly to
        // its point. U(phi) = tan(pi/4 + phi/2) ((1 - e sin phi) / (1 + e
        // sin phi))^(e/2), the isometric latitude's factor without its arc
        // sine and second tangent.
        const double phi = model[i].Y * DegToRad;
        double factor = std::tan(std::numbers::pi / 4 + phi / 2);
        if (e != 0) {
            const double es = e * std::sin(phi);
            factor *= std::pow((1 - es) / (1 + es), e / 2);
        }
        const double power = std::pow(factor, alpha);
        const double t = std::isfinite(power) ? power * c : 0;
        const double u = std::fabs(t) > 1 ? 1 / t : t;
        const double sinPhiS = (std::fabs(t) > 1 ? 1 - u * u : u * u - 1) / (1 + u * u);
        const double cosPhiS = 2 * u / (1 + u * u);
        const double l = alpha * LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        const double rho = checked::Div(m, 1 + cosPhiS * std::cos(l)).Or(m);
        flat[i] = {rho * cosPhiS * std::sin(l) + FOriginX, rho * sinPhiS + FOriginY};
    }
}

void TLagrangePolyconicProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    // The stereographic inverse of the conformal sphere in closed form:
    // the poles map to the points (0, +-M), where the map squeezes the
    // ground by the power Alpha, and steps towards them crawl. Each quantity
    // is taken where it keeps its digits: m^2 - x^2 - y^2 and the distances
    // to the pole images from differences that are exact.
    CheckEllipsoid();
    const TLagrangeShape shape = LagrangeShape(A(), B(), FStandardParallel, FK1, FK2);
    const double alpha = shape.Alpha, c = shape.C, m = shape.M;
    const double e = FirstEccentricity(A(), B());
    // With C negative phiS runs beyond the pole: the map is that of |C|
    // turned half way round the sphere in l.
    const double turn = c < 0 ? std::numbers::pi : 0;
    const double scale = 1 / (c * c), exponent = 1 / (2 * alpha);
    for (int i = 0; i < n; ++i) {
        const double x = flat[i].X - FOriginX, y = flat[i].Y - FOriginY;
        // cos phiS cos l and cos phiS sin l, each times (m^2 + x^2 + y^2) /
        // m^2.
        const double cosC = (m - y) * (m + y) - x * x;
        const double sinL = 2 * x * m;
        // tan(pi/4 + phiS/2)^2 is the ratio of the squared distances to the
        // pole images, whose sums of squares keep every digit; a pole image
        // itself is its pole.
        const double north = (m - y) * (m - y) + x * x, south = (m + y) * (m + y) + x * x;
        // e^psi of the isometric latitude ln(tanS / |C|) / alpha.
        const double q = std::pow(south / north * scale, exponent);
        double lat = 0;
        if (e == 0) {
            // phi = 2 atan(e^psi) - pi/2.
            lat = (2 * std::atan(q) - std::numbers::pi / 2) * RadToDeg;
        } else {
            const double tanChi = (q - 1 / q) / 2;
            lat = !std::isfinite(tanChi) ? std::copysign(90.0, tanChi)
                                         : std::atan(TanLatitudeOfConformal(tanChi, e)) * RadToDeg;
        }
        // An angle already within +-pi is kept as remainder would keep it.
        double turned = std::atan2(sinL, cosC) - turn;
        if (!(std::fabs(turned) <= std::numbers::pi))
            turned = std::remainder(turned, 2 * std::numbers::pi);
        const double dLon = turned / alpha * RadToDeg;
        if (std::isnan(lat) || std::isnan(dLon)) {
            model[i] = UndefinedModelPoint;
        } else if (std::fabs(dLon) > 180 + OffCutLongitude) {
            // Beyond the cut the point is off the map: the iterative inverse
            // tells one within its tolerance from one farther off.
            model[i] = InvertByIteration(flat[i]);
        } else {
            double lon = FCentralMeridian + std::clamp(dLon, -180.0, 180.0);
            if (!(std::fabs(lon) <= 180))
                lon = std::remainder(lon, 360.0);
            model[i] = {lon, lat};
        }
    }
}

} // namespace ovl
