/*
 * Projects in closed form with q = k1 + k2 phi^2 as the derivative of y / r; dividing x by q keeps
 * areas equal, so the two formulas must change together.
 */
#include "projections/pseudocylinder/HoyovekIsometricPseudocylinderProjection.h"

#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SIsometricHoyovekName = "Хойовека";

constexpr const char* SIsometricHoyovekDescription =
    "Равновеликая псевдоцилиндрическая проекция В.Хойовека.";

} // namespace

OVL_WORLD_PROJECTION_INFO(THoyovekIsometricPseudocylinderProjection, SIsometricHoyovekName,
                          SIsometricHoyovekDescription, 1496)

THoyovekIsometricPseudocylinderProjection::THoyovekIsometricPseudocylinderProjection()
{
    FSphereUse = true;
    FKsUse = true;
    FK1 = 1;
    FK2 = 1;
}

void THoyovekIsometricPseudocylinderProjection::Project(int n, const TModelPoint* model,
                                                        TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    // With both coefficients 0 every y would collapse onto FOriginY, hence the fallback to 1 and
    // 1.
    const bool none = FK1 == 0 && FK2 == 0;
    const double k1 = none ? 1 : FK1;
    const double k2 = none ? 1 : FK2;
    for (int i = 0; i < n; ++i) {
        const double phi = model[i].Y * DegToRad;
        const double q = k1 + k2 * phi * phi;
        const double x = r * model[i].X * DegToRad * std::cos(phi);
        // K1 = 0 with a nonzero K2 makes q 0 on the equator, where x is left undivided. With 1 and
        // 1 at latitude 60, q = 2.097 and y = 1.43 r.
        flat[i] = {(q == 0 ? x : x / q) + FOriginX, r * phi * (k1 + k2 * phi * phi / 3) + FOriginY};
    }
}

} // namespace ovl
