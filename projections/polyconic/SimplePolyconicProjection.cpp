#include "projections/polyconic/SimplePolyconicProjection.h"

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

constexpr const char* SPolyconicSimpleName = "Простая";

constexpr const char* SPolyconicSimpleDescription =
    "Простая поликоническая проекция (поликоническая проекция \"в узком смысле\"), сохраняющая "
    "длины вдоль среднего меридиана.";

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

} // namespace ovl
