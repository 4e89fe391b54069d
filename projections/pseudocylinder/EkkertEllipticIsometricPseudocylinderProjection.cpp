/*
 * Maps the sphere through an auxiliary angle theta with sin 2 theta + 2 theta + 4 sin theta = (4 +
 * pi) sin phi. Project has to solve this by Newton's steps, while Unproject reads sin theta
 * straight from y and needs no iteration. Both treat a narrow zone at the poles separately, and
 * both must use the same b and bx.
 */
#include "projections/pseudocylinder/EkkertEllipticIsometricPseudocylinderProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/pseudocylinder/IsometricPseudocylinderCommon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

using namespace isometric_pseudocylinder;

namespace {

constexpr const char* SIsometricEkkertName = "Эккерта (IV)";

constexpr const char* SIsometricEkkertDescription =
    "Равновеликая эллиптическая псевдоцилиндрическая проекция Эккерта (IV).";

} // namespace

OVL_WORLD_PROJECTION_INFO(TEkkertEllipticIsometricPseudocylinderProjection, SIsometricEkkertName,
                          SIsometricEkkertDescription, 1496)

TEkkertEllipticIsometricPseudocylinderProjection::TEkkertEllipticIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

void TEkkertEllipticIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                               TFlatPoint* flat)
{
    CheckSphere();
    const double b = 2 * R() * std::sqrt(std::numbers::pi / (4 + std::numbers::pi));
    const double bx = b / std::numbers::pi;
    // At the poles the root pi/2 is double: near them the steps start from
    // pi/2 - sqrt((2 + pi/2)(1 - |sin phi|)), and the poles take it exactly.
    ProjectByNewton(
        n, model, flat,
        [](double lat) {
            const double sinPhi = std::sin(lat * DegToRad);
            const double gap = PoleGap(lat);
            // A gap of 1e-3 is about 2.6 degrees from the pole. At latitude 89 the gap is 1.52e-4
            // and theta starts at pi/2 - 0.0233.
            if (gap < NearPole) {
                const double theta = std::copysign(
                    std::numbers::pi / 2 - std::sqrt((2 + std::numbers::pi / 2) * gap), lat);
                const double s = std::sin(theta), c = std::cos(theta);
                // At the pole itself the target is built from the same terms as the equation, so
                // the first value is 0 and theta stays put; a rounded target would be divided by a
                // slope of almost 0.
                const double target =
                    gap == 0 ? 2 * s * c + 2 * theta + 4 * s : (4 + std::numbers::pi) * sinPhi;
                return TAuxiliaryAngle{theta, 0, 0, target};
            }
            // At latitude 30 the start is 0.358 for a target of 3.571, and the steps climb to the
            // root 0.472.
            return TAuxiliaryAngle{PseudocylinderSeriesStart(std::numbers::pi * sinPhi) / 3, 0, 0,
                                   (4 + std::numbers::pi) * sinPhi};
        },
        // sin 2t = 2 s c and 2 + 2 cos 2t = 4 c^2.
        [](const TAuxiliaryAngle& a, double& value, double& slope) {
            value = 2 * a.Sin * a.Cos + 2 * a.Theta + 4 * a.Sin - a.Target;
            // The slope includes 4 cos theta from the 4 sin theta term, and vanishes at theta =
            // pi/2.
            slope = 4 * a.Cos * (1 + a.Cos);
        },
        [&](const TModelPoint& m, const TAuxiliaryAngle& a) {
            return TFlatPoint{bx * m.X * DegToRad * (1 + a.Cos) + FOriginX, b * a.Sin + FOriginY};
        });
}

void TEkkertEllipticIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                                 TModelPoint* model)
{
    CheckSphere();
    const double b = 2 * R() * std::sqrt(std::numbers::pi / (4 + std::numbers::pi));
    const double bx = b / std::numbers::pi;
    for (int i = 0; i < n; ++i) {
        // Points beyond the pole lines are taken as lying on them, which also keeps asin and the
        // root below in range.
        const double s = std::clamp((flat[i].Y - FOriginY) / b, -1.0, 1.0);
        // The product keeps the digits that 1 - s * s would lose when s is close to 1.
        const double c = std::sqrt((1 - s) * (1 + s));
        double lat = 0;
        if (1 - std::fabs(s) > NearPoleSine) {
            const double theta = std::asin(s);
            lat = std::asin(
                      std::clamp((theta + s * c + 2 * s) / (2 + std::numbers::pi / 2), -1.0, 1.0)) *
                  RadToDeg;
        } else {
            // theta = +-(pi/2 - v); then (2 + pi/2)(1 - |sin phi|) =
            // v - sin v cos v + 2 (1 - cos v) = ((2v)^3 deficit(2v)) / 2 +
            // 4 sin^2(v/2), without the cancellation next to the poles.
            const double v = AngleOfVersine(1 - std::fabs(s));
            const double h = std::sin(v / 2);
            lat = LatitudeOfGap(
                (4 * v * v * v * SineDeficit(2 * v) + 4 * h * h) / (2 + std::numbers::pi / 2), s);
        }
        // The divisor never falls below bx, as c is at least 0, so pole lines need no special
        // case; points outside the outline go to its edge meridian.
        const double lon = (flat[i].X - FOriginX) / (bx * (1 + c)) * RadToDeg;
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

} // namespace ovl
