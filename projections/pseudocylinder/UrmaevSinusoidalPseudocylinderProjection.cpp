/*
 * Projects the sphere through an auxiliary angle psi, with sin psi = 0.8 sin phi, and inverts it
 * in closed form. Project takes x from cos psi and y from a cubic in psi; Unproject solves that
 * cubic for psi first, because both latitude and longitude follow from it. The two methods share
 * the coefficients and the factor 0.8, so a change to either must reach both.
 */
#include "projections/pseudocylinder/UrmaevSinusoidalPseudocylinderProjection.h"

#include "base/streams/PropertyStream.h"
#include "geometry/curves/Polynomials.h"
#include "projections/CheckedMath.h"
#include "projections/ProjectionParameters.h"
#include "projections/pseudocylinder/PseudocylinderCommon.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace pseudocylinder;

namespace {

constexpr const char* SPseudocylinderUrmaevSinusoidalName = "Урмаева (синусоидальная)";

constexpr const char* SPseudocylinderUrmaevSinusoidalDescription =
    "Произвольная синусоидальная псевдоцилиндрическая проекция Н.А.Урмаева с небольшими "
    "искажениями площадей. Предназначена для карт океанов.";

/// Urmaev's sinusoidal coefficients.
constexpr double UrmaevX = 0.877383;

constexpr double UrmaevY = 1.42469;

constexpr double UrmaevCubic = 0.138175;

} // namespace

OVL_WORLD_PROJECTION_INFO(TUrmaevSinusoidalPseudocylinderProjection,
                          SPseudocylinderUrmaevSinusoidalName,
                          SPseudocylinderUrmaevSinusoidalDescription, 1494)

TUrmaevSinusoidalPseudocylinderProjection::TUrmaevSinusoidalPseudocylinderProjection()
{
    FSphereUse = true;
}

void TUrmaevSinusoidalPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                        TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        // The factor keeps |psi| within asin 0.8, about 0.927, so cos psi never drops below 0.6
        // and the pole lines are 0.6 of the equator's length.
        const double psi = std::asin(0.8 * std::sin(phi));
        // x takes cos psi (the published flat-polar form, PROJ's urm5):
        // the poles are lines.
        flat[i] = {UrmaevX * r * model[i].X * DegToRad * std::cos(psi) + FOriginX,
                   UrmaevY * r * psi * (1 + UrmaevCubic * psi * psi) + FOriginY};
    }
}

void TUrmaevSinusoidalPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                          TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    TDoubleDynArray roots;
    for (int i = 0; i < n; ++i) {
        // The cubic rises steadily in psi, as its slope 1 + 3 * UrmaevCubic * psi^2 is positive,
        // so it has exactly one real root. The roots array is reused from point to point.
        const double psi = FirstRoot(
            SolveCubic(UrmaevCubic, 0, 1, -(flat[i].Y - FOriginY) / (UrmaevY * r), roots), roots);
        // At latitude 30 Project has sin psi = 0.4, and 0.4 / 0.8 gives back the sine 0.5.
        const double phi = LatitudeOfSine(std::sin(psi) / 0.8);
        const double lon =
            (checked::Div(flat[i].X - FOriginX, UrmaevX * r * std::cos(psi)) * RadToDeg).Or(0);
        model[i] = {ClampLongitude(lon), phi * RadToDeg};
    }
}

} // namespace ovl
