#include "projections/cylinder/TransverseCylinderProjections.h"

#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace ovl {

namespace {

constexpr int TransverseImage = 1497;
constexpr const char* STransverseCassiniName = "Кассини-Зольднера";
constexpr const char* STransverseCassiniDescription =
    "Поперечно-цилиндрическая проекция Кассини-Зольднера.";
constexpr const char* STransverseGaussLambertName = "Гаусса-Ламберта";
constexpr const char* STransverseGaussLambertDescription =
    "Поперечно-цилиндрическая проекция Гаусса-Ламберта. Применяется для составления карт в "
    "долготах до 90° и не полярных широтах.";
constexpr const char* STransverseGaussKrugerName = "Гаусса-Крюгера";
constexpr const char* STransverseGaussKrugerDescription =
    "Проекция Гаусса-Крюгера. Применяется для составления топографических карт масштаба 1:1 000 "
    "000. Наиболее точные результаты получаются при работе в диапазоне ±3° от осевого меридиана.";
constexpr const char* STransverseWideGaussKrugerName = "Гаусса-Крюгера для широкой полосы";
constexpr const char* STransverseWideGaussKrugerDescription =
    "Проекция применяется для составления топографических карт масштаба 1:1 000 000, позволяет "
    "использовать любую разность долгот.";
constexpr const char* STransverseUTMName = "UTM (Гаусса-Боага)";
constexpr const char* STransverseUTMDescription =
    "Является универсальной поперечно-цилиндрической проекцией Меркатора. Известна также как "
    "проекция Гаусса-Боага. Применяется для составления топографических карт в США.";

/// Longitude difference from the central meridian in radians, brought into
/// [-pi, pi] first and then limited to [-limit, limit].
double MeridianDifference(double lon, double centralMeridian, double limit)
{
    return std::clamp(LongitudeDifference(lon, centralMeridian) * DegToRad, -limit, limit);
}

/// Krueger's series of the transverse Mercator projection in the third
/// flattening n to n^6 (as PROJ's and GeographicLib's exact transverse
/// Mercator take it): within a few nanometres of the exact projection out
/// to 45 degrees from the central meridian on the Earth's ellipsoids. The
/// conformal latitude goes both ways by its own series in n to n^6 (within
/// the rounding on the Earth's ellipsoids), and every sine and hyperbolic
/// function of a double angle comes from the single ones: a point costs
/// five transcendental calls each way.
class TKruegerSeries {
public:
    TKruegerSeries(double a, double b) : FConformal(std::sqrt(1 - (b / a) * (b / a)))
    {
        const double n = (a - b) / (a + b);
        const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
        FRectifying = a / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
        FAlpha[0] =
            n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288 + 7891 * n6 / 37800;
        FAlpha[1] =
            13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630 - 1983433 * n6 / 1935360;
        FAlpha[2] = 61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880 + 167603 * n6 / 181440;
        FAlpha[3] = 49561 * n4 / 161280 - 179 * n5 / 168 + 6601661 * n6 / 7257600;
        FAlpha[4] = 34729 * n5 / 80640 - 3418889 * n6 / 1995840;
        FAlpha[5] = 212378941 * n6 / 319334400;
        FBeta[0] =
            n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360 - 81 * n5 / 512 + 96199 * n6 / 604800;
        FBeta[1] = n2 / 48 + n3 / 15 - 437 * n4 / 1440 + 46 * n5 / 105 - 1118711 * n6 / 3870720;
        FBeta[2] = 17 * n3 / 480 - 37 * n4 / 840 - 209 * n5 / 4480 + 5569 * n6 / 90720;
        FBeta[3] = 4397 * n4 / 161280 - 11 * n5 / 504 - 830251 * n6 / 7257600;
        FBeta[4] = 4583 * n5 / 161280 - 108847 * n6 / 3991680;
        FBeta[5] = 20648693 * n6 / 638668800;
    }

