#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Conformal cone with equal distortion on the extreme parallels, true to
/// scale on the standard parallel.
class TEquidistortion1ConformalConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistortion1ConformalConicProjection)
};

} // namespace ovl
