#pragma once

#include "projections/conic/ConicCommon.h"
#include "projections/conic/Equidistortion2ConformalConicProjection.h"

namespace ovl {

/// Equidistortion cone of least distortion, K = 7.
class TEquidistortion2MinConformalConicProjection
    : public TEquidistortion2ConformalConicProjection {
    OVL_CONIC_CLASS_MEMBERS(TEquidistortion2MinConformalConicProjection)
};

} // namespace ovl
