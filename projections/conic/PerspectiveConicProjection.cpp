/*
 * Projects points onto a cone tangent at the standard parallel, from a centre whose distance is a
 * property of its own. Project derives the radius of a parallel from that distance, then places
 * the point by polar angle around the cone's apex. The distance also passes through SetProperty,
 * SaveTo and LoadFrom, which leave the other properties to the base class.
 */
#include "projections/conic/PerspectiveConicProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/CheckedMath.h"
#include "projections/ProjectionParameters.h"
#include "projections/conic/ConicCommon.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace conic;

namespace {

constexpr const char* SConicPerspectiveName = "Перспективная";

constexpr const char* SConicPerspectiveDescription =
    "Перспективная коническая проекция с негативным изображением на касательном конусе. "
    "Расстояние до точки проектирования должно быть больше большой полуоси "
    "референц-эллипсоида.";

// Repeats the initial value of FDistance in the header; the two must agree, or a new projection
// and one loaded without a stored distance would differ.
constexpr double DefaultDistance = 10000000;

} // namespace

OVL_CONIC_COMMON(TPerspectiveConicProjection, SConicPerspectiveName, SConicPerspectiveDescription)

TPerspectiveConicProjection::TPerspectiveConicProjection()
{
    FCentralMeridianUse = FStandardParallelUse = true;
    FFlatExtentMode = fem256Sides;
}

void TPerspectiveConicProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEllipsoid();
    const double lat0 = Guard001(FStandardParallel);
    const double nc = PrimeVerticalRadius(A(), B(), lat0);
    const double d = FDistance;
    const double sin0 = std::sin(lat0 * DegToRad), cos0 = std::cos(lat0 * DegToRad);
    // Radius of the image of a parallel. TChecked carries a failed cotangent on to the final
    // division, and a failure there or in the root yields nc instead.
    const auto rhoOf = [&](double lat) {
        const double s = std::sin(lat * DegToRad), c = std::cos(lat * DegToRad);
        const double q = nc * c + d;
        const TChecked a = d * s * cos0 - q * Cot(lat0);
        const double b = d * s * sin0 - q;
        return checked::Div(nc * checked::Sqrt(a * a + b * b), q * cos0 + nc * s * sin0).Or(nc);
    };
    const double rho0 = rhoOf(lat0);
    // At lat0 the radius reduces to nc * |cot(lat0)|, so alpha comes out as |sin(lat0)|: 0.5 for
    // 30 degrees. If the division fails, alpha is 0 and the points collapse onto the central
    // meridian.
    const double alpha = checked::Div(nc * cos0, rho0).Or(0);
    // The image is negative: a southern cone opens the other way.
    const double sign = lat0 > 0 ? 1 : -1;
    for (int i = 0; i < n; ++i) {
        const double rho = rhoOf(model[i].Y);
        // Longitude differences shrink by alpha: with 0.5, 40 degrees on the globe become 20
        // degrees around the apex.
        const double delta = alpha * LongitudeDifference(model[i].X, FCentralMeridian) * DegToRad;
        flat[i] = {rho * std::sin(delta) + FOriginX,
                   FPolarRadius + FOriginY - sign * rho * std::cos(delta)};
    }
}

void TPerspectiveConicProjection::SetProperty(std::int32_t id, double value)
{
    if (ProjectionPropertyIndex(id) == ppDistance)
        FDistance = value;
    else
        TWorldProjection::SetProperty(id, value);
}

void TPerspectiveConicProjection::SaveTo(TPropertyStream& stream) const
{
    TWorldProjection::SaveTo(stream);
    stream.WriteDouble("Distance", FDistance, DefaultDistance);
}

void TPerspectiveConicProjection::LoadFrom(TPropertyStream& stream)
{
    TWorldProjection::LoadFrom(stream);
    // A stream without the value resets the distance to the default, whatever was set before.
    FDistance = stream.ReadDouble("Distance", DefaultDistance);
}

} // namespace ovl
