#include "projections/series/GeodesicFromPoint.h"

#include "projections/ProjectionParameters.h"

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

/// Iterations after which the geodesic's series is taken as unsettled.
constexpr int IterationLimit = 200;

/// x brought into [low, low + period) by a floating modulus.
double Wrap(double x, double low, double period)
{
    double r = std::fmod(x - low, period);
    if (r < 0)
        r += period;
    return r + low;
}

} // namespace

TGeodesicFromPoint::TGeodesicFromPoint(double A, double B, double Lon1, double Lat1)
    : FValid(A > 0 && B > 0), FB(B), FF((A - B) / A), FEp2((A * A - B * B) / (B * B)), FLon1(Lon1),
      FLat1(Lat1), FLambda1(Lon1 * DegToRad)
{
    FTanU1 = (1 - FF) * std::tan(Lat1 * DegToRad);
    // The reduced latitude's sine and cosine from its tangent alone.
    FCosU1 = 1 / std::sqrt(1 + FTanU1 * FTanU1);
    FSinU1 = FTanU1 * FCosU1;
}

bool TGeodesicFromPoint::End(double SinAzimuth, double CosAzimuth, double Distance, double& Lon2,
                             double& Lat2, double* BackAzimuth) const
{
    if (Distance == 0) {
        Lon2 = FLon1;
        Lat2 = FLat1;
        if (BackAzimuth)
            *BackAzimuth = 0;
        return true;
    }
    if (!FValid)
        return false;
    const double f = FF;
    const double sinU1 = FSinU1, cosU1 = FCosU1;
    // sigma1 = atan2(tan U1, cos alpha1), the arc from the equator's node,
    // by its sine and cosine: 2 sigma1 + sigma then needs no cosine of its
    // own in the iteration.
    const double h = std::hypot(FTanU1, CosAzimuth);
    const double sinSigma1 = h > 0 ? FTanU1 / h : 0;
    const double cosSigma1 = h > 0 ? CosAzimuth / h : 1;
    const double sin2Sigma1 = 2 * sinSigma1 * cosSigma1;
    const double cos2Sigma1 = (cosSigma1 - sinSigma1) * (cosSigma1 + sinSigma1);
    const double sinAlpha = cosU1 * SinAzimuth;
    const double cos2Alpha = 1 - sinAlpha * sinAlpha;
    const double uSq = cos2Alpha * FEp2;
    const double bigA = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    const double bigB = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));

    const double sigma0 = Distance / (FB * bigA);
    double sigma = sigma0;
    bool settled = false;
    for (int i = 0; i < IterationLimit; ++i) {
        const double sinSigma = std::sin(sigma), cosSigma = std::cos(sigma);
        const double cos2SigmaM = cos2Sigma1 * cosSigma - sin2Sigma1 * sinSigma;
        const double deltaSigma =
            bigB * sinSigma *
            (cos2SigmaM + bigB / 4 *
                              (cosSigma * (2 * cos2SigmaM * cos2SigmaM - 1) -
                               bigB / 6 * cos2SigmaM * (4 * sinSigma * sinSigma - 3) *
                                   (4 * cos2SigmaM * cos2SigmaM - 3)));
        const double next = sigma0 + deltaSigma;
        const bool close = std::fabs(next - sigma) <= 5e-14;
        sigma = next;
        if (close) {
            settled = true;
            break;
        }
    }
    if (!settled || !std::isfinite(sigma))
        return false;
    const double sinSigma = std::sin(sigma), cosSigma = std::cos(sigma);
    const double cos2SigmaM = cos2Sigma1 * cosSigma - sin2Sigma1 * sinSigma;
    const double tmp = sinU1 * sinSigma - cosU1 * cosSigma * CosAzimuth;
    const double phi2 = std::atan2(sinU1 * cosSigma + cosU1 * sinSigma * CosAzimuth,
                                   (1 - f) * std::sqrt(sinAlpha * sinAlpha + tmp * tmp));
    const double lambda =
        std::atan2(sinSigma * SinAzimuth, cosU1 * cosSigma - sinU1 * sinSigma * CosAzimuth);
    const double c = f / 16 * cos2Alpha * (4 + f * (4 - 3 * cos2Alpha));
    const double l =
        lambda - (1 - c) * f * sinAlpha *
                     (sigma + c * sinSigma *
                                  (cos2SigmaM + c * cosSigma * (2 * cos2SigmaM * cos2SigmaM - 1)));

    // atan2 over a root keeps phi2 within the poles; a wrap would turn the
    // north pole (pi/2, the end of its half-open range) into the south one.
    Lat2 = phi2 * RadToDeg;
    Lon2 = Wrap(FLambda1 + l, -std::numbers::pi, 2 * std::numbers::pi) * RadToDeg;
    if (BackAzimuth) {
        const double alpha2 =
            Wrap(std::atan2(sinAlpha, cosU1 * cosSigma * CosAzimuth - sinU1 * sinSigma), 0,
                 2 * std::numbers::pi);
        double back = (alpha2 - std::numbers::pi) * RadToDeg;
        if (back < 0)
            back += 360;
        else if (back >= 360)
            back -= 360;
        *BackAzimuth = back;
    }
    return true;
}

} // namespace ovl
