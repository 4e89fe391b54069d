#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Lambert's conformal cone tangent at the standard parallel; the equator
/// crosses the central meridian at the flat origin.
class TLambertConformalConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TLambertConformalConicProjection)
};

} // namespace ovl
