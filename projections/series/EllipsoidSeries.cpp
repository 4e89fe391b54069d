#include "projections/series/EllipsoidSeries.h"

#include "projections/ProjectionParameters.h"
#include "projections/series/AuthalicLatitude.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/GeodesicFromPoint.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace ovl {

namespace {

/// Iterations of the latitude from the conformal latitude; it settles in
/// three on every reference ellipsoid.
constexpr int ConformalIterationLimit = 10;

} // namespace

double FirstEccentricity(double A, double B)
{
    return std::sqrt(FirstEccentricitySqr(A, B));
}

double FirstEccentricitySqr(double A, double B)
{
    const double q = B / A;
    return 1 - q * q;
}

double PrimeVerticalRadius(double A, double B, double Lat)
{
    const double s = std::sin(Lat * DegToRad);
    return A / std::sqrt(1 - s * s * FirstEccentricitySqr(A, B));
}

double ParallelRadius(double A, double B, double Lat)
{
    return std::cos(Lat * DegToRad) * PrimeVerticalRadius(A, B, Lat);
}

double IsometricLatitudeFactor(double A, double B, double Lat)
{
    const double phi = Lat * DegToRad;
    const double e = FirstEccentricity(A, B);
    const double psi = std::asin(e * std::sin(phi));
    return std::tan(std::numbers::pi / 4 + phi / 2) /
           std::pow(std::tan(std::numbers::pi / 4 + psi / 2), e);
}

double IsometricLatitude(double e, double phi)
{
    phi = std::clamp(phi, -std::numbers::pi / 2, std::numbers::pi / 2);
    return std::asinh(std::tan(phi)) - e * std::atanh(e * std::sin(phi));
}

double TanLatitudeOfConformal(double TanChi, double E)
{
    // Newton's method in tan phi; the convergence is quadratic, so a change
    // below 1.5e-9 leaves an error far below the last bit.
    const double e2m = 1 - E * E;
    double tau = TanChi / e2m;
    const double tolerance = 1.5e-9 * std::max(1.0, std::fabs(TanChi));
    for (int i = 0; i < ConformalIterationLimit; ++i) {
        const double tau1 = std::sqrt(1 + tau * tau);
        const double sig = std::sinh(E * std::atanh(E * tau / tau1));
        const double taupa = std::sqrt(1 + sig * sig) * tau - sig * tau1;
        const double dtau =
            (TanChi - taupa) * (1 + e2m * tau * tau) / (e2m * tau1 * std::sqrt(1 + taupa * taupa));
        tau += dtau;
        if (!(std::fabs(dtau) >= tolerance))
            break;
    }
    return tau;
}

double AuthalicAreaFunction(double A, double B, double Lat)
{
    return AuthalicArea(B, FirstEccentricity(A, B), std::sin(Lat * DegToRad));
}

double AuthalicArea(double B, double e, double s)
{
    // B^2 times the integral of 1 / (1 - e^2 t^2)^2 from 0 to s, in closed
    // form (its series s + 2/3 e^2 s^3 + 3/5 e^4 s^5 + ... stopped at e^6
    // leaves millimetres on the map).
    if (e == 0)
        return B * B * s;
    const double es = e * s;
    return B * B * (s / (2 * (1 - es * es)) + std::atanh(es) / (2 * e));
}

double SineOfAuthalicArea(double B, double e, double area)
{
    // Newton's steps from the sphere's root: S is odd, rises steadily and
    // bends away from 0 (convex for s > 0), so the steps come down to the
    // root from above; the slope is B^2 / (1 - e^2 s^2)^2.
    const double b2 = B * B;
    double s = std::clamp(area / b2, -1.0, 1.0);
    for (int i = 0; i < 20; ++i) {
        const double w = 1 - e * e * s * s;
        const double d = (AuthalicArea(B, e, s) - area) * w * w / b2;
        const double next = std::clamp(s - d, -1.0, 1.0);
        if (!(std::fabs(next - s) > 1e-16)) {
            s = next;
            break;
        }
        s = next;
    }
    return s;
}