    /// Easting and northing (scale 1 on the central meridian) of the
    /// latitude phi at l from the central meridian, radians.
    TFlatPoint Point(double phi, double l) const
    {
        const double sp = std::sin(phi), cp = std::cos(phi);
        const auto [sc, cc] =
            TConformalLatitude::SinCosShifted(sp, cp, FConformal.ToConformal(sp, cp));
        // The transverse sphere's coordinates: tan xi = tan chi / cos l,
        // tanh eta = cos chi sin l.
        const double p = sc, q = cc * std::cos(l);
        const double xi = std::atan2(p, q);
        const double t = cc * std::sin(l);
        const double eta = std::atanh(t);
        const double h = p * p + q * q, d = (1 - t) * (1 + t);
        const auto [sumXi, sumEta] =
            SineSum(FAlpha, 2 * p * q / h, (q - p) * (q + p) / h, 2 * t / d, (1 + t * t) / d);
        return {FRectifying * (eta + sumEta), FRectifying * (xi + sumXi)};
    }

    /// The latitude and the longitude difference (radians) of the easting
    /// and northing of Point: the series' own inverse, in beta_j, to the
    /// transverse sphere, then its conformal latitude to the geodetic one.
    std::pair<double, double> Inverse(double east, double north) const
    {
        const double xi = north / FRectifying, eta = east / FRectifying;
        // The double angles from the single ones, which the shift below
        // takes as well.
        const double sx1 = std::sin(xi), cx1 = std::cos(xi);
        const double ex = std::exp(eta), iex = 1 / ex;
        const double sh1 = (ex - iex) / 2, ch1 = (ex + iex) / 2;
        const auto [sumXi, sumEta] = SineSum(FBeta, 2 * sx1 * cx1, (cx1 - sx1) * (cx1 + sx1),
                                             2 * sh1 * ch1, ch1 * ch1 + sh1 * sh1);
        const double xip = xi - sumXi, etap = eta - sumEta;
        double sh = 0, sx = 0, cx = 0;
        if (std::fabs(sumXi) < MaxShift && std::fabs(sumEta) < MaxShift) {
            // Within the map the sums are below n / 2 or a few times that:
            // the sine and cosine of xi' and the sinh of eta' by the
            // addition formulas with Taylor's terms of the sums.
            std::tie(sx, cx) = TConformalLatitude::SinCosShifted(sx1, cx1, -sumXi);
            const double d = sumEta, d2 = d * d;
            constexpr double i2 = 1.0 / 2, i6 = 1.0 / 6, i12 = 1.0 / 12, i20 = 1.0 / 20;
            constexpr double i30 = 1.0 / 30, i42 = 1.0 / 42;
            const double coshD = 1 + d2 * i2 * (1 + d2 * i12 * (1 + d2 * i30));
            const double sinhD = d * (1 + d2 * i6 * (1 + d2 * i20 * (1 + d2 * i42)));
            sh = sh1 * coshD - ch1 * sinhD;
        } else {
            sh = std::sinh(etap);
            sx = std::sin(xip);
            cx = std::cos(xip);
        }
        const double l = std::atan2(sh, cx);
        // tan chi = sin xi' / v with v = hypot(sinh eta', cos xi'), and
        // sin^2 xi' + v^2 = cosh^2 eta'.
        const double v = std::sqrt(sh * sh + cx * cx);
        const double ch2 = 1 + sh * sh;
        const double chi = std::atan2(sx, v);
        const double phi = chi + FConformal.ToGeodetic(sx / std::sqrt(ch2), v / std::sqrt(ch2));
        return {phi, l};
    }

private:
    /// The largest sum whose sine, cosine and sinh Taylor's terms to the
    /// seventh power give within 2e-17.
    static constexpr double MaxShift = 0.03;
    double FRectifying;
    double FAlpha[6];
    double FBeta[6];
    TConformalLatitude FConformal;

