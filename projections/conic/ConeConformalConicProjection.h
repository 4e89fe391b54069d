#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Conformal cone tangent at the standard parallel; the pole image lies at
/// the polar radius above the origin.
class TConeConformalConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TConeConformalConicProjection)
};

} // namespace ovl
