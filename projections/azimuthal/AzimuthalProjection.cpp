#include "projections/azimuthal/AzimuthalProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/azimuthal/Azimuthal1Projection.h"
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

constexpr const char* SAzimuthalName = "Без искажений на полюсе";

constexpr const char* SAzimuthalDescription =
    "Равнопромежуточная вдоль вертикалов (меридианов) азимутальная проекция Постеля. Искажения "
    "всех видов отсутствуют в точке полюса.";

/// Geodesic distance s (metres) and azimuth (radians, clockwise from north)
/// at the start of the geodesic from (lat1, lon1) to (lat2, lon2), degrees,
/// by Vincenty's inverse on the ellipsoid A, B (within 0.1 mm); false where
/// it does not settle (near-antipodal points).
bool SolveGeodesicInverse(double A, double B, double lat1, double lon1, double lat2, double lon2,
                          double& s, double& azimuth)
{
    const double f = (A - B) / A;
    const double l = LongitudeDifference(lon2, lon1) * DegToRad;
    const double u1 = std::atan((1 - f) * std::tan(lat1 * DegToRad));
    const double u2 = std::atan((1 - f) * std::tan(lat2 * DegToRad));
    const double sinU1 = std::sin(u1), cosU1 = std::cos(u1);
    const double sinU2 = std::sin(u2), cosU2 = std::cos(u2);
    double lambda = l;
    double sinSigma = 0, cosSigma = 1, sigma = 0, cos2Alpha = 1, cos2SigmaM = 0;
    double sinLambda = 0, cosLambda = 1;
    bool settled = false;
    for (int i = 0; i < 200; ++i) {
        sinLambda = std::sin(lambda);
        cosLambda = std::cos(lambda);
        const double p = cosU2 * sinLambda;
        const double q = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        sinSigma = std::hypot(p, q);
        if (sinSigma == 0) {
            s = 0;
            azimuth = 0;
            return true;
        }
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cos2Alpha = 1 - sinAlpha * sinAlpha;
        cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0;
        const double c = f / 16 * cos2Alpha * (4 + f * (4 - 3 * cos2Alpha));
        const double next =
            l + (1 - c) * f * sinAlpha *
                    (sigma + c * sinSigma *
                                 (cos2SigmaM + c * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        const bool close = std::fabs(next - lambda) <= 1e-13;
        lambda = next;
        if (close) {
            settled = true;
            break;
        }
    }
    if (!settled)
        return false;
    sinLambda = std::sin(lambda);
    cosLambda = std::cos(lambda);
    const double u2sq = cos2Alpha * (A * A - B * B) / (B * B);
    const double bigA = 1 + u2sq / 16384 * (4096 + u2sq * (-768 + u2sq * (320 - 175 * u2sq)));
    const double bigB = u2sq / 1024 * (256 + u2sq * (-128 + u2sq * (74 - 47 * u2sq)));
    const double deltaSigma =
        bigB * sinSigma *
        (cos2SigmaM + bigB / 4 *
                          (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                           bigB / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) *
                               (-3 + 4 * cos2SigmaM * cos2SigmaM)));
    s = B * bigA * (sigma - deltaSigma);
    azimuth = std::atan2(cosU2 * sinLambda, cosU1 * sinU2 - sinU1 * cosU2 * cosLambda);
    return std::isfinite(s);
}

} // namespace

OVL_AZIMUTHAL_COMMON(TAzimuthalProjection, SAzimuthalName, SAzimuthalDescription)

TAzimuthalProjection::TAzimuthalProjection()
{
    FRotationUse = FPoleUse = true;
    FFlatExtentMode = fem256Matrix;
    FRotation = ProjectionRememberedValues().Rotation;
}

void TAzimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEarthModel();
    const double rot = FRotation * DegToRad;
    // A class on the sphere takes no eccentricity from the (hidden) axes.
    const double e2 = FSphereUse ? 0 : FirstEccentricitySqr(A(), B());
    if (e2 == 0) {
        ProjectOnSphere(n, model, flat);
        return;
    }
    if (GeodesicRho(1) >= 0) {
        ProjectGeodesic(n, model, flat);
        return;
    }
    for (int i = 0; i < n; ++i) {
        double z = 0, a = 0;
        PolePolarCoordinates(z, a, model[i].X, model[i].Y, FPoleLongitude, FPoleLatitude, e2);
        flat[i] = PolarPoint(z, std::sin(a + rot), std::cos(a + rot));
    }
}

