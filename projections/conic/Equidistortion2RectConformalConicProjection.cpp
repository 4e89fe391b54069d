/*
 * Sets up the variant with control coefficient 5 by handing its texts and that number to the
 * shared subclass macro.
 */
#include "projections/conic/Equidistortion2RectConformalConicProjection.h"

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

constexpr const char* SConicRectName = "Для прямоугольной территории";

constexpr const char* SConicRectDescription =
    OVL_EQUIDISTORTION2_FORMULAS " Управляющий коэффициент K выбран равным 5.";

} // namespace

// The 5 is also spelled out in the description text, so the two have to change together.
OVL_EQUIDISTORTION2_SUBCLASS(TEquidistortion2RectConformalConicProjection, SConicRectName,
                             SConicRectDescription, 5)

} // namespace ovl
