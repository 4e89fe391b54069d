/*
 * Binds the rhomb variant's texts to control coefficient 3 through the shared subclass macro; no
 * formula is written out here.
 */
#include "projections/conic/Equidistortion2RhombConformalConicProjection.h"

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

constexpr const char* SConicRhombName = "Для ромбовидной территории";

constexpr const char* SConicRhombDescription =
    OVL_EQUIDISTORTION2_FORMULAS " Управляющий коэффициент K выбран равным 3.";

} // namespace

// The description quotes this last argument as K = 3, and nothing checks that they agree.
OVL_EQUIDISTORTION2_SUBCLASS(TEquidistortion2RhombConformalConicProjection, SConicRhombName,
                             SConicRhombDescription, 3)

} // namespace ovl
