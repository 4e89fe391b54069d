/*
 * Projects in closed form, with the weights the constructor set or a derived class replaced. Areas
 * hold for any weights because q is the derivative of y / r by phi and x is divided by that same
 * q.
 */
#include "projections/pseudocylinder/ComboIsometricPseudocylinderProjection.h"

#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SIsometricComboName = "Комбинированная";

constexpr const char* SIsometricComboDescription =
    "Комбинированная равновеликая псевдоцилиндрическая проекция. Обычно управляющие параметры "
    "больше нуля и их сумма не превышает единицы. Имеет ряд преимуществ по сравнению с другими "
    "равновеликими псевдоцилиндрическими проекциями.";

} // namespace

OVL_WORLD_PROJECTION_INFO(TComboIsometricPseudocylinderProjection, SIsometricComboName,
                          SIsometricComboDescription, 1496)

TComboIsometricPseudocylinderProjection::TComboIsometricPseudocylinderProjection()
{
    FSphereUse = true;
    FKsUse = true;
    FK1 = 0.5;
    FK2 = 0.4;
}

void TComboIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                      TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    const double m = 1 - FK1 - FK2;
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        // With 0.5 and 0.4 at latitude 60: 0.433 + 0.4 + 0.05 = 0.883, so x = 0.566 r lambda. A
        // change here needs the matching change in y below.
        const double q = FK1 * std::cos(phi / 2) + FK2 + m * std::cos(phi);
        const double x = r * model[i].X * DegToRad * std::cos(phi);
        // Weights outside the usual range can bring q to 0; x then stays undivided and finite.
        flat[i] = {(q == 0 ? x : x / q) + FOriginX,
                   r * (2 * FK1 * std::sin(phi / 2) + FK2 * phi + m * std::sin(phi)) + FOriginY};
    }
}

} // namespace ovl
