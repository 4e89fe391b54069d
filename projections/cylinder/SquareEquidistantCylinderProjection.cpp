/*
 * Maps longitude and latitude on a sphere linearly to the plane and back. Both axes share one
 * factor, R times the angle in radians, so equal steps in degrees form a square grid; Project and
 * Unproject each run CheckSphere before reading R().
 */
#include "projections/cylinder/SquareEquidistantCylinderProjection.h"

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

constexpr const char* SCylinderSquareName = "Квадратная";

constexpr const char* SCylinderSquareDescription =
    "Квадратная равнопромежуточная по меридианам цилиндрическая проекция. Является обычной "
    "равнопромежуточная по меридианам, когда стандартная параллель установлена в 0.";

} // namespace

TSquareEquidistantCylinderProjection::TSquareEquidistantCylinderProjection()
{
    FSphereUse = true;
}

OVL_WORLD_PROJECTION_INFO(TSquareEquidistantCylinderProjection, SCylinderSquareName,
                          SCylinderSquareDescription, 1491)

void TSquareEquidistantCylinderProjection::Project(int n, const TModelPoint* model,
                                                   TFlatPoint* flat)
{
    CheckSphere();
    const double r = R();
    // The origin is added after scaling, so it is in the units of R: with R = 6371000 and a zero
    // origin, (2, 1) degrees gives about (222390, 111195).
    for (int i = 0; i < n; ++i)
        flat[i] = {r * model[i].X * DegToRad + FOriginX, r * model[i].Y * DegToRad + FOriginY};
}

void TSquareEquidistantCylinderProjection::Unproject(int n, const TFlatPoint* flat,
                                                     TModelPoint* model)
{
    CheckSphere();
    const double r = R();
    // Undoes Project's steps in reverse order. A Y farther than R * pi / 2 from the origin lies
    // past a pole, hence the latitude limit.
    for (int i = 0; i < n; ++i)
        model[i] = {LongitudeFrom(flat[i].X - FOriginX, r),
                    ClampLatitude((flat[i].Y - FOriginY) / r * RadToDeg)};
}

} // namespace ovl
