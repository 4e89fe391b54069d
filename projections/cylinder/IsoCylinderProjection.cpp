/*
 * Maps longitudes and latitudes on a sphere to a cylinder with y = r sin(phi), and back again.
 * Both directions call CheckSphere before they read R(), keep the model side in degrees, and add
 * or take off the origin offset point by point.
 */
#include "projections/cylinder/IsoCylinderProjection.h"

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

constexpr const char* SCylinderIsoName = "Изоцилиндрическая";

constexpr const char* SCylinderIsoDescription =
    "Изоцилиндрическая проекция. Является равновеликой цилиндрической проекцией, сохраняющей "
    "длину экватора.";

} // namespace

TIsoCylinderProjection::TIsoCylinderProjection()
{
    FSphereUse = true;
}

OVL_WORLD_PROJECTION_INFO(TIsoCylinderProjection, SCylinderIsoName, SCylinderIsoDescription, 1493)

void TIsoCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    for (int i = 0; i < n; ++i)
        flat[i] = {r * model[i].X * DegToRad + FOriginX,
                   r * std::sin(model[i].Y * DegToRad) + FOriginY};
}

void TIsoCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    // asin is undefined beyond 1, so a y that rounding leaves slightly outside the map is limited
    // first: y = 1.0000001 r gives 90 degrees, not NaN, and y = r / 2 gives 30.
    for (int i = 0; i < n; ++i)
        model[i] = {LongitudeFrom(flat[i].X - FOriginX, r),
                    std::asin(std::clamp((flat[i].Y - FOriginY) / r, -1.0, 1.0)) * RadToDeg};
}

} // namespace ovl
