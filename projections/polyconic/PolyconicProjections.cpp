#include "projections/polyconic/PolyconicProjections.h"

#include "projections/CheckedMath.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SPolyconicBonnName = "Бонна";
constexpr const char* SPolyconicBonnDescription = "Равновеликая псевдоконическая проекция Бонна.";
constexpr const char* SPolyconicHeartName = "Штаба-Вернера";
constexpr const char* SPolyconicHeartDescription =
    "Псевдоконическая проекция Штаба-Вернера (серцевидная). Отсутствуют искажения на среднем "
    "меридиане и северном полюсе. При удалении от них искажения сильно возрастают, достигая "
    "наибольших значений на параллели, близкой к южному полярному кругу.";
constexpr const char* SPolyconicLagrangeName = "Лагранжа";
constexpr const char* SPolyconicLagrangeDescription =
    "Равноугольная поликоническая проекция Лагранжа, в которой параллели и меридианы являются "
    "окружностями. Проекция имеет два свободных параметры. Параметр K[1] определяет частный "
    "масштаб длин в центральной точке (обычно =1). Второй параметр K[2] влияет на форму изоколы: "
    "<1 - овалы, вытянутые вболь параллелей, >1 - овалы вытянутые вдоль меридианов, =1 - "
    "окружностями (получается стереографическая проекция), =0 - параллельные линии (получается "
    "цилиндрическая проекция).";
constexpr const char* SPolyconicSimpleName = "Простая";
constexpr const char* SPolyconicSimpleDescription =
    "Простая поликоническая проекция (поликоническая проекция \"в узком смысле\"), сохраняющая "
    "длины вдоль среднего меридиана.";
constexpr const char* SPolyconicModifiedName = "Видоизмененная простая";
constexpr const char* SPolyconicModifiedDescription =
    "Видоизмененная простая поликоническая проекция (поликоническая проекция \"в узком "
    "смысле\").";
constexpr const char* SPolyconicAuthalicName = "Равновеликая";
constexpr const char* SPolyconicAuthalicDescription = "Равновеликая поликоническая проекция.";
constexpr const char* SPolyconicOrthogonalName = "Ортогональная";
constexpr const char* SPolyconicOrthogonalDescription = "Ортогональная поликоническая проекция.";
constexpr const char* SPolyconicVihelName = "Вихеля";
constexpr const char* SPolyconicVihelDescription = "Псевдоазимутальная проекция Вихеля.";
constexpr const char* SPolyconicGinzburgName = "Гинзбурга";
constexpr const char* SPolyconicGinzburgDescription = "Псевдоазимутальная проекция Гинзбурга.";
constexpr const char* SPolyconicGinzburg1Name = "Гинзбурга (выпуклая)";
constexpr const char* SPolyconicGinzburg1Description =
    "Псевдоазимутальная проекция Гинзбурга с эффектом выпуклости (сферичности).";

constexpr int ImageIndex = 1500;
/// A value of at most this magnitude counts as zero.
constexpr double Zero = 1e-12;
/// How far beyond the cut opposite the central meridian, degrees, a closed
/// inverse's longitude may come from the rounding of a point on the cut.
constexpr double OffCutLongitude = 1e-9;

using checked::Guarded;

/// A latitude limited to +-89.999 and kept at least guard away from 0
/// (0 goes north).
double GuardLatitude(double lat, double guard)
{
    lat = std::clamp(lat, -89.999, 89.999);
    if (std::fabs(lat) < guard)
        return lat >= 0 ? guard : -guard;
    return lat;
}

/// Prime vertical radius from sin phi, metres.
double PrimeVertical(double a, double e2, double sinPhi)
{
    return a / std::sqrt(1 - e2 * sinPhi * sinPhi);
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

// ---- Bonne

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
    return Guarded(
        [&] {
            return checked::Finite(MeridianArcLength(a, b, lat0) +
                                   PrimeVerticalRadius(a, b, lat0) *
                                       checked::Div(1, checked::Tan(lat0 * DegToRad)));
        },
        0);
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

// ---- Stab-Werner

OVL_WORLD_PROJECTION_INFO(THeartPseudoconicProjection, SPolyconicHeartName,
                          SPolyconicHeartDescription, ImageIndex)

THeartPseudoconicProjection::THeartPseudoconicProjection()
{
    FSphereUse = true;
    FCentralMeridianUse = true;
    FFlatExtentMode = fem256Matrix;
}

void THeartPseudoconicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double z = std::numbers::pi / 2 - phi;
        const double rho = r * z;
        const double delta =
            std::fabs(z) <= Zero
                ? 0
                : std::cos(phi) * LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad / z;
        flat[i] = {rho * std::sin(delta) + FOriginX, -rho * std::cos(delta) + FOriginY};
    }
}

void THeartPseudoconicProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        // The radius about the north pole's image is the arc to the pole,
        // rho = R z; the angle of the radius is delta = cos(phi) l / z.
        const double east = flat[i].X - FOriginX, south = FOriginY - flat[i].Y;
        const double rho = std::hypot(east, south);
        // Beyond the south pole there is no map; within 0.1 mm a point is on it.
        if (!(rho <= r * std::numbers::pi + 1e-4)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const double z = std::min(rho / r, std::numbers::pi);
        // The parallel's radius R cos phi = R sin z; at a pole (within a
        // micrometre, where the arc along the parallel is rounding) any
        // longitude.
        const double parallel = r * std::sin(z);
        const double dlon =
            parallel <= 1e-6 ? 0 : rho * std::atan2(east, south) / parallel * RadToDeg;
        // By the south pole the parallel's radius keeps few digits (z lies
        // next to pi): past the cut by no more than 0.1 mm along the
        // parallel a point lies on the cut.
        const double pastCut = (std::fabs(dlon) - 180) * DegToRad * parallel;
        if (!(std::fabs(dlon) <= 180 + OffCutLongitude || pastCut <= 1e-4)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        model[i] = {LongitudeFromCentral(FCentralMeridian, dlon), 90 - z * RadToDeg};
    }
}

// ---- Lagrange

OVL_WORLD_PROJECTION_INFO(TLagrangePolyconicProjection, SPolyconicLagrangeName,
                          SPolyconicLagrangeDescription, ImageIndex)

TLagrangePolyconicProjection::TLagrangePolyconicProjection()
{
    FStandardParallelUse = true;
    FCentralMeridianUse = true;
    FKsUse = true;
    FFlatExtentMode = fem256Matrix;
}

namespace {

/// Lagrange's constants of one set of parameters: the conformal sphere's
/// latitude phiS follows from tan(pi/4 + phiS/2) = C U(phi)^Alpha, and the
/// map is the stereographic one of that sphere about (phiS 0, l 0), of
/// diameter M (signed: negative where the centre's phiS0 lies beyond a pole
/// of the sphere, with C negative too).
struct TLagrangeShape {
    double Alpha;
    double C;
    double M;
};

TLagrangeShape LagrangeShape(double a, double b, double standardParallel, double k1, double k2)
{
    const double lat0 = std::clamp(standardParallel, -89.999, 89.999);
    const double k = std::max(k1, 1e-10);
    const double alpha = std::max(k2, 0.0001);
    const double phiS0 = 2 * std::atan(std::sin(lat0 * DegToRad) / alpha);
    const double c = Guarded(
        [&] {
            return checked::Pow(IsometricLatitudeFactor(a, b, lat0), -alpha) *
                   checked::Tan(phiS0 / 2 + std::numbers::pi / 4);
        },
        1);
    const double m =
        ParallelRadius(a, b, lat0) * k *
        Guarded([&] { return checked::Div(1 + checked::Div(1, std::cos(phiS0)), alpha); }, 1);
    return {alpha, c, m};
}

} // namespace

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
        const double rho = Guarded([&] { return checked::Div(m, 1 + cosPhiS * std::cos(l)); }, m);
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

// ---- simple polyconic

namespace {

/// Degrees by which a longitude difference computed for a point of the
/// antimeridian may pass 180 by rounding alone.
constexpr double AntimeridianSlack = 1e-9;
/// Metres within which a point found from another start must map back: a
/// root on another parallel's circle misses by kilometres, while where the
/// circles crowd by the antimeridian the settled latitude of the right one
/// may still be a few micrometres off.
constexpr double FlatMatch = 1e-4;

} // namespace

