/*
 * Projects the sphere from its centre onto a cylinder, y being r tan(latitude), and inverts that
 * with the arctangent. Both directions check the sphere first and use the same radius and origin,
 * so they undo each other as long as the limits on latitude and y are not reached.
 */
#include "projections/cylinder/WetchCylinderProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"
#include "projections/cylinder/NormalCylinderCommon.h"
#include "projections/series/AuthalicLatitude.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

using namespace normal_cylinder;

namespace {

constexpr const char* SCylinderWetchName = "Уэтча";

constexpr const char* SCylinderWetchDescription = "Перспективно-цилиндрическая проекция Уэтча.";

} // namespace

TWetchCylinderProjection::TWetchCylinderProjection()
{
    FSphereUse = true;
}

OVL_WORLD_PROJECTION_INFO(TWetchCylinderProjection, SCylinderWetchName, SCylinderWetchDescription,
                          1492)

void TWetchCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double phi = std::clamp(model[i].Y, -89.9, 89.9) * DegToRad;
        // The limit of 20 r takes effect before the 89.9 degree one: it is met at atan(20), about
        // 87.14 degrees. Latitude 89 has the tangent 57.29, is drawn at 20 r and comes back from
        // Unproject as about 87.14.
        const double y =
            std::clamp(r * std::tan(phi) + FOriginY, FOriginY - 20 * r, FOriginY + 20 * r);
        flat[i] = {r * model[i].X * DegToRad + FOriginX, y};
    }
}

void TWetchCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i)
        model[i] = {LongitudeFrom(flat[i].X - FOriginX, r),
                    ClampLatitude(std::atan((flat[i].Y - FOriginY) / r) * RadToDeg)};
}

} // namespace ovl
