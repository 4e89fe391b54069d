/*
 * Passes the display name, the description and the control coefficient 4 to the shared macro that
 * defines this subclass.
 */
#include "projections/conic/Equidistortion2OvalConformalConicProjection.h"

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

constexpr const char* SConicOvalName = "Для овальной территории";

// Adjacent literals are joined at compile time, so the formulas macro must expand to a string
// literal.
constexpr const char* SConicOvalDescription =
    OVL_EQUIDISTORTION2_FORMULAS " Управляющий коэффициент K выбран равным 4.";

} // namespace

OVL_EQUIDISTORTION2_SUBCLASS(TEquidistortion2OvalConformalConicProjection, SConicOvalName,
                             SConicOvalDescription, 4)

} // namespace ovl
