/*
 * Builds the meridian-equidistant cone that touches the ellipsoid along one parallel, by reducing
 * that parallel to a cone constant and a radius constant C from which EquidistantOf makes the
 * setup.
 */
#include "projections/conic/Equidistant1ConicProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/CheckedMath.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace conic;

namespace {

constexpr const char* SConicEquidistant1Name = "Эквидистантная на стандартной параллели";

constexpr const char* SConicEquidistant1Description =
    "Равнопромежуточная вдоль меридианов коническая проекция с наименьшим масштабом, равным "
    "единице, сохраняющимся на главной параллели.";

} // namespace

OVL_CONIC_COMMON(TEquidistant1ConicProjection, SConicEquidistant1Name,
                 SConicEquidistant1Description)

TEquidistant1ConicProjection::TEquidistant1ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistant1ConicProjection::MakeSetup() const
{
    // The cotangent is unbounded at the equator, hence the guard. C and the sine below must share
    // the guarded latitude, or they would describe two different cones.
    const double lat0 = Guard001(FStandardParallel);
    // At 45 degrees the cotangent is 1, so C - M(lat0) = N; times the sine 0.7071 this equals the
    // parallel's own radius 0.7071 N, which gives scale 1.
    const double c = checked::Finite(MeridianArcLength(A(), B(), lat0) +
                                     PrimeVerticalRadius(A(), B(), lat0) * Cot(lat0))
                         .Or(0);
    return EquidistantOf(*this, std::sin(lat0 * DegToRad), c);
}

} // namespace ovl
