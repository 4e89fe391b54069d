#include "projections/series/AuthalicLatitude.h"

#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace ovl {

TAuthalicLatitude::TAuthalicLatitude(double B, double e)
    : FB(B), FE(e), FB2(B * B), FPole(AuthalicArea(B, e, 1))
{
    const double e2 = e * e, e4 = e2 * e2, e6 = e4 * e2;
    FC1 = e2 / 3 + 31 * e4 / 180 + 517 * e6 / 5040;
    FC2 = 23 * e4 / 360 + 251 * e6 / 3780;
    FC3 = 761 * e6 / 45360;
}

double TAuthalicLatitude::Latitude(double area) const
{
    if (FE == 0)
        return std::asin(std::clamp(area / FB2, -1.0, 1.0));
    if (std::isnan(area))
        return area;
    if (!(std::fabs(area) < FPole))
        return std::copysign(std::numbers::pi / 2, area);
    // The authalic latitude beta, sin beta = area / pole, and the geodetic
    // latitude by its series in sin 2k beta (k = 1..3) within 1e-8 (the
    // double angles from sin beta alone).
    const double sb = area / FPole, cb = std::sqrt((1 - sb) * (1 + sb));
    const double s2 = 2 * sb * cb, k2 = (cb - sb) * (cb + sb);
    const double s4 = 2 * s2 * k2, k4 = (k2 - s2) * (k2 + s2);
    const double s6 = s4 * k2 + k4 * s2;
    const double delta = FC1 * s2 + FC2 * s4 + FC3 * s6;
    double phi = std::asin(sb) + delta;
    // The sine and cosine of beta + delta without a call where delta is
    // small (below 0.0023 on the Earth's ellipsoids).
    double s = 0, c = 0;
    if (std::fabs(delta) < 0.01) {
        std::tie(s, c) = TConformalLatitude::SinCosShifted(sb, cb, delta);
    } else {
        s = std::sin(phi);
        c = std::cos(phi);
    }
    // Newton steps, dS / dphi = B^2 cos phi / (1 - e^2 s^2)^2: on the
    // Earth's ellipsoids the first leaves the rounding (it squares an error
    // of 1e-8 times about e^2), flatter ones take a few. By the poles the
    // slope vanishes and the series alone is kept.
    const double e2 = FE * FE;
    for (int i = 0; i < 8; ++i) {
        if (i > 0) {
            s = std::sin(phi);
            c = std::cos(phi);
        }
        const double w = 1 - e2 * s * s;
        const double step = (AuthalicArea(FB, FE, s) - area) * w * w / (FB2 * c);
        if (!(c > 1e-12 && std::fabs(step) < 0.1))
            break;
        phi = std::clamp(phi - step, -std::numbers::pi / 2, std::numbers::pi / 2);
        if (std::fabs(step) < 1e-7)
            break;
    }
    return phi;
}

} // namespace ovl