OVL_WORLD_PROJECTION_INFO(TSimplePolyconicProjection, SPolyconicSimpleName,
                          SPolyconicSimpleDescription, ImageIndex)

TSimplePolyconicProjection::TSimplePolyconicProjection()
{
    FCentralMeridianUse = true;
    FFlatExtentMode = fem256Matrix;
}

void TSimplePolyconicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double a = A(), b = B();
    const double e2 = FirstEccentricitySqr(a, b);
    const TMeridianArc arc(a, b);
    for (int i = 0; i < n; ++i) {
        const double phi = std::clamp(model[i].Y, -90.0, 90.0) * DegToRad;
        const double s = std::sin(phi), c = std::cos(phi);
        const double l = LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        const double delta = s * l;
        // N cot(phi) (sin delta, 1 - cos delta) written without dividing by
        // sin phi: N cos(phi) l (sinc delta, sin(phi) l / 2 sinc^2(delta/2)),
        // which holds on the equator itself.
        const double half = std::sin(delta / 2);
        double sincDelta = 1, sincHalf = 1;
        if (delta != 0) {
            sincDelta = std::sin(delta) / delta;
            sincHalf = half / (delta / 2);
        }
        const double nc = PrimeVertical(a, e2, s) * c * l;
        flat[i] = {nc * sincDelta + FOriginX,
                   nc * s * l / 2 * sincHalf * sincHalf + arc.Length(phi, s, c) + FOriginY};
    }
}

void TSimplePolyconicProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEllipsoid();
    const double a = A(), b = B();
    const double e2 = FirstEccentricitySqr(a, b);
    const TMeridianArc arc(a, b);
    constexpr double quarter = std::numbers::pi / 2;
    constexpr int stepLimit = 20;
    for (int i = 0; i < n; ++i) {
        const double x = flat[i].X - FOriginX, y = flat[i].Y - FOriginY;
        if (x == 0 && std::fabs(y) <= arc.Length(quarter, 1, 0)) {
            // The central meridian is the meridian arc.
            model[i] = {WrappedLongitude(FCentralMeridian), arc.Latitude(y) * RadToDeg};
            continue;
        }
        // The parallel phi is the circle of radius N cot(phi) about
        // (0, M + N cot(phi)): with d = y - M, the point lies on it where
        // g = (x^2 + d^2) tan(phi) - 2 d N = 0, which holds on the equator
        // as well. Newton steps from Start; false when they do not settle
        // on the map. On success phi is the latitude and dlon the longitude
        // from the central meridian (radians and degrees), the latter up to
        // AntimeridianSlack beyond 180 degrees.
        auto solve = [&](double start, double& phi, double& dlon) {
            phi = std::clamp(start, -quarter + 1e-6, quarter - 1e-6);
            bool settled = false;
            for (int step = 0; step < stepLimit && !settled; ++step) {
                const double s = std::sin(phi), c = std::cos(phi);
                const double w = 1 - e2 * s * s;
                const double bigN = a / std::sqrt(w);
                const double radius = bigN * (1 - e2) / w; // M' = dM/dphi
                const double dN = bigN * e2 * s * c / w;
                const double d = y - arc.Length(phi, s, c);
                const double t = s / c;
                const double q = x * x + d * d;
                const double g = q * t - 2 * d * bigN;
                const double slope =
                    q / (c * c) - 2 * d * radius * t + 2 * radius * bigN - 2 * d * dN;
                const double dphi = g / slope;
                if (!std::isfinite(dphi))
                    return false;
                phi -= dphi;
                if (!(std::fabs(phi) < quarter))
                    return false;
                settled = std::fabs(dphi) < 1e-10;
            }
            if (!settled)
                return false;
            // One more look at the settled latitude for the longitude:
            // N cos(phi) (sin E, cos E) = (x sin(phi), N cos(phi) - d sin(phi))
            // with E = l sin(phi).
            const double s = std::sin(phi), c = std::cos(phi);
            const double bigN = a / std::sqrt(1 - e2 * s * s);
            const double d = y - arc.Length(phi, s, c);
            const double e = std::atan2(x * s, bigN * c - d * s);
            const double l = s != 0 ? e / s : x / bigN;
            dlon = l * RadToDeg;
            // The antimeridian itself comes back a few ulps beyond 180
            // degrees.
            return std::fabs(dlon) <= 180 + AntimeridianSlack;
        };
        auto point = [&](double phi, double dlon) {
            return TModelPoint{
                LongitudeFromCentral(FCentralMeridian, std::clamp(dlon, -180.0, 180.0)),
                phi * RadToDeg};
        };
        double phi = 0, dlon = 0;
        if (solve(arc.FootpointLatitude(y), phi, dlon)) {
            model[i] = point(phi, dlon);
            continue;
        }
        // Far out by the antimeridian, beyond the length of the meridian,
        // the footpoint latitude is no start: the steps leave the map. Other
        // starts may settle on another parallel's circle, so an answer from
        // them must map back onto the point: within FlatMatch of it, and of
        // the way along its parallel (a true length) by which the answer was
        // brought back onto the antimeridian. The antimeridian has two
        // images, mirrors across the central meridian, and the longitude
        // half way round may project onto either.
        bool found = false;
        for (double start = -85; start <= 85 && !found; start += 10) {
            if (!solve(start * DegToRad, phi, dlon))
                continue;
            const TModelPoint candidate = point(phi, dlon);
            TFlatPoint again;
            Project(1, &candidate, &again);
            const double beyond = std::fabs(dlon) - std::min(std::fabs(dlon), 180.0);
            const double s = std::sin(phi);
            const double along = beyond * DegToRad * a / std::sqrt(1 - e2 * s * s) * std::cos(phi);
            double miss = std::hypot(again.X - flat[i].X, again.Y - flat[i].Y);
            if (std::fabs(dlon) >= 180)
                miss = std::min(
                    miss, std::hypot(2 * FOriginX - again.X - flat[i].X, again.Y - flat[i].Y));
            found = miss <= FlatMatch + along;
            if (found)
                model[i] = candidate;
        }
        if (found)
            continue;
        model[i] = InvertByIteration(flat[i]);
    }
}

