/*
 * Supplies the name, description and coefficient 7 of a ready-made equidistortion cone, whose
 * geometry and storage come from the general class.
 */
#include "projections/conic/Equidistortion2MinConformalConicProjection.h"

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

constexpr const char* SConicMinName = "Наименьшие искажения";

constexpr const char* SConicMinDescription =
    OVL_EQUIDISTORTION2_FORMULAS " Управляющий коэффициент K выбран равным 7.";

} // namespace

// The 7 is repeated in the description text above, so both have to change together.
OVL_EQUIDISTORTION2_SUBCLASS(TEquidistortion2MinConformalConicProjection, SConicMinName,
                             SConicMinDescription, 7)

} // namespace ovl
