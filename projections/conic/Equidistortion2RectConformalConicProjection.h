#pragma once

#include "projections/conic/ConicCommon.h"
#include "projections/conic/Equidistortion2ConformalConicProjection.h"

namespace ovl {

/// Equidistortion cone for a rectangular territory, K = 5.
class TEquidistortion2RectConformalConicProjection
    : public TEquidistortion2ConformalConicProjection {
    OVL_CONIC_CLASS_MEMBERS(TEquidistortion2RectConformalConicProjection)
};

} // namespace ovl
