#include "projections/azimuthal/AzimuthalProjections.h"

#include "projections/CheckedMath.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/series/GeodesicFromPoint.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace ovl {

namespace {

constexpr const char* SAzimuthalName = "Без искажений на полюсе";
constexpr const char* SAzimuthalDescription =
    "Равнопромежуточная вдоль вертикалов (меридианов) азимутальная проекция Постеля. Искажения "
    "всех видов отсутствуют в точке полюса.";
constexpr const char* SAzimuthal1Name = "Без искажений на параллели";
constexpr const char* SAzimuthal1Description =
    "Равнопромежуточная вдоль вертикалов (меридианов) азимутальная проекция Постеля. Искажения "
    "отсутствуют вдоль стандартной параллели.";
constexpr const char* SPoleConformalName = "Для полярных областей";
constexpr const char* SPoleConformalDescription =
    "Равноугольная азимутальная проекция для изображения полярных областей. На стандартной "
    "параллели частный масштаб длин равен единице.";
constexpr const char* SOvalName = "Для округлых областей";
constexpr const char* SOvalDescription =
    "Равноугольная азимутальная проекция для изображения территорий с округлыми очертаниями "
    "(кроме полярных областей). В точке пересечений средних меридианов и параллелей частный "
    "масштаб длин равен единице.";
constexpr const char* SEllipsoidConformalName = "Без искажений на параллели";
constexpr const char* SEllipsoidConformalDescription =
    "Равноугольная азимутальная проекция, получаемая с использованием косой полярной "
    "сфероидической системы координат. Кроме того, на стандартной параллели отсутствуют "
    "искажения. Используется для картографирования в средних и крупных масштабах любых "
    "территорий с границами округленных начертаний.";
constexpr const char* SSphereConformalName = "Проекция шара";
constexpr const char* SSphereConformalDescription =
    "Равноугольная азимутальная проекция шара. Является единственной проекцией, в которой "
    "окружности любого конечного радиуса на шаре изображаются на плоскости также окружностями, "
    "но подобными, т.е. в этой проекции нет искажений форм.";
constexpr const char* SAuthalicName = "Равновеликая";
constexpr const char* SAuthalicDescription =
    "Равновеликая азимутальная проекция шара Ламберта. Искажения отсутствуют на полюсе.";
constexpr const char* SAuthalic1Name = "Без искажений на параллели";
constexpr const char* SAuthalic1Description =
    "Равновеликая азимутальная проекция шара Ламберта, в которой отсутствуют искажения на "
    "заданной стандартной параллели.";
constexpr const char* SGnomonicName = "Гномическая";
constexpr const char* SGnomonicDescription =
    "Гномическая проекция (перспективная азимутальная проекция с негативным изображением). Дуги "
    "больших кругов (ортодромии) изображаются прямыми линиями, в связи с чем она применяется при "
    "решении навигационнызх задач.";
constexpr const char* SStereographicName = "Стереографическая";
constexpr const char* SStereographicDescription =
    "Стереографическая проекция (перспективная азимутальная проекция с негативным "
    "изображением). Проекция равноугольная, в ней отсутствуют искажения форм - любая окружность "
    "конечных размеров на сфере изображается в проекции также окружностью. Проекция "
    "используется для графического решения задач сферической астрономии.";
constexpr const char* SOrthographicName = "Ортографическая";
constexpr const char* SOrthographicDescription =
    "Ортографическая проекция (перспективная азимутальная проекция с негативным изображением). "
    "Расстояния между альмункантаратами (параллелями) при удалении от центральной точки быстро "
    "уменьшаются. Косая и поперечная ортографическая проекция хорошо передает эффект "
    "сферичности. Также используется при создании карт небесных тел.";
constexpr const char* SLairName = "Лаира";
constexpr const char* SLairDescription =
    "Проекция Лаира (перспективная азимутальная проекция с негативным изображением). В этой "
    "проекции не сохраняются площади, она не равноугольна, но в ней очертания искажаются "
    "меньше, величины искажения углов и площадей уравновешены. Используется для изображения "
    "северого и южного полушарий.";

constexpr int AzimuthalImageIndex = 1500;
/// sin(pi/4) = cos(pi/4).
constexpr double SqrtHalf = std::numbers::sqrt2 / 2;

/// sin z and cos z of the stereographic radius rho = d tan(z/2) on the
/// sphere of diameter d: with t = tan(z/2), sin z = 2t / (1 + t^2) and
/// cos z = (1 - t^2) / (1 + t^2). False when t is not finite.
bool StereographicSinCosZ(double rho, double d, double& sinZ, double& cosZ)
{
    const double t = rho / d;
    const double q = 1 + t * t;
    sinZ = 2 * t / q;
    cosZ = (1 - t) * (1 + t) / q;
    return std::isfinite(t);
}

} // namespace

