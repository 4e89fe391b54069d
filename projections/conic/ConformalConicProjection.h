#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Conformal cone on the ellipsoid with scale factor k; standard parallels
/// at or below 0 are taken as 45, the pole image sits at P k.
class TConformalConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TConformalConicProjection)
};

} // namespace ovl
