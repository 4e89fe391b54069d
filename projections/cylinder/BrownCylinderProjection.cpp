#include "projections/cylinder/BrownCylinderProjection.h"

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

constexpr const char* SCylinderBrownName = "Брауна";

constexpr const char* SCylinderBrownDescription = "Перспективно-цилиндрическая проекция Брауна.";

} // namespace

TBrownCylinderProjection::TBrownCylinderProjection()
{
    FSphereUse = true;
}

OVL_WORLD_PROJECTION_INFO(TBrownCylinderProjection, SCylinderBrownName, SCylinderBrownDescription,
                          1491)

void TBrownCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i) {
        // tan(phi/2) is finite up to the poles: limited there, not to
        // 89.99999 degrees, a pole lands on the pole line of the formula (and
        // of PROJ) instead of 2 m short of it.
        const double phi = std::clamp(model[i].Y, -90.0, 90.0) * DegToRad;
        flat[i] = {r * model[i].X * DegToRad + FOriginX, 2 * r * std::tan(phi / 2) + FOriginY};
    }
}

void TBrownCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i)
        model[i] = {LongitudeFrom(flat[i].X - FOriginX, r),
                    ClampLatitude(2 * std::atan((flat[i].Y - FOriginY) / (2 * r)) * RadToDeg)};
}

} // namespace ovl
