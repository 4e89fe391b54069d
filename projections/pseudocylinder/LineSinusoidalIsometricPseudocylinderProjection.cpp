/*
 * Projects with sinusoidal meridians by solving an auxiliary angle theta for each latitude, then
 * placing the point at a height proportional to theta. The forward direction needs Newton steps
 * because theta cannot be isolated, while the inverse reads theta straight from y and needs none.
 * Both use the same scale g and the constant 1 + pi/2.
 */
#include "projections/pseudocylinder/LineSinusoidalIsometricPseudocylinderProjection.h"

#include "projections/ProjectionParameters.h"
#include "projections/pseudocylinder/IsometricPseudocylinderCommon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

using namespace isometric_pseudocylinder;

namespace {

constexpr const char* SIsometricLineSinusoidalName = "С полярной линией";

constexpr const char* SIsometricLineSinusoidalDescription =
    "Равновеликая синусоидальная псевдоцилиндрическая проекция с полярной линией. Широко "
    "использовалась в довоенных изданиях советских географических атласов";

} // namespace

OVL_WORLD_PROJECTION_INFO(TLineSinusoidalIsometricPseudocylinderProjection,
                          SIsometricLineSinusoidalName, SIsometricLineSinusoidalDescription, 1499)

TLineSinusoidalIsometricPseudocylinderProjection::TLineSinusoidalIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

void TLineSinusoidalIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                               TFlatPoint* flat)
{
    CheckSphere();
    // This scale makes the map equal-area: g^2 (pi + 2) / 4 = R^2.
    const double g = 2 * R() / std::sqrt(std::numbers::pi + 2);
    // theta + sin theta = (1 + pi/2) sin phi, solved from the series start:
    // the series alone is not equal-area (Eckert's sixth projection).
    ProjectByNewton(
        n, model, flat,
        [](double lat) {
            const double v = 2.5707963267948966191 * std::sin(lat * DegToRad);
            // Sin and Cos start as 0 and must be set from Theta before the next callback reads
            // them.
            return TAuxiliaryAngle{PseudocylinderSeriesStart(v), 0, 0, v};
        },
        [](const TAuxiliaryAngle& a, double& value, double& slope) {
            value = a.Theta + a.Sin - a.Target;
            // Derivative of the value above by theta. For theta within pi/2 of 0 it is at least 1,
            // so a Newton step there does not divide by a tiny number.
            slope = 1 + a.Cos;
        },
        [&](const TModelPoint& m, const TAuxiliaryAngle& a) {
            // The width factor is 1 on the equator (theta 0) and 1/2 at the pole (theta pi/2),
            // which gives the pole line.
            return TFlatPoint{g * m.X * DegToRad * (1 + a.Cos) / 2 + FOriginX,
                              g * a.Theta + FOriginY};
        });
}

void TLineSinusoidalIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                                 TModelPoint* model)
{
    CheckSphere();
    const double g = 2 * R() / std::sqrt(std::numbers::pi + 2);
    for (int i = 0; i < n; ++i) {
        // Points above or below the pole lines are taken as lying on them. The limit also keeps 1
        // + cos theta at 1 or more, so the longitude's divisor cannot vanish through theta.
        const double theta =
            std::clamp((flat[i].Y - FOriginY) / g, -std::numbers::pi / 2, std::numbers::pi / 2);
        const double lat =
            std::asin(std::clamp((theta + std::sin(theta)) / 2.5707963267948966191, -1.0, 1.0)) *
            RadToDeg;
        const double lon = (flat[i].X - FOriginX) / (g * (1 + std::cos(theta)) / 2) * RadToDeg;
        // A point left or right of the outline lands on the edge meridian, -180 or 180.
        model[i] = {std::clamp(lon, -180.0, 180.0), lat};
    }
}

} // namespace ovl
