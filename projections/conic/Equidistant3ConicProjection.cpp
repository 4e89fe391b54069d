/*
 * Fits a meridian-equidistant cone to two parallels that both keep their length, solving two
 * linear conditions for the cone constant and the radius constant C.
 */
#include "projections/conic/Equidistant3ConicProjection.h"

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

constexpr const char* SConicEquidistant3Name = "Равнопромежуточная на двух параллелях";

constexpr const char* SConicEquidistant3Description =
    "Равнопромежуточная вдоль меридианов коническая проекция, сохраняющимся длины на двух "
    "заданных параллелях.";

} // namespace

OVL_CONIC_COMMON(TEquidistant3ConicProjection, SConicEquidistant3Name,
                 SConicEquidistant3Description)

TEquidistant3ConicProjection::TEquidistant3ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistant3ConicProjection::MakeSetup() const
{
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, true);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    // Subtracting alpha (C - mn) = rn from alpha (C - ms) = rs removes C and leaves this quotient.
    // On a unit sphere with parallels 30 and 60 it is 0.3660 / 0.5236 = 0.699. Coinciding
    // parallels give 0 / 0 and take 1.
    const double alpha = checked::Div(rs - rn, mn - ms).Or(1);
    // Needs alpha first. In the same example C - ms = 0.8660 / 0.699 = 1.239. Equal radii on
    // distinct parallels make alpha a valid 0, so the failure shows up only in this division.
    const double c = (checked::Div(rs, alpha) + ms).Or(0);
    return EquidistantOf(*this, alpha, c);
}

} // namespace ovl
