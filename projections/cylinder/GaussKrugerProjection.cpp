#include "projections/cylinder/GaussKrugerProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/cylinder/TransverseCylinderCommon.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace ovl {

using namespace transverse_cylinder;

namespace {

constexpr const char* STransverseGaussKrugerName = "Гаусса-Крюгера";

constexpr const char* STransverseGaussKrugerDescription =
    "Проекция Гаусса-Крюгера. Применяется для составления топографических карт масштаба 1:1 000 "
    "000. Наиболее точные результаты получаются при работе в диапазоне ±3° от осевого меридиана.";

/// Within this longitude difference (radians, 3 degrees) the classic series
/// of Gauss-Krueger, to l^5 and l^6, stays within 0.1 mm of the exact
/// projection, and the values of stored maps of the zones are its own.
constexpr double ClassicSeriesLimit = 3 * std::numbers::pi / 180;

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

} // namespace

TGaussKrugerProjection::TGaussKrugerProjection()
{
    FCentralMeridianUse = true;
}

OVL_WORLD_PROJECTION_INFO(TGaussKrugerProjection, STransverseGaussKrugerName,
                          STransverseGaussKrugerDescription, TransverseImage)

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

} // namespace ovl