double PoleIsometricFactor(double X, double E)
{
    try {
        const double psi = checked::Asin(E * std::sin(X));
        return checked::Div(checked::Tan(X / 2 + std::numbers::pi / 4),
                            checked::Pow(checked::Tan(psi / 2 + std::numbers::pi / 4), E));
    } catch (const EMathError&) {
        return 1;
    }
}

#define OVL_AZIMUTHAL_COMMON(ClassName, Name, Description)                                         \
    OVL_WORLD_PROJECTION_INFO(ClassName, Name, Description, AzimuthalImageIndex)

// ---- Postel

OVL_AZIMUTHAL_COMMON(TAzimuthalProjection, SAzimuthalName, SAzimuthalDescription)

TAzimuthalProjection::TAzimuthalProjection()
{
    FRotationUse = FPoleUse = true;
    FFlatExtentMode = fem256Matrix;
    FRotation = ProjectionRememberedValues().Rotation;
}

namespace {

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

/// The turn of the map and the pole the inverses go back through.
class TPoleFrame {
public:
    /// Rotation, pole latitude and longitude in degrees.
    TPoleFrame(double rotation, double poleLatitude, double poleLongitude)
        : FSinRot(std::sin(rotation * DegToRad)), FCosRot(std::cos(rotation * DegToRad)),
          FSinPhi0(std::sin(poleLatitude * DegToRad)), FCosPhi0(std::cos(poleLatitude * DegToRad)),
          FPoleLongitude(poleLongitude)
    {
    }
    /// The model point of the flat offset (x, y) from the pole image whose
    /// east and north components seen from the pole are (x, y) turned back
    /// and times scale, and whose component towards the pole is up (the
    /// three of a unit vector); longitude in [-180, 180].
    TModelPoint ModelPoint(double x, double y, double scale, double up) const
    {
        const double east = (x * FCosRot - y * FSinRot) * scale;
        const double north = (x * FSinRot + y * FCosRot) * scale;
        // The point in the frame of the pole's meridian: towards the
        // meridian on the equator, east, and towards the north pole.
        const double px = up * FCosPhi0 - north * FSinPhi0;
        const double pz = up * FSinPhi0 + north * FCosPhi0;
        // Unit components: the plain root cannot overflow. A longitude
        // already within the world is kept as remainder would keep it.
        double lon = FPoleLongitude + std::atan2(east, px) * RadToDeg;
        if (!(std::fabs(lon) <= 180))
            lon = std::remainder(lon, 360.0);
        return {lon, std::atan2(pz, std::sqrt(px * px + east * east)) * RadToDeg};
    }

private:
    double FSinRot, FCosRot, FSinPhi0, FCosPhi0, FPoleLongitude;
};

} // namespace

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
    double rho = 0;
    try {
        rho = checked::Finite(GetRho(std::min(z, std::numbers::pi / 2)));
    } catch (const EMathError&) {
        rho = 0;
    }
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
    const double rhoMax =
        checked::Guarded([&] { return checked::Finite(GetRho(std::numbers::pi / 2)); }, 0);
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

// ---- Postel true on the standard parallel

OVL_AZIMUTHAL_COMMON(TAzimuthal1Projection, SAzimuthal1Name, SAzimuthal1Description)

TAzimuthal1Projection::TAzimuthal1Projection()
{
    FStandardParallelUse = true;
}

void TAzimuthal1Projection::UpdateScale()
{
    const double z0 = (90 - FStandardParallel) * DegToRad;
    try {
        Fk = checked::Div(std::sin(z0), z0);
    } catch (const EMathError&) {
        Fk = 1;
    }
}

void TAzimuthal1Projection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    UpdateScale();
    TAzimuthalProjection::Project(n, model, flat);
}

void TAzimuthal1Projection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    UpdateScale();
    TAzimuthalProjection::Unproject(n, flat, model);
}

double TAzimuthal1Projection::GetRho(double Z)
{
    return EarthRadius() * Z * Fk;
}

// ---- conformal polar

OVL_AZIMUTHAL_COMMON(TPoleConformalAzimuthalProjection, SPoleConformalName,
                     SPoleConformalDescription)