    /// sum c_j sin(2 j zeta) for zeta = xi + i eta (j = 1..6) of the sine
    /// and cosine of 2 xi and the hyperbolic sine and cosine of 2 eta, by
    /// Clenshaw's recurrence in real arithmetic; the real part first.
    static std::pair<double, double> SineSum(const double (&c)[6], double s2, double c2, double sh2,
                                             double ch2)
    {
        const double ar = 2 * c2 * ch2, ai = -2 * s2 * sh2;
        double b1r = 0, b1i = 0, b2r = 0, b2i = 0;
        for (int j = 5; j >= 0; --j) {
            const double b0r = ar * b1r - ai * b1i - b2r + c[j];
            const double b0i = ar * b1i + ai * b1r - b2i;
            b2r = b1r;
            b2i = b1i;
            b1r = b0r;
            b1i = b0i;
        }
        const double sr = s2 * ch2, si = c2 * sh2;
        return {sr * b1r - si * b1i, sr * b1i + si * b1r};
    }
};

/// Within this longitude difference (radians, 3 degrees) the classic series
/// of Gauss-Krueger, to l^5 and l^6, stays within 0.1 mm of the exact
/// projection, and the values of stored maps of the zones are its own.
constexpr double ClassicSeriesLimit = 3 * std::numbers::pi / 180;

/// A point of the classic series with the radii its inverse steps by.
struct TClassicPoint {
    /// Easting and northing with scale 1 on the central meridian, metres.
    TFlatPoint Flat;
    /// 1 / (N cos phi) and 1 / M, M the meridian's radius of curvature,
    /// per metre.
    double ParallelCurvature, MeridianCurvature;
    /// sin phi.
    double SinPhi;
};

/// The ellipsoid's constants of the classic series, taken once a call.
struct TClassicEllipsoid {
    TClassicEllipsoid(double a, double b)
        : A(a), InvA(1 / a), E2(FirstEccentricitySqr(a, b)), InvOneMinusE2(1 / (1 - E2)),
          Meridian(a, b)
    {
    }
    double A, InvA, E2, InvOneMinusE2;
    TMeridianArc Meridian;
};

/// The classic series of Gauss-Krueger, to l^5 and l^6, at the latitude
/// phi (of the sine s and cosine c) and l from the central meridian
/// (radians).
TClassicPoint ClassicSeries(const TClassicEllipsoid& el, double phi, double s, double c, double l)
{
    // Two divisions in all (the constants' reciprocals are taken once):
    // the inverse's step runs on these radii too.
    const double ic = c != 0 ? 1 / c : 0;
    const double t = s * ic;
    const double t2 = t * t;
    const double w = std::sqrt(1 - el.E2 * s * s);
    const double bigN = el.A / w;
    // N / M - 1 = e^2 cos^2 phi / (1 - e^2).
    const double eta2 = el.E2 * c * c * el.InvOneMinusE2;
    const double arc = el.Meridian.Length(phi, s, c);
    const double l2 = l * l;
    const double c2 = c * c;
    const double x =
        bigN * c * l *
        (1 + c2 * l2 * (1 - t2 + eta2) * (1.0 / 6) +
         c2 * c2 * l2 * l2 * (5 - 18 * t2 + t2 * t2 + 14 * eta2 - 58 * t2 * eta2) * (1.0 / 120));
    // The l^6 term keeps the series within a millimetre of the exact
    // transverse Mercator 3 degrees off the meridian (without it 2.5 mm).
    const double y =
        arc + bigN * s * c * l2 *
                  (0.5 + c2 * l2 * (5 - t2 + 9 * eta2 + 4 * eta2 * eta2) * (1.0 / 24) +
                   c2 * c2 * l2 * l2 * (61 - 58 * t2 + t2 * t2 + 270 * eta2 - 330 * t2 * eta2) *
                       (1.0 / 720));
    return {{x, y}, w * ic * el.InvA, w * w * w * el.InvA * el.InvOneMinusE2, s};
}

/// Latitude in radians limited to the poles.
double LatitudeRad(double lat)
{
    return std::clamp(lat * DegToRad, -std::numbers::pi / 2, std::numbers::pi / 2);
}

/// The model point of the flat point f (origin taken off) by Krueger's
/// inverse series for a map with the meridian scale k0 whose longitude
/// differences are limited to limit (radians). Beyond the limit the forward
/// holds every point on the limit's meridian: an image there is taken when
/// the limit's point lies within 0.1 mm of it (the rule of the iterative
/// inverse), else the point is off the map.
TModelPoint KruegerInverse(const TKruegerSeries& krueger, const TFlatPoint& f, double limit,
                           double k0, double centralMeridian)
{
    auto [phi, l] = krueger.Inverse(f.X / k0, f.Y / k0);
    if (!std::isfinite(phi) || !std::isfinite(l))
        return UndefinedModelPoint;
    if (std::fabs(l) > limit) {
        l = std::copysign(limit, l);
        const TFlatPoint edge = krueger.Point(phi, l);
        if (std::hypot(k0 * edge.X - f.X, k0 * edge.Y - f.Y) > 1e-4)
            return UndefinedModelPoint;
    }
    return {WrappedLongitude(centralMeridian + l * RadToDeg), phi * RadToDeg};
}

/// The longitude difference limit of the sphere's transverse forms,
/// radians.
constexpr double SphereLimit = std::numbers::pi / 4;

/// The model point of the sphere's transverse point: phi and the longitude
/// difference l (radians), l held to the limit; undefined where either is.
/// Beyond the limit the forward holds every point on the limit's meridian:
/// the caller takes the answer only when its image is the flat point
/// (within 0.1 mm, the rule of the iterative inverse), which also keeps
/// the poles, whose images tell no longitude.
TModelPoint TransverseSpherePoint(double phi, double l, double centralMeridian, bool& held)
{
    held = !(std::fabs(l) <= SphereLimit);
    if (std::isnan(phi) || std::isnan(l))
        return UndefinedModelPoint;
    l = std::clamp(l, -SphereLimit, SphereLimit);
    return {WrappedLongitude(centralMeridian + l * RadToDeg), phi * RadToDeg};
}

} // namespace

