/*
 * Maps longitude to x by the radius of the standard parallel and latitude to y by the length of
 * the meridian arc from the equator, so that distances along meridians keep their length.
 */
#include "projections/cylinder/EquidistantCylinderProjection.h"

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

constexpr const char* SCylinderEquidistantName = "Равнопромежуточная по меридианам";

constexpr const char* SCylinderEquidistantDescription =
    "Равнопромежуточная по меридианам цилиндрическая проекция.";

} // namespace

TEquidistantCylinderProjection::TEquidistantCylinderProjection()
{
    FStandardParallelUse = true;
}

OVL_WORLD_PROJECTION_INFO(TEquidistantCylinderProjection, SCylinderEquidistantName,
                          SCylinderEquidistantDescription, 1491)

void TEquidistantCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    // Affects x alone: on a sphere a standard parallel of 60 degrees halves the width of the map
    // and leaves its height unchanged. It is constant for the whole batch, so it is computed once.
    const double r0 = ParallelRadius(A(), B(), FStandardParallel);
    for (int i = 0; i < n; ++i)
        flat[i] = {r0 * model[i].X * DegToRad + FOriginX,
                   MeridianArcLength(A(), B(), model[i].Y) + FOriginY};
}

} // namespace ovl