TPoleConformalAzimuthalProjection::TPoleConformalAzimuthalProjection()
{
    FPoleUse = FStandardParallelUse = true;
}

void TPoleConformalAzimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    UpdateConstants();
    ProjectConformalSphere(n, model, flat, Fe, Fk);
}

void TPoleConformalAzimuthalProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    UpdateConstants();
    UnprojectConformalSphere(n, flat, model, Fe, Fk);
}

void TPoleConformalAzimuthalProjection::UpdateConstants()
{
    CheckEllipsoid();
    Fe = FirstEccentricity(A(), B());
    // The stereographic projection of the conformal sphere (conformal
    // latitudes chi, tan(pi/4 + chi/2) = U): about a pole at +-90 degrees
    // rho = Fk / U(lat), PROJ's polar stereographic. Fk keeps the standard
    // parallel at its true length: r(lat0) U(lat0), written as
    // N (1 + sin lat0) ((1 - e sin lat0) / (1 + e sin lat0))^(e/2) so that it
    // holds up to a standard parallel at the pole. Seen from a southern pole
    // the latitudes turn their sign.
    const double parallel = FPoleLatitude < 0 ? -FStandardParallel : FStandardParallel;
    const double sp = std::sin(parallel * DegToRad);
    Fk = PrimeVerticalRadius(A(), B(), FStandardParallel) * (1 + sp) *
         std::pow((1 - Fe * sp) / (1 + Fe * sp), Fe / 2);
}

double TPoleConformalAzimuthalProjection::GetRho(double Z)
{
    return checked::Div(Fk, PoleIsometricFactor(std::numbers::pi / 2 - Z, Fe));
}

// ---- conformal for round territories

OVL_AZIMUTHAL_COMMON(TOvalConformalAzimuthalProjection, SOvalName, SOvalDescription)

TOvalConformalAzimuthalProjection::TOvalConformalAzimuthalProjection()
{
    FStandardParallelUse = FCentralMeridianUse = true;
}

void TOvalConformalAzimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double lat0 = std::clamp(FStandardParallel, -89.999, 89.999);
    const double phiS0 = 2 * std::atan(std::sin(lat0 * DegToRad));
    double kk = 1;
    try {
        kk = checked::Div(checked::Tan(phiS0 / 2 + std::numbers::pi / 4),
                          checked::Finite(IsometricLatitudeFactor(A(), B(), lat0)));
    } catch (const EMathError&) {
        kk = 1;
    }
    double secant = 1;
    try {
        secant = 1 + checked::Div(1, std::cos(phiS0));
    } catch (const EMathError&) {
        secant = 1;
    }
    const double m = ParallelRadius(A(), B(), lat0) * secant;
    for (int i = 0; i < n; ++i) {
        double phiS = -std::numbers::pi / 2;
        try {
            phiS = 2 *
                   (std::atan(checked::Finite(kk * IsometricLatitudeFactor(A(), B(), model[i].Y))) -
                    std::numbers::pi / 4);
        } catch (const EMathError&) {
            phiS = -std::numbers::pi / 2;
        }
        const double l = LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        const double d = 1 + std::cos(phiS) * std::cos(l);
        const double rho = std::fabs(d) <= 1e-12 ? m : m / d;
        flat[i] = {rho * std::cos(phiS) * std::sin(l) + FOriginX, rho * std::sin(phiS) + FOriginY};
    }
}

// ---- conformal in spheroidal polar coordinates

OVL_AZIMUTHAL_COMMON(TEllipsoidConformalAzimuthalProjection, SEllipsoidConformalName,
                     SEllipsoidConformalDescription)

TEllipsoidConformalAzimuthalProjection::TEllipsoidConformalAzimuthalProjection()
{
    FStandardParallelUse = true;
}

void TEllipsoidConformalAzimuthalProjection::Project(int n, const TModelPoint* model,
                                                     TFlatPoint* flat)
{
    CheckEllipsoid();
    // The stereographic projection of the conformal sphere about the pole's
    // conformal image (PROJ's stere on the ellipsoid, its polar
    // stereographic about a pole at +-90): rho = FConst tan(z/2), z the
    // distance on the conformal sphere. The corrected spherical distance
    // used before was no conformal map (3.8" of angular distortion, 38 m
    // from PROJ's polar stereographic). FConst is 2 k0 Rc, Rc = a m1 /
    // cos chi1 the radius of the conformal sphere at the pole, and k0 makes
    // the scale 1 where the standard parallel's polar distance
    // z0 = 90 - |lat0| reaches from the pole towards the equator; about a
    // pole at +-90 that is the whole standard parallel.
    const double e = FirstEccentricity(A(), B());
    FConst = ConformalSphereConstant(e);
    ProjectConformalSphere(n, model, flat, e, FConst);
}