// ---- Cassini-Soldner

TCassiniCylinderProjection::TCassiniCylinderProjection()
{
    FSphereUse = true;
    FCentralMeridianUse = true;
}

TProjectionClass TCassiniCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TCassiniCylinderProjection>();
}

TProjectionInfo TCassiniCylinderProjection::GetInfo()
{
    return {STransverseCassiniName, STransverseCassiniDescription, TransverseImage};
}

void TCassiniCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double l = MeridianDifference(model[i].X, FCentralMeridian, std::numbers::pi / 4);
        const double phi = LatitudeRad(model[i].Y);
        const double x = r * std::asin(std::cos(phi) * std::sin(l));
        const double y = r * std::atan2(std::sin(phi), std::cos(phi) * std::cos(l));
        flat[i] = {x + FOriginX, y + FOriginY};
    }
}

void TCassiniCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        if (IsUndefinedValue(flat[i].X) || IsUndefinedValue(flat[i].Y)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        // x / R is the angular distance from the central meridian's great
        // circle, y / R the arc along it to the foot of that distance.
        const double d = (flat[i].X - FOriginX) / r;
        const double foot = (flat[i].Y - FOriginY) / r;
        // sin phi = sin foot cos d, taken by atan2 to keep the poles exact.
        const double sd = std::sin(d), cd = std::cos(d);
        const double sf = std::sin(foot), cf = std::cos(foot);
        const double phi = std::fabs(d) <= std::numbers::pi / 2
                               ? std::atan2(sf * cd, std::sqrt(sd * sd + cd * cd * cf * cf))
                               : std::nan("");
        // tan l = tan d / cos foot, with cos d >= 0.
        const double l = std::atan2(sd, cd * cf);
        bool held = false;
        model[i] = TransverseSpherePoint(phi, l, FCentralMeridian, held);
        if (held && !IsUndefinedValue(model[i].X)) {
            const TFlatPoint edge = PointProject(model[i]);
            if (std::hypot(edge.X - flat[i].X, edge.Y - flat[i].Y) > 1e-4)
                model[i] = UndefinedModelPoint;
        }
    }
}

// ---- Gauss-Lambert

TTransverseCylinderProjection::TTransverseCylinderProjection()
{
    FSphereUse = true;
    FCentralMeridianUse = true;
}

TProjectionClass TTransverseCylinderProjection::ClassType() const
{
    return ProjectionClassOf<TTransverseCylinderProjection>();
}

TProjectionInfo TTransverseCylinderProjection::GetInfo()
{
    return {STransverseGaussLambertName, STransverseGaussLambertDescription, TransverseImage};
}

void TTransverseCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double l = MeridianDifference(model[i].X, FCentralMeridian, std::numbers::pi / 4);
        const double phi = LatitudeRad(model[i].Y);
        const double b = std::cos(phi) * std::sin(l);
        const double x = r / 2 * std::log((1 + b) / (1 - b));
        const double y = r * std::atan2(std::sin(phi), std::cos(phi) * std::cos(l));
        flat[i] = {x + FOriginX, y + FOriginY};
    }
}

void TTransverseCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        if (IsUndefinedValue(flat[i].X) || IsUndefinedValue(flat[i].Y)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const double d = (flat[i].X - FOriginX) / r;
        const double foot = (flat[i].Y - FOriginY) / r;
        // sin phi = sin foot / cosh d, taken by atan2 to keep the poles
        // exact.
        // sinh d by exp: its absolute error stays at the rounding, which
        // is all the angles below need.
        const double ed = std::exp(d);
        const double sh = (ed - 1 / ed) / 2, sf = std::sin(foot), cf = std::cos(foot);
        const double phi = std::atan2(sf, std::sqrt(sh * sh + cf * cf));
        const double l = std::atan2(sh, cf);
        bool held = false;
        model[i] = TransverseSpherePoint(phi, l, FCentralMeridian, held);
        if (held && !IsUndefinedValue(model[i].X)) {
            const TFlatPoint edge = PointProject(model[i]);
            if (std::hypot(edge.X - flat[i].X, edge.Y - flat[i].Y) > 1e-4)
                model[i] = UndefinedModelPoint;
        }
    }
}

// ---- Gauss-Krueger

TGaussKrugerProjection::TGaussKrugerProjection()
{
    FCentralMeridianUse = true;
}

TProjectionClass TGaussKrugerProjection::ClassType() const
{
    return ProjectionClassOf<TGaussKrugerProjection>();
}

TProjectionInfo TGaussKrugerProjection::GetInfo()
{
    return {STransverseGaussKrugerName, STransverseGaussKrugerDescription, TransverseImage};
}

void TGaussKrugerProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double k0 = GetMeridianScale();
    const double a = A();
    const double b = B();
    const TClassicEllipsoid classic(a, b);
    const TKruegerSeries krueger(a, b);
    for (int i = 0; i < n; ++i) {
        const double l = MeridianDifference(model[i].X, FCentralMeridian, std::numbers::pi / 4);
        const double phi = LatitudeRad(model[i].Y);
        if (std::fabs(l) > ClassicSeriesLimit) {
            // Farther out the classic series drifts (12 mm at 6 degrees,
            // 19 cm at 9): Krueger's series to n^6.
            const TFlatPoint p = krueger.Point(phi, l);
            flat[i] = {k0 * p.X + FOriginX, k0 * p.Y + FOriginY};
            continue;
        }
        const TFlatPoint p = ClassicSeries(classic, phi, std::sin(phi), std::cos(phi), l).Flat;
        flat[i] = {k0 * p.X + FOriginX, k0 * p.Y + FOriginY};
    }
}

void TGaussKrugerProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEllipsoid();
    const double k0 = GetMeridianScale();
    // Two divisions fewer a point: a multiplication by the reciprocal.
    const double perK0 = 1 / k0;
    const double a = A();
    const double b = B();
    const double e2 = FirstEccentricitySqr(a, b);
    const double ep2 = e2 / (1 - e2);
    const TClassicEllipsoid classic(a, b);
    const TMeridianArc& meridian = classic.Meridian;
    const TKruegerSeries krueger(a, b);
    // A point is solved here while it stays off the poles and inside the
    // classic series' zone; elsewhere (and where the steps cross into
    // Krueger's series) the iterative inverse answers.
    const double poleGap = 1e-9;
    for (int i = 0; i < n; ++i) {
        if (IsUndefinedValue(flat[i].X) || IsUndefinedValue(flat[i].Y)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const double east = (flat[i].X - FOriginX) * perK0;
        const double north = (flat[i].Y - FOriginY) * perK0;
        // The inverse series from the footpoint latitude (to D^6, the
        // terms of the forward's order) start within a millimetre.
        double s1 = 0, c1 = 1;
        const double phi1 = meridian.FootpointLatitude(north, s1, c1);
        bool solved = std::fabs(phi1) < std::numbers::pi / 2 - poleGap;
        double phi = 0, l = 0;
        if (solved) {
            const double ic1 = 1 / c1;
            const double t1 = s1 * ic1, tt = t1 * t1;
            const double cc = ep2 * c1 * c1;
            const double w = 1 - e2 * s1 * s1;
            // N1 / R1 = w / (1 - e^2), and D = east / N1.
            const double d = east * std::sqrt(w) * classic.InvA, d2 = d * d;
            phi =
                phi1 -
                t1 * w * classic.InvOneMinusE2 * d2 *
                    (0.5 -
                     d2 * ((5 + 3 * tt + 10 * cc - 4 * cc * cc - 9 * ep2) * (1.0 / 24) -
                           d2 * (61 + 90 * tt + 298 * cc + 45 * tt * tt - 252 * ep2 - 3 * cc * cc) *
                               (1.0 / 720)));
            l = d *
                (1 - d2 * ((1 + 2 * tt + cc) * (1.0 / 6) -
                           d2 * (5 - 2 * cc + 28 * tt - 3 * cc * cc + 8 * ep2 + 24 * tt * tt) *
                               (1.0 / 120))) *
                ic1;
            solved = std::fabs(l) < ClassicSeriesLimit;
        }
        if (solved) {
            // One Newton step on the series the forward takes. The map is
            // conformal: its Jacobian is the radii turned by the convergence
            // gamma = l sin phi (and scaled by 1 + O(l^2)); what that leaves
            // out shrinks the millimetre to well below a micrometre.
            // phi lies within a few hundredths of phi1, whose sine and
            // cosine give its own.
            const double shift = phi - phi1;
            const auto [sp, cp] = std::fabs(shift) < 0.03
                                      ? TConformalLatitude::SinCosShifted(s1, c1, shift)
                                      : std::pair{std::sin(phi), std::cos(phi)};
            const TClassicPoint p = ClassicSeries(classic, phi, sp, cp, l);
            const double rEast = east - p.Flat.X, rNorth = north - p.Flat.Y;
            const double gamma = l * p.SinPhi;
            const double cg = 1 - gamma * gamma / 2;
            l += (cg * rEast + gamma * rNorth) * p.ParallelCurvature;
            phi += (cg * rNorth - gamma * rEast) * p.MeridianCurvature;
            solved = std::fabs(l) < ClassicSeriesLimit &&
                     std::fabs(phi) < std::numbers::pi / 2 - poleGap;
        }
        if (solved) {
            model[i] = {WrappedLongitude(FCentralMeridian + l * RadToDeg), phi * RadToDeg};
            continue;
        }
        // Beyond the zone the forward takes Krueger's series, and so does
        // its inverse; a point that lands back inside the zone lies at its
        // seam, where the two series differ by a millimetre: the iterative
        // inverse settles it.
        const TModelPoint far =
            KruegerInverse(krueger, {east * k0, north * k0}, std::numbers::pi / 4, k0, 0);
        model[i] = !IsUndefinedValue(far.X) && std::fabs(far.X) * DegToRad > ClassicSeriesLimit
                       ? TModelPoint{WrappedLongitude(FCentralMeridian + far.X), far.Y}
                       : InvertByIteration(flat[i]);
    }
}

// ---- wide-zone Gauss-Krueger

TProjectionClass TWideGaussKrugerProjection::ClassType() const
{
    return ProjectionClassOf<TWideGaussKrugerProjection>();
}

TProjectionInfo TWideGaussKrugerProjection::GetInfo()
{
    return {STransverseWideGaussKrugerName, STransverseWideGaussKrugerDescription, TransverseImage};
}

void TWideGaussKrugerProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    // Krueger's series in n to n^6 (its third-order form was centimetres off
    // at 30 degrees from the central meridian).
    const TKruegerSeries krueger(A(), B());
    for (int i = 0; i < n; ++i) {
        const double l = MeridianDifference(model[i].X, FCentralMeridian, std::numbers::pi / 3);
        const TFlatPoint p = krueger.Point(LatitudeRad(model[i].Y), l);
        flat[i] = {p.X + FOriginX, p.Y + FOriginY};
    }
}

void TWideGaussKrugerProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEllipsoid();
    const TKruegerSeries krueger(A(), B());
    for (int i = 0; i < n; ++i) {
        if (IsUndefinedValue(flat[i].X) || IsUndefinedValue(flat[i].Y)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const TFlatPoint f{flat[i].X - FOriginX, flat[i].Y - FOriginY};
        model[i] = KruegerInverse(krueger, f, std::numbers::pi / 3, 1, FCentralMeridian);
    }
}

// ---- UTM

TProjectionClass TUTMProjection::ClassType() const
{
    return ProjectionClassOf<TUTMProjection>();
}

TProjectionInfo TUTMProjection::GetInfo()
{
    return {STransverseUTMName, STransverseUTMDescription, TransverseImage};
}

} // namespace ovl
