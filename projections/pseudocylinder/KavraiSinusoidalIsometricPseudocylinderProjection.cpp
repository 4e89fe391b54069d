/*
 * Converts points between degrees and an equal-area plane through an auxiliary angle theta, where
 * sin theta = (sqrt 3 / 2) sin phi. Both directions are closed formulas without iteration. They
 * must share the scale b and the factor 2/3, or a round trip would not return the starting point.
 */
#include "projections/pseudocylinder/KavraiSinusoidalIsometricPseudocylinderProjection.h"

#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SIsometricKavraiName = "Каврайского";

constexpr const char* SIsometricKavraiDescription =
    "Равновеликая синусоидальная псевдоцилиндрическая проекция Каврайского. Также как и "
    "предыдущая проекция имеет полюса в виде полярной линии, при этом кривизна меридианов "
    "меняется медленнее.";

constexpr double HalfSqrt3 = 0.86602540378443864676;

} // namespace

TKavraiSinusoidalIsometricPseudocylinderProjection::
    TKavraiSinusoidalIsometricPseudocylinderProjection()
{
    FSphereUse = true;
}

OVL_WORLD_PROJECTION_INFO(TKavraiSinusoidalIsometricPseudocylinderProjection, SIsometricKavraiName,
                          SIsometricKavraiDescription, 1496)

void TKavraiSinusoidalIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                                 TFlatPoint* flat)
{
    CheckSphere();
    const double b = R() * std::pow(3.0, 0.25);
    for (int i = 0; i < n; ++i) {
        const double theta = std::asin(std::sin(model[i].Y * DegToRad) * HalfSqrt3);
        // Areas hold because 2/3 b^2 (sqrt 3 / 2) = R^2. At latitude 90 theta is pi/3 and cos
        // theta is 1/2, so the pole becomes a line half as long as the equator.
        flat[i] = {2.0 / 3 * b * model[i].X * DegToRad * std::cos(theta) + FOriginX,
                   b * theta + FOriginY};
    }
}

void TKavraiSinusoidalIsometricPseudocylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                                   TModelPoint* model)
{
    CheckSphere();
    const double b = R() * std::pow(3.0, 0.25);
    for (int i = 0; i < n; ++i) {
        const double theta = (flat[i].Y - FOriginY) / b;
        const double width = 2.0 / 3 * b * std::cos(theta);
        if (width == 0) {
            model[i] = UndefinedModelPoint;
            continue;
        }
        // Rounding at the pole line, or a point slightly beyond it, can push the quotient past 1
        // in size, where asin has no value; the clamp turns this into the pole's latitude.
        model[i] = {(flat[i].X - FOriginX) / width * RadToDeg,
                    std::asin(std::clamp(std::sin(theta) / HalfSqrt3, -1.0, 1.0)) * RadToDeg};
    }
}

} // namespace ovl