void TAzimuthalProjection::ProjectConformalSphere(int n, const TModelPoint* model, TFlatPoint* flat,
                                                  double e, double c)
{
    const double rot = FRotation * DegToRad;
    const double sinRot = std::sin(rot), cosRot = std::cos(rot);
    const double chi0 = std::atan(std::sinh(IsometricLatitude(e, FPoleLatitude * DegToRad)));
    const double sinChi0 = std::sin(chi0), cosChi0 = std::cos(chi0);
    const TConformalLatitude series(e);
    for (int i = 0; i < n; ++i) {
        double sinChi = 0, cosChi = 0;
        if (series.Holds()) {
            const double phi =
                std::clamp(model[i].Y * DegToRad, -std::numbers::pi / 2, std::numbers::pi / 2);
            const double s = std::sin(phi), c = std::cos(phi);
            std::tie(sinChi, cosChi) =
                TConformalLatitude::SinCosShifted(s, c, series.ToConformal(s, c));
        } else {
            const double chi = std::atan(std::sinh(IsometricLatitude(e, model[i].Y * DegToRad)));
            sinChi = std::sin(chi);
            cosChi = std::cos(chi);
        }
        const double delta = LongitudeDifference(model[i].X, FPoleLongitude) * DegToRad;
        const double north = sinChi * cosChi0 - cosChi * sinChi0 * std::cos(delta);
        const double east = cosChi * std::sin(delta);
        const double cosZ = sinChi * sinChi0 + cosChi * cosChi0 * std::cos(delta);
        double k = 0;
        if (cosZ >= 0) {
            // c tan(z/2) / sin z = c / (1 + cos z).
            k = c / (1 + cosZ);
        } else {
            // Beyond a quarter circle: the boundary circle of radius c.
            const double h = std::hypot(north, east);
            k = h > 0 ? c / h : 0;
        }
        flat[i] = {k * (east * cosRot + north * sinRot) + FOriginX,
                   k * (north * cosRot - east * sinRot) + FOriginY};
    }
}

