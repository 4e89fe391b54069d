/*
 * Chooses a meridian-equidistant cone whose map of the belt between two parallels has the belt's
 * true total area, with one common scale on both edges. Areas at single points may still differ
 * from the true ones.
 */
#include "projections/conic/Equidistant5ConicProjection.h"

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

constexpr const char* SConicEquidistant5Name = "Сохраняющая площадь";

constexpr const char* SConicEquidistant5Description =
    "Равнопромежуточная вдоль меридианов коническая проекция с равенством искажений на крайних "
    "параллелях картографируемого пояса и сохраняющая её площадь. Для территории СССР получен "
    "вариант с крайними параллелями 39°28'42\" и 73°28'42\".";

} // namespace

OVL_CONIC_COMMON(TEquidistant5ConicProjection, SConicEquidistant5Name,
                 SConicEquidistant5Description)

TEquidistant5ConicProjection::TEquidistant5ConicProjection()
{
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistant5ConicProjection::MakeSetup() const
{
    const TwoParallels lat = GuardedParallels(FStandardParallel1, FStandardParallel2, true);
    const double rs = ParallelRadius(A(), B(), lat.South);
    const double rn = ParallelRadius(A(), B(), lat.North);
    const double ss = AuthalicAreaFunction(A(), B(), lat.South);
    const double sn = AuthalicAreaFunction(A(), B(), lat.North);
    const double ms = MeridianArcLength(A(), B(), lat.South);
    const double mn = MeridianArcLength(A(), B(), lat.North);
    // Per radian of longitude the mapped belt covers alpha / 2 ((C - ms)^2 - (C - mn)^2), set
    // equal to sn - ss. On a unit sphere with 30 and 60 degrees alpha is 0.2679 / 0.3745 = 0.715,
    // and the mapped area 0.366 matches sin 60 - sin 30.
    const double alpha =
        checked::Div(2 * (sn - ss) * (rs - rn), (mn - ms) * (mn - ms) * (rs + rn)).Or(0);
    // Equalises the edge scales independently of alpha. The area formula above has this C
    // substituted, so neither expression can be changed alone.
    const double c = (checked::Div((mn - ms) * rs, rs - rn) + ms).Or(0);
    return EquidistantOf(*this, alpha, c);
}

} // namespace ovl
