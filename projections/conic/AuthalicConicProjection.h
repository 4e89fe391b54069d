#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Equal-area cone on the sphere with the control coefficients K1 (cone
/// constant) and K2.
class TAuthalicConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TAuthalicConicProjection)
};

} // namespace ovl
