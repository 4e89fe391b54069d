#pragma once
// Projections on a cylinder touching the central meridian: Cassini-Soldner
// and Gauss-Lambert on the sphere, Gauss-Krueger (classic series), its
// wide-zone form and UTM on the ellipsoid. x is the easting, y the northing;
// the origin serves as false easting and northing. Longitude differences
// from the central meridian are limited to 45 degrees (60 in the wide-zone
// form). The inverses are closed (Krueger's inverse series for the
// ellipsoid's wide forms); an image beyond the limit is off the map.

#include "projections/ProjectionParameters.h"
#include "projections/WorldProjection.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace ovl {

// The family's own helpers, for its sources only: each takes them in by a
// using-directive.
namespace transverse_cylinder {

inline constexpr int TransverseImage = 1497;

/// Longitude difference from the central meridian in radians, brought into
/// [-pi, pi] first and then limited to [-limit, limit].
inline double MeridianDifference(double lon, double centralMeridian, double limit)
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

/// Latitude in radians limited to the poles.
inline double LatitudeRad(double lat)
{
    return std::clamp(lat * DegToRad, -std::numbers::pi / 2, std::numbers::pi / 2);
}

/// The model point of the flat point f (origin taken off) by Krueger's
/// inverse series for a map with the meridian scale k0 whose longitude
/// differences are limited to limit (radians). Beyond the limit the forward
/// holds every point on the limit's meridian: an image there is taken when
/// the limit's point lies within 0.1 mm of it (the rule of the iterative
/// inverse), else the point is off the map.
inline TModelPoint KruegerInverse(const TKruegerSeries& krueger, const TFlatPoint& f, double limit,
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
inline constexpr double SphereLimit = std::numbers::pi / 4;

/// The model point of the sphere's transverse point: phi and the longitude
/// difference l (radians), l held to the limit; undefined where either is.
/// Beyond the limit the forward holds every point on the limit's meridian:
/// the caller takes the answer only when its image is the flat point
/// (within 0.1 mm, the rule of the iterative inverse), which also keeps
/// the poles, whose images tell no longitude.
inline TModelPoint TransverseSpherePoint(double phi, double l, double centralMeridian, bool& held)
{
    held = !(std::fabs(l) <= SphereLimit);
    if (std::isnan(phi) || std::isnan(l))
        return UndefinedModelPoint;
    l = std::clamp(l, -SphereLimit, SphereLimit);
    return {WrappedLongitude(centralMeridian + l * RadToDeg), phi * RadToDeg};
}

/// Project of the sphere's transverse forms, which differ only in the
/// easting: with l the longitude difference (held to SphereLimit) and phi
/// the latitude, the northing is R atan2(sin phi, cos phi cos l), the arc
/// along the central meridian's great circle, and the easting is
/// R across(cos phi sin l), cos phi sin l being the sine of the angular
/// distance from that great circle. r is the sphere's radius.
template <class Across>
void ProjectTransverseSphere(const TWorldProjection& p, double r, int n, const TModelPoint* model,
                             TFlatPoint* flat, Across across)
{
    const double centralMeridian = p.CentralMeridian();
    const double originX = p.OriginX(), originY = p.OriginY();
    for (int i = 0; i < n; ++i) {
        const double l = MeridianDifference(model[i].X, centralMeridian, SphereLimit);
        const double phi = LatitudeRad(model[i].Y);
        const double x = r * across(std::cos(phi) * std::sin(l));
        const double y = r * std::atan2(std::sin(phi), std::cos(phi) * std::cos(l));
        flat[i] = {x + originX, y + originY};
    }
}

/// Unproject of the sphere's transverse forms: back(d, foot) gives the
/// latitude and the longitude difference (radians) of the easting d and
/// the northing foot in sphere radii, the foot being the arc along the
/// central meridian's great circle. A point the forward holds on the limit
/// is taken only where its image is the flat point (TransverseSpherePoint);
/// an undefined flat point stays undefined.
template <class Back>
void UnprojectTransverseSphere(TWorldProjection& p, double r, int n, const TFlatPoint* flat,
                               TModelPoint* model, Back back)
{
    const double centralMeridian = p.CentralMeridian();
    const double originX = p.OriginX(), originY = p.OriginY();
    for (int i = 0; i < n; ++i) {
        if (IsUndefinedValue(flat[i].X) || IsUndefinedValue(flat[i].Y)) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        const auto [phi, l] = back((flat[i].X - originX) / r, (flat[i].Y - originY) / r);
        bool held = false;
        model[i] = TransverseSpherePoint(phi, l, centralMeridian, held);
        if (held && !IsUndefinedValue(model[i].X)) {
            const TFlatPoint edge = p.PointProject(model[i]);
            if (std::hypot(edge.X - flat[i].X, edge.Y - flat[i].Y) > 1e-4)
                model[i] = UndefinedModelPoint;
        }
    }
}

} // namespace transverse_cylinder

} // namespace ovl