void TEllipsoidConformalAzimuthalProjection::Unproject(int n, const TFlatPoint* flat,
                                                       TModelPoint* model)
{
    CheckEllipsoid();
    const double e = FirstEccentricity(A(), B());
    FConst = ConformalSphereConstant(e);
    UnprojectConformalSphere(n, flat, model, e, FConst);
}

double TEllipsoidConformalAzimuthalProjection::ConformalSphereConstant(double e) const
{
    const double a = A();
    const auto conformal = [e](double lat) {
        return std::atan(std::sinh(IsometricLatitude(e, lat * DegToRad)));
    };
    // m = cos lat / sqrt(1 - e^2 sin^2 lat), the parallel's radius over a.
    const auto parallel = [e](double lat) {
        const double s = std::sin(lat * DegToRad);
        return std::cos(lat * DegToRad) / std::sqrt(1 - e * e * s * s);
    };
    const double pole = std::clamp(FPoleLatitude, -90.0, 90.0);
    const double chi1 = conformal(pole);
    // At a pole m1 / cos chi1 is 0 / 0; its limit there.
    const double radius = std::fabs(pole) > 90 - 1e-7
                              ? a / std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e))
                              : a * parallel(pole) / std::cos(chi1);
    const double z0 = 90 - std::min(std::fabs(FStandardParallel), 90.0);
    const double lat = pole >= 0 ? pole - z0 : pole + z0;
    const double chi = conformal(lat);
    // Scale with k0 = 1 at (lat, central longitude): 2 Rc cos chi /
    // (a m (1 + cos(chi1 - chi))).
    // Scale 1 at the pole itself, where that is 0 / 0.
    const double scale =
        std::fabs(lat) > 90 - 1e-7
            ? 1
            : 2 * radius * std::cos(chi) / (a * parallel(lat) * (1 + std::cos(chi1 - chi)));
    return checked::Guarded([&] { return checked::Finite(2 * radius / scale); }, 2 * radius);
}

double TEllipsoidConformalAzimuthalProjection::GetRho(double Z)
{
    return FConst * checked::Tan(Z / 2);
}

// ---- the sphere's classes

OVL_AZIMUTHAL_COMMON(TSphereConformalAzimuthalProjection, SSphereConformalName,
                     SSphereConformalDescription)

TSphereConformalAzimuthalProjection::TSphereConformalAzimuthalProjection()
{
    FSphereUse = true;
}

double TSphereConformalAzimuthalProjection::GetRho(double Z)
{
    return 2 * R() * checked::Tan(Z / 2);
}

bool TSphereConformalAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // 2R tan(z/2) = 2R sin z / (1 + cos z).
    k = 2 * R() / (1 + cosZ);
    return true;
}

bool TSphereConformalAzimuthalProjection::GetSinCosZ(double rho, double& sinZ, double& cosZ)
{
    return StereographicSinCosZ(rho, 2 * R(), sinZ, cosZ);
}

OVL_AZIMUTHAL_COMMON(TAuthalicAzimuthalProjection, SAuthalicName, SAuthalicDescription)

TAuthalicAzimuthalProjection::TAuthalicAzimuthalProjection()
{
    FSphereUse = true;
}

double TAuthalicAzimuthalProjection::GetRho(double Z)
{
    return 2 * Fk * R() * std::sin(Z / 2);
}

bool TAuthalicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // 2 Fk R sin(z/2) = Fk R sin z / cos(z/2).
    k = Fk * R() * std::sqrt(2 / (1 + cosZ));
    return true;
}

bool TAuthalicAzimuthalProjection::GetSinCosZ(double rho, double& sinZ, double& cosZ)
{
    // s = sin(z/2): cos z = 1 - 2 s^2, sin z = 2 s cos(z/2).
    const double s = rho / (2 * Fk * R());
    cosZ = 1 - 2 * s * s;
    sinZ = 2 * s * std::sqrt(std::max(0.0, (1 - s) * (1 + s)));
    return std::isfinite(s);
}

OVL_AZIMUTHAL_COMMON(TAuthalic1AzimuthalProjection, SAuthalic1Name, SAuthalic1Description)

TAuthalic1AzimuthalProjection::TAuthalic1AzimuthalProjection()
{
    FStandardParallelUse = true;
}

