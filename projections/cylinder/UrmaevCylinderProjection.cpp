/*
 * Maps the sphere to a cylinder with evenly spaced meridians and parallels placed by an odd
 * polynomial in the latitude. Each call checks the sphere, takes its radius once and writes one
 * flat point per model point, shifted by the origin.
 */
#include "projections/cylinder/UrmaevCylinderProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/AuthalicLatitude.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* SCylinderUrmaevName = "Прямая Урмаева";

constexpr const char* SCylinderUrmaevDescription =
    "Произвольная прямая цилиндрическая проекция Н.А.Урмаева. На параллелях с широтами 0°, 60° и "
    "80° имеет частные масштабы длин соответственно 1.0, 1.5 и 2.0.";

} // namespace

TUrmaevCylinderProjection::TUrmaevCylinderProjection()
{
    FSphereUse = true;
}

OVL_WORLD_PROJECTION_INFO(TUrmaevCylinderProjection, SCylinderUrmaevName,
                          SCylinderUrmaevDescription, 1492)

void TUrmaevCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        // The series is in the latitude in tens of degrees: the meridian
        // scale 1 + 3 a u^2 + 5 b u^4 is 1, 1.5 and 2 at 0, 60 and 80.
        const double u = model[i].Y / 10;
        const double u2 = u * u;
        // Even powers of u in the bracket keep y odd, so north and south mirror each other. At 60
        // degrees u2 is 36, the bracket is about 1.15595 and y is about 1.2105 r.
        const double y = r * model[i].Y * DegToRad *
                         (1 + u2 * (0.0038855820105820104 + 1.240079365079365e-05 * u2));
        flat[i] = {r * model[i].X * DegToRad + FOriginX, y + FOriginY};
    }
}

} // namespace ovl
