#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Equal-area cone with equal distortion on the extreme and middle
/// parallels.
class TAuthalic3ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TAuthalic3ConicProjection)
};

} // namespace ovl