double LatitudeOfAuthalicArea(double B, double e, double area)
{
    return TAuthalicLatitude(B, e).Latitude(area);
}

double MeridianArcLength(double A, double B, double Lat)
{
    return MeridianArcLengthRad(A, B, Lat * DegToRad);
}

double MeridianArcLengthRad(double A, double B, double phi)
{
    return MeridianArcLengthSinCos(A, B, phi, std::sin(phi), std::cos(phi));
}

double MeridianArcLengthSinCos(double A, double B, double phi, double sinPhi, double cosPhi)
{
    return TMeridianArc(A, B).Length(phi, sinPhi, cosPhi);
}

TMeridianArc::TMeridianArc(double A, double B)
{
    const double n = (A - B) / (A + B);
    const double n2 = n * n;
    const double n3 = n2 * n;
    const double n4 = n2 * n2;
    FScale = A / (1 + n);
    FC0 = 1 + n2 / 4 + n4 / 64;
    FC2 = 1.5 * n - 0.1875 * n3;
    FC4 = 0.9375 * n2 - 0.234375 * n4;
    FC6 = 35.0 / 48.0 * n3;
    FRectifyingPerMetre = 1 / (FScale * FC0);
    // Helmert's reverted series of the footpoint latitude.
    FFoot2 = 1.5 * n - 27.0 / 32 * n3;
    FFoot4 = 21.0 / 16 * n2 - 55.0 / 32 * n4;
    FFoot6 = 151.0 / 96 * n3;
    FFoot8 = 1097.0 / 512 * n4;
    FE2 = FirstEccentricitySqr(A, B);
    FMeridianRadius = A * (1 - FE2);
}

double TMeridianArc::Length(double phi, double sinPhi, double cosPhi) const
{
    // sin 2phi, 4phi and 6phi from sin phi and cos phi.
    const double s2 = 2 * sinPhi * cosPhi;
    const double c2 = cosPhi * cosPhi - sinPhi * sinPhi;
    const double s4 = 2 * s2 * c2;
    const double s6 = s4 * c2 + (c2 * c2 - s2 * s2) * s2;
    return FScale * (FC0 * phi - FC2 * s2 + FC4 * s4 - FC6 * s6);
}

double TMeridianArc::FootpointLatitude(double m) const
{
    const double mu = m * FRectifyingPerMetre;
    if (FE2 == 0)
        return mu;
    const double s2 = std::sin(2 * mu), c2 = std::cos(2 * mu);
    // sin 4mu, 6mu and 8mu from sin 2mu and cos 2mu.
    const double s4 = 2 * s2 * c2, c4 = c2 * c2 - s2 * s2;
    const double s6 = s4 * c2 + c4 * s2, s8 = 2 * s4 * c4;
    return mu + FFoot2 * s2 + FFoot4 * s4 + FFoot6 * s6 + FFoot8 * s8;
}

double TMeridianArc::FootpointLatitude(double m, double& sinPhi, double& cosPhi) const
{
    const double mu = m * FRectifyingPerMetre;
    const double sm = std::sin(mu), cm = std::cos(mu);
    if (FE2 == 0) {
        sinPhi = sm;
        cosPhi = cm;
        return mu;
    }
    const double s2 = 2 * sm * cm, c2 = (cm - sm) * (cm + sm);
    const double s4 = 2 * s2 * c2, c4 = c2 * c2 - s2 * s2;
    const double s6 = s4 * c2 + c4 * s2, s8 = 2 * s4 * c4;
    const double delta = FFoot2 * s2 + FFoot4 * s4 + FFoot6 * s6 + FFoot8 * s8;
    if (std::fabs(delta) < 0.03) {
        std::tie(sinPhi, cosPhi) = TConformalLatitude::SinCosShifted(sm, cm, delta);
    } else {
        sinPhi = std::sin(mu + delta);
        cosPhi = std::cos(mu + delta);
    }
    return mu + delta;
}