// ---- modified simple polyconic

OVL_WORLD_PROJECTION_INFO(TModifiedPolyconicProjection, SPolyconicModifiedName,
                          SPolyconicModifiedDescription, ImageIndex)

TModifiedPolyconicProjection::TModifiedPolyconicProjection()
{
    FCentralMeridianUse = true;
    FStandardParallelsUse = true;
    FScaleFactorUse = true;
    FFlatExtentMode = fem256Matrix;
}

void TModifiedPolyconicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double a = A(), b = B();
    const double kk = std::max(FScaleFactor, 1e-10);
    const double r1 = ParallelRadius(a, b, FStandardParallel1);
    const double r2 = ParallelRadius(a, b, FStandardParallel2);
    const double m1 = MeridianArcLength(a, b, FStandardParallel1);
    const double m2 = MeridianArcLength(a, b, FStandardParallel2);
    const double f1 = FStandardParallel1 * DegToRad, f2 = FStandardParallel2 * DegToRad;
    const double span = FStandardParallel2 - FStandardParallel1;
    const double spanInverse = span != 0 ? 1 / span : 0;
    for (int i = 0; i < n; ++i) {
        const double l = LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        // The share of the way from the first to the second parallel (the
        // latitude difference over the sheet's 4 degrees on the international
        // map, where the meridian keeps its length).
        const double d = (model[i].Y - FStandardParallel1) * spanInverse;
        const double l2 = l * l / 2, l3 = l * l * l / 6;
        const double c = std::cos(model[i].Y * DegToRad);
        const double x =
            l * r1 - f1 * f1 * l3 * r1 + ((r2 - r1) * l - (f2 * f2 * r2 - f1 * f1 * r1) * l3) * d;
        const double y =
            kk * (l2 * r1 * f1 +
                  ((m2 - m1) - c * c * (m2 - m1) * 0.0006092 + (f2 * r2 - f1 * r1) * l2) * d);
        flat[i] = {x + FOriginX, y + FOriginY};
    }
}

// ---- equal-area polyconic

OVL_WORLD_PROJECTION_INFO(TAuthalicPolyconicProjection, SPolyconicAuthalicName,
                          SPolyconicAuthalicDescription, ImageIndex)

