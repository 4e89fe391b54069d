#pragma once

#include "projections/conic/ConicCommon.h"
#include "projections/conic/Equidistortion2ConformalConicProjection.h"

namespace ovl {

/// Equidistortion cone for an oval territory, K = 4.
class TEquidistortion2OvalConformalConicProjection
    : public TEquidistortion2ConformalConicProjection {
    OVL_CONIC_CLASS_MEMBERS(TEquidistortion2OvalConformalConicProjection)
};

} // namespace ovl
