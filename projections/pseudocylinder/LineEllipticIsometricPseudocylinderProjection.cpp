#include "projections/pseudocylinder/LineEllipticIsometricPseudocylinderProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/pseudocylinder/IsometricPseudocylinderCommon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

using namespace isometric_pseudocylinder;

namespace {

constexpr const char* SIsometricLineEllipticName = "С полярной линией";

constexpr const char* SIsometricLineEllipticDescription =
    "Равновеликая эллиптическая псевдоцилиндрическая проекция с полярной линией.";

/// 2 theta + sin 2 theta at the pole angle: the right-hand side's factor
/// of the equal-area equation 2 theta + sin 2 theta = P sin phi.
const double LinePoleArea = 2 * LinePoleAngle + std::sin(2 * LinePoleAngle);

} // namespace

OVL_WORLD_PROJECTION_INFO(TLineEllipticIsometricPseudocylinderProjection,
                          SIsometricLineEllipticName, SIsometricLineEllipticDescription, 1496)

TLineEllipticIsometricPseudocylinderProjection::TLineEllipticIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

void TLineEllipticIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                             TFlatPoint* flat)
{
    CheckSphere();
    // x = (2/pi) b lambda cos theta, y = b sin theta is equal-area for
    // 2 theta + sin 2 theta = P sin phi when (2/pi) b^2 = 4 R^2 / P; P of the
    // pole angle pi/3 keeps a pole line (with P = pi it would be Mollweide's
    // projection, poles as points).
    const double b = R() * std::sqrt(2 * std::numbers::pi / LinePoleArea);
    ProjectByNewton(
        n, model, flat,
        [](double lat) {
            const double target = LinePoleArea * std::sin(lat * DegToRad);
            return TAuxiliaryAngle{target / 4, 0, 0, target};
        },
        [](const TAuxiliaryAngle& a, double& value, double& slope) {
            value = 2 * a.Theta + 2 * a.Sin * a.Cos - a.Target;
            slope = 4 * a.Cos * a.Cos;
        },
        [&](const TModelPoint& m, const TAuxiliaryAngle& a) {
            return TFlatPoint{2 / std::numbers::pi * b * m.X * DegToRad * a.Cos + FOriginX,
                              b * a.Sin + FOriginY};
        });
}

void TLineEllipticIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                               TModelPoint* model)
{
    CheckSphere();
    const double b = R() * std::sqrt(2 * std::numbers::pi / LinePoleArea);
    for (int i = 0; i < n; ++i) {
        const double theta =
            std::asin(std::clamp((flat[i].Y - FOriginY) / b, -1.0, std::sin(LinePoleAngle)));
        const double clamped = std::clamp(theta, -LinePoleAngle, LinePoleAngle);
        const double lat =
            std::asin(std::clamp((2 * clamped + std::sin(2 * clamped)) / LinePoleArea, -1.0, 1.0)) *
            RadToDeg;
        const double lon =
            (flat[i].X - FOriginX) / (2 / std::numbers::pi * b * std::cos(clamped)) * RadToDeg;
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

} // namespace ovl
