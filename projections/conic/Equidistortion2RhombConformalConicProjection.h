#pragma once

#include "projections/conic/ConicCommon.h"
#include "projections/conic/Equidistortion2ConformalConicProjection.h"

namespace ovl {

/// Equidistortion cone for a rhomb-shaped territory, K = 3.
class TEquidistortion2RhombConformalConicProjection
    : public TEquidistortion2ConformalConicProjection {
    OVL_CONIC_CLASS_MEMBERS(TEquidistortion2RhombConformalConicProjection)
};

} // namespace ovl
