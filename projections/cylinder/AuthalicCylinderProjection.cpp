#include "projections/cylinder/AuthalicCylinderProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/AuthalicLatitude.h"
#include "projections/series/ConformalLatitude.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

using namespace normal_cylinder;

namespace {

constexpr const char* SCylinderAuthalicName = "Равновеликая";

constexpr const char* SCylinderAuthalicDescription =
    "Равновеликая цилиндрическая проекция. Используется при создании мелкомасштабных обзорных "
    "карт.";

/// r0 = r(phi0), the radius of the standard parallel, which keeps its
/// length: x = r0 lambda, y = S(phi) / r0 with the area function S, so that
/// the areas keep theirs (on the sphere y = R sin phi / cos phi0). Raises
/// EProjectionError when the parallel leaves nothing to divide by.
double AuthalicRadius(double a, double b, double phi0)
{
    // cos(90 degrees) is 6e-17, not 0: a parallel at a pole leaves a
    // degenerate cylinder rather than a failed division.
    const double r0 = ParallelRadius(a, b, phi0);
    if (std::fabs(std::cos(phi0 * DegToRad)) < 1e-12 || !(std::fabs(r0) > 0))
        throw EProjectionError(SBadStandardParallel);
    return r0;
}

} // namespace

TAuthalicCylinderProjection::TAuthalicCylinderProjection()
{
    FStandardParallelUse = true;
}

OVL_WORLD_PROJECTION_INFO(TAuthalicCylinderProjection, SCylinderAuthalicName,
                          SCylinderAuthalicDescription, 1493)

void TAuthalicCylinderProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double r0 = AuthalicRadius(A(), B(), FStandardParallel);
    const double e = FirstEccentricity(A(), B());
    const double b = B();
    for (int i = 0; i < n; ++i)
        flat[i] = {r0 * model[i].X * DegToRad + FOriginX,
                   AuthalicArea(b, e, std::sin(model[i].Y * DegToRad)) / r0 + FOriginY};
}

void TAuthalicCylinderProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEllipsoid();
    const double r0 = AuthalicRadius(A(), B(), FStandardParallel);
    const TAuthalicLatitude latitude(B(), FirstEccentricity(A(), B()));
    for (int i = 0; i < n; ++i)
        model[i] = {LongitudeFrom(flat[i].X - FOriginX, r0),
                    latitude.Latitude((flat[i].Y - FOriginY) * r0) * RadToDeg};
}

} // namespace ovl
