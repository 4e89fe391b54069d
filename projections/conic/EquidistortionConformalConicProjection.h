#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Conformal cone with equal distortion on the two extreme parallels.
class TEquidistortionConformalConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistortionConformalConicProjection)
};

} // namespace ovl
