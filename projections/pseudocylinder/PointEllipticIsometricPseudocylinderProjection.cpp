#include "projections/pseudocylinder/PointEllipticIsometricPseudocylinderProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/pseudocylinder/IsometricPseudocylinderCommon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

using namespace isometric_pseudocylinder;

namespace {

constexpr const char* SIsometricPointEllipticName = "С полюсами в виде точек";

constexpr const char* SIsometricPointEllipticDescription =
    "Равновеликая эллиптическая псевдоцилиндрическая проекция с полюсами в виде точек.";

} // namespace

OVL_WORLD_PROJECTION_INFO(TPointEllipticIsometricPseudocylinderProjection,
                          SIsometricPointEllipticName, SIsometricPointEllipticDescription, 1496)

TPointEllipticIsometricPseudocylinderProjection::TPointEllipticIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

void TPointEllipticIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                              TFlatPoint* flat)
{
    CheckSphere();
    const double b = R() * std::numbers::sqrt2;
    // theta + sin theta = pi sin phi. At the poles the root pi is triple:
    // near them the steps start from pi - (6 pi (1 - |sin phi|))^(1/3), and
    // the poles themselves take it exactly.
    ProjectByNewton(
        n, model, flat,
        [](double lat) {
            const double p = std::numbers::pi * std::sin(lat * DegToRad);
            const double gap = PoleGap(lat);
            if (gap < NearPole) {
                // With theta = +-(pi - u): u - sin u = pi (1 - |sin phi|),
                // solved in u, where the digits of u are not lost against pi;
                // the steps on theta then have nothing left to do.
                double u = std::cbrt(6 * std::numbers::pi * gap);
                for (int step = 0; step < 8 && u > 0; ++step) {
                    const double u2 = u * u;
                    const double deficit =
                        u2 * u * (1.0 / 6 + u2 * (-1.0 / 120 + u2 * (1.0 / 5040 - u2 / 362880)));
                    const double half = std::sin(u / 2);
                    u -= (deficit - std::numbers::pi * gap) / (2 * half * half);
                }
                const double theta = std::copysign(std::numbers::pi - u, lat);
                return TAuxiliaryAngle{theta, 0, 0, theta + std::sin(theta)};
            }
            return TAuxiliaryAngle{2.0 / 3 * PseudocylinderSeriesStart(p), 0, 0, p};
        },
        [](const TAuxiliaryAngle& a, double& value, double& slope) {
            value = a.Theta + a.Sin - a.Target;
            slope = a.Cos + 1;
        },
        [&](const TModelPoint& m, const TAuxiliaryAngle& a) {
            return TFlatPoint{2 / std::numbers::pi * b * m.X * DegToRad * std::cos(a.Theta / 2) +
                                  FOriginX,
                              b * std::sin(a.Theta / 2) + FOriginY};
        });
}

void TPointEllipticIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                                TModelPoint* model)
{
    CheckSphere();
    const double b = R() * std::numbers::sqrt2;
    for (int i = 0; i < n; ++i) {
        const double s = std::clamp((flat[i].Y - FOriginY) / b, -1.0, 1.0);
        double lat = 0;
        if (1 - std::fabs(s) > NearPoleSine) {
            const double theta = 2 * std::asin(s);
            lat = std::asin(std::clamp((theta + std::sin(theta)) / std::numbers::pi, -1.0, 1.0)) *
                  RadToDeg;
        } else {
            // theta/2 = +-(pi/2 - w) and theta = +-(pi - u), u = 2w; then
            // 1 - |sin phi| = (u - sin u) / pi, without the cancellation
            // that would cost millimetres next to the poles.
            const double u = 2 * AngleOfVersine(1 - std::fabs(s));
            lat = LatitudeOfGap(u * u * u * SineDeficit(u) / std::numbers::pi, s);
        }
        const double width = 2 / std::numbers::pi * b * std::sqrt((1 - s) * (1 + s));
        const double lon = width > 0 ? (flat[i].X - FOriginX) / width * RadToDeg : 0;
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

} // namespace ovl