void TAzimuthalProjection::UnprojectConformalSphere(int n, const TFlatPoint* flat,
                                                    TModelPoint* model, double e, double c)
{
    if (!(c > 0 && std::isfinite(c))) {
        InvertByIteration(n, flat, model);
        return;
    }
    // On the conformal sphere the image is c tan(z/2) (sin a, cos a) turned
    // by the rotation; the frame of the pole's conformal latitude gives the
    // point's conformal latitude, and that the geodetic one.
    const double chi0 = std::atan(std::sinh(IsometricLatitude(e, FPoleLatitude * DegToRad)));
    const TPoleFrame frame(FRotation, chi0 * RadToDeg, FPoleLongitude);
    const TConformalLatitude series(e);
    for (int i = 0; i < n; ++i) {
        if (IsUndefinedValue(flat[i].X) || IsUndefinedValue(flat[i].Y)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const double x = flat[i].X - FOriginX, y = flat[i].Y - FOriginY;
        const double rho = std::sqrt(x * x + y * y);
        if (!(rho <= c + 1e-4)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const double t = std::min(rho, c) / c;
        const double sinZ = 2 * t / (1 + t * t), cosZ = (1 - t) * (1 + t) / (1 + t * t);
        TModelPoint m = frame.ModelPoint(x, y, rho > 0 ? sinZ / rho : 0, cosZ);
        const double chi = m.Y * DegToRad;
        m.Y = series.Holds() ? (chi + series.ToGeodetic(std::sin(chi), std::cos(chi))) * RadToDeg
                             : std::atan(TanLatitudeOfConformal(std::tan(chi), e)) * RadToDeg;
        model[i] = m;
    }
}

TFlatPoint TAzimuthalProjection::PolarPoint(double z, double sinA, double cosA)
{
    // A radius without a finite value is the centre's: the point falls on the origin.
    double rho = GetRho(std::min(z, std::numbers::pi / 2));
    if (!std::isfinite(rho))
        rho = 0;
    return {rho * sinA + FOriginX, rho * cosA + FOriginY};
}

void TAzimuthalProjection::ProjectOnSphere(int n, const TModelPoint* model, TFlatPoint* flat)
{
    // The pole distance and azimuth without a correction, taken as
    // PolePolarCoordinates takes them, but with the azimuth's sine and
    // cosine straight from its components.
    const double rot = FRotation * DegToRad;
    const double sinRot = std::sin(rot), cosRot = std::cos(rot);
    const double phi0 = FPoleLatitude * DegToRad;
    const double sinPhi0 = std::sin(phi0), cosPhi0 = std::cos(phi0);
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double delta = (model[i].X - FPoleLongitude) * DegToRad;
        const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
        const double sinDelta = std::sin(delta), cosDelta = std::cos(delta);
        const double north = sinPhi * cosPhi0 - cosPhi * sinPhi0 * cosDelta;
        const double east = cosPhi * sinDelta;
        const double c = sinPhi * sinPhi0 + cosPhi * cosPhi0 * cosDelta;
        // rho sin(a + rot) = (rho / sin z) (east cos rot + north sin rot).
        double k = 0;
        if (c >= 0 && GetRhoPerSine(c, k) && std::isfinite(k)) {
            flat[i] = {k * (east * cosRot + north * sinRot) + FOriginX,
                       k * (north * cosRot - east * sinRot) + FOriginY};
            continue;
        }
        const double h = std::sqrt(north * north + east * east); // both within [-1, 1]
        const double z = std::atan2(h, c);
        // At the pole itself the azimuth is 0.
        const double sinA = h > 1e-12 ? east / h : 0;
        const double cosA = h > 1e-12 ? north / h : 1;
        flat[i] = PolarPoint(z, sinA * cosRot + cosA * sinRot, cosA * cosRot - sinA * sinRot);
    }
}

void TAzimuthalProjection::ProjectGeodesic(int n, const TModelPoint* model, TFlatPoint* flat)
{
    // The geodesic distance and azimuth from the pole, as PROJ's and
    // GeographicLib's azimuthal equidistant take them. A point farther than
    // a quarter circle (on the sphere) is first moved along its great circle
    // onto the quarter circle, the boundary of the map.
    const double rot = FRotation * DegToRad;
    const double phi0 = FPoleLatitude * DegToRad;
    const double sinPhi0 = std::sin(phi0), cosPhi0 = std::cos(phi0);
    for (int i = 0; i < n; ++i) {
        double lat = model[i].Y, lon = model[i].X;
        const double phi = lat * DegToRad;
        const double delta = LongitudeDifference(lon, FPoleLongitude) * DegToRad;
        const double c = std::sin(phi) * sinPhi0 + std::cos(phi) * cosPhi0 * std::cos(delta);
        if (c < 0) {
            const double north =
                std::sin(phi) * cosPhi0 - std::cos(phi) * sinPhi0 * std::cos(delta);
            const double east = std::cos(phi) * std::sin(delta);
            const double a = std::atan2(east, north);
            const double sinLat = cosPhi0 * std::cos(a);
            lat = std::asin(std::clamp(sinLat, -1.0, 1.0)) * RadToDeg;
            lon = FPoleLongitude + std::atan2(std::sin(a) * cosPhi0, -sinPhi0 * sinLat) * RadToDeg;
        }
        double s = 0, azimuth = 0;
        if (!SolveGeodesicInverse(A(), B(), FPoleLatitude, FPoleLongitude, lat, lon, s, azimuth)) {
            flat[i] = {FOriginX, FOriginY};
            continue;
        }
        const double rho = GeodesicRho(s);
        flat[i] = {rho * std::sin(azimuth + rot) + FOriginX,
                   rho * std::cos(azimuth + rot) + FOriginY};
    }
}

void TAzimuthalProjection::UnprojectGeodesic(int n, const TFlatPoint* flat, TModelPoint* model)
{
    // The image is GeodesicRho(s) (sin a, cos a) turned by the rotation, s
    // and a the geodesic's length and azimuth at the pole: the geodesic's
    // end is the point. The forward moves a point beyond the quarter
    // circle onto it, so an end beyond it is taken only when its image is
    // the flat point (within 0.1 mm, as the iterative inverse decides).
    const double rot = FRotation * DegToRad;
    const double sinRot = std::sin(rot), cosRot = std::cos(rot);
    const double perMetre = GeodesicRho(1);
    const double phi0 = FPoleLatitude * DegToRad;
    const double sinPhi0 = std::sin(phi0), cosPhi0 = std::cos(phi0);
    const double quarter = 0.99 * B() * std::numbers::pi / 2;
    // The surface normal turns along a geodesic by at most its length over
    // the least radius of curvature, A (1 - e^2) at the equator's meridian:
    // an end nearer than that radius's quarter circle lies on the near
    // side, and only a farther one needs the test below.
    const double nearSide =
        0.99 * A() * (1 - FirstEccentricitySqr(A(), B())) * std::numbers::pi / 2;
    const TGeodesicFromPoint geodesics(A(), B(), FPoleLongitude, FPoleLatitude);
    for (int i = 0; i < n; ++i) {
        if (IsUndefinedValue(flat[i].X) || IsUndefinedValue(flat[i].Y)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const double x = flat[i].X - FOriginX, y = flat[i].Y - FOriginY;
        const double east = x * cosRot - y * sinRot, north = x * sinRot + y * cosRot;
        const double rho = std::sqrt(x * x + y * y);
        const double s = rho / perMetre;
        // The azimuth's sine and cosine are the image's direction itself.
        const double sinAz = rho > 0 ? east / rho : 0, cosAz = rho > 0 ? north / rho : 1;
        double lon = 0, lat = 0;
        if (!geodesics.End(sinAz, cosAz, s, lon, lat)) {
            // The direct problem does not settle at an end on a geographic
            // pole: the iteration answers there.
            model[i] = InvertByIteration(flat[i]);
            continue;
        }
        model[i] = {lon, lat};
        const double phi = lat * DegToRad;
        const double delta = LongitudeDifference(lon, FPoleLongitude) * DegToRad;
        // A geodesic longer than the shortest quarter (the ellipsoid's
        // minor quarter is shorter still) may have run past the boundary
        // and round the globe back to the near side.
        if (s > nearSide &&
            (s > quarter ||
             std::sin(phi) * sinPhi0 + std::cos(phi) * cosPhi0 * std::cos(delta) < 0)) {
            const TFlatPoint image = PointProject(model[i]);
            if (std::hypot(image.X - flat[i].X, image.Y - flat[i].Y) > 1e-4)
                model[i] = UndefinedModelPoint;
        }
    }
}

double TAzimuthalProjection::GetRho(double Z)
{
    return EarthRadius() * Z;
}

bool TAzimuthalProjection::GetSinCosZ(double rho, double& sinZ, double& cosZ)
{
    // The classes derived from Postel's with radii of their own answer for
    // themselves or not at all.
    const TProjectionClass c = ClassType();
    if (c != ProjectionClassOf<TAzimuthalProjection>() &&
        c != ProjectionClassOf<TAzimuthal1Projection>())
        return false;
    const double z = rho / GetRho(1);
    sinZ = std::sin(z);
    cosZ = std::cos(z);
    return std::isfinite(z);
}

void TAzimuthalProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEarthModel();
    double sinZ = 0, cosZ = 1;
    const bool sphere = FSphereUse || FirstEccentricitySqr(A(), B()) == 0;
    // Postel's classes project on the ellipsoid by the geodesic; the others
    // with a GeodesicRho of their own project by formulas of their own.
    const TProjectionClass c = ClassType();
    const bool postel = c == ProjectionClassOf<TAzimuthalProjection>() ||
                        c == ProjectionClassOf<TAzimuthal1Projection>();
    if (!sphere && postel && GeodesicRho(1) > 0 && std::isfinite(GeodesicRho(1))) {
        UnprojectGeodesic(n, flat, model);
        return;
    }
    if (!sphere || !GetSinCosZ(0, sinZ, cosZ)) {
        InvertByIteration(n, flat, model);
        return;
    }
    // The image is rho (sin a, cos a) turned by the rotation, with
    // rho / sin z times the point's east and north components seen from the
    // pole: turned back and scaled, they give the point in the frame of
    // the pole's meridian (as the orthographic class takes it).
    const double edge = GetRho(std::numbers::pi / 2);
    const double rhoMax = std::isfinite(edge) ? edge : 0;
    const TPoleFrame frame(FRotation, FPoleLatitude, FPoleLongitude);
    for (int i = 0; i < n; ++i) {
        const double x = flat[i].X - FOriginX, y = flat[i].Y - FOriginY;
        const double rho = std::sqrt(x * x + y * y);
        // Beyond the boundary circle lies no image; within the iterative
        // inverse's 0.1 mm of it a point is on it.
        if (!(rho <= rhoMax + 1e-4) || !GetSinCosZ(std::min(rho, rhoMax), sinZ, cosZ)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        model[i] = frame.ModelPoint(x, y, rho > 0 ? sinZ / rho : 0, cosZ);
    }
}

} // namespace ovl
