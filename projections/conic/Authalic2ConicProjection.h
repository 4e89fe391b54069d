#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Equal-area cone true to scale on the two standard parallels.
class TAuthalic2ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TAuthalic2ConicProjection)
};

} // namespace ovl
