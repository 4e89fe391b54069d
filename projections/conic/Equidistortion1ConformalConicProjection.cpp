/*
 * Combines two independent conditions on a conformal cone: the extreme parallels fix the cone
 * constant, then the standard parallel fixes the radius constant. MakeSetup has to work in that
 * order because the second step uses the result of the first.
 */
#include "projections/conic/Equidistortion1ConformalConicProjection.h"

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

constexpr const char* SConicEquidistortion1Name = "Эквидистантная на главной параллели";

constexpr const char* SConicEquidistortion1Description =
    "Равноугольная коническая проекция c одинаковыми искажениями на крайних параллелях и "
    "сохраняющая длины на главной параллели.";

} // namespace

OVL_CONIC_COMMON(TEquidistortion1ConformalConicProjection, SConicEquidistortion1Name,
                 SConicEquidistortion1Description)

TEquidistortion1ConformalConicProjection::TEquidistortion1ConformalConicProjection()
{
    // Both kinds of parallel are in use here: the extreme pair and the single standard one.
    FCentralMeridianUse = FPolarRadiusUse = FStandardParallelUse = FStandardParallelsUse = true;
    FFlatExtentMode = fem256Sides;
}

TConeSetup TEquidistortion1ConformalConicProjection::MakeSetup() const
{
    const double lat1 = FStandardParallel1, lat2 = FStandardParallel2;
    // The ratio of scales on two parallels of a conformal cone depends on alpha alone, so the
    // choice of c cannot disturb the equality reached here.
    const double alpha = EquidistortionAlpha(A(), B(), lat1, lat2, 1);
    // The main (standard) parallel keeps its length.
    const double c = PowerLawConstant(A(), B(), FStandardParallel, alpha, std::fabs(alpha),
                                      ParallelRadius(A(), B(), FStandardParallel));
    // The mean is the same whichever extreme parallel is entered first: 40 and 60 give 50.
    return EquidistortionOf(*this, alpha, c, (lat1 + lat2) / 2);
}

} // namespace ovl
