#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Equal-area cone, least scale on the standard parallel.
class TAuthalic1ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TAuthalic1ConicProjection)
};

} // namespace ovl
