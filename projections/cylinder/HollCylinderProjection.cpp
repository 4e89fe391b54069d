#include "projections/cylinder/HollCylinderProjection.h"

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

constexpr const char* SCylinderHollName = "Голла";

constexpr const char* SCylinderHollDescription =
    "Перспективно-цилиндрическая проекция Голла. При значении стандартной параллели 30° "
    "применялась в Большом Советском атласе Мира (БСАМ).";

} // namespace

THollCylinderProjection::THollCylinderProjection()
{
    FSphereUse = true;
    FStandardParallelUse = true;
}

OVL_WORLD_PROJECTION_INFO(THollCylinderProjection, SCylinderHollName, SCylinderHollDescription,
                          1491)

void THollCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckSphere();
    const double c0 = std::cos(FStandardParallel * DegToRad);
    const double r = R();
    for (int i = 0; i < n; ++i) {
        // Limited to the poles themselves, not to 89.99999 degrees: tan(phi/2)
        // is finite there, and a pole held short would land 2 m off the
        // pole line of the formula (and of PROJ's gall) and never come back
        // as the pole.
        const double phi = std::clamp(model[i].Y, -90.0, 90.0) * DegToRad;
        flat[i] = {r * c0 * model[i].X * DegToRad + FOriginX,
                   r * (1 + c0) * std::tan(phi / 2) + FOriginY};
    }
}

void THollCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckSphere();
    const double c0 = std::cos(FStandardParallel * DegToRad);
    const double r = R();
    for (int i = 0; i < n; ++i) {
        const double lon = c0 != 0 ? LongitudeFrom(flat[i].X - FOriginX, r * c0) : 0;
        model[i] = {
            lon, ClampLatitude(2 * std::atan((flat[i].Y - FOriginY) / (r * (1 + c0))) * RadToDeg)};
    }
}

} // namespace ovl