double TMeridianArc::Latitude(double m, double& sinPhi, double& cosPhi) const
{
    constexpr double quarter = std::numbers::pi / 2;
    double s = 0, c = 1;
    const double foot = FootpointLatitude(m, s, c);
    double phi = std::clamp(foot, -quarter, quarter);
    if (phi != foot) {
        s = std::sin(phi);
        c = std::cos(phi);
    }
    if (FE2 != 0) {
        // As Latitude: one step on Length, the sine and cosine shifted by it
        // (a few hundredths of a millimetre on the ground).
        const double w = 1 - FE2 * s * s;
        const double step = (Length(phi, s, c) - m) * w * std::sqrt(w) / FMeridianRadius;
        const double next = std::clamp(phi - step, -quarter, quarter);
        if (next == phi - step && std::fabs(step) < 0.03) {
            std::tie(s, c) = TConformalLatitude::SinCosShifted(s, c, -step);
        } else {
            s = std::sin(next);
            c = std::cos(next);
        }
        phi = next;
    }
    sinPhi = s;
    cosPhi = c;
    return phi;
}

double TMeridianArc::Latitude(double m) const
{
    constexpr double quarter = std::numbers::pi / 2;
    double phi = std::clamp(FootpointLatitude(m), -quarter, quarter);
    if (FE2 == 0)
        return phi;
    // Length's series stops at n^4, a few hundredths of a millimetre from
    // the exact arc the reverted series inverts: one step on Length itself.
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double w = 1 - FE2 * sinPhi * sinPhi;
    phi -= (Length(phi, sinPhi, cosPhi) - m) * w * std::sqrt(w) / FMeridianRadius;
    return std::clamp(phi, -quarter, quarter);
}

bool SolveGeodesicDirect(double& Lon2, double& Lat2, double& BackAzimuth, double A, double B,
                         double Lon1, double Lat1, double Azimuth1, double Distance)
{
    const double alpha1 = Azimuth1 * DegToRad;
    return TGeodesicFromPoint(A, B, Lon1, Lat1)
        .End(std::sin(alpha1), std::cos(alpha1), Distance, Lon2, Lat2, &BackAzimuth);
}

void PolePolarCoordinates(double& Z, double& Azimuth, double Lon, double Lat, double PoleLon,
                          double PoleLat, double K)
{
    const double phi = Lat * DegToRad;
    const double phi0 = PoleLat * DegToRad;
    const double delta = (Lon - PoleLon) * DegToRad;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double sinPhi0 = std::sin(phi0);
    const double cosPhi0 = std::cos(phi0);
    const double north = sinPhi * cosPhi0 - cosPhi * sinPhi0 * std::cos(delta);
    const double east = cosPhi * std::sin(delta);
    // Near the pole c and c' lie next to 1, where their own digits are lost:
    // 1 - c by the haversine and the difference of the sines as a product
    // keep every digit of the distance and of the sine of Z.
    const double halfDPhi = std::sin((phi - phi0) / 2);
    const double halfDelta = std::sin(delta / 2);
    const double h0 = 2 * (halfDPhi * halfDPhi + cosPhi * cosPhi0 * halfDelta * halfDelta);
    const double d = 2 * std::cos((phi + phi0) / 2) * halfDPhi;
    // 1 - c' with c' = c + K d (sin phi c - sin phi0).
    const double h = h0 - K * d * (d - sinPhi * h0);
    const double north1 = north + K * d * (sinPhi * north - cosPhi0);
    const double east1 = (1 + K * d * sinPhi) * east;
    const double c = sinPhi * sinPhi0 + cosPhi * cosPhi0 * std::cos(delta);
    // Z = acos(c'), from 1 - c' so that it keeps its digits near the pole;
    // without a correction the sine is at hand for atan2.
    Z = K == 0 ? std::atan2(std::hypot(north, east), c)
               : 2 * std::asin(std::sqrt(std::clamp(h / 2, 0.0, 1.0)));
    // sqrt(1 - c'^2). Along the meridian the azimuth is north.
    Azimuth = 0;
    const double s = std::sqrt(h * (2 - h));
    if (std::isfinite(s) && std::fabs(s) > 1e-12) {
        const double y = east1 / s, x = north1 / s;
        if (std::isfinite(x) && std::isfinite(y))
            Azimuth = std::atan2(y, x);
    }
}

} // namespace ovl