void TAuthalic1AzimuthalProjection::UpdateScale()
{
    Fk = std::max(std::cos((90 - FStandardParallel) / 2 * DegToRad), 1e-5);
}

void TAuthalic1AzimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    UpdateScale();
    TAuthalicAzimuthalProjection::Project(n, model, flat);
}

void TAuthalic1AzimuthalProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    UpdateScale();
    TAuthalicAzimuthalProjection::Unproject(n, flat, model);
}

OVL_AZIMUTHAL_COMMON(TGnomonicAzimuthalProjection, SGnomonicName, SGnomonicDescription)

TGnomonicAzimuthalProjection::TGnomonicAzimuthalProjection()
{
    FSphereUse = true;
}

double TGnomonicAzimuthalProjection::GetRho(double Z)
{
    return R() * checked::Tan(std::min(Z, std::numbers::pi / 4));
}

bool TGnomonicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    // R tan z = R sin z / cos z, before the limit at 45 degrees.
    if (cosZ < SqrtHalf)
        return false;
    k = R() / cosZ;
    return true;
}

bool TGnomonicAzimuthalProjection::GetSinCosZ(double rho, double& sinZ, double& cosZ)
{
    // t = tan z: cos z = 1 / sqrt(1 + t^2).
    const double t = rho / R();
    cosZ = 1 / std::sqrt(1 + t * t);
    sinZ = t * cosZ;
    return std::isfinite(t);
}

OVL_AZIMUTHAL_COMMON(TStereographicAzimuthalProjection, SStereographicName,
                     SStereographicDescription)

TStereographicAzimuthalProjection::TStereographicAzimuthalProjection()
{
    FSphereUse = true;
}

double TStereographicAzimuthalProjection::GetRho(double Z)
{
    return 2 * R() * checked::Tan(Z / 2);
}

bool TStereographicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    k = 2 * R() / (1 + cosZ);
    return true;
}

bool TStereographicAzimuthalProjection::GetSinCosZ(double rho, double& sinZ, double& cosZ)
{
    return StereographicSinCosZ(rho, 2 * R(), sinZ, cosZ);
}

OVL_AZIMUTHAL_COMMON(TOrthographicAzimuthalProjection, SOrthographicName, SOrthographicDescription)

TOrthographicAzimuthalProjection::TOrthographicAzimuthalProjection()
{
    FSphereUse = true;
}

double TOrthographicAzimuthalProjection::GetRho(double Z)
{
    return R() * std::sin(Z);
}

bool TOrthographicAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    k = R();
    return true;
}

void TOrthographicAzimuthalProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    // The image is R times the point's east and north components seen from
    // the pole; the third, R cos z, follows from the radius. On the rim the
    // radius changes with the square of the distance to it: cos z comes
    // from (R - rho)(R + rho), whose difference is exact, and the latitude
    // and longitude from atan2 of the components, never from asin or acos.
    CheckSphere();
    const double r = R();
    const double rim = r * (1 + 4 * std::numeric_limits<double>::epsilon());
    const TPoleFrame frame(FRotation, FPoleLatitude, FPoleLongitude);
    for (int i = 0; i < n; ++i) {
        const double x = flat[i].X - FOriginX, y = flat[i].Y - FOriginY;
        // An undefined point overflows to infinity, which is off the disc.
        const double rho = std::sqrt(x * x + y * y);
        if (!(rho <= rim)) {
            // Off the disc (or undefined): the iterative inverse tells one
            // within its tolerance from one farther off.
            model[i] = std::isnan(rho) ? UndefinedModelPoint : InvertByIteration(flat[i]);
            continue;
        }
        const double up = std::sqrt(std::max(0.0, (r - rho) * (r + rho))) / r;
        model[i] = frame.ModelPoint(x, y, 1 / r, up);
    }
}

OVL_AZIMUTHAL_COMMON(TLairAzimuthalProjection, SLairName, SLairDescription)

TLairAzimuthalProjection::TLairAzimuthalProjection()
{
    FSphereUse = true;
}

double TLairAzimuthalProjection::GetRho(double Z)
{
    try {
        return checked::Div(R() * std::sin(Z), std::cos(Z) + 1 + std::sin(std::numbers::pi / 4));
    } catch (const EMathError&) {
        return R();
    }
}

bool TLairAzimuthalProjection::GetRhoPerSine(double cosZ, double& k)
{
    k = R() / (cosZ + 1 + SqrtHalf);
    return true;
}

#undef OVL_AZIMUTHAL_COMMON

} // namespace ovl