TAuthalicPolyconicProjection::TAuthalicPolyconicProjection()
{
    FCentralMeridianUse = true;
    FFlatExtentMode = fem256Matrix;
}

namespace {

/// sin t / t, 1 at 0.
double Sinc(double t)
{
    return t != 0 ? std::sin(t) / t : 1;
}

} // namespace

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

// ---- orthogonal polyconic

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

// ---- Wiechel

OVL_WORLD_PROJECTION_INFO(TVihelPseudoazimuthalProjection, SPolyconicVihelName,
                          SPolyconicVihelDescription, ImageIndex)

TVihelPseudoazimuthalProjection::TVihelPseudoazimuthalProjection()
{
    FSphereUse = true;
    FFlatExtentMode = fem256Matrix;
}

void TVihelPseudoazimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double lambda = model[i].X * DegToRad, phi = model[i].Y * DegToRad;
        const double sl = std::sin(lambda), cl = std::cos(lambda);
        const double sp = std::sin(phi), cp = std::cos(phi);
        // The published form (x and y the other way round would mirror it).
        flat[i] = {r * (sl * cp - (1 - sp) * cl) + FOriginX,
                   r * (-cl * cp - (1 - sp) * sl) + FOriginY};
    }
}

void TVihelPseudoazimuthalProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    // With the colatitude z the map is rho = 2R sin(z/2) at the angle
    // lambda - z/2: the south pole is the rim rho = 2R, where rho changes
    // with the square of the distance to the pole. Half the colatitude is
    // taken by atan2 of 2R cos(z/2) = sqrt((2R - rho)(2R + rho)), whose
    // difference is exact, rather than by asin of a value near 1.
    CheckSphere();
    const double diameter = 2 * R();
    const double rim = diameter * (1 + 4 * std::numeric_limits<double>::epsilon());
    for (int i = 0; i < n; ++i) {
        const double x = flat[i].X - FOriginX, y = flat[i].Y - FOriginY;
        const double rho = std::hypot(x, y);
        if (!(rho <= rim)) {
            // Off the disc (or undefined): the iterative inverse tells one
            // within its tolerance from one farther off.
            model[i] = std::isnan(rho) ? UndefinedModelPoint : InvertByIteration(flat[i]);
            continue;
        }
        const double halfZ =
            std::atan2(rho, std::sqrt(std::max(0.0, (diameter - rho) * (diameter + rho))));
        const double lambda = std::atan2(x, -y) + halfZ;
        model[i] = {std::remainder(lambda * RadToDeg, 360.0),
                    (std::numbers::pi / 2 - 2 * halfZ) * RadToDeg};
    }
}

// ---- Ginzburg's pseudoazimuthal

OVL_WORLD_PROJECTION_INFO(TGinzburgPseudoazimuthalProjection, SPolyconicGinzburgName,
                          SPolyconicGinzburgDescription, ImageIndex)

TGinzburgPseudoazimuthalProjection::TGinzburgPseudoazimuthalProjection()
{
    FSphereUse = true;
    FPoleUse = true;
    FFlatExtentMode = fem256Matrix;
}

void TGinzburgPseudoazimuthalProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    // A projection of the sphere: the ellipsoid's axes, hidden and perhaps
    // left behind by an earlier edit, must not bend its great circles.
    const double order = FSpherical ? 2 : 3;
    const double r = R();
    for (int i = 0; i < n; ++i) {
        double z = 0, azimuth = 0;
        PolePolarCoordinates(z, azimuth, model[i].X, model[i].Y, FPoleLongitude, FPoleLatitude, 0);
        const double rho = order * r * std::sin(z / order);
        flat[i] = {rho * std::sin(azimuth) + FOriginX, rho * std::cos(azimuth) + FOriginY};
    }
}

OVL_WORLD_PROJECTION_INFO(TGinzburg1PseudoazimuthalProjection, SPolyconicGinzburg1Name,
                          SPolyconicGinzburg1Description, ImageIndex)

TGinzburg1PseudoazimuthalProjection::TGinzburg1PseudoazimuthalProjection()
{
    FSpherical = true;
}

} // namespace ovl
