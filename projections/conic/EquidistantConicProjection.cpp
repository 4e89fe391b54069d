/*
 * Passes two user coefficients almost directly into the meridian-equidistant law, with no standard
 * parallel to fit, so the scale along parallels is whatever the coefficients produce.
 */
#include "projections/conic/EquidistantConicProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

using namespace conic;

namespace {

constexpr const char* SConicEquidistantName = "Равнопромежуточная вдоль меридианов";

constexpr const char* SConicEquidistantDescription =
    "Равнопромежуточная вдоль меридианов коническая проекция. Первый управляющий параметр K[1] "
    "выражает изменение радиуса экватора в проекции. Второй параметр K[2] должен быть "
    "0<K[2]<100.";

} // namespace

OVL_CONIC_COMMON(TEquidistantConicProjection, SConicEquidistantName, SConicEquidistantDescription)

TEquidistantConicProjection::TEquidistantConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FKsUse = true;
    FK1 = 0;
    FK2 = 0.5;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistantConicProjection::MakeSetup() const
{
    // K1 shifts the radius of every parallel by the same number of metres and leaves their spacing
    // unchanged.
    const double c = MeridianArcLength(A(), B(), 0) + FK1;
    // K2 is a percentage: 50 gives a cone constant of 0.5, so 360 degrees of longitude fan out
    // over 180. It is used as given, without a range check.
    return EquidistantOf(*this, FK2 / 100, c);
}

} // namespace ovl
